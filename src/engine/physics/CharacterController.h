#pragma once
// A capsule moved by game code, sliding along what it meets. Move() is built from a few
// swept capsule tests against the physics world (no simulation and no character
// solver), so it is cheap enough for creatures to call every frame:
// 1. out of any overlap left by things that moved into it (at most a few pushes);
// 2. up by the step offset (when it was grounded and moves sideways) and by any upward
//    part of the motion;
// 3. sideways with up to four slides along what it hits; surfaces steeper than
//    slopeLimit act as walls, gentler ones are climbed;
// 4. down by what step 2 raised plus any downward part of the motion.
// Every sweep stops skinWidth short of what it hits, so the capsule rests skinWidth
// above the floor, and no sweep can pass through anything, whatever the speed.
//
// Contract:
// - The controller reads its transform at the start of each Move, so game code may
//   teleport it by setting the transform at any time, enabled or not.
// - It ignores the colliders of its own object and its descendants, and those of the
//   rigid body it belongs to; triggers never block it.
// - It is a collider too: triggers see it, rays and overlaps hit it, dynamic bodies
//   bump into it. It never raises OnCollisionEnter.
// - Move on a disabled controller, or one whose object is inactive, does nothing and
//   reports no collision.
// - isGrounded and collisionFlags describe the last Move.
#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

enum class CollisionFlags : uint8_t {
    None = 0,
    Sides = 1,
    Above = 2,
    Below = 4,
};
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) {
    return (static_cast<uint8_t>(set) & static_cast<uint8_t>(flag)) != 0;
}

class CharacterController : public Collider {
public:
    float radius() const { return m_radius; }
    void SetRadius(float r);
    float height() const { return m_height; }
    void SetHeight(float h);
    // Surfaces up to this angle from horizontal, in degrees, count as floor.
    float slopeLimit() const { return m_slopeLimit; }
    void SetSlopeLimit(float degrees) { m_slopeLimit = degrees; }
    // Ledges up to this height are stepped onto while moving sideways.
    float stepOffset() const { return m_stepOffset; }
    void SetStepOffset(float h) { m_stepOffset = h; }
    float skinWidth() const { return m_skinWidth; }
    void SetSkinWidth(float w);
    // Motions shorter than this are ignored (the controller stays where it is).
    float minMoveDistance() const { return m_minMoveDistance; }
    void SetMinMoveDistance(float d) { m_minMoveDistance = d; }

    // Moves by `motion` (world units, not scaled by time) and reports what it touched.
    CollisionFlags Move(const Vec3& motion);
    // Moves by speed × deltaTime plus gravity (the project's) accumulated while airborne.
    bool SimpleMove(const Vec3& speed);

    bool isGrounded() const { return m_isGrounded; }
    CollisionFlags collisionFlags() const { return m_collisionFlags; }
    // The displacement of the last Move divided by the frame's deltaTime.
    Vec3 velocity() const { return m_velocity; }

    ColliderShape shape() const override { return ColliderShape::Capsule; }
    void AppendTriangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    Status Validate() const override;
    static void Reflect(Reflector<CharacterController>& r);

private:
    friend class PhysicsSystem;
    float m_radius = 0.5f;
    float m_height = 2.0f;
    float m_slopeLimit = 45;
    float m_stepOffset = 0.3f;
    float m_skinWidth = 0.08f;
    float m_minMoveDistance = 0.001f;

    bool m_isGrounded = false;
    CollisionFlags m_collisionFlags = CollisionFlags::None;
    Vec3 m_velocity{0};
    float m_fallSpeed = 0; // SimpleMove's accumulated gravity
};

} // namespace engine
