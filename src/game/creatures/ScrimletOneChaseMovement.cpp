#include "game/creatures/ScrimletOneChaseMovement.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/tween/Tweens.h"
#include "game/creatures/ControlScrimletOneChasePlayer.h"
#include "game/drone/DroneController.h"
#include "game/drone/DroneMovement.h"
#include "game/player/CameraShake.h"
#include "game/player/PlayerMovement.h"
#include "game/stage/AttackCameras.h"
#include "game/stage/Catch.h"
#include "game/stage/Difficulty.h"
#include "game/stage/PreConstsAudio.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

namespace {
constexpr float kCutToCam = 0.01f;    // seconds of blend into the creature's camera
constexpr float kSoundDelay = 0.2f;   // unscaled seconds from the cut to the attack sound
constexpr float kLungeLength = 1.5f;  // local units the body comes at the camera
constexpr float kLungeTime = 1.1f;    // seconds
constexpr float kHideCamAfter = 1.2f; // scaled seconds from the cut to HideCam
constexpr int kVibrationMs = 20;
// Its camera takes the view at once and keeps it to the lose screen.
stage::Catch ChaseCatch(const std::string& path, GameObject* cam) {
    return {Str("ScrimletOneChaseMovement ", path), cam, kCutToCam, stage::LoseView::Stays, 0};
}
constexpr float kBeatenDelay = 0.15f; // unscaled seconds from the contact to the blow
constexpr float kBeatenImpulse = 5;   // against the creature's forward
constexpr float kSwoopTime = 0.3f;    // seconds of the drone's flight onto the creature
constexpr Vec3 kSwoopAbove{0, 3, 0};  // where the drone stops over the creature
constexpr float kVanishDelay = 0.5f;  // unscaled seconds from the blow to the vanish
constexpr float kTubeScale = 0.015f;  // local scale inside the tube
constexpr float kOutScale = 0.03f;    // local scale once out
constexpr float kJumpHeight = 4;      // units above the straight line
constexpr float kJumpTime = 1;        // seconds
constexpr float kAIAfterJump = 1.2f;  // unscaled seconds from the jump to the chase
constexpr Vec3 kDroneSwoopScale{10};
constexpr Vec3 kDroneHoverScale{4};
} // namespace

void ScrimletOneChaseMovement::Start() {
    m_navMeshPath = NavMeshPath{};
    m_sphereCollider = GetComponent<SphereCollider>();
    m_rbScrimletOne = GetComponent<Rigidbody>();
}

void ScrimletOneChaseMovement::OnEnable() {
    // Start has not run on the first activation: fetch here too so the first landing
    // finds its own collider.
    if (!m_sphereCollider) m_sphereCollider = GetComponent<SphereCollider>();
    if (!m_rbScrimletOne) m_rbScrimletOne = GetComponent<Rigidbody>();
    SetSphereCollider(true);
    SetAIScrimletOne(false);
}

void ScrimletOneChaseMovement::OnDisable() {
    // The stage recorded is Walk while the trigger set is "Idle": the next "Walk" after a
    // return is then not raised again, as the animator is already heading to it.
    OnChangedAnimScrimletOne(StageAnimScrimletOne::Walk, "Idle");
    SetAIScrimletOne(false);
    SetRigidbody(true);
}

void ScrimletOneChaseMovement::MoveScrimletOne() {
    NavMeshAgent* agent = m_aiScrimletOne.Get();
    stage::Flow* gc = stage::TheFlow();
    PlayerMovement* player = gc ? gc->PlayerBody() : nullptr;
    if (!agent || !agent->enabled() || !player) return;
    const Vec3 here = transform().position();
    const Vec3 target = player->transform().position();
    // Only whether the player can be reached matters when they cannot: no search then.
    NavMesh::CalculatePath(here, target, NavMesh::kAllAreas, m_navMeshPath,
                           NavPathDetail::StatusOnly);
    // Near is not enough: the player must be reachable over the mesh. A creature across a
    // gap (the gallery's pen behind its trench) stands and watches.
    const DifficultyValues& difficulty = DifficultySettings::Values();
    if (glm::length(target - here) <= kAttackDistance * difficulty.creatureReach &&
        m_navMeshPath.status() == NavMeshPathStatus::PathComplete) {
        ScrimletOneAttack();
        return;
    }
    if (m_navMeshPath.status() == NavMeshPathStatus::PathPartial) {
        m_targetMove = here;
        OnChangedAnimScrimletOne(StageAnimScrimletOne::Idle, "Idle");
        if (agent->speed != 0) agent->speed = 0;
        // Its own spot as the destination: it stands where it is.
        agent->ResetPath();
        return;
    }
    m_targetMove = target;
    OnChangedAnimScrimletOne(StageAnimScrimletOne::Walk, "Walk");
    if (const float speed = static_cast<float>(m_speedScrimletOne) * difficulty.creatureSpeed;
        agent->speed != speed)
        agent->speed = speed;
    // The computed path already leads to the player: handing it over is the destination
    // set, without planning the same path twice. An invalid path plans from the agent's
    // own spot on the mesh instead, which clears the path when that fails too.
    if (!agent->SetPath(m_navMeshPath)) agent->SetDestination(m_targetMove);
}

void ScrimletOneChaseMovement::ScrimletOneAttack() {
    stage::Flow* gc = stage::TheFlow();
    // A scripted camera holds the view: the AI stays on and the next step tries again.
    if (!gc || !gc->GetCanAttackPlayer()) return;
    ActiveObj(m_lightScrimletOne.Get(), true);
    SetAIScrimletOne(false);
    GameObject* cam = m_camScrimletOne ? &m_camScrimletOne->gameObject() : nullptr;
    if (!cam) Log::Errorf("'", gameObject().path(), "' attacks without an attack camera");
    // Listed, so that losing or reviving puts it away even if HideCam never runs.
    Ref<ScrimletOneChaseMovement> self = this;
    stage::StartCatch(ChaseCatch(gameObject().path(), cam), [self] {
        ScrimletOneChaseMovement* s = self.Get();
        if (!s) return;
        s->DelayTime(kSoundDelay, [at = s->transform().position()] {
            stage::PlaySoundAt(PreConstsAudio::AUDIO_SCRIMLETONEATTACK, at);
        });
        Vibration::Vibrate(kVibrationMs);
        if (Transform* body = s->m_bodyAttackScrimletOne.Get())
            Tweens::LocalMoveZ(*body, body->localPosition().z + kLungeLength, kLungeTime)
                .SetEase(Ease::InExpo);
        s->Invoke("HideCam", kHideCamAfter);
    });
}

void ScrimletOneChaseMovement::HideCam() {
    GameObject* cam = m_camScrimletOne ? &m_camScrimletOne->gameObject() : nullptr;
    stage::LoseCatch(ChaseCatch(gameObject().path(), cam), [this] {
        if (m_bodyAttackScrimletOne) m_bodyAttackScrimletOne->SetLocalPosition(Vec3(0));
        ActiveObj(m_lightScrimletOne.Get(), false);
    });
}

void ScrimletOneChaseMovement::OnTriggerStay(Collider& other) {
    if (m_droneCantAttackScrimletOne) return;
    stage::Flow* gc = stage::TheFlow();
    if (!gc) return;
    if (other.CompareTag("Player") && !gc->GetCamDroneActive()) ScrimletOneBeaten(true);
    if (other.CompareTag("Drone") && gc->GetCamDroneActive()) ScrimletOneBeaten(false);
}

void ScrimletOneChaseMovement::ScrimletOneBeaten(bool _colliderDrone) {
    stage::Flow* gc = stage::TheFlow();
    DroneMovement* drone = gc ? gc->Drone() : nullptr;
    DroneController* droneController = gc ? gc->DroneControl() : nullptr;
    // Without a drone there is no defence.
    if (!drone || !droneController) return;
    if (drone->m_checkDroneBroken || droneController->m_canColliderObstacle || !GetAIScrimletOne())
        return;
    droneController->m_canColliderObstacle = true;
    SetSphereCollider(false);
    SetAIScrimletOne(false);
    SetRigidbody(false);

    Ref<ScrimletOneChaseMovement> self = this;
    DelayTime(kBeatenDelay, [self] {
        ScrimletOneChaseMovement* s = self.Get();
        if (!s) return;
        stage::PlaySoundAt(PreConstsAudio::AUDIO_DRONEATTACKSCRIMLETONE, s->transform().position());
        s->OnChangedAnimScrimletOne(StageAnimScrimletOne::Die, "Die");
        if (s->m_rbScrimletOne)
            s->m_rbScrimletOne->AddForce(-kBeatenImpulse * s->transform().forward(),
                                         ForceMode::Impulse);
    });
    Ref<DroneController> guard = droneController;
    DelayTime(kKnockOutGuard, [guard] {
        if (guard) guard->m_canColliderObstacle = false;
    });
    if (_colliderDrone) {
        Tweens::Move(drone->transform(), transform().position() + kSwoopAbove, kSwoopTime)
            .OnComplete([self] {
                if (self) self->SetSpawnScrimletOneAgain(&ScrimletOneChaseMovement::DroneReturn);
            });
    } else {
        SetSpawnScrimletOneAgain(nullptr);
    }
    droneController->SetLocalScaleDrone(kDroneSwoopScale);
    drone->m_followPlayer = true;
    if (!gc->GetCamDroneActive() && stage::TheHud()) stage::TheHud()->Active2BtnDrone(false);
}

void ScrimletOneChaseMovement::DroneReturn() {
    stage::Flow* gc = stage::TheFlow();
    if (!gc) return;
    DroneController* droneController = gc->DroneControl();
    DroneMovement* drone = gc->Drone();
    const bool playerView = gc->GetCamPlayerActive();
    if (!playerView && !gc->GetCamDroneActive()) return;
    if (droneController) droneController->SetLocalScaleDrone(kDroneHoverScale);
    if (drone) drone->m_followPlayer = false;
    if (playerView && stage::TheHud()) stage::TheHud()->Active2BtnDrone(true);
}

void ScrimletOneChaseMovement::SetSpawnScrimletOneAgain(std::function<void()> _acSetDrone) {
    Ref<ScrimletOneChaseMovement> self = this;
    DelayTime(kVanishDelay, [self, done = std::move(_acSetDrone)]() mutable {
        ScrimletOneChaseMovement* s = self.Get();
        if (!s) return;
        if (s->m_controlScrimletOneChase)
            s->m_controlScrimletOneChase->SpawnAgianScrimletOne(s->m_idScrimletOne);
        s->gameObject().SetActive(false);
        s->SetRigidbody(true);
        stage::Flow* gc = stage::TheFlow();
        // One hit on the drone; the fifth breaks it, and then `done` is not called.
        if (DroneMovement* drone = gc ? gc->Drone() : nullptr)
            drone->DroneBroken([done = std::move(done)] {
                if (done) done();
            });
    });
}

void ScrimletOneChaseMovement::SpawnAgaiscrimletOne() {
    SetSphereCollider(false);
    SetAIScrimletOne(false);
    SetRigidbody(false);
    OnChangedAnimScrimletOne(StageAnimScrimletOne::Die, "Die");
    Ref<ScrimletOneChaseMovement> self = this;
    DelayTime(kVanishDelay, [self] {
        ScrimletOneChaseMovement* s = self.Get();
        if (!s) return;
        if (s->m_controlScrimletOneChase)
            s->m_controlScrimletOneChase->SpawnAgianScrimletOne(s->m_idScrimletOne);
        s->gameObject().SetActive(false);
        s->SetRigidbody(true);
    });
}

void ScrimletOneChaseMovement::ScrimletOneFirstActive(Transform* _posFallScrimletOne) {
    Transform& t = transform();
    t.SetLocalScale(Vec3(kTubeScale));
    if (_posFallScrimletOne)
        Tweens::Jump(t, _posFallScrimletOne->position(), kJumpHeight, 1, kJumpTime);
    else
        Log::Errorf("'", gameObject().path(),
                    "' comes out with no landing point: it stays at its tube");
    Tweens::Scale(t, Vec3(kOutScale), kJumpTime);
    Ref<ScrimletOneChaseMovement> self = this;
    DelayTime(kAIAfterJump, [self] {
        if (self && !self->m_stopAIScrimletOne) self->SetAIScrimletOne(true);
    });
}

void ScrimletOneChaseMovement::OnChangedAnimScrimletOne(StageAnimScrimletOne _stageAnim,
                                                        const std::string& _nameAnim) {
    if (_stageAnim == m_stageAnimScrimletOne) return;
    m_stageAnimScrimletOne = _stageAnim;
    if (m_animScrimletOne) m_animScrimletOne->SetTrigger(_nameAnim);
}

bool ScrimletOneChaseMovement::GetCamScrimletOneActive() const {
    return m_camScrimletOne && m_camScrimletOne->gameObject().activeSelf();
}

void ScrimletOneChaseMovement::SetAIScrimletOne(bool _stage) {
    if (m_aiScrimletOne) m_aiScrimletOne->SetEnabled(_stage);
}

bool ScrimletOneChaseMovement::GetAIScrimletOne() const {
    return m_aiScrimletOne && m_aiScrimletOne->enabled();
}

void ScrimletOneChaseMovement::SetSphereCollider(bool _stage) {
    if (m_sphereCollider) m_sphereCollider->SetEnabled(_stage);
}

void ScrimletOneChaseMovement::SetRigidbody(bool _stage) {
    if (m_rbScrimletOne) m_rbScrimletOne->SetIsKinematic(_stage);
}

void ScrimletOneChaseMovement::DelayTime(float _time, std::function<void()> _completed) {
    Tweens::DelayedCall(_time, [done = std::move(_completed)] {
        if (done) done();
    });
}

void ScrimletOneChaseMovement::Reflect(Reflector<ScrimletOneChaseMovement>& r) {
    r.Field("m_controlScrimletOneChase", &ScrimletOneChaseMovement::m_controlScrimletOneChase);
    r.Field("m_stageAnimScrimletOne", &ScrimletOneChaseMovement::m_stageAnimScrimletOne);
    r.Field("m_aiScrimletOne", &ScrimletOneChaseMovement::m_aiScrimletOne);
    r.Field("m_camScrimletOne", &ScrimletOneChaseMovement::m_camScrimletOne);
    r.Field("m_animScrimletOne", &ScrimletOneChaseMovement::m_animScrimletOne);
    r.Field("m_lightScrimletOne", &ScrimletOneChaseMovement::m_lightScrimletOne);
    r.Field("m_bodyAttackScrimletOne", &ScrimletOneChaseMovement::m_bodyAttackScrimletOne);
    r.Field("m_idScrimletOne", &ScrimletOneChaseMovement::m_idScrimletOne);
    r.Field("m_speedScrimletOne", &ScrimletOneChaseMovement::m_speedScrimletOne);
    r.Field("m_targetMove", &ScrimletOneChaseMovement::m_targetMove);
    r.Field("m_stopAIScrimletOne", &ScrimletOneChaseMovement::m_stopAIScrimletOne);
    r.Field("m_droneCantAttackScrimletOne",
            &ScrimletOneChaseMovement::m_droneCantAttackScrimletOne);
    r.ReadOnly("aiScrimletOne", &ScrimletOneChaseMovement::GetAIScrimletOne);
    r.ReadOnly("camScrimletOneActive", &ScrimletOneChaseMovement::GetCamScrimletOneActive);
    r.Op("ScrimletOneAttack", &ScrimletOneChaseMovement::ScrimletOneAttack);
    r.Op("HideCam", &ScrimletOneChaseMovement::HideCam);
    r.Op("ScrimletOneBeaten", &ScrimletOneChaseMovement::ScrimletOneBeaten);
    r.Op("SpawnAgaiscrimletOne", &ScrimletOneChaseMovement::SpawnAgaiscrimletOne);
    r.Op("SetAIScrimletOne", &ScrimletOneChaseMovement::SetAIScrimletOne);
    r.Op("SetStopAIScrimletOne", &ScrimletOneChaseMovement::SetStopAIScrimletOne);
    r.Op("SetDroneCantAttackScrimletOne", &ScrimletOneChaseMovement::SetDroneCantAttackScrimletOne);
}

} // namespace game
