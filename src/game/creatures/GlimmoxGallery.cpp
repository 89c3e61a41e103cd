/*
 * Runs the shooting gallery as three cooperating components. The volume keeps the target list and
 * the player's presence from trigger events, and the first player entry opens the game and starts
 * the shooter's loop. The loop asks the volume for a random target, moves the shared aim point
 * there and launches a bullet; a bullet that hits a target sends it away and reports the kill to
 * the volume. The final kill only sets a flag on the volume, and the loop ends itself when it next
 * reads that flag.
 */
#include "game/creatures/GlimmoxGallery.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/Tweens.h"
#include "game/creatures/ControlScrimletOneChasePlayer.h"
#include "game/creatures/CreatureSupport.h"
#include "game/creatures/GalleryTarget.h"
#include "game/creatures/ScrimletOneChaseMovement.h"
#include "game/creatures/SirGrumboltTypes.h"
#include "game/level/MapController.h"
#include "game/stage/PreConstsAudio.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

using creature_support::Play;
using creature_support::ShowPop;

// --- BoxCheckGameShootScrimletOne -------------------------------------------------------

void BoxCheckGameShootScrimletOne::OnEnable() {
    // Who is inside is counted afresh on each activation; a leftover count would keep the player
    // present after the last real exit. The kill count and the started and finished flags are left
    // alone, so a reactivation does not restart the game.
    lstTransScrimletOne.clear();
    m_enemyColliders.clear();
    m_playerColliders = 0;
}

void BoxCheckGameShootScrimletOne::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("Player")) {
        // Counts colliders, not players. With two colliders the count goes 1, 2 on the way in, and
        // shooting stops only when the second one leaves and it is back to 0.
        ++m_playerColliders;
        // StartGame sets m_spawnScrimletOne, so the player's second collider and later visits skip
        // it.
        if (!m_spawnScrimletOne) StartGame();
        m_canShoot = true;
    } else if (other.CompareTag("Enemy")) {
        Transform* t = &other.transform();
        // Looked up before the push below; afterwards the search would find the new entry itself
        // and no creature would ever be listed.
        const bool listed = std::any_of(m_enemyColliders.begin(), m_enemyColliders.end(),
                                        [&](const Ref<Transform>& r) { return r.Get() == t; });
        m_enemyColliders.push_back(t);
        if (!listed) lstTransScrimletOne.push_back(t);
    }
}

void BoxCheckGameShootScrimletOne::OnTriggerExit(Collider& other) {
    if (other.CompareTag("Enemy")) {
        Transform* t = &other.transform();
        auto same = [&](const Ref<Transform>& r) { return r.Get() == t; };
        auto one = std::find_if(m_enemyColliders.begin(), m_enemyColliders.end(), same);
        // Removes one entry, not all of them: a creature with three colliders inside stays a
        // target until the third has left.
        if (one != m_enemyColliders.end()) m_enemyColliders.erase(one);
        if (std::any_of(m_enemyColliders.begin(), m_enemyColliders.end(), same)) return;
        auto it = std::find_if(lstTransScrimletOne.begin(), lstTransScrimletOne.end(), same);
        if (it != lstTransScrimletOne.end()) lstTransScrimletOne.erase(it);
    } else if (other.CompareTag("Player")) {
        // An exit without a counted entry must not take the count below zero, or the next entry
        // would bring it only to 0 and the following exits would no longer match.
        if (m_playerColliders > 0) --m_playerColliders;
        if (m_playerColliders == 0) m_canShoot = false;
    }
}

// An index past the end of the list is ignored, so a scene with fewer signs still runs.
void BoxCheckGameShootScrimletOne::Sign(size_t index, bool stage) {
    if (index < m_lstObjTextShootScrimletOne.size())
        ActiveObj(m_lstObjTextShootScrimletOne[index].Get(), stage);
}

// Runs once, from the first player entry. Missing lights, doors or signs are passed over, and a
// missing shooter is logged while the rest of the opening goes on.
void BoxCheckGameShootScrimletOne::StartGame() {
    Log::Infof("BoxCheckGameShootScrimletOne ", gameObject().path(), ": the gallery opens");
    Play(PreConstsAudio::AUDIO_OPENDOOR);
    Play(PreConstsAudio::AUDIO_LIGHTON);
    for (const auto& l : m_lstLight)
        ActiveObj(l.Get(), true);
    ActiveObj(m_sirGrumbolt.Get(), false);
    // The volume shrinks to the shooting area.
    transform().SetLocalPosition({-0.67f, 0.05f, 0});
    transform().SetLocalScale({1.4f, 0.1f, 1.8f});
    Sign(0, false);
    Sign(1, true);
    if (m_glimmoxShootGun)
        m_glimmoxShootGun->ShootScrimletOne();
    else
        Log::Errorf("BoxCheckGameShootScrimletOne ", gameObject().path(), ": no shooter");
    // Only the first two doors move, in opposite directions along z: two doors at z = 1 end at
    // 1.077 and 0.923. The step is added to the current position, so a second run would push them
    // further apart.
    for (size_t i = 0; i < m_lstDoor.size() && i < 2; ++i) {
        Transform* door = m_lstDoor[i].Get();
        if (!door) continue;
        Tweens::LocalMoveZ(*door, door->localPosition().z + (i == 0 ? kDoorStep : -kDoorStep),
                           2.5f);
    }
    // Each group is passed as a list of one, so both calls reach a group before the next group is
    // touched, with the drone call ahead of the release.
    for (const auto& g : m_lstControlScrimletOneChasePlayer) {
        EachChaseGroup({g}, "SetDroneCantAttackScrimletOne",
                       [](ControlScrimletOneChasePlayer& c) { c.SetDroneCantAttackScrimletOne(); });
        EachChaseGroup({g}, "SpawnScrimletOneInTube",
                       [](ControlScrimletOneChasePlayer& c) { c.SpawnScrimletOneInTube(); });
    }
    m_spawnScrimletOne = true;
}

std::optional<int> BoxCheckGameShootScrimletOne::RandomCount() const {
    // The caller indexes the list with the result, so the upper bound, the list's size, has to be
    // exclusive. The empty case is answered first because there is no valid index to draw.
    if (lstTransScrimletOne.empty() || !m_canShoot) return std::nullopt;
    return Random::Range(0, static_cast<int>(lstTransScrimletOne.size()));
}

void BoxCheckGameShootScrimletOne::OnChangedCountScrimletOneDie(Transform* _scrimletOne) {
    // Compares the pointer without dereferencing it, and does nothing if the creature has already
    // left the list.
    auto forget = [&] {
        auto it = std::find_if(lstTransScrimletOne.begin(), lstTransScrimletOne.end(),
                               [&](const Ref<Transform>& t) { return t.Get() == _scrimletOne; });
        if (it != lstTransScrimletOne.end()) lstTransScrimletOne.erase(it);
    };
    // A bullet still in flight when the fifteenth kill ended the game lands on a finished
    // gallery: it neither counts nor runs the end a second time.
    if (m_completedShootGun) {
        forget();
        return;
    }
    // The count goes up before the text is written, so the first kill shows "1/15" and the winning
    // one "15/15".
    ++m_countScrimletOneDie;
    if (m_txtCountScrimletOneDie)
        m_txtCountScrimletOneDie->SetText(std::to_string(m_countScrimletOneDie) + "/15");
    if (m_countScrimletOneDie >= kKillsToWin) {
        Log::Infof("BoxCheckGameShootScrimletOne ", gameObject().path(), ": fifteen kills");
        ShowPop("MAP2_THE_HOLES", false);
        Sign(1, false);
        Sign(2, true);
        // The shooter is not called from here. Its loop reads this flag at its next check, then
        // stops and walks off.
        m_completedShootGun = true;
        Play(PreConstsAudio::AUDIO_OPENDOOR);
        for (const auto& g : m_lstControlScrimletOneChasePlayer) {
            EachChaseGroup({g}, "HideScrimletOne",
                           [](ControlScrimletOneChasePlayer& c) { c.HideScrimletOne(); });
            EachChaseGroup({g}, "SetListAIScrimletOne",
                           [](ControlScrimletOneChasePlayer& c) { c.SetListAIScrimletOne(true); });
        }
        if (m_glass) Tweens::LocalMoveY(*m_glass, m_glass->localPosition().y + 0.2f, 2);
    }
    // The killed creature goes back to its tube, so it must not be drawn as a target meanwhile.
    forget();
}

void BoxCheckGameShootScrimletOne::Reflect(Reflector<BoxCheckGameShootScrimletOne>& r) {
    // The two collider tallies are left out because OnEnable clears them; the progress fields are
    // exposed.
    r.Field("lstTransScrimletOne", &BoxCheckGameShootScrimletOne::lstTransScrimletOne);
    r.Field("m_lstControlScrimletOneChasePlayer",
            &BoxCheckGameShootScrimletOne::m_lstControlScrimletOneChasePlayer);
    r.Field("m_lstDoor", &BoxCheckGameShootScrimletOne::m_lstDoor);
    r.Field("m_lstObjTextShootScrimletOne",
            &BoxCheckGameShootScrimletOne::m_lstObjTextShootScrimletOne);
    r.Field("m_glimmoxShootGun", &BoxCheckGameShootScrimletOne::m_glimmoxShootGun);
    r.Field("m_sirGrumbolt", &BoxCheckGameShootScrimletOne::m_sirGrumbolt);
    r.Field("m_lstLight", &BoxCheckGameShootScrimletOne::m_lstLight);
    r.Field("m_glass", &BoxCheckGameShootScrimletOne::m_glass);
    r.Field("m_txtCountScrimletOneDie", &BoxCheckGameShootScrimletOne::m_txtCountScrimletOneDie);
    r.Field("m_countScrimletOneDie", &BoxCheckGameShootScrimletOne::m_countScrimletOneDie);
    r.Field("m_spawnScrimletOne", &BoxCheckGameShootScrimletOne::m_spawnScrimletOne);
    r.Field("m_completedShootGun", &BoxCheckGameShootScrimletOne::m_completedShootGun);
    r.Field("m_canShoot", &BoxCheckGameShootScrimletOne::m_canShoot);
}

// --- GlimmoxShootGun --------------------------------------------------------------------

// The loop dies with the shooter's object; a revive reactivates the map and restarts it.
void GlimmoxShootGun::OnEnable() {
    // The flag is false until the loop has run once, so the first activation waits for the gallery
    // to open and only later ones resume shooting by themselves.
    if (m_shootFirst) ShootScrimletOne();
}

void GlimmoxShootGun::OnChangedAnimGlimmox(const std::string& _nameAnim) {
    if (m_animGlimmox) m_animGlimmox->SetTrigger(_nameAnim);
}

void GlimmoxShootGun::ShootScrimletOne() {
    m_shootScrimletOne = StartCoroutine(IEShootScrimletOne());
}

void GlimmoxShootGun::StopShootScrimletOne() {
    // The handle is cleared below, so a repeated stop returns here and does not start the walk
    // again.
    if (!m_shootScrimletOne) return;
    // This also halts the aiming in FixedUpdate, which would otherwise fight the turns made by
    // MovePosEnd.
    m_cantShoot = true;
    OnChangedAnimGlimmox("Idle");
    Coroutine loop = m_shootScrimletOne;
    m_shootScrimletOne = {};
    StopCoroutine(loop);
    MovePosEnd();
}

// Three chained tweens: 0.5 s turning straight, 2 s walking, 0.5 s turning to -125 degrees, 3 s in
// all. Without an end mark he walks to his own position, so the chain still finishes. The Ref is
// tested in each callback because the object may be gone by then.
void GlimmoxShootGun::MovePosEnd() {
    Ref<GlimmoxShootGun> self = this;
    Tweens::LocalRotate(transform(), {0, 0, 0}, 0.5f).OnComplete([self] {
        if (!self) return;
        self->OnChangedAnimGlimmox("Walk");
        const Vec3 end =
            self->m_posEnd ? self->m_posEnd->localPosition() : self->transform().localPosition();
        Tweens::LocalMove(self->transform(), end, 2).OnComplete([self] {
            if (!self) return;
            self->OnChangedAnimGlimmox("Idle");
            Tweens::LocalRotate(self->transform(), {0, -125, 0}, 0.5f);
        });
    });
}

Routine GlimmoxShootGun::IEShootScrimletOne() {
    m_shootFirst = true;
    OnChangedAnimGlimmox("LookAround");
    co_await WaitSeconds(1);
    // Read anew at each use, since the gallery can disappear during any of the waits.
    auto gallery = [this]() { return m_boxCheckGameShootScrimletOne.Get(); };
    // The loop never stops itself through StopCoroutine; it hands the stop steps over to a
    // delayed call and ends.
    auto stopFromLoop = [this] {
        Ref<GlimmoxShootGun> self = this;
        Tweens::DelayedCall(0, [self] {
            if (self) self->StopShootScrimletOne();
        });
    };
    for (;;) {
        // The flag stays set after a stop, so a loop restarted by a later activation ends here.
        if (m_cantShoot) co_return;
        if (!gallery() || gallery()->CompletedShootGun()) {
            stopFromLoop();
            co_return;
        }
        co_await WaitSeconds(2.8);
        // Checked again because the game may have been won during the wait.
        if (!gallery() || gallery()->CompletedShootGun()) {
            stopFromLoop();
            co_return;
        }
        // This draw only asks whether there is anything to shoot at. If not, he looks at the
        // resting target, and the round takes 2.8 + 0.8 = 3.6 s, the same as a round with a shot
        // (2.8 + 0.2 + 0.6).
        std::optional<int> first = gallery()->RandomCount();
        if (!first) {
            if (m_posBulletAttacked && m_targetLookGlimmox)
                m_posBulletAttacked->SetPosition(m_targetLookGlimmox->position());
            co_await WaitSeconds(0.8);
            continue;
        }
        std::optional<int> pick = gallery()->RandomCount();
        // A listed Ref may have died, which leaves the target null and the aim point where it was.
        Transform* target =
            pick ? gallery()->lstTransScrimletOne[static_cast<size_t>(*pick)].Get() : nullptr;
        if (m_posBulletAttacked && target) m_posBulletAttacked->SetPosition(target->position());
        // Gives FixedUpdate time to turn him. The aim point is set before this pause, so the shot
        // goes to where the creature stood 0.2 s earlier.
        co_await WaitSeconds(0.2);
        Fire();
        co_await WaitSeconds(0.6);
        OnChangedAnimGlimmox("LookAround");
    }
}

void GlimmoxShootGun::Fire() {
    Play(PreConstsAudio::AUDIO_GLIMMOXSHOOT);
    OnChangedAnimGlimmox("Shoot");
    if (!m_bulletPre || !m_firePoint || !m_posBulletAttacked) {
        Log::Errorf("GlimmoxShootGun ", gameObject().path(),
                    ": no bullet template, fire point or aim point; nothing is fired");
        return;
    }
    GameObject* bullet = Instantiate(*m_bulletPre, m_parenBullet.Get());
    if (!bullet) return;
    bullet->transform().SetLocalScale({1, 1, 1});
    const Vec3 from = m_firePoint->position();
    const Vec3 to = m_posBulletAttacked->position();
    bullet->transform().SetPosition(from);
    const Vec3 d = to - from;
    // With the fire point on the aim point there is no direction to look along, and the rotation
    // is left as it is.
    if (math::Magnitude(d) > math::kEpsilon)
        bullet->transform().SetRotation(math::LookRotation(math::Normalized(d)));
    Vo = CalculateVelocity(to, from, kFlightSeconds);
    bullet->SetActive(true);
    if (auto* rb = bullet->GetComponent<Rigidbody>()) rb->SetVelocity(Vo);
}

Vec3 GlimmoxShootGun::CalculateVelocity(const Vec3& target, const Vec3& origin, float time,
                                        const Vec3& gravity) {
    const Vec3 d = target - origin;
    // Rise needed per second plus what gravity takes away. For a level target 3 units off along x,
    // 0.3 s and gravity 9.81, this gives x = 10 and up = 0.5 * 9.81 * 0.3 = 1.47. Time must not be
    // zero, and gravity is taken as pointing down, since only the size of its y is used.
    const float up = d.y / time + 0.5f * std::abs(gravity.y) * time;
    if (math::Magnitude(d) <= math::kEpsilon) return {0, up, 0};
    return {d.x / time, up, d.z / time};
}

Vec3 GlimmoxShootGun::CalculateVelocity(const Vec3& target, const Vec3& origin, float time) const {
    return CalculateVelocity(target, origin, time, Physics::gravity());
}

void GlimmoxShootGun::FixedUpdate() {
    if (m_cantShoot || !m_posBulletAttacked) return;
    const Vec3 d = m_posBulletAttacked->position() - transform().position();
    m_direction = math::Magnitude(d) <= math::kEpsilon ? Vec3{0} : math::Normalized(d);
    // No direction to turn to, so the last rotation is kept.
    if (math::Magnitude(m_direction) <= math::kEpsilon) return;
    m_rotGoal = math::LookRotation(m_direction);
    // Each step covers 40% of the remaining angle: 90 degrees off becomes 54, then 32.4, then
    // 19.4.
    transform().SetRotation(math::Slerp(transform().rotation(), m_rotGoal, kAimFactor));
}

void GlimmoxShootGun::Reflect(Reflector<GlimmoxShootGun>& r) {
    r.Field("m_boxCheckGameShootScrimletOne", &GlimmoxShootGun::m_boxCheckGameShootScrimletOne);
    r.Field("m_parenBullet", &GlimmoxShootGun::m_parenBullet);
    r.Field("m_animGlimmox", &GlimmoxShootGun::m_animGlimmox);
    r.Field("m_bulletPre", &GlimmoxShootGun::m_bulletPre);
    r.Field("m_posBulletAttacked", &GlimmoxShootGun::m_posBulletAttacked);
    r.Field("m_targetLookGlimmox", &GlimmoxShootGun::m_targetLookGlimmox);
    r.Field("m_firePoint", &GlimmoxShootGun::m_firePoint);
    r.Field("m_posEnd", &GlimmoxShootGun::m_posEnd);
    r.Field("m_cantShoot", &GlimmoxShootGun::m_cantShoot);
    r.Field("m_shootFirst", &GlimmoxShootGun::m_shootFirst);
    r.Field("Vo", &GlimmoxShootGun::Vo);
    r.Op("ShootScrimletOne", &GlimmoxShootGun::ShootScrimletOne);
    r.Op("StopShootScrimletOne", &GlimmoxShootGun::StopShootScrimletOne);
    r.Op("OnChangedAnimGlimmox", &GlimmoxShootGun::OnChangedAnimGlimmox);
}

// --- BulletGlimmox ----------------------------------------------------------------------

void BulletGlimmox::OnEnable() {
    // Fire hands the bullet nothing, so it looks up the gallery itself.
    m_boxCheckGameShootScrimletOne = FindObjectOfType<BoxCheckGameShootScrimletOne>();
    StartCoroutine(IEHideBullet());
}

Routine BulletGlimmox::IEHideBullet() {
    // Longer than the 0.3 s flight, so a shot that misses travels on for a while before it is
    // hidden.
    co_await WaitSeconds(kLifeSeconds);
    gameObject().SetActive(false);
}

// The creature is whatever component of the hit object is a gallery target (it dies and
// comes out of its tube again later): the chase creature, or a test's stand-in. A chase creature
// whose attack camera is on is killing the player: the bullet flies on.
void BulletGlimmox::OnCollisionEnter(Collision& collision) {
    GameObject* hit = collision.gameObject;
    if (!hit || !hit->CompareTag("Enemy")) return;
    GalleryTarget* creature = nullptr;
    // The target interface is not itself a component type, so each component is cast to it and the
    // first match is taken.
    for (const auto& c : hit->components())
        if ((creature = dynamic_cast<GalleryTarget*>(c.get()))) break;
    if (creature) {
        if (auto* chaser = hit->GetComponent<ScrimletOneChaseMovement>();
            chaser && chaser->GetCamScrimletOneActive())
            return;
        Play(PreConstsAudio::AUDIO_HITBYBULLETSGLIMMOX);
        // The creature is sent off before the kill is counted: the fifteenth count hides and stops
        // the groups, and a return begun after that would follow the hide.
        creature->SpawnAgaiscrimletOne();
        if (m_boxCheckGameShootScrimletOne)
            m_boxCheckGameShootScrimletOne->OnChangedCountScrimletOneDie(&hit->transform());
    }
    // Also reached when an enemy object has no target component: the bullet is used up, without
    // sound or kill.
    gameObject().SetActive(false);
}

void BulletGlimmox::Reflect(Reflector<BulletGlimmox>& r) {
    r.Field("m_boxCheckGameShootScrimletOne", &BulletGlimmox::m_boxCheckGameShootScrimletOne);
}

} // namespace game
