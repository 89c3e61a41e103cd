#pragma once
// The boss of the second map's boss room. Once the room has sealed itself
// (BoxDisplaySirGrumbolt) it fights on its own in a loop of skills, each a chain of
// tweens and short unscaled delays:
//   SkillJumpAndFall -> (stage 2) punch | (counter < 3) JumpIn2ndFloor | punch
//   SkillEnergyRegenerationAndPunch -> (no wall beyond 7) middle | punch again | middle
//   MoveMiddleAndJump2ndFloor -> JumpIn2ndFloor -> SkillJumpAndFall
// `m_checkPlayerDie` halts the loop: every step checks it, and DelayTime neither
// schedules nor fires while it is set. Tweens already running finish their motion; their
// follow-up steps check the halt. The boss catches the player within 12 units while the
// player's or the drone's camera has the view (never under a scripted camera), and
// restarts from its first position when the map is reactivated after a revive.
#include <array>
#include <functional>
#include <vector>

#include "engine/core/World.h"

namespace engine {
class Animator;
class SphereCollider;
} // namespace engine

namespace game {

enum class StageAttackSirGrumbolt { None, JumpAndFall, JumpFallAndEnergyRegenerationAndPunch };

class SirGrumboltMovement : public engine::Behaviour {
public:
    static constexpr float kCatchDistance = 12; // units, boss to player
    static constexpr float kWallStop = 7;       // the rush stops this far before the wall
    static constexpr float kWalkSpeed = 20;     // units per second to the middle
    static constexpr float kRayLength = 10000;

    StageAttackSirGrumbolt m_stageAttackSirGrumbolt = StageAttackSirGrumbolt::None;
    std::vector<engine::Ref<engine::Transform>> m_posLstJump2ndFloor; // position and yaw
    std::vector<engine::Ref<engine::GameObject>> m_lstLamp;
    engine::Ref<engine::Animator> m_animSirGrumbolt;
    engine::Ref<engine::GameObject> m_camSirGrumbolt;
    engine::Ref<engine::GameObject> m_indicatorArrow;
    engine::Ref<engine::GameObject> m_indicatorCircle;
    engine::Ref<engine::GameObject> m_vfxWindy;
    engine::Ref<engine::Animator> m_animWuggle;
    engine::Ref<engine::Transform> m_posJumpMidRoom;
    engine::Ref<engine::Transform> m_spawnFirstGrumbolt; // position and yaw after a revive
    engine::Ref<engine::Transform> m_posMoveWuggle;
    engine::Ref<engine::Transform> m_posJumpWuggle;
    engine::Ref<engine::Transform> m_parentWuggle;
    engine::Ref<engine::SphereCollider> m_sphereColliderStatue;
    bool m_canAttackPlayer = false; // true blocks the catch (the fight has ended)
    bool m_checkPlayerDie = false;  // true halts every skill
    bool m_canPunch = false;        // the boss stands in the stage volume
    bool m_checkAtackFirst = false; // the fight has started
    int m_countCheckAttack = 0;
    bool m_checkMoveMiddle = false;

    // Draws an integer from min to max, both included. Uniform through engine::Random
    // unless a test pins it.
    std::function<int(int, int)> drawInt;

    void OnEnable() override;
    void FixedUpdate() override;

    void SkillJumpAndFall();
    void SkillEnergyRegenerationAndPunch();
    void MoveMiddleAndJump2ndFloor();
    void JumpIn2ndFloor();
    void AttackSirGrumbolt();
    void HideCam();
    engine::Routine IEAttackPlayer();
    engine::Routine IEMoveMiddle(std::function<void()> _completed);
    void MoveMiddleEndGame(std::function<void()> _completed);
    void MoveWuggle();
    engine::Routine IEFlickerLamp();
    void ActiveLamp(bool _stage);
    void DelayTime(float _timeDelay, std::function<void()> _comple);
    void OnChangedAnimSirGrumbolt(const std::string& _nameAnim);
    void SetSphereColliderStatue(bool _stage);

    void OnChangedStageAttackSirGrumbolt(StageAttackSirGrumbolt s) { m_stageAttackSirGrumbolt = s; }
    StageAttackSirGrumbolt GetStageAttackSirGrumbolt() const { return m_stageAttackSirGrumbolt; }
    void SetCanAttackPlayer(bool v) { m_canAttackPlayer = v; }
    bool GetCanAttackPlayer() const { return m_canAttackPlayer; }
    void SetkPlayerDie(bool v) { m_checkPlayerDie = v; }
    bool GetkPlayerDie() const { return m_checkPlayerDie; }
    void SetCanPunchlayer(bool v) { m_canPunch = v; }
    bool GetCanPunchlayer() const { return m_canPunch; }
    static void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }

    // The distance to a wall straight ahead (a hit on a transform tagged "Wall"), else 0.
    float WallDistanceAhead() const;
    bool IsStage2() const {
        return m_stageAttackSirGrumbolt ==
               StageAttackSirGrumbolt::JumpFallAndEnergyRegenerationAndPunch;
    }

    static void Reflect(engine::Reflector<SirGrumboltMovement>& r);

private:
    // Turns to face `point` on the ground plane over `seconds`, then `then` (always
    // called, also when there is nothing to turn).
    void Face(const engine::Vec3& point, float seconds, std::function<void()> then);
    void AfterLeapAtMark(bool stage2AtTakeOff);
    void AfterPunch();
    int Draw(int lo, int hi) const;
};

// The part of the boss room where the player is safe from punches: standing in it keeps
// the boss's leaps aimed at the player; leaving it turns the boss to stage 2. The boss
// inside it punches again after every punch.
// The volume counts what it holds (the player has more than one collider tagged "Player").
// Going inactive with the map after a catch, it hears no leave: the revive moves the player
// away while the map is off. So whatever it held leaves when the volume goes inactive, and
// the physics' fresh enters after the reactivation bring back whatever is still inside; a
// revive outside the volume then finds the boss aiming at the middle, not at the player.
class BoxCheckStageAttackSirGrumbolt : public engine::Behaviour {
public:
    engine::Ref<SirGrumboltMovement> m_sirGrumboltMovement;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDisable() override;

    int PlayerCollidersInside() const { return m_playerInside; }

    static void Reflect(engine::Reflector<BoxCheckStageAttackSirGrumbolt>& r);

private:
    void PlayerLeft();
    void BossLeft();
    int m_playerInside = 0;
    int m_bossInside = 0;
};

} // namespace game

template <> struct engine::EnumNames<game::StageAttackSirGrumbolt> {
    static constexpr std::array kNames{"None", "JumpAndFall",
                                       "JumpFallAndEnergyRegenerationAndPunch"};
};
