#pragma once
// The physics of one World, over a Bullet discrete dynamics world. Created on first use
// (the first collider or rigid body that is enabled), it runs in the fixed step:
// 1. brings every collider and body to its transform (skipping unchanged transforms by
//    their worldVersion) and applies pending changes of shape, membership and layer;
// 2. advances the simulation by one fixedDeltaTime;
// 3. writes the poses of awake dynamic bodies back to their transforms;
// 4. finds the trigger pairs and the new contacts of this step and delivers their
//    callbacks (see Collider.h for the rules), enter, stay, then exit.
// Queries and CharacterController moves run step 1 first, so they see the latest
// transforms. Nothing here is thread-safe: everything runs on the frame's thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace engine {

class Collider;
class CharacterController;
class Rigidbody;
enum class CollisionFlags : uint8_t;

namespace physics_detail {
struct ColliderRecord;
struct BodyRecord;
struct Impl;
} // namespace physics_detail

class PhysicsSystem final : public System {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;

    void Run(Phase phase, World& world) override;
    FrameCost cost() const override { return FrameCost::Physics; }
    uint32_t phases() const override { return PhaseBit(Phase::FixedStep); }
    void OnSceneLoaded(World& world, const Scene& scene, const Json& settings) override;

    // Steps 1 to 4 above for one step of `seconds`; Run calls it with fixedDeltaTime.
    // Benchmarks and tests may call it directly.
    void Step(float seconds);

    Vec3 gravity() const;
    void SetGravity(const Vec3& g);
    bool queriesHitTriggers() const { return m_queriesHitTriggers; }
    void SetQueriesHitTriggers(bool value) { m_queriesHitTriggers = value; }

    bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                 uint32_t layerMask, QueryTriggerInteraction triggers);
    void OverlapSphere(const Vec3& position, float radius, uint32_t layerMask,
                       QueryTriggerInteraction triggers, std::vector<Collider*>& out,
                       bool firstOnly);

    // Counts, for tests and benchmarks.
    size_t colliderCount() const;
    // Visits every registered collider (enabled, its object active), in no fixed order.
    // The visitor must not enable, disable, create or destroy colliders.
    void ForEachCollider(const std::function<void(const Collider&)>& visit) const;
    size_t bodyCount() const;
    uint64_t stepCount() const { return m_steps; }

    // --- used by the components -----------------------------------------------------
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void MarkShapeChanged(Collider& c);
    void MarkStructureChanged() { m_structureDirty = true; }
    void MarkBodyChanged(Rigidbody& rb);
    // Builds pending bodies and shapes now (a Rigidbody call needs its body at once).
    void Refresh();
    CollisionFlags MoveController(CharacterController& cc, const Vec3& motion);

private:
    void Sync();
    std::unique_ptr<physics_detail::Impl> m_impl;
    bool m_structureDirty = false;
    bool m_queriesHitTriggers = true;
    uint64_t m_steps = 0;
};

// Modules above physics whose systems need each scene's settings even before any of
// their components exist (the navigation bake) register a hook here; the physics
// system, present in every scene with colliders, forwards each OnSceneLoaded to it.
using SceneLoadedHook = void (*)(World& world, const Scene& scene, const Json& settings);
void AddSceneLoadedHook(SceneLoadedHook hook);

} // namespace engine
