#pragma once
// The boss of the second map's boss room. Once the room has sealed itself
// (BoxDisplaySirGrumbolt) it fights on its own in a loop of skills, each a routine of
// tweens and short unscaled delays that names the skill after it:
//   LeapAtMark      -> (stage 2) ChargeAndPunch | (counter < 3) LeapUpstairs | ChargeAndPunch
//   ChargeAndPunch  -> (no wall beyond 7) WalkToMiddle | ChargeAndPunch again | WalkToMiddle
//   WalkToMiddle    -> LeapUpstairs -> LeapAtMark
// Each step resumes where a completion callback of its tween or delay would run (the
// tween's AtCompletion), so the fight keeps the frame and order of a chain of callbacks.
// `m_checkPlayerDie` halts the loop: it is checked after every step, and no delay is
// scheduled while it is set. Tweens already running finish their motion. The routines
// belong to the boss: switching it off ends them (the revive starts the fight again).
// The boss catches the player within 12 units while the player's or the drone's camera
// has the view (never under a scripted camera), and restarts from its first position when
// the map is reactivated after a revive.
#include <array>
#include <functional>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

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

    // Each starts the fight at that skill (a routine of the boss's).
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
    enum class Skill { None, LeapAtMark, ChargeAndPunch, WalkToMiddle, LeapUpstairs };
    // Runs skills from `first` until one names none (the fight halted).
    engine::Routine IEFight(Skill first);
    // Each skill sets `next` to the skill after it, or leaves it None when halted.
    engine::Routine IELeapAtMark(Skill& next);
    engine::Routine IEChargeAndPunch(Skill& next);
    engine::Routine IEWalkToMiddle(Skill& next);
    engine::Routine IELeapUpstairs(Skill& next);
    void StartFight(Skill first);
    // The turn to face `point` on the ground plane over `seconds`; empty when there is
    // nothing to turn.
    engine::Tween Face(const engine::Vec3& point, float seconds);
    // An unscaled delay to await; empty (no wait) while the fight is halted.
    engine::Tween Delay(float seconds);
    Skill AfterLeapAtMark(bool stage2AtTakeOff);
    Skill AfterPunch();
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
