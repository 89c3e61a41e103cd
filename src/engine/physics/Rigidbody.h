#pragma once
// A body moved by the physics simulation. Its shape is the solid colliders of its own
// object and of descendants that have no rigid body of their own (attachedRigidbody);
// triggers on them are volumes that ride along. A body with no solid collider still
// falls and carries its triggers, but touches nothing.
//
// Contract:
// - Non-kinematic ("dynamic") bodies are simulated each fixed step and write their pose
//   back to their transform after the step. Setting the transform of a dynamic body
//   teleports it (its velocity is kept).
// - Kinematic bodies follow their transform: whatever moves the object (a tween, a
//   navigation agent, game code) moves the body at the next step, pushing dynamic bodies
//   with the velocity of that motion. Forces on a kinematic body do nothing.
// - Forces and torques act over the next fixed step and are then cleared; impulses and
//   velocity changes take effect at once. All of them wake a sleeping body.
// - The body exists while the component is enabled and its object is active; disabling
//   it (or deactivating the object) takes it out of the world and its colliders become
//   static. Velocities set while it is out are applied when it comes back.
// - The centre of mass is the volume-weighted centre of its solid colliders.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

namespace physics_detail {
struct BodyRecord;
struct Impl;
} // namespace physics_detail

// Bit flags, as level data names them.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = (1u << 1) | (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 6),
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) ==
           static_cast<uint32_t>(flag);
}

// Written in scene files as one name ("FreezeAll") or a list of names
// (["FreezePositionY", "FreezeRotation"]).
template <> struct FieldCodec<RigidbodyConstraints> {
    static std::string Expected();
    static Json Write(const RigidbodyConstraints& v, RefContext&);
    static Status Read(RigidbodyConstraints& v, const Json& j, RefContext&);
};

enum class ForceMode : uint8_t {
    Force,          // mass × distance / time², spread over the next step
    Acceleration,   // distance / time², whatever the mass
    Impulse,        // mass × distance / time, at once
    VelocityChange, // distance / time, at once, whatever the mass
};

enum class CollisionDetectionMode : uint8_t {
    Discrete,   // tested at each step's pose: fast bodies may pass through thin ones
    Continuous, // swept between steps, for bullets and other fast small bodies
};
template <> struct EnumNames<CollisionDetectionMode> {
    static constexpr std::array kNames{"Discrete", "Continuous"};
};

class Rigidbody final : public Behaviour {
public:
    float mass() const { return m_mass; }
    void SetMass(float m);
    // Linear damping in 1/s: velocity falls by about drag × velocity each second.
    float drag() const { return m_drag; }
    void SetDrag(float d);
    float angularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float d);
    bool useGravity() const { return m_useGravity; }
    void SetUseGravity(bool value);
    bool isKinematic() const { return m_isKinematic; }
    void SetIsKinematic(bool value);
    RigidbodyConstraints constraints() const { return m_constraints; }
    void SetConstraints(RigidbodyConstraints c);
    CollisionDetectionMode collisionDetectionMode() const { return m_collisionDetection; }
    void SetCollisionDetectionMode(CollisionDetectionMode mode);

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    // Radians per second about each world axis.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);

    // The body's pose as the simulation has it (the transform after the last step).
    Vec3 position() const;
    Quat rotation() const;
    Vec3 worldCenterOfMass() const;
    // Kinematic bodies: moves to the pose over the next step, pushing what is in the way.
    // Dynamic bodies: teleports.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // A blast at `position`: a body whose closest point lies within `radius` is pushed
    // from the blast (lowered by `upwardsModifier`, which lifts the push) toward its
    // centre of mass, with `force` scaled down linearly to 0 at the radius. A radius of
    // 0 or less reaches any distance at full force.
    void AddExplosionForce(float force, const Vec3& position, float radius,
                           float upwardsModifier = 0, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(Reflector<Rigidbody>& r);
    Status Validate() const override;

private:
    friend class PhysicsSystem;
    friend struct physics_detail::Impl;
    physics_detail::BodyRecord* Body() const; // builds the body if it is pending
    void PropertiesChanged();

    float m_mass = 1;
    float m_drag = 0;
    float m_angularDrag = 0.05f;
    bool m_useGravity = true;
    bool m_isKinematic = false;
    RigidbodyConstraints m_constraints = RigidbodyConstraints::None;
    CollisionDetectionMode m_collisionDetection = CollisionDetectionMode::Discrete;
    // Kept while the body is out of the world and handed to it when it comes in.
    Vec3 m_pendingVelocity{0};
    Vec3 m_pendingAngularVelocity{0};
    physics_detail::BodyRecord* m_record = nullptr;
};

} // namespace engine
