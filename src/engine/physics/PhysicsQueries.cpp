/*
 * Answers ray and sphere-overlap questions about the colliders, narrowed by layer mask and trigger
 * setting. Both queries call Sync first, then run one Bullet callback over the shared world and
 * the world apart, so the results of the two merge in that callback. Filtering happens in two
 * stages: needsCollision drops whole objects early, and addSingleResult judges the collider that
 * was hit, which for a rigid body is known only then.
 */
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using namespace physics_detail;

// --- queries ------------------------------------------------------------------------------

namespace {

// Bit n of the mask stands for layer n, so a mask of 4 accepts layer 2 alone. A controller passes
// whatever the trigger setting is, and a null record is refused.
bool QueryAccepts(const ColliderRecord* r, uint32_t mask, bool hitTriggers) {
    if (!r) return false;
    if (!((mask >> r->object->layer) & 1u)) return false;
    return hitTriggers || r->isController || !r->collider->isTrigger();
}

struct RayCallback final : btCollisionWorld::RayResultCallback {
    uint32_t mask;
    bool hitTriggers;
    ColliderRecord* record = nullptr;
    btVector3 normal{0, 0, 0};
    RayCallback(uint32_t m, bool t) : mask(m), hitTriggers(t) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        const Proxy* px = ProxyOf(p);
        if (!px || px->phantom) return false;
        // The colliders of a body may sit on different layers, so the body passes here and
        // addSingleResult checks the child that was hit.
        return px->kind == ProxyKind::Body || QueryAccepts(px->collider, mask, hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        const Proxy* px = ProxyOf(r.m_collisionObject);
        ColliderRecord* rec =
            px && px->body
                ? ChildAt(px, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1)
                : FirstChild(px);
        // Returning the old fraction leaves the ray at its length, so a refused collider does not
        // hide one behind it.
        if (!QueryAccepts(rec, mask, hitTriggers)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        record = rec;
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    uint32_t mask;
    bool hitTriggers;
    const btCollisionObject* probe;
    std::vector<ColliderRecord*> found;
    OverlapCallback(uint32_t m, bool t, const btCollisionObject* p)
        : mask(m), hitTriggers(t), probe(p) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        const Proxy* px = ProxyOf(p);
        if (!px || px->phantom) return false;
        return px->kind == ProxyKind::Body || QueryAccepts(px->collider, mask, hitTriggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // A positive distance is a gap between the shapes, not an overlap.
        if (cp.getDistance() > 0) return 0;
        ColliderRecord* r = RecordOf(w0->getCollisionObject() == probe ? w1 : w0);
        // One collider can yield several contact points, but is listed once.
        if (QueryAccepts(r, mask, hitTriggers) &&
            std::find(found.begin(), found.end(), r) == found.end())
            found.push_back(r);
        return 0;
    }
};

} // namespace

bool PhysicsSystem::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                            float maxDistance, uint32_t layerMask,
                            QueryTriggerInteraction triggers) {
    const float length = glm::length(direction);
    // Written as negations so that NaN is turned away too; hit stays untouched on failure.
    if (!(length > 1e-8f) || !(maxDistance > 0)) return false;
    Sync();
    const float distance = std::min(maxDistance, kMaxRayDistance);
    const Vec3 dir = direction / length;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * distance);
    const bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal
                                 ? m_queriesHitTriggers
                                 : triggers == QueryTriggerInteraction::Collide;
    RayCallback cb(layerMask, hitTriggers);
    m_impl->world.rayTest(from, to, cb);
    // Then the triggers apart: only a nearer hit than the shared world's replaces it.
    m_impl->apart.rayTest(from, to, cb);
    if (!cb.record) return false;
    // The fraction is of the capped length, not of maxDistance: 0.25 of a 40 unit ray gives 10.
    hit.distance = cb.m_closestHitFraction * distance;
    hit.point = origin + dir * hit.distance;
    hit.normal = cb.normal.length2() > 0 ? ToVec(cb.normal.normalized()) : -dir;
    hit.collider = cb.record->collider;
    hit.rigidbody = hit.collider->attachedRigidbody();
    hit.transform = &cb.record->object->transform();
    return true;
}

void PhysicsSystem::OverlapSphere(const Vec3& position, float radius, uint32_t layerMask,
                                  QueryTriggerInteraction triggers, std::vector<Collider*>& out,
                                  bool firstOnly) {
    Sync();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
    const bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal
                                 ? m_queriesHitTriggers
                                 : triggers == QueryTriggerInteraction::Collide;
    OverlapCallback cb(layerMask, hitTriggers, &probe);
    m_impl->world.contactTest(&probe, cb);
    m_impl->apart.contactTest(&probe, cb);
    // Results are appended to out, in the order Bullet met them and not by distance. With
    // firstOnly the search is still complete; only the list is cut to one.
    for (ColliderRecord* r : cb.found) {
        out.push_back(r->collider);
        if (firstOnly) return;
    }
}

} // namespace engine
