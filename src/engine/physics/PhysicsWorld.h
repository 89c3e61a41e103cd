#pragma once
// Inside the physics system, shared by its parts: PhysicsSync.cpp (the Bullet world kept
// in step with the components: shapes, bodies, poses), PhysicsEvents.cpp (the contact and
// trigger passes and their callbacks), CharacterSweep.cpp (controller moves),
// PhysicsQueries.cpp (rays and overlaps) and PhysicsSystem.cpp (the system's own calls).
// Only the physics module's sources include this header.
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine::physics_detail {

// A contact point closer than this counts as touching for OnCollisionEnter. Bullet keeps
// points a little before the shapes meet; those are not a collision yet.
constexpr float kTouchDistance = 1e-3f;
// Rays longer than this are cut (an infinite ray has no end point to sweep to).
constexpr float kMaxRayDistance = 100000.0f;
// A controller sweep stops this far before what it hits, so the next sweep does not
// start in contact.
constexpr float kSweepBackoff = 0.002f;
// A grounded controller that does not move up probes this far down to stay grounded.
constexpr float kGroundProbe = 0.01f;
constexpr float kFriction = 0.6f;

std::vector<SceneLoadedHook>& Hooks();

inline int GroupOf(int layer) {
    return static_cast<int>(1u << layer);
}

inline bool LayersCollide(const Proxy& a, const Proxy& b) {
    return ((a.mask >> b.layer) & 1u) != 0 && ((b.mask >> a.layer) & 1u) != 0;
}

// Decides which pairs the broadphase keeps. Trigger pairs need a side with a rigid body
// or a controller; solid pairs need a dynamic body (static, kinematic and controller
// objects never collide with each other: controllers sweep instead).
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // The layers first, from the broadphase proxies themselves (each object's group is
        // its layer's bit and its mask the layers it collides with, as in its Proxy): most
        // overlaps in a crowd are of layers that ignore each other, and this answers them
        // without reaching the objects.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const Proxy* a = ProxyOf(p0);
        const Proxy* b = ProxyOf(p1);
        if (!a || !b || a->phantom || b->phantom) return false;
        if (!LayersCollide(*a, *b) || a->owner == b->owner) return false;
        if (a->kind == ProxyKind::Trigger || b->kind == ProxyKind::Trigger)
            return a->eligible || b->eligible;
        return a->dynamic || b->dynamic;
    }
};

struct PairKey {
    uint64_t a, b;
    bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
    size_t operator()(const PairKey& k) const {
        return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^
                                     (k.b + 0x7F4A7C15ull + (k.a << 6)));
    }
};
// Keyed by the components' creation serials, not by registration, so a collider disabled
// and enabled again between two steps keeps its pairs; and not by handle index, whose
// order depends on what was freed earlier, so events replay in the same order whatever
// ran before.
inline uint64_t HandleKey(const Object& o) {
    return o.serial();
}
inline PairKey MakeKey(const Collider& x, const Collider& y) {
    const uint64_t a = HandleKey(x), b = HandleKey(y);
    return a < b ? PairKey{a, b} : PairKey{b, a};
}

// The collider behind a proxy: its own, or a body's first (or `index`th) child.
ColliderRecord* FirstChild(const Proxy* px);
ColliderRecord* ChildAt(const Proxy* px, int index);
// The collider behind a narrowphase wrapper: its shape (or a parent's, for the triangles
// of a mesh) carries the record; a compound's own wrapper falls back to its first child.
ColliderRecord* RecordOf(const btCollisionObjectWrapper* w);

struct ContactData {
    std::vector<ContactPoint> contacts; // normals point toward side a
    Vec3 impulse{0};                    // on side a
    Vec3 velocityA{0}, velocityB{0};
};

struct Pair {
    Ref<Collider> a, b;
    ContactData data;
};

enum class EventKind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

struct Event {
    EventKind kind;
    PairKey key;
    Ref<Collider> a, b;
    ContactData data;
};

struct TouchCollector;

struct Impl {
    // Records first: they own the Bullet objects, which must outlive the world.
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    btGhostPairCallback ghostCallback;
    PairFilter filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Triggers of a layer that collides with none of its own (a crowd's sense spheres) live
    // in a world apart. In the shared tree every overlap of two of a crowd's spheres was
    // visited, at every move, only to be refused by their layers: a cost that grew with
    // the square of the crowd. Apart, they are found by the queries as before, and their
    // pairs are found in the step by the objects they can meet, each asking the tree apart
    // (FindTriggerPairs). Its broadphase only keeps their boxes: it never collides.
    btCollisionDispatcher apartDispatcher{&config};
    btDbvtBroadphase apartBroadphase;
    btCollisionWorld apart{&apartDispatcher, &apartBroadphase, &config};
    btNodeStack nodeStack; // kept for the box queries' storage
    std::vector<btCollisionObject*> candidates;
    TouchCollector* touchCollector = nullptr; // the trigger pass's, while it runs
    Vec3 gravity = Physics::defaultGravity();
    uint64_t matrixVersion = Physics::collisionMatrixVersion();
    std::unordered_map<PairKey, Pair, PairKeyHash> triggerPairs;
    std::unordered_map<PairKey, Pair, PairKeyHash> contactPairs;
    std::vector<Event> events;
    // Kept between steps for their storage: a step's pairs (last step's once swapped with
    // the pairs above) and its events by kind.
    std::unordered_map<PairKey, Pair, PairKeyHash> stepTriggers, stepContacts;
    std::vector<Event> enters, stays, exits, collisions;
    bool reparented = false; // a collider was seen under a new parent

    Impl();
    ~Impl();

    // --- Bullet objects and shapes (PhysicsSync.cpp) ----------------------------------
    btCollisionWorld& WorldOf(const ColliderRecord& r) {
        return r.apart ? static_cast<btCollisionWorld&>(apart) : world;
    }
    void AddStandalone(ColliderRecord& r);
    void RemoveStandalone(ColliderRecord& r);
    void Readd(ColliderRecord& r);
    void AddBody(BodyRecord& b);
    void RemoveBody(BodyRecord& b);
    // Builds the collider's shape for the given world scale. Mesh colliders on a
    // dynamic body become the convex hull of their vertices.
    void BuildShape(ColliderRecord& r, const Vec3& scale, bool forDynamicBody);
    // The collider's world pose: the transform with its centre applied. Controllers
    // stay upright whatever their object's rotation.
    btTransform PoseOf(const ColliderRecord& r) const;
    // The shape is rebuilt when it is stale or was built as a hull for a dynamic body.
    bool NeedsShape(const ColliderRecord& r, const Vec3& scale, bool forDynamicBody) const;
    void CreateStandalone(ColliderRecord& r);
    // Rebuilds a body from its colliders: compound shape, centre of mass, inertia and
    // settings, keeping its velocity.
    void RebuildBody(BodyRecord& b);

    // --- membership (PhysicsSync.cpp) -------------------------------------------------
    static Rigidbody* RegisteredBodyOf(const GameObject& object);
    static bool HasController(const GameObject& object);
    // Decides for every collider whether it is a child of a body or an object of its
    // own, and of which kind, then rebuilds the bodies that changed.
    void ResolveStructure();

    // --- poses (PhysicsSync.cpp) ------------------------------------------------------
    // Wakes the sleeping bodies in a box: a static collider that moves must not leave
    // them resting on air or inside it.
    void WakeBodiesIn(const btVector3& lo, const btVector3& hi);
    void PoseStandalone(ColliderRecord& r);
    void PoseBody(BodyRecord& b);
    void WriteBack();

    // --- events (PhysicsEvents.cpp) ---------------------------------------------------
    void FindTriggerPairs(std::unordered_map<PairKey, Pair, PairKeyHash>& current);
    // The pairs of the trigger `self` with the colliders of `other` that it touches.
    void AddTouches(ColliderRecord& self, btCollisionObject* other,
                    std::unordered_map<PairKey, Pair, PairKeyHash>& current);
    // The objects whose boxes in `tree` overlap the box of `self` and that may pair with
    // it (in `candidates`).
    void FindCandidates(btBroadphaseProxy* self, btDbvtBroadphase& tree);
    void FindContacts(std::unordered_map<PairKey, Pair, PairKeyHash>& current);
    static Collision MakeCollision(Collider& other, const ContactData& d, bool sideA);
    static bool Live(const Collider& c);
    // The pairs of this step against the last: enters, stays, exits and collisions, in
    // their colliders' creation order.
    void CollectEvents();
    // Calls the behaviours of the events collected; what a callback destroys or disables
    // is checked before each later call.
    void Deliver();
};

} // namespace engine::physics_detail
