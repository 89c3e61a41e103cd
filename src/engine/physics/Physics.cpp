/*
 * Forwards queries and per-world settings to the current world's PhysicsSystem, and keeps the
 * collision matrix and project defaults in one process-wide object. The first group needs a
 * current world; the second works without one. Changes to the matrix raise a version number, while
 * changes to the defaults are just stored.
 */
#include "engine/physics/Physics.h"

#include <array>
#include <cassert>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {
namespace {

struct GlobalSettings {
    // Row a has bit b set when layers a and b collide. Both halves are stored, so the matrix must
    // stay symmetric.
    std::array<uint32_t, Layers::kCount> matrix;
    uint64_t matrixVersion = 1;
    Vec3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;
    GlobalSettings() { matrix.fill(~0u); }
};

GlobalSettings& Settings() {
    // Built on first use, so it is ready even when called during static initialization.
    static GlobalSettings s;
    return s;
}

// Must pass before a layer is used as an array index or shift count.
bool ValidLayer(int layer) {
    return layer >= 0 && layer < Layers::kCount;
}

PhysicsSystem& Current() {
    return World::Current().GetSystem<PhysicsSystem>();
}

} // namespace

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    return Current().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    RaycastHit ignored;
    return Current().Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

bool Physics::CheckSphere(const Vec3& position, float radius, uint32_t layerMask,
                          QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    Current().OverlapSphere(position, radius, layerMask, triggers, found, true);
    // Shares OverlapSphere's query but keeps just whether it found something.
    return !found.empty();
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& position, float radius,
                                              uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    Current().OverlapSphere(position, radius, layerMask, triggers, found, false);
    return found;
}

Vec3 Physics::gravity() {
    return Current().gravity();
}
void Physics::SetGravity(const Vec3& g) {
    Current().SetGravity(g);
}
bool Physics::queriesHitTriggers() {
    return Current().queriesHitTriggers();
}
void Physics::SetQueriesHitTriggers(bool value) {
    Current().SetQueriesHitTriggers(value);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    assert(ValidLayer(layerA) && ValidLayer(layerB) && "IgnoreLayerCollision: layers are 0..31");
    // The assert is compiled out under NDEBUG; this check then turns a bad layer into a no-op.
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return;
    auto& m = Settings().matrix;
    // Both rows change together: ignoring 3 and 5 clears bit 5 in row 3 and bit 3 in row 5. For a
    // layer paired with itself the two lines touch the same bit.
    if (ignore) {
        m[layerA] &= ~(1u << layerB);
        m[layerB] &= ~(1u << layerA);
    } else {
        m[layerA] |= 1u << layerB;
        m[layerB] |= 1u << layerA;
    }
    ++Settings().matrixVersion;
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    // An invalid layer reads as not ignored, whereas CollisionMask gives it an empty mask.
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    return (Settings().matrix[layerA] & (1u << layerB)) == 0;
}

uint32_t Physics::CollisionMask(int layer) {
    return ValidLayer(layer) ? Settings().matrix[layer] : 0;
}

void Physics::ResetCollisionMatrix() {
    Settings().matrix.fill(~0u);
    // Counts on instead of restarting at 1, so a version remembered from before the reset no
    // longer matches.
    ++Settings().matrixVersion;
}

uint64_t Physics::collisionMatrixVersion() {
    return Settings().matrixVersion;
}

Vec3 Physics::defaultGravity() {
    return Settings().gravity;
}
void Physics::SetDefaultGravity(const Vec3& g) {
    // Leaves the current world's gravity alone; SetGravity changes that.
    Settings().gravity = g;
}
bool Physics::defaultQueriesHitTriggers() {
    return Settings().queriesHitTriggers;
}
void Physics::SetDefaultQueriesHitTriggers(bool value) {
    Settings().queriesHitTriggers = value;
}

} // namespace engine
