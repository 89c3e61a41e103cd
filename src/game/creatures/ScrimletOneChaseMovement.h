#pragma once
// One chasing creature of the second map. It waits inactive in its group's tube, jumps out
// (ScrimletOneFirstActive), and while its navigation agent is enabled (its "AI") it hunts
// the player over the navigation mesh every physics step: within 4 units, with a complete
// path to the player, it attacks through its own camera, and when the player cannot be reached it
// stands in "Idle". The drone knocks it out when it touches the walking player or when the piloted
// drone rams it; a knock-out or a bullet makes it vanish and come back from its tube.
//
// Contract:
// - MoveScrimletOne runs in FixedUpdate, only while the agent is enabled and the player
//   exists; it reuses one path object.
// - An attack starts at most once: it switches the AI off and the chase step needs it on.
// - One knock-out at a time for all creatures: DroneController::m_canColliderObstacle is
//   held for 3 s of unscaled time after each.
// - Timers of the knock-out, the vanish and the return are unscaled (they run while the
//   game is paused); the by-name HideCam is scaled.
// - Every reference may be missing: the matching step is skipped.
#include <array>
#include <functional>
#include <string>

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "game/creatures/GalleryTarget.h"

namespace engine {
class NavMeshAgent;
class Animator;
class SphereCollider;
class Rigidbody;
} // namespace engine

namespace game {

class CameraShake;
class ControlScrimletOneChasePlayer;

// The stage of a chase creature's last animation trigger.
enum class StageAnimScrimletOne : int32_t { None = 0, Idle = 1, Walk = 2, Die = 3 };

class ScrimletOneChaseMovement : public engine::Behaviour, public GalleryTarget {
public:
    // Straight-line reach of the attack, in units (inclusive).
    static constexpr float kAttackDistance = 4;
    // Unscaled seconds during which no other creature can be knocked out.
    static constexpr float kKnockOutGuard = 3;

    engine::Ref<ControlScrimletOneChasePlayer> m_controlScrimletOneChase;
    StageAnimScrimletOne m_stageAnimScrimletOne = StageAnimScrimletOne::None;
    engine::Ref<engine::NavMeshAgent> m_aiScrimletOne;
    engine::Ref<CameraShake> m_camScrimletOne; // its object is the attack camera
    engine::Ref<engine::Animator> m_animScrimletOne;
    engine::Ref<engine::GameObject> m_lightScrimletOne;
    engine::Ref<engine::Transform> m_bodyAttackScrimletOne; // lunges at the camera
    int m_idScrimletOne = 0;                                // index in its group, set by the group
    int m_speedScrimletOne = 3;                             // units per second given to the agent
    engine::Vec3 m_targetMove{0};
    bool m_stopAIScrimletOne = false;
    bool m_droneCantAttackScrimletOne = false;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override { MoveScrimletOne(); }
    void OnTriggerStay(engine::Collider& other) override;

    void MoveScrimletOne();
    void ScrimletOneAttack();
    void HideCam();
    void ScrimletOneBeaten(bool _colliderDrone);
    void SetSpawnScrimletOneAgain(std::function<void()> _acSetDrone);
    void SpawnAgaiscrimletOne() override;
    void ScrimletOneFirstActive(engine::Transform* _posFallScrimletOne);
    void OnChangedAnimScrimletOne(StageAnimScrimletOne _stageAnim, const std::string& _nameAnim);
    bool GetCamScrimletOneActive() const;
    void SetAIScrimletOne(bool _stage);
    bool GetAIScrimletOne() const;
    void SetSphereCollider(bool _stage);
    void SetRigidbody(bool _stage);
    void SetIdNumberScrimletOne(int _id) { m_idScrimletOne = _id; }
    void SetStopAIScrimletOne(bool _stage) { m_stopAIScrimletOne = _stage; }
    bool GetStopAIScrimletOne() const { return m_stopAIScrimletOne; }
    void SetDroneCantAttackScrimletOne(bool _stage) { m_droneCantAttackScrimletOne = _stage; }
    bool GetDroneCantAttackScrimletOne() const { return m_droneCantAttackScrimletOne; }
    void DelayTime(float _time, std::function<void()> _completed);
    void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }

    const engine::NavMeshPath& navMeshPath() const { return m_navMeshPath; }

    static void Reflect(engine::Reflector<ScrimletOneChaseMovement>& r);

private:
    // The drone's return to its hover after an automatic defence it survived.
    static void DroneReturn();
    engine::NavMeshPath m_navMeshPath;
    engine::Ref<engine::SphereCollider> m_sphereCollider;
    engine::Ref<engine::Rigidbody> m_rbScrimletOne;
};

} // namespace game

template <> struct engine::EnumNames<game::StageAnimScrimletOne> {
    static constexpr std::array kNames{"None", "Idle", "Walk", "Die"};
};
