/*
 * Moves a character capsule through the physics world by sweeps alone. One ControllerFilter
 * decides what both the overlap test and the sweeps may touch, and the callbacks reduce Bullet's
 * results to one hit or one push. MoveController tracks the capsule's centre in a local position
 * through push, rise, slide and drop, and writes the transform once at the end. The grounded state
 * it stores decides whether the next move steps up and probes for ground.
 */
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

using namespace physics_detail;

namespace {

// Climbs the parent chain from `object`, so the cost grows with its depth; an object counts as its
// own descendant.
bool IsSelfOrDescendant(const GameObject* object, const GameObject* root) {
    for (const Transform* t = &object->transform(); t; t = t->parent())
        if (&t->gameObject() == root) return true;
    return false;
}

// What a controller's sweeps and overlap pushes may touch: solid colliders on layers its
// layer collides with, not its own object's tree, not its own rigid body.
struct ControllerFilter {
    const ColliderRecord* self;
    const GameObject* object;
    const GameObject* owner;
    int layer;
    uint32_t mask;

    bool Accepts(const Proxy* px) const {
        if (!px || px->phantom || px->kind == ProxyKind::Trigger) return false;
        if (px->collider == self || px->owner == owner) return false;
        // Both sides must agree: with this controller on layer 3 and the other on layer 5, bit 5
        // of `mask` and bit 3 of the other's mask must be set.
        if (!((mask >> px->layer) & 1u) || !((px->mask >> layer) & 1u)) return false;
        const GameObject* other = px->collider ? px->collider->object
                                  : px->body   ? px->body->object
                                               : nullptr;
        return other && !IsSelfOrDescendant(other, object);
    }
};

struct SweepHit {
    bool hit = false;
    float distance = 0;
    Vec3 normal{0};
};

// Keeps the nearest hit that opposes the motion. `dir` must have unit length for the cut-off below
// to be an angle test, and the filter is held by reference, so it must outlive the callback.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    const ControllerFilter& filter;
    btVector3 dir;
    btVector3 normal{0, 0, 0};
    bool hit = false;
    SweepCallback(const ControllerFilter& f, const btVector3& d) : filter(f), dir(d) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.Accepts(ProxyOf(p)); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        // Surfaces the capsule moves away from or along do not stop it: it only starts in
        // touch with them.
        if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        normal = n.normalized();
        hit = true;
        return r.m_hitFraction;
    }
};

// Keeps only the deepest overlap. Since `deepest` starts at 0, contacts that are merely near, with
// a positive distance, never push.
struct PushCallback final : btCollisionWorld::ContactResultCallback {
    const ControllerFilter& filter;
    const btCollisionObject* probe;
    Vec3 push{0};
    float deepest = 0;
    PushCallback(const ControllerFilter& f, const btCollisionObject* p) : filter(f), probe(p) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.Accepts(ProxyOf(p)); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float depth = -cp.getDistance();
        if (depth <= deepest) return 0;
        deepest = depth;
        const Vec3 n = ToVec(cp.m_normalWorldOnB);
        // Bullet's normal points from B towards A, so it is flipped when the probe is B; either
        // way the push leads the probe out.
        push = (w0->getCollisionObject() == probe ? n : -n) * depth;
        return 0;
    }
};

} // namespace

// --- controller ---------------------------------------------------------------------------

CollisionFlags PhysicsSystem::MoveController(CharacterController& cc, const Vec3& motion) {
    Sync();
    ColliderRecord* r = cc.m_record;
    if (!r || !r->standalone || !r->sweepObject) return CollisionFlags::None;
    // This leaves before anything is updated, so a controller standing still under SimpleMove
    // keeps its grounded state.
    if (glm::length(motion) < cc.minMoveDistance()) return CollisionFlags::None;
    Impl& m = *m_impl;
    const ControllerFilter filter{r, r->object, r->proxy.owner, r->object->layer,
                                  Physics::CollisionMask(r->object->layer)};
    // Sweeps the upright capsule along the unit vector `dir`. The hit fraction is turned into
    // world units: 0.25 of a sweep of 2 is a distance of 0.5.
    auto sweep = [&](const Vec3& from, const Vec3& dir, float distance) {
        SweepHit out;
        if (distance <= 1e-6f) return out;
        const btTransform a(btQuaternion::getIdentity(), ToBt(from));
        const btTransform b(btQuaternion::getIdentity(), ToBt(from + dir * distance));
        SweepCallback cb(filter, ToBt(dir));
        m.world.convexSweepTest(static_cast<btConvexShape*>(r->sweepShape.get()), a, b, cb, 0);
        if (cb.hit) {
            out.hit = true;
            out.distance = cb.m_closestHitFraction * distance;
            out.normal = ToVec(cb.normal);
        }
        return out;
    };

    Transform& t = cc.transform();
    const Vec3 start = t.TransformPoint(cc.center());
    Vec3 pos = start;

    // 1. Out of what moved into the capsule.
    for (int i = 0; i < 4; ++i) {
        r->sweepObject->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
        PushCallback push(filter, r->sweepObject.get());
        m.world.contactTest(r->sweepObject.get(), push);
        // Also guards the normalize below, which would give NaN for a zero push. Each pass tests
        // again from the new position, as leaving one collider may enter another.
        if (push.deepest < 1e-4f) break;
        pos += push.push + glm::normalize(push.push) * kSweepBackoff;
    }

    const float upPart = motion.y;
    const Vec3 side(motion.x, 0, motion.z);
    // A unit normal's y is the cosine of the surface's slope. A limit of 45 degrees gives about
    // 0.707: a 30 degree slope (0.866) is floor, a 60 degree one (0.5) is a wall.
    const float cosSlope = std::cos(cc.slopeLimit() * math::kDeg2Rad);
    CollisionFlags flags = CollisionFlags::None;
    const bool wasGrounded = cc.m_isGrounded;

    // 2. Up: the step offset (only when walking on the ground) and any rise.
    const float stepUp = wasGrounded && glm::length(side) > 1e-6f ? cc.stepOffset() : 0.0f;
    const float rise = stepUp + std::max(upPart, 0.0f);
    float risen = 0;
    if (rise > 0) {
        const SweepHit h = sweep(pos, math::kUp, rise);
        risen = h.hit ? std::max(0.0f, h.distance - kSweepBackoff) : rise;
        pos += math::kUp * risen;
        // A low ceiling that only cuts the step short is not reported; the motion itself must go
        // up.
        if (h.hit && upPart > 0 && risen < rise) flags = flags | CollisionFlags::Above;
    }
    // Only the step is taken back later. A step of 0.3 with a rise of 0.2, unblocked, gives risen
    // 0.5 and stepRisen 0.3, so the 0.2 remains.
    const float stepRisen = std::min(risen, stepUp);

    // 3. Sideways, sliding along what is hit.
    Vec3 remaining = side;
    for (int i = 0; i < 4; ++i) {
        const float d = glm::length(remaining);
        if (d < 1e-5f) break;
        const Vec3 dir = remaining / d;
        const SweepHit h = sweep(pos, dir, d);
        if (!h.hit) {
            pos += remaining;
            break;
        }
        // The small gap keeps the next sweep from starting in contact; a hit closer than the gap
        // means no movement, not a step back.
        const float moved = std::max(0.0f, h.distance - kSweepBackoff);
        pos += dir * moved;
        remaining = dir * (d - moved);
        const Vec3 n = h.normal;
        if (n.y < -0.3f) flags = flags | CollisionFlags::Above;
        if (n.y < cosSlope) {
            // A wall: slide along it without climbing.
            flags = flags | CollisionFlags::Sides;
            Vec3 nh(n.x, 0, n.z);
            const float len = glm::length(nh);
            if (len > 1e-4f) {
                nh /= len;
                // Removes the part heading into the wall: (0.6, 0, 0.8) against normal (-1, 0, 0)
                // leaves (0, 0, 0.8). Using the flattened normal adds no height.
                remaining -= nh * glm::dot(remaining, nh);
            } else {
                // An almost vertical normal, as under a ceiling, has no usable horizontal
                // direction to divide out.
                remaining -= n * glm::dot(remaining, n);
            }
        } else {
            // On a gentle slope the full normal turns the motion uphill: (1, 0, 0) against (-0.6,
            // 0.8, 0) becomes (0.64, 0.48, 0).
            remaining -= n * glm::dot(remaining, n);
        }
    }

    // 4. Down: back by the step and by any fall. Surfaces too steep to stand on are slid
    // down, so stepping up against one gains nothing.
    const float probe = wasGrounded && upPart <= 0 ? kGroundProbe : 0.0f;
    // The probe lets a grounded controller find its floor again even when it neither stepped nor
    // falls. It is left out when rising, so a jump is not taken for standing.
    Vec3 down = -math::kUp * (stepRisen + std::max(-upPart, 0.0f) + probe);
    for (int i = 0; i < 3; ++i) {
        const float d = glm::length(down);
        if (d < 1e-6f) break;
        const Vec3 dir = down / d;
        const SweepHit h = sweep(pos, dir, d);
        if (!h.hit) {
            // The probe only looks for ground; it does not pull the controller down.
            pos += i == 0 ? dir * (d - probe) : down;
            break;
        }
        const float moved = std::max(0.0f, h.distance - kSweepBackoff);
        pos += dir * moved;
        // Floor ends the drop at once, so the controller does not creep down slopes within the
        // limit.
        if (h.normal.y >= cosSlope) {
            flags = flags | CollisionFlags::Below;
            break;
        }
        flags = flags | CollisionFlags::Sides;
        down = dir * (d - moved);
        // What is left of the drop follows the steep surface: (0, -1, 0) on normal (0.8, 0.6, 0)
        // becomes (0.48, -0.64, 0). If no pass meets floor, the controller ends up airborne.
        down -= h.normal * glm::dot(down, h.normal);
    }

    const Vec3 delta = pos - start;
    // Applying the difference rather than `pos` keeps the centre offset out of the transform's
    // position.
    if (glm::length(delta) > 0) t.SetPosition(t.position() + delta);
    m.PoseStandalone(*r);
    const float dt = cc.gameObject().world().clock().deltaTime;
    // The displacement includes the overlap pushes, so being shoved shows up as velocity; a frame
    // with no time gives zero instead of a division by zero.
    cc.m_velocity = dt > 0 ? delta / dt : Vec3(0);
    cc.m_collisionFlags = flags;
    cc.m_isGrounded = HasFlag(flags, CollisionFlags::Below);
    return flags;
}

} // namespace engine
