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
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

namespace {
void PlayGrumbolt(const std::string& sound) {
    if (stage::TheSound()) stage::TheSound()->PlayOther(sound);
}
void Stop(const std::string& sound) {
    if (stage::TheSound()) stage::TheSound()->StopOther(sound);
}
// The player's world position: the controller's, else the body's.
std::optional<Vec3> PlayerPosition() {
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
    return std::clamp(drawInt ? drawInt(lo, hi) : Random::Range(lo, hi + 1), lo, hi);
}

// Runs each time the boss becomes active, which includes the map's reactivation after a
// revive: the catch's halt is lifted and a fight that had started begins again.
void SirGrumboltMovement::OnEnable() {
    SetSphereColliderStatue(false);
    m_checkPlayerDie = false;
    if (m_checkAtackFirst) StartCoroutine(IEAttackPlayer());
}

void SirGrumboltMovement::FixedUpdate() {
    std::optional<Vec3> player = PlayerPosition();
    if (!player) return;
    if (math::Magnitude(transform().position() - *player) <= kCatchDistance) AttackSirGrumbolt();
}

void SirGrumboltMovement::DelayTime(float _timeDelay, std::function<void()> _comple) {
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

void SirGrumboltMovement::Face(const Vec3& point, float seconds, std::function<void()> then) {
    Vec3 d = point - transform().position();
    d.y = 0;
    if (math::Magnitude(d) <= math::kEpsilon) {
        if (then) then();
        return;
    }
    Tweens::Rotate(transform(), math::ToEuler(math::LookRotation(math::Normalized(d))), seconds)
        .OnComplete(std::move(then));
}

// --- the skills ------------------------------------------------------------------------

void SirGrumboltMovement::SkillJumpAndFall() {
    m_checkAtackFirst = true;
    if (m_checkPlayerDie) return;
    const bool stage2 = IsStage2();
    Vec3 mark = transform().position();
    if (stage2 && m_posJumpMidRoom) {
        mark = m_posJumpMidRoom->position();
    } else if (std::optional<Vec3> p = PlayerPosition()) {
        mark = *p;
    }
    GameObject* circle = m_indicatorCircle.Get();
    if (circle) {
        ActiveObj(circle, true);
        Vec3 at = circle->transform().position();
        circle->transform().SetPosition({mark.x, at.y, mark.z});
    }
    OnChangedAnimSirGrumbolt("Idle");
    Ref<SirGrumboltMovement> self = this;
    Face(mark, 0.3f, [self, stage2] {
        if (!self) return;
        self->OnChangedAnimSirGrumbolt("Jump");
        self->SetSphereColliderStatue(true);
        if (self->m_checkPlayerDie) return;
        PlayGrumbolt("SirGrumboltLandfall");
        Vec3 target = self->transform().position();
        if (self->m_indicatorCircle) {
            target = self->m_indicatorCircle->transform().position();
        }
        Tweens::Jump(self->transform(), target, 20, 1, 1)
            .SetEase(Ease::InCubic)
            .OnComplete([self, stage2] {
                if (!self) return;
                if (stage::TheFlow()) stage::TheFlow()->ShakeCamMain(0.5f, 1);
                self->SetSphereColliderStatue(false);
                ActiveObj(self->m_indicatorCircle.Get(), false);
                self->OnChangedAnimSirGrumbolt("Idle");
                self->DelayTime(1.5f, [self, stage2] {
                    if (self) self->AfterLeapAtMark(stage2);
                });
            });
        self->DelayTime(1, [self] {
            if (self) self->OnChangedAnimSirGrumbolt("Fall");
        });
    });
}

void SirGrumboltMovement::AfterLeapAtMark(bool stage2AtTakeOff) {
    if (stage2AtTakeOff) {
        SkillEnergyRegenerationAndPunch();
        return;
    }
    m_countCheckAttack += Draw(1, 2);
    if (m_countCheckAttack < 3) {
        JumpIn2ndFloor();
    } else {
        m_countCheckAttack = 0;
        SkillEnergyRegenerationAndPunch();
    }
}

float SirGrumboltMovement::WallDistanceAhead() const {
    RaycastHit hit;
    const uint32_t mask =
        LayerMask::AllExcept({"Player", "NotAffectRaycast", "Ground", "Default"}).value;
    if (!Physics::Raycast(transform().position(), transform().forward(), hit, kRayLength, mask))
        return 0;
    if (!hit.transform || !hit.transform->gameObject().CompareTag("Wall")) return 0;
    return hit.distance;
}

void SirGrumboltMovement::SkillEnergyRegenerationAndPunch() {
    if (m_checkPlayerDie) return;
    Ref<SirGrumboltMovement> self = this;
    Vec3 player = PlayerPosition().value_or(transform().position() + transform().forward());
    Face(player, 0.2f, [self] {
        if (!self) return;
        self->DelayTime(0.1f, [self] {
            if (!self) return;
            const float d = self->WallDistanceAhead();
            if (d <= kWallStop) {
                self->MoveMiddleAndJump2ndFloor();
                return;
            }
            self->OnChangedAnimSirGrumbolt("EnergyRegeneration");
            ActiveObj(self->m_indicatorArrow.Get(), true);
            self->DelayTime(1, [self, d] {
                if (!self) return;
                ActiveObj(self->m_indicatorArrow.Get(), false);
                self->SetSphereColliderStatue(true);
                if (self->m_checkPlayerDie) return;
                ActiveObj(self->m_vfxWindy.Get(), true);
                PlayGrumbolt("SirGrumboltRushForward");
                Transform& t = self->transform();
                Tweens::Move(t, t.position() + t.forward() * (d - kWallStop), 0.3f)
                    .OnComplete([self] {
                        if (!self) return;
                        Stop("SirGrumboltRushForward");
                        ActiveObj(self->m_vfxWindy.Get(), false);
                        self->OnChangedAnimSirGrumbolt("Punch");
                        self->DelayTime(0.4f, [self] {
                            if (!self) return;
                            self->OnChangedAnimSirGrumbolt("Idle");
                            self->DelayTime(0.3f, [self] {
                                if (self) self->AfterPunch();
                            });
                        });
                    });
            });
        });
    });
}

void SirGrumboltMovement::AfterPunch() {
    SetSphereColliderStatue(false);
    if (m_canPunch || (!IsStage2() && Draw(0, 1) == 0))
        SkillEnergyRegenerationAndPunch();
    else
        MoveMiddleAndJump2ndFloor();
}

void SirGrumboltMovement::MoveMiddleAndJump2ndFloor() {
    if (m_checkPlayerDie) return;
    OnChangedAnimSirGrumbolt("Walk");
    if (!m_posJumpMidRoom) {
        Log::Errorf("SirGrumboltMovement ", gameObject().path(),
                    ": no m_posJumpMidRoom; the boss leaps upstairs from where it stands");
        JumpIn2ndFloor();
        return;
    }
    const Vec3 mid = m_posJumpMidRoom->position();
    const float D = math::Magnitude(transform().position() - mid);
    Ref<SirGrumboltMovement> self = this;
    Face(mid, 0.3f, [self, mid, D] {
        if (!self || self->m_checkPlayerDie) return;
        self->m_checkMoveMiddle = true;
        Tweens::Move(self->transform(), mid, D / kWalkSpeed)
            .SetEase(Ease::Linear)
            .OnComplete([self] {
                if (!self) return;
                self->m_checkMoveMiddle = false;
                self->JumpIn2ndFloor();
            });
    });
}

void SirGrumboltMovement::JumpIn2ndFloor() {
    if (m_checkPlayerDie) return;
    std::vector<Transform*> spots;
    for (const auto& s : m_posLstJump2ndFloor)
        if (s) spots.push_back(s.Get());
    OnChangedAnimSirGrumbolt("Idle");
    Ref<SirGrumboltMovement> self = this;
    if (spots.empty()) {
        // Nowhere upstairs to go: the loop goes on with the next leap at the mark.
        Log::Errorf("SirGrumboltMovement ", gameObject().path(),
                    ": no upper-floor spots; the boss leaps at the mark again");
        DelayTime(0.5f, [self] {
            if (self) self->SkillJumpAndFall();
        });
        return;
    }
    Transform* spot = spots[static_cast<size_t>(Draw(0, static_cast<int>(spots.size()) - 1))];
    const Vec3 target = spot->position();
    const float yaw = spot->eulerAngles().y;
    Face(target, 0.3f, [self, target, yaw] {
        if (!self || self->m_checkPlayerDie) return;
        Tweens::Jump(self->transform(), target, 10, 1, 1).SetEase(Ease::OutCubic);
        self->OnChangedAnimSirGrumbolt("Jump");
        self->DelayTime(0.6f, [self, yaw] {
            if (!self) return;
            self->OnChangedAnimSirGrumbolt("Fall");
            self->DelayTime(0.4f, [self, yaw] {
                if (!self || self->m_checkPlayerDie) return;
                Tweens::Rotate(self->transform(), {0, yaw, 0}, 0.3f).OnComplete([self] {
                    if (!self) return;
                    self->OnChangedAnimSirGrumbolt("Idle");
                    self->DelayTime(0.5f, [self] {
                        if (self) self->SkillJumpAndFall();
                    });
                });
            });
        });
    });
}

// --- the catch and the restart ---------------------------------------------------------

void SirGrumboltMovement::AttackSirGrumbolt() {
    if (!stage::TheFlow() || !stage::TheFlow()->GetCanAttackPlayer() || m_canAttackPlayer) return;
    // Once caught the boss is halted; a second check in the same blend must not start a
    // second catch.
    if (m_checkPlayerDie) return;
    m_checkPlayerDie = true;
    Log::Infof("SirGrumboltMovement ", gameObject().path(), ": caught the player");
    Ref<SirGrumboltMovement> self = this;
    stage::StartCatch(BossCatch(gameObject().path(), m_camSirGrumbolt.Get()), [self] {
        if (!self) return;
        self->OnChangedAnimSirGrumbolt("Struggle");
        PlayGrumbolt("SirGrumboltAttack");
        Tweens::DelayedCall(1, [self] {
            if (!self) return;
            self->OnChangedAnimSirGrumbolt("Attack");
            Vibration::Vibrate(20);
            self->Invoke("HideCam", 0.5f);
        });
    });
}

void SirGrumboltMovement::HideCam() {
    stage::LoseCatch(BossCatch(gameObject().path(), m_camSirGrumbolt.Get()));
}

Routine SirGrumboltMovement::IEAttackPlayer() {
    if (m_spawnFirstGrumbolt) {
        transform().SetPosition(m_spawnFirstGrumbolt->position());
        transform().SetRotation(math::Euler(0, m_spawnFirstGrumbolt->eulerAngles().y, 0));
    }
    co_await NextFrame{};
    OnChangedAnimSirGrumbolt("Idle");
    co_await WaitSeconds(2);
    SkillJumpAndFall();
}

// --- the end of the fight --------------------------------------------------------------

void SirGrumboltMovement::MoveMiddleEndGame(std::function<void()> _completed) {
    StartCoroutine(IEMoveMiddle(std::move(_completed)));
}

Routine SirGrumboltMovement::IEMoveMiddle(std::function<void()> _completed) {
    m_canAttackPlayer = true;
    m_checkPlayerDie = true;
    m_checkAtackFirst = false;
    co_await WaitSeconds(2);
    if (m_sphereColliderStatue) m_sphereColliderStatue->SetIsTrigger(false);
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
    Face(mid, 0.3f, [self, mid, D, done = std::move(_completed)]() mutable {
        if (!self) {
            if (done) done();
            return;
        }
        Tweens::Move(self->transform(), mid, D / kWalkSpeed)
            .SetEase(Ease::Linear)
            .OnComplete([self, done = std::move(done)] {
                if (self) {
                    self->OnChangedAnimSirGrumbolt("Idle");
                    self->MoveWuggle();
                }
                if (done) done();
            });
    });
}

void SirGrumboltMovement::MoveWuggle() {
    Tweens::LocalRotate(transform(), {0, 90, 0}, 0.3f);
    if (!m_animWuggle || !m_posMoveWuggle || !m_posJumpWuggle) {
        Log::Errorf("SirGrumboltMovement ", gameObject().path(),
                    ": no second figure or its marks; the boss only turns");
        return;
    }
    m_animWuggle->SetTrigger("Run");
    Ref<SirGrumboltMovement> self = this;
    Transform& figure = m_animWuggle->transform();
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
                    if (self->m_parentWuggle) fig->SetParent(self->m_parentWuggle.Get());
                    Tweens::LocalMove(*fig, {0.41f, 1.1f, -0.21f}, 0.2f);
                    Tweens::LocalRotate(*fig, {59, -48.6f, 48}, 0.2f).OnComplete([self] {
                        if (!self) return;
                        PlayGrumbolt("SirGrumboltScreaming");
                        if (self->m_animWuggle) self->m_animWuggle->SetTrigger("Stab");
                        self->OnChangedAnimSirGrumbolt("Struggle");
                        self->StartCoroutine(self->IEFlickerLamp());
                    });
                });
        });
}

Routine SirGrumboltMovement::IEFlickerLamp() {
    co_await WaitSeconds(2);
    ActiveLamp(false);
    co_await WaitSeconds(0.5);
    PlayGrumbolt("SirGrumboltScreaming");
    ActiveLamp(true);
    co_await WaitSeconds(0.5);
    ActiveLamp(false);
}

void SirGrumboltMovement::ActiveLamp(bool _stage) {
    PlayGrumbolt("LightOn");
    for (const auto& lamp : m_lstLamp)
        ActiveObj(lamp.Get(), _stage);
}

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
        if (m_playerInside > 0 && --m_playerInside == 0) PlayerLeft();
    } else if (other.CompareTag("Enemy")) {
        if (m_bossInside > 0 && --m_bossInside == 0) BossLeft();
    }
}

void BoxCheckStageAttackSirGrumbolt::OnDisable() {
    if (m_playerInside > 0) {
        m_playerInside = 0;
        PlayerLeft();
    }
    if (m_bossInside > 0) {
        m_bossInside = 0;
        BossLeft();
    }
}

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
