#pragma once
// World queries and global physics settings, acting on the current World's physics.
//
// Queries see every enabled collider where its transform is now (moves made since the
// last step are taken into account). Results point at live components and are valid
// until the next frame: keep a Ref<> to anything needed longer.
//
// Layer masks: bit n selects layer n (Layers.h). Layers::GetMask({"Player", ...}) builds
// one from names; ~mask inverts it. A query never consults the collision matrix: the
// mask alone decides which layers it sees.
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Whether a query sees trigger colliders. UseGlobal follows Physics::queriesHitTriggers
// (true unless the project settings say otherwise).
enum class QueryTriggerInteraction : uint8_t { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0}; // surface normal at the point, facing the ray's origin
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr; // the collider's object's transform
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    // Every layer but "Ignore Raycast" (layer 2).
    static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);

    // Nearest hit of a ray, ignoring colliders that contain the origin. The direction
    // need not be unit length; a zero direction hits nothing. An infinite distance is
    // capped at 100 km.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Whether any collider touches a sphere.
    static bool CheckSphere(const Vec3& position, float radius,
                            uint32_t layerMask = kDefaultRaycastLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider touching a sphere, each once.
    static std::vector<Collider*>
    OverlapSphere(const Vec3& position, float radius, uint32_t layerMask = kAllLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The current world's gravity (units/s²); new worlds start with the project's.
    static Vec3 gravity();
    static void SetGravity(const Vec3& g);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    // The collision matrix, shared by every world: whether colliders on the two layers
    // touch at all (contacts, character sweeps, trigger pairs). All pairs collide until
    // the project settings or a call says otherwise.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // The layers that layer `layer` collides with, as a mask.
    static uint32_t CollisionMask(int layer);
    static void ResetCollisionMatrix();
    // Grows at every change of the matrix; worlds compare it to refresh their filters.
    static uint64_t collisionMatrixVersion();

    // The project's defaults, applied to worlds created afterwards.
    static Vec3 defaultGravity();
    static void SetDefaultGravity(const Vec3& g);
    static bool defaultQueriesHitTriggers();
    static void SetDefaultQueriesHitTriggers(bool value);
};

} // namespace engine
