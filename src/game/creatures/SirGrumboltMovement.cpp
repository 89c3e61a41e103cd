/*
 * Runs the boss's fight as one coroutine, IEFight, which awaits a skill routine and reads the
 * following skill from the reference it passed in. Beside it, FixedUpdate measures the distance to
 * the player and, through AttackSirGrumbolt, sets m_checkPlayerDie, at which the running skill
 * returns without a successor and the loop ends. OnEnable lifts that halt and restarts a fight
 * that had begun. MoveMiddleEndGame halts the fight for good and plays the closing scene as a
 * chain of tweens. The trigger volume at the end counts colliders and writes the stage and punch
 * flags that the choice of skills reads.
 */
#include "game/creatures/SirGrumboltMovement.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/tween/Tweens.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovement.h"
#include "game/stage/AttackCameras.h"
#include "game/stage/Catch.h"
#include "game/stage/Difficulty.h"
#include "game/stage/PreConstsAudio.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

namespace {
void PlayGrumbolt(const std::string& sound) {
    if (stage::TheSound()) stage::TheSound()->PlayOther(sound);
}
// A sound of the boss's own, from where it is.
void PlayGrumbolt(const std::string& sound, const Transform& from) {
    stage::PlaySoundAt(sound, from.position());
}
void Stop(const std::string& sound) {
    if (stage::TheSound()) stage::TheSound()->StopOther(sound);
}
// The player's world position: the controller's, else the body's.
std::optional<Vec3> PlayerPosition() {
    // Empty without a flow or a player body, and callers pick their own fallback: FixedUpdate
    // skips the step, a leap aims at the boss's own place, a charge keeps its heading.
    if (!stage::TheFlow()) return std::nullopt;
    if (stage::TheFlow()->PlayerBody())
        return stage::TheFlow()->PlayerBody()->transform().position();
    return std::nullopt;
}
// The boss's camera takes the view almost at once and keeps it to the lose screen.
stage::Catch BossCatch(const std::string& path, GameObject* cam) {
    return {Str("SirGrumboltMovement ", path), cam, 0.01f, stage::LoseView::Stays, 0};
}
} // namespace

int SirGrumboltMovement::Draw(int lo, int hi) const {
    // Random::Range leaves out its upper end, hence hi + 1: Draw(1, 2) asks for Range(1, 3) and
    // gets 1 or 2. The clamp holds a pinned drawInt to the same bounds, so its result can index a
    // list. Needs lo <= hi.
    return std::clamp(drawInt ? drawInt(lo, hi) : Random::Range(lo, hi + 1), lo, hi);
}

// Runs each time the boss becomes active, which includes the map's reactivation after a
// revive: the catch's halt is lifted and a fight that had started begins again.
void SirGrumboltMovement::OnEnable() {
    // A skill cut short by the boss going inactive may have left the collider on, and its routine
    // is no longer there to turn it off.
    SetSphereColliderStatue(false);
    m_checkPlayerDie = false;
    // The flag is set by the first leap and cleared by IEMoveMiddle, so neither a boss that has
    // not fought yet nor one whose fight has ended starts here.
    if (m_checkAtackFirst) StartCoroutine(IEAttackPlayer());
}

void SirGrumboltMovement::FixedUpdate() {
    std::optional<Vec3> player = PlayerPosition();
    if (!player) return;
    // The distance includes height, so a boss on the upper floor is further away than it looks on
    // the plan. With creatureReach 1.5 the catch radius is 12 * 1.5 = 18 units. The call repeats
    // on every physics step within reach; AttackSirGrumbolt itself turns the repeats away.
    if (math::Magnitude(transform().position() - *player) <=
        kCatchDistance * DifficultySettings::Values().creatureReach)
        AttackSirGrumbolt();
}

void SirGrumboltMovement::DelayTime(float _timeDelay, std::function<void()> _comple) {
    // The halt is tested here and again when the delay ends, because a catch can fall in between.
    // A callback dropped either way is not run later.
    if (m_checkPlayerDie) return;
    Ref<SirGrumboltMovement> self = this;
    Tweens::DelayedCall(_timeDelay, [self, fn = std::move(_comple)] {
        if (!self || self->m_checkPlayerDie) return;
        if (fn) fn();
    });
}

void SirGrumboltMovement::OnChangedAnimSirGrumbolt(const std::string& _nameAnim) {
    if (m_animSirGrumbolt) m_animSirGrumbolt->SetTrigger(_nameAnim);
}

void SirGrumboltMovement::SetSphereColliderStatue(bool _stage) {
    if (m_sphereColliderStatue) m_sphereColliderStatue->SetEnabled(_stage);
}

Tween SirGrumboltMovement::Face(const Vec3& point, float seconds) {
    Vec3 d = point - transform().position();
    // Without the height difference the boss turns about the vertical and does not tilt towards a
    // higher or lower point.
    d.y = 0;
    // A point straight above, below or at the boss leaves no direction to normalize. The empty
    // tween tests false, which IEMoveMiddle relies on.
    if (math::Magnitude(d) <= math::kEpsilon) return {};
    return Tweens::Rotate(transform(), math::ToEuler(math::LookRotation(math::Normalized(d))),
                          seconds);
}

Tween SirGrumboltMovement::Delay(float seconds) {
    // The await then passes straight on to the halt check that follows it in the skills, so a
    // caught boss does not sit out the delay.
    if (m_checkPlayerDie) return {};
    return Tweens::DelayedCall(seconds, {});
}

// --- the skills ------------------------------------------------------------------------

void SirGrumboltMovement::StartFight(Skill first) {
    StartCoroutine(IEFight(first)); // refused, with a line, while the boss is switched off
}

void SirGrumboltMovement::SkillJumpAndFall() {
    StartFight(Skill::LeapAtMark);
}
void SirGrumboltMovement::SkillEnergyRegenerationAndPunch() {
    StartFight(Skill::ChargeAndPunch);
}
void SirGrumboltMovement::MoveMiddleAndJump2ndFloor() {
    StartFight(Skill::WalkToMiddle);
}
void SirGrumboltMovement::JumpIn2ndFloor() {
    StartFight(Skill::LeapUpstairs);
}

Routine SirGrumboltMovement::IEFight(Skill skill) {
    while (skill != Skill::None) {
        // Reset on every pass, so a skill that returns early leaves None and ends the loop. The
        // skills write through a reference to this local, which stays alive because the loop
        // awaits them.
        Skill next = Skill::None;
        switch (skill) {
        case Skill::LeapAtMark:
            co_await IELeapAtMark(next);
            break;
        case Skill::ChargeAndPunch:
            co_await IEChargeAndPunch(next);
            break;
        case Skill::WalkToMiddle:
            co_await IEWalkToMiddle(next);
            break;
        case Skill::LeapUpstairs:
            co_await IELeapUpstairs(next);
            break;
        case Skill::None:
            break;
        }
        skill = next;
    }
}

// A leap at the mark: the circle under the player (the middle of the room in stage 2),
// the turn, the leap with the statue's collider live, the landing, then 1.5 s.
Routine SirGrumboltMovement::IELeapAtMark(Skill& next) {
    // Set ahead of the halt check, so even a fight caught before its first leap is started again
    // by OnEnable.
    m_checkAtackFirst = true;
    if (m_checkPlayerDie) co_return;
    // Read once at take-off. The player can cross the volume's edge during the leap, and the skill
    // chosen afterwards must match the mark that was aimed at.
    const bool stage2 = IsStage2();
    Vec3 mark = transform().position();
    // Stage 2 without a middle marker falls through to the player's position; with neither, the
    // mark stays at the boss's own place.
    if (stage2 && m_posJumpMidRoom) {
        mark = m_posJumpMidRoom->position();
    } else if (std::optional<Vec3> p = PlayerPosition()) {
        mark = *p;
    }
    if (GameObject* circle = m_indicatorCircle.Get()) {
        ActiveObj(circle, true);
        Vec3 at = circle->transform().position();
        // The circle keeps its own height and takes x and z from the mark. The leap's target is
        // read back from the circle, so this height is also where the boss lands.
        circle->transform().SetPosition({mark.x, at.y, mark.z});
    }
    OnChangedAnimSirGrumbolt("Idle");
    co_await AtCompletion(Face(mark, 0.3f));
    OnChangedAnimSirGrumbolt("Jump");
    SetSphereColliderStatue(true);
    if (m_checkPlayerDie) co_return;
    PlayGrumbolt(PreConstsAudio::AUDIO_SIRGRUMBOLTLANDFALL, transform());
    Vec3 target = transform().position();
    if (m_indicatorCircle) target = m_indicatorCircle->transform().position();
    Tween leap = Tweens::Jump(transform(), target, 20, 1, 1).SetEase(Ease::InCubic);
    // The fall pose a second into the leap, beside the leap itself.
    Ref<SirGrumboltMovement> self = this;
    DelayTime(1, [self] {
        if (self) self->OnChangedAnimSirGrumbolt("Fall");
    });
    co_await AtCompletion(leap);
    // There is no halt check between the landing and the pause, so a leap during which the player
    // was caught still turns off the collider and the circle.
    if (stage::TheFlow()) stage::TheFlow()->ShakeCamMain(0.5f, 1);
    SetSphereColliderStatue(false);
    ActiveObj(m_indicatorCircle.Get(), false);
    OnChangedAnimSirGrumbolt("Idle");
    co_await AtCompletion(Delay(1.5f));
    if (m_checkPlayerDie) co_return;
    next = AfterLeapAtMark(stage2);
}

SirGrumboltMovement::Skill SirGrumboltMovement::AfterLeapAtMark(bool stage2AtTakeOff) {
    // A stage 2 leap leaves the counter untouched, so the count from earlier leaps is still there
    // when the player returns to the volume.
    if (stage2AtTakeOff) return Skill::ChargeAndPunch;
    // Adds 1 or 2 for each leap outside stage 2, and the charge comes once the sum reaches 3. From
    // 0, draws of 1 and 2 give 1 (upstairs), then 3 (charge, counter back to 0); draws of 1, 1, 1
    // reach it on the third leap. The charge thus follows the second or third such leap.
    m_countCheckAttack += Draw(1, 2);
    if (m_countCheckAttack < 3) return Skill::LeapUpstairs;
    m_countCheckAttack = 0;
    return Skill::ChargeAndPunch;
}

float SirGrumboltMovement::WallDistanceAhead() const {
    RaycastHit hit;
    // The ray passes through the player and the ground, which would otherwise end it early. Walls
    // must therefore lie on none of these four layers.
    const uint32_t mask =
        LayerMask::AllExcept({"Player", "NotAffectRaycast", "Ground", "Default"}).value;
    if (!Physics::Raycast(transform().position(), transform().forward(), hit, kRayLength, mask))
        return 0;
    // The reported hit alone decides: an untagged object in front of a wall gives 0, with no
    // search behind it. The charge reads 0 like a wall that is too close.
    if (!hit.transform || !hit.transform->gameObject().CompareTag("Wall")) return 0;
    return hit.distance;
}

// A charge: the turn to the player, a look at the wall ahead (none beyond 7: to the
// middle instead), a second of charging under the arrow, the rush to 7 before the wall,
// the punch.
Routine SirGrumboltMovement::IEChargeAndPunch(Skill& next) {
    if (m_checkPlayerDie) co_return;
    // Taken once, before the turn, so the player can step out of the line of the charge. Without a
    // player the point ahead keeps the current heading.
    const Vec3 player = PlayerPosition().value_or(transform().position() + transform().forward());
    co_await AtCompletion(Face(player, 0.2f));
    co_await AtCompletion(Delay(0.1f));
    if (m_checkPlayerDie) co_return;
    // Measured after the turn, because the ray follows the boss's forward direction.
    const float d = WallDistanceAhead();
    // At 7 or less the rush below would have no length or go backwards. This also takes the 0 that
    // stands for no wall.
    if (d <= kWallStop) {
        next = Skill::WalkToMiddle;
        co_return;
    }
    OnChangedAnimSirGrumbolt("EnergyRegeneration");
    ActiveObj(m_indicatorArrow.Get(), true);
    co_await AtCompletion(Delay(1));
    if (m_checkPlayerDie) co_return;
    ActiveObj(m_indicatorArrow.Get(), false);
    SetSphereColliderStatue(true);
    ActiveObj(m_vfxWindy.Get(), true);
    PlayGrumbolt(PreConstsAudio::AUDIO_SIRGRUMBOLTRUSHFORWARD, transform());
    Transform& t = transform();
    // The rush lasts 0.3 s whatever its length: with the wall at 25 the boss covers 25 - 7 = 18
    // units, about 60 units per second.
    co_await AtCompletion(Tweens::Move(t, t.position() + t.forward() * (d - kWallStop), 0.3f));
    Stop(PreConstsAudio::AUDIO_SIRGRUMBOLTRUSHFORWARD);
    // Reached before the next halt check, so the wind also goes off when the player is caught
    // during the rush.
    ActiveObj(m_vfxWindy.Get(), false);
    OnChangedAnimSirGrumbolt("Punch");
    co_await AtCompletion(Delay(0.4f));
    if (m_checkPlayerDie) co_return;
    OnChangedAnimSirGrumbolt("Idle");
    co_await AtCompletion(Delay(0.3f));
    if (m_checkPlayerDie) co_return;
    next = AfterPunch();
}

SirGrumboltMovement::Skill SirGrumboltMovement::AfterPunch() {
    // The collider has been on since the rush began and stays on through the punch and the pause
    // after it.
    SetSphereColliderStatue(false);
    // With m_canPunch set, the charge repeats without a draw. Otherwise stage 2 leads straight to
    // the walk, and the other stages, None included, charge again on a draw of 0, one time in two.
    if (m_canPunch || (!IsStage2() && Draw(0, 1) == 0)) return Skill::ChargeAndPunch;
    return Skill::WalkToMiddle;
}

// The walk to the middle of the room, from where the boss leaps upstairs.
Routine SirGrumboltMovement::IEWalkToMiddle(Skill& next) {
    if (m_checkPlayerDie) co_return;
    OnChangedAnimSirGrumbolt("Walk");
    if (!m_posJumpMidRoom) {
        Log::Errorf("SirGrumboltMovement ", gameObject().path(),
                    ": no m_posJumpMidRoom; the boss leaps upstairs from where it stands");
        // Names the successor before returning; leaving it None would end the fight.
        next = Skill::LeapUpstairs;
        co_return;
    }
    const Vec3 mid = m_posJumpMidRoom->position();
    // Turns the walk into a duration so that the speed stays constant: 60 units at 20 per second
    // take 3 s, or 2 s with creatureSpeed 1.5.
    const float D = math::Magnitude(transform().position() - mid);
    co_await AtCompletion(Face(mid, 0.3f));
    if (m_checkPlayerDie) co_return;
    // Tells IEMoveMiddle that a walk to the middle is already under way, so that it does not start
    // a second one on the same transform.
    m_checkMoveMiddle = true;
    co_await AtCompletion(
        Tweens::Move(transform(), mid,
                     D / (kWalkSpeed * DifficultySettings::Values().creatureSpeed))
            .SetEase(Ease::Linear));
    // No halt check comes between the walk and this line, so the flag is cleared after a catch
    // too. The halt then takes effect at the top of IELeapUpstairs.
    m_checkMoveMiddle = false;
    next = Skill::LeapUpstairs;
}

// A leap to one of the upper-floor spots, drawn, and the turn to the spot's yaw.
Routine SirGrumboltMovement::IELeapUpstairs(Skill& next) {
    if (m_checkPlayerDie) co_return;
    std::vector<Transform*> spots;
    // Empty references are left out first, so the index drawn below points at an existing spot.
    for (const auto& s : m_posLstJump2ndFloor)
        if (s) spots.push_back(s.Get());
    OnChangedAnimSirGrumbolt("Idle");
    if (spots.empty()) {
        // Nowhere upstairs to go: the loop goes on with the next leap at the mark.
        Log::Errorf("SirGrumboltMovement ", gameObject().path(),
                    ": no upper-floor spots; the boss leaps at the mark again");
        // The pause keeps the loop from going straight into the next leap.
        co_await AtCompletion(Delay(0.5f));
        if (m_checkPlayerDie) co_return;
        next = Skill::LeapAtMark;
        co_return;
    }
    // Three spots give Draw(0, 2). The previous spot is not excluded, so the same one can come up
    // twice running. The empty list has returned above, where the upper bound would have been -1.
    Transform* spot = spots[static_cast<size_t>(Draw(0, static_cast<int>(spots.size()) - 1))];
    // Position and yaw are copied before the first wait, so the steps after it do not need the
    // spot object.
    const Vec3 target = spot->position();
    const float yaw = spot->eulerAngles().y;
    co_await AtCompletion(Face(target, 0.3f));
    if (m_checkPlayerDie) co_return;
    // Not awaited, unlike the leap at the mark: the delays of 0.6 s and 0.4 s run beside it, so
    // that the pose can change to the fall on the way.
    Tweens::Jump(transform(), target, 10, 1, 1).SetEase(Ease::OutCubic);
    OnChangedAnimSirGrumbolt("Jump");
    co_await AtCompletion(Delay(0.6f));
    if (m_checkPlayerDie) co_return;
    OnChangedAnimSirGrumbolt("Fall");
    co_await AtCompletion(Delay(0.4f));
    if (m_checkPlayerDie) co_return;
    // Only the spot's yaw is used; pitch and roll go to zero, so the boss stands upright.
    co_await AtCompletion(Tweens::Rotate(transform(), {0, yaw, 0}, 0.3f));
    OnChangedAnimSirGrumbolt("Idle");
    co_await AtCompletion(Delay(0.5f));
    if (m_checkPlayerDie) co_return;
    next = Skill::LeapAtMark;
}

// --- the catch and the restart ---------------------------------------------------------

void SirGrumboltMovement::AttackSirGrumbolt() {
    if (!stage::TheFlow() || !stage::TheFlow()->GetCanAttackPlayer() || m_canAttackPlayer) return;
    // Once caught the boss is halted; a second check in the same blend must not start a
    // second catch.
    if (m_checkPlayerDie) return;
    // Set before the catch starts, so the next physics step is refused and the running skill stops
    // at its next check.
    m_checkPlayerDie = true;
    Log::Infof("SirGrumboltMovement ", gameObject().path(), ": caught the player");
    Ref<SirGrumboltMovement> self = this;
    stage::StartCatch(BossCatch(gameObject().path(), m_camSirGrumbolt.Get()), [self] {
        if (!self) return;
        self->OnChangedAnimSirGrumbolt("Struggle");
        PlayGrumbolt(PreConstsAudio::AUDIO_SIRGRUMBOLTATTACK);
        // The strike comes 1 s after the callback and HideCam 0.5 s after the strike, about 1.5 s
        // in all at normal time scale. The reference is tested again because the boss may be gone
        // by then.
        Tweens::DelayedCall(1, [self] {
            if (!self) return;
            self->OnChangedAnimSirGrumbolt("Attack");
            Vibration::Vibrate(20);
            self->Invoke("HideCam", 0.5f);
        });
    });
}

void SirGrumboltMovement::HideCam() {
    // Leaves m_checkPlayerDie set, so the boss stays halted behind the lose screen until OnEnable
    // clears it.
    stage::LoseCatch(BossCatch(gameObject().path(), m_camSirGrumbolt.Get()));
}

Routine SirGrumboltMovement::IEAttackPlayer() {
    if (m_spawnFirstGrumbolt) {
        transform().SetPosition(m_spawnFirstGrumbolt->position());
        // Only the yaw is taken, which also clears any tilt. Without a spawn marker the boss
        // starts again from where it stands.
        transform().SetRotation(math::Euler(0, m_spawnFirstGrumbolt->eulerAngles().y, 0));
    }
    co_await NextFrame{};
    OnChangedAnimSirGrumbolt("Idle");
    co_await WaitSeconds(2);
    // Starts the loop as a routine of its own, and this one ends. FixedUpdate goes on during the
    // two seconds before; if it catches the player then, the first leap returns at its halt check.
    SkillJumpAndFall();
}

// --- the end of the fight --------------------------------------------------------------

void SirGrumboltMovement::MoveMiddleEndGame(std::function<void()> _completed) {
    StartCoroutine(IEMoveMiddle(std::move(_completed)));
}

Routine SirGrumboltMovement::IEMoveMiddle(std::function<void()> _completed) {
    // All three flags change before the first wait, so no catch or further skill can begin during
    // it. OnEnable clears m_checkPlayerDie but not this flag, so the catch stays blocked even if
    // the boss is switched off and on.
    m_canAttackPlayer = true;
    m_checkPlayerDie = true;
    m_checkAtackFirst = false;
    // Gives the last tween of the halted skill time to finish before the boss is moved again. A
    // walk can take longer and is handled below.
    co_await WaitSeconds(2);
    // As a trigger the collider lets bodies pass through; from here on it acts as a solid one.
    if (m_sphereColliderStatue) m_sphereColliderStatue->SetIsTrigger(false);
    // The walk already heads for the middle, so it is left to finish. With the two seconds above
    // this allows 7 s, enough for 140 units at a creatureSpeed of 1.
    if (m_checkMoveMiddle) {
        co_await WaitSeconds(5);
        MoveWuggle();
        if (_completed) _completed();
        co_return;
    }
    OnChangedAnimSirGrumbolt("Idle");
    co_await WaitSeconds(1);
    OnChangedAnimSirGrumbolt("Walk");
    if (!m_posJumpMidRoom) {
        Log::Errorf("SirGrumboltMovement ", gameObject().path(),
                    ": no m_posJumpMidRoom; the end runs where the boss stands");
        OnChangedAnimSirGrumbolt("Idle");
        MoveWuggle();
        if (_completed) _completed();
        co_return;
    }
    const Vec3 mid = m_posJumpMidRoom->position();
    const float D = math::Magnitude(transform().position() - mid);
    Ref<SirGrumboltMovement> self = this;
    // Tweens outlive this routine: the completion is carried by the tween chain, so it
    // runs once, at the arrival, even if the boss is switched off meanwhile.
    auto walk = [self, mid, D, done = std::move(_completed)]() mutable {
        // If the boss is gone when the turn ends there is nothing to walk, but the caller is still
        // told, so that whatever waits on it goes on.
        if (!self) {
            if (done) done();
            return;
        }
        Tweens::Move(self->transform(), mid,
                     D / (kWalkSpeed * DifficultySettings::Values().creatureSpeed))
            .SetEase(Ease::Linear)
            .OnComplete([self, done = std::move(done)] {
                if (self) {
                    self->OnChangedAnimSirGrumbolt("Idle");
                    self->MoveWuggle();
                }
                // Outside the test on the boss, so the completion is reported even if the boss
                // disappeared during the walk.
                if (done) done();
            });
    };
    // Face gives no tween when the boss already stands at the middle. There is then no completion
    // to hang the walk on, so it is called directly; otherwise the closing scene would never
    // start.
    if (Tween turn = Face(mid, 0.3f))
        turn.OnComplete(std::move(walk));
    else
        walk();
}

void SirGrumboltMovement::MoveWuggle() {
    // Ahead of the test on the marks, so the turn to a local yaw of 90 happens even when the
    // second figure cannot play its part.
    Tweens::LocalRotate(transform(), {0, 90, 0}, 0.3f);
    if (!m_animWuggle || !m_posMoveWuggle || !m_posJumpWuggle) {
        Log::Errorf("SirGrumboltMovement ", gameObject().path(),
                    ": no second figure or its marks; the boss only turns");
        return;
    }
    m_animWuggle->SetTrigger("Run");
    Ref<SirGrumboltMovement> self = this;
    Transform& figure = m_animWuggle->transform();
    // The callbacks below run seconds later, so they hold a testable reference instead of the
    // plain one above. They test their references again at each stage; if one is empty, the chain
    // stops there and the lamps do not flicker.
    Ref<Transform> fig = &figure;
    Tweens::Move(figure, m_posMoveWuggle->position(), 3)
        .SetEase(Ease::Linear)
        .OnComplete([self, fig] {
            if (!self || !fig || !self->m_animWuggle || !self->m_posJumpWuggle) return;
            self->m_animWuggle->SetTrigger("Jump");
            Tweens::Jump(*fig, self->m_posJumpWuggle->position(), 6, 1, 0.5f)
                .SetEase(Ease::Linear)
                .OnComplete([self, fig] {
                    if (!self || !fig) return;
                    // The parent must change before the two tweens, because their targets are
                    // local: set afterwards, the figure would move relative to its old parent.
                    // Without a parent it keeps the old one.
                    if (self->m_parentWuggle) fig->SetParent(self->m_parentWuggle.Get());
                    Tweens::LocalMove(*fig, {0.41f, 1.1f, -0.21f}, 0.2f);
                    // Both tweens last 0.2 s, so the completion of this one stands for the end of
                    // both.
                    Tweens::LocalRotate(*fig, {59, -48.6f, 48}, 0.2f).OnComplete([self] {
                        if (!self) return;
                        PlayGrumbolt(PreConstsAudio::AUDIO_SIRGRUMBOLTSCREAMING, self->transform());
                        if (self->m_animWuggle) self->m_animWuggle->SetTrigger("Stab");
                        self->OnChangedAnimSirGrumbolt("Struggle");
                        self->StartCoroutine(self->IEFlickerLamp());
                    });
                });
        });
}

Routine SirGrumboltMovement::IEFlickerLamp() {
    // Counted from the stab, the lamps go off at 2 s, come on with a second scream at 2.5 s and go
    // off for the last time at 3 s.
    co_await WaitSeconds(2);
    ActiveLamp(false);
    co_await WaitSeconds(0.5);
    PlayGrumbolt(PreConstsAudio::AUDIO_SIRGRUMBOLTSCREAMING, transform());
    ActiveLamp(true);
    co_await WaitSeconds(0.5);
    ActiveLamp(false);
}

void SirGrumboltMovement::ActiveLamp(bool _stage) {
    // Played once per switch, off as well as on, however many lamps there are. Empty entries in
    // the list are passed over by ActiveObj.
    PlayGrumbolt(PreConstsAudio::AUDIO_LIGHTON);
    for (const auto& lamp : m_lstLamp)
        ActiveObj(lamp.Get(), _stage);
}

// drawInt is not registered here, so the random source is set from code alone.
void SirGrumboltMovement::Reflect(Reflector<SirGrumboltMovement>& r) {
    r.Field("m_stageAttackSirGrumbolt", &SirGrumboltMovement::m_stageAttackSirGrumbolt);
    r.Field("m_posLstJump2ndFloor", &SirGrumboltMovement::m_posLstJump2ndFloor);
    r.Field("m_lstLamp", &SirGrumboltMovement::m_lstLamp);
    r.Field("m_animSirGrumbolt", &SirGrumboltMovement::m_animSirGrumbolt);
    r.Field("m_camSirGrumbolt", &SirGrumboltMovement::m_camSirGrumbolt);
    r.Field("m_indicatorArrow", &SirGrumboltMovement::m_indicatorArrow);
    r.Field("m_indicatorCircle", &SirGrumboltMovement::m_indicatorCircle);
    r.Field("m_vfxWindy", &SirGrumboltMovement::m_vfxWindy);
    r.Field("m_animWuggle", &SirGrumboltMovement::m_animWuggle);
    r.Field("m_posJumpMidRoom", &SirGrumboltMovement::m_posJumpMidRoom);
    r.Field("m_spawnFirstGrumbolt", &SirGrumboltMovement::m_spawnFirstGrumbolt);
    r.Field("m_posMoveWuggle", &SirGrumboltMovement::m_posMoveWuggle);
    r.Field("m_posJumpWuggle", &SirGrumboltMovement::m_posJumpWuggle);
    r.Field("m_parentWuggle", &SirGrumboltMovement::m_parentWuggle);
    r.Field("m_sphereColliderStatue", &SirGrumboltMovement::m_sphereColliderStatue);
    r.Field("m_canAttackPlayer", &SirGrumboltMovement::m_canAttackPlayer);
    r.Field("m_checkPlayerDie", &SirGrumboltMovement::m_checkPlayerDie);
    r.Field("m_canPunch", &SirGrumboltMovement::m_canPunch);
    r.Field("m_checkAtackFirst", &SirGrumboltMovement::m_checkAtackFirst);
    r.Field("m_countCheckAttack", &SirGrumboltMovement::m_countCheckAttack);
    r.Field("m_checkMoveMiddle", &SirGrumboltMovement::m_checkMoveMiddle);
    r.Op("SkillJumpAndFall", &SirGrumboltMovement::SkillJumpAndFall);
    r.Op("SkillEnergyRegenerationAndPunch", &SirGrumboltMovement::SkillEnergyRegenerationAndPunch);
    r.Op("MoveMiddleAndJump2ndFloor", &SirGrumboltMovement::MoveMiddleAndJump2ndFloor);
    r.Op("JumpIn2ndFloor", &SirGrumboltMovement::JumpIn2ndFloor);
    r.Op("AttackSirGrumbolt", &SirGrumboltMovement::AttackSirGrumbolt);
    r.Op("HideCam", &SirGrumboltMovement::HideCam);
    r.Op("MoveWuggle", &SirGrumboltMovement::MoveWuggle);
    r.Op("ActiveLamp", &SirGrumboltMovement::ActiveLamp);
    r.Op("SetSphereColliderStatue", &SirGrumboltMovement::SetSphereColliderStatue);
}

// --- BoxCheckStageAttackSirGrumbolt ------------------------------------------------------

void BoxCheckStageAttackSirGrumbolt::OnTriggerEnter(Collider& other) {
    if (!m_sirGrumboltMovement) return;
    if (other.CompareTag("Player")) {
        // The count before the increment is tested, so just the first collider reports. With two
        // colliders, the enters take it from 0 to 1 (reported) and from 1 to 2 (silent); the
        // leaves go 2 to 1 (silent) and 1 to 0 (reported).
        if (m_playerInside++ == 0)
            m_sirGrumboltMovement->OnChangedStageAttackSirGrumbolt(
                StageAttackSirGrumbolt::JumpAndFall);
    } else if (other.CompareTag("Enemy")) {
        if (m_bossInside++ == 0) m_sirGrumboltMovement->SetCanPunchlayer(true);
    }
}

void BoxCheckStageAttackSirGrumbolt::OnTriggerExit(Collider& other) {
    if (!m_sirGrumboltMovement) return;
    if (other.CompareTag("Player")) {
        // The test for more than 0 covers a leave that arrives after OnDisable has emptied the
        // count. At -1 the next enter would not find 0, and the player's return would go
        // unreported.
        if (m_playerInside > 0 && --m_playerInside == 0) PlayerLeft();
    } else if (other.CompareTag("Enemy")) {
        if (m_bossInside > 0 && --m_bossInside == 0) BossLeft();
    }
}

void BoxCheckStageAttackSirGrumbolt::OnDisable() {
    // However many colliders were inside, the leave is reported once. A volume that held nobody
    // reports nothing, so the boss's stage stays as it was.
    if (m_playerInside > 0) {
        m_playerInside = 0;
        PlayerLeft();
    }
    if (m_bossInside > 0) {
        m_bossInside = 0;
        BossLeft();
    }
}

// A leap already under way keeps its mark, since the stage was read at take-off; the change shows
// from the next choice on.
void BoxCheckStageAttackSirGrumbolt::PlayerLeft() {
    if (m_sirGrumboltMovement)
        m_sirGrumboltMovement->OnChangedStageAttackSirGrumbolt(
            StageAttackSirGrumbolt::JumpFallAndEnergyRegenerationAndPunch);
}

void BoxCheckStageAttackSirGrumbolt::BossLeft() {
    if (m_sirGrumboltMovement) m_sirGrumboltMovement->SetCanPunchlayer(false);
}

void BoxCheckStageAttackSirGrumbolt::Reflect(Reflector<BoxCheckStageAttackSirGrumbolt>& r) {
    r.Field("m_sirGrumboltMovement", &BoxCheckStageAttackSirGrumbolt::m_sirGrumboltMovement);
}

} // namespace game
