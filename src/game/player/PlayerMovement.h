#pragma once
// The player's body: walking relative to the view with the on-screen stick (or the
// keyboard axes in keyboard mode), gravity, the ground test, jumps, timed pushes and
// slide rides, and the switches of its two colliders (the moving character controller
// and the trigger-facing capsule).
#include <array>
#include <functional>

#include "engine/core/World.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class CharacterController;
class CapsuleCollider;
class Animator;
class Path;
class PathMover;
namespace ui {
class FloatingJoystick;
}
} // namespace engine

namespace game {

class Footsteps;

// The declared animation stage of the player; nothing assigns or reads a value of it.
enum class StageAnim : int32_t {
    NONE = 0,
    IDLE = 1,
    MOVENORMAL = 2,
    MOVELEFT = 3,
    MOVERIGHT = 4,
    JUMP = 5
};

class PlayerMovement : public engine::Behaviour {
public:
    StageAnim m_stageAnim = StageAnim::NONE;
    engine::LayerMask m_groundLayer;                      // layers that count as ground
    engine::Ref<engine::ui::FloatingJoystick> m_joystick; // the HUD's stick
    engine::Ref<engine::PathMover> m_slideMover;          // on the player's object
    engine::Ref<engine::Transform> m_camTarget;           // the look pivot: its axes steer walking
    engine::Ref<engine::Animator> m_remoteControl; // the remote in the hand, animated while walking
    engine::Ref<engine::Transform> m_groundCheck;  // centre of the ground-test sphere, at the feet
    float m_speed = 15;                            // walking speed, units per second
    float m_jumpHeight = 2.5f;                     // units
    float m_gravity = -30; // units per second squared; -50 after a fresh spawn
    float distance = 0.3f; // radius of the ground-test sphere, units
    bool m_editor = false; // keyboard mode: the axes instead of the stick (Z toggles)
    engine::Ref<engine::CapsuleCollider> m_capsualCol;
    engine::Ref<engine::CharacterController> m_characControl;
    engine::Vec3 m_move{0};          // this frame's walking vector, before speed and time
    engine::Vec3 m_velocity{0};      // falling and jumping, units per second
    engine::Vec3 m_dirPushPlayer{0}; // in the player's own axes
    float m_pushSpeed = 0;           // units per second
    float m_pushTimeRemaining = 0;   // seconds
    bool m_timerIsRunning = false;
    bool m_canMove = false; // walking allowed; true from the first frame
    bool m_isGrounded = false;

    void Start() override;
    // Every frame, unless the drone is piloted or the view is off the player: walks,
    // tests the ground, jumps on Space, falls, and runs the push.
    void Update() override;

    // Only on the ground and with a positive jump height.
    void Jump();
    // A jump scaled by `_jumpHe`, in the air too: bouncing volumes call it.
    void JumpStrong(float _jumpHe);
    // Speed, a downward velocity of 50, both colliders on; a map start (true) also sets
    // the strong gravity, a revive (false) keeps the current one.
    void SetStartPlayer(float _speedPlayer, bool _changeGravity);
    // Both colliders off while the path mover carries the player along `_pathSlide`;
    // at its end they come back with the HUD's controls, then `_completed` runs.
    void MoveSlide(engine::Path* _pathSlide, float _speedMoveSlide,
                   std::function<void()> _completed);
    void SetBoxPlayer(bool _stage);
    void ResetBox();
    bool GetCheckPlayerIdle() const;
    void SetSpeedPlayer(float _speedPlayer) { m_speed = _speedPlayer; }
    void SetVelocityPlayer(engine::Vec3 _velocPlayer) { m_velocity = _velocPlayer; }
    void SetGravityPlayer(float _value) { m_gravity = _value; }
    // Half a second of push along `dirPush` (the player's own axes) at `_speed`.
    void PushPlayer(engine::Vec3 dirPush, float _speed);
    // Steers a running push; its timer is left alone.
    void DirPushPlayer(engine::Vec3 dirPush, float _speed);

    static void Reflect(engine::Reflector<PlayerMovement>& r);

private:
    engine::Vec2 StickInput() const;
    void RunPush(float dt);

    // The body's footsteps by floor, when its object has them; without, the looping
    // "Step" sound plays while walking.
    engine::Ref<Footsteps> m_footsteps;
};

} // namespace game

template <> struct engine::EnumNames<game::StageAnim> {
    static constexpr std::array kNames{"NONE",     "IDLE",      "MOVENORMAL",
                                       "MOVELEFT", "MOVERIGHT", "JUMP"};
};
