#pragma once
// The player's body: speed, gravity and the falling velocity, and the switches of its two
// colliders (the moving character controller and the trigger-facing capsule).
#include "engine/core/World.h"

namespace engine {
class CharacterController;
class CapsuleCollider;
} // namespace engine

namespace game {

class PlayerMovement : public engine::Behaviour {
public:
    float m_speed = 15;       // walking speed, units per second
    float m_jumpHeight = 2.5f; // units
    float m_gravity = -30;    // units per second squared; -50 after a fresh spawn
    engine::Vec3 m_velocity{0};
    bool m_canMove = false;
    engine::Ref<engine::CapsuleCollider> m_capsualCol;
    engine::Ref<engine::CharacterController> m_characControl;

    void Start() override { m_canMove = true; }

    // Speed, a downward velocity of 50, both colliders on; a map start (true) also sets
    // the strong gravity, a revive (false) keeps the current one.
    void SetStartPlayer(float _speedPlayer, bool _changeGravity);
    void SetBoxPlayer(bool _stage);
    void SetSpeedPlayer(float _speedPlayer) { m_speed = _speedPlayer; }
    void SetVelocityPlayer(engine::Vec3 _velocPlayer) { m_velocity = _velocPlayer; }
    void SetGravityPlayer(float _value) { m_gravity = _value; }

    static void Reflect(engine::Reflector<PlayerMovement>& r);
};

} // namespace game
