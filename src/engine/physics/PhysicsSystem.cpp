/*
 * Mirrors colliders and rigid bodies into a Bullet world, steps it, and turns the results into
 * transforms, callbacks and query answers. Registering a component makes a record and marks the
 * structure dirty; the next Sync sorts colliders into compound children and objects of their own,
 * rebuilds what is stale and copies moved transforms in. Step runs Sync, the solver, the
 * write-back, a second pose pass, event collection and delivery, in that order. Raycasts, overlaps
 * and controller moves Sync first, so they see current transforms. Each side stores the transform
 * version it last handled; a different one means something else moved the object.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace physics_detail {
namespace {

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
// Bullet multiplies the friction of the two objects in a contact, so two of ours meet with 0.6 *
// 0.6 = 0.36.
constexpr float kFriction = 0.6f;

// The list is made on the first call, so a hook can be added during static initialisation of
// another source, whatever the order of the sources.
std::vector<SceneLoadedHook>& Hooks() {
    static std::vector<SceneLoadedHook> hooks;
    return hooks;
}

// One bit per layer: layer 3 gives 8. The layer must lie in 0..31, since a wider shift is
// undefined; layer 31 lands on the sign bit, and the int merely carries the bits.
int GroupOf(int layer) {
    return static_cast<int>(1u << layer);
}

// Both sides must agree. Layers 2 and 5 collide when the first mask has bit 5 and the second has
// bit 2.
bool LayersCollide(const Proxy& a, const Proxy& b) {
    return ((a.mask >> b.layer) & 1u) != 0 && ((b.mask >> a.layer) & 1u) != 0;
}

// Decides which pairs the broadphase keeps. Trigger pairs need a side with a rigid body
// or a controller; solid pairs need a dynamic body (static, kinematic and controller
// objects never collide with each other: controllers sweep instead).
struct PairFilter final : btOverlapFilterCallback {
    // Bullet asks this when a pair is about to be cached and does not ask again while the pair
    // lives. A change of layer, mask, owner or eligibility therefore reaches existing pairs by
    // taking the object out of the world and adding it back, as Readd does.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Proxy* a = ProxyOf(p0);
        const Proxy* b = ProxyOf(p1);
        if (!a || !b || a->phantom || b->phantom) return false;
        if (!LayersCollide(*a, *b) || a->owner == b->owner) return false;
        // Triggers are settled before the dynamic test: a trigger and a controller are both not
        // dynamic, and their pair would be lost below.
        if (a->kind == ProxyKind::Trigger || b->kind == ProxyKind::Trigger)
            return a->eligible || b->eligible;
        // A crate against a wall passes; a kinematic platform against a wall does not.
        return a->dynamic || b->dynamic;
    }
};

// Pairs with a trigger are only tested by the trigger pass (contactPairTest); the
// dispatcher would otherwise compute contacts for them every step to no use.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // CreateStandalone gives trigger ghosts the flag read here. The pair itself stays cached, so
    // the ghost's overlap list still holds the other object for FindTriggerPairs.
    if (!a->hasContactResponse() || !b->hasContactResponse()) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Two creation serials with the smaller in a, so a names the collider made first; FindTriggerPairs
// and the sort in CollectEvents both use that.
struct PairKey {
    uint64_t a, b;
    bool operator==(const PairKey&) const = default;
};
// A plain a ^ b would give {1, 2} and {5, 6} the same hash, 3; multiplying a first pulls such
// neighbouring serials apart.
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
uint64_t HandleKey(const Object& o) {
    return o.serial();
}
// One key per pair whichever side is found first: serials 7 and 3 give {3, 7} either way.
PairKey MakeKey(const Collider& x, const Collider& y) {
    const uint64_t a = HandleKey(x), b = HandleKey(y);
    return a < b ? PairKey{a, b} : PairKey{b, a};
}

// An object of one collider has proxy.collider set, while a body's proxy leaves it null and lists
// children instead. A body with no children gives null.
ColliderRecord* FirstChild(const Proxy* px) {
    if (!px) return nullptr;
    if (px->collider) return px->collider;
    if (px->body && !px->body->children.empty()) return px->body->children.front();
    return nullptr;
}

// Works because children are kept in the compound's own child order. An index of -1 or past the
// end falls back to the first child, and an object with no body ignores the index altogether.
ColliderRecord* ChildAt(const Proxy* px, int index) {
    if (px && px->body && index >= 0 && static_cast<size_t>(index) < px->body->children.size())
        return px->body->children[index];
    return FirstChild(px);
}

// The collider behind a narrowphase wrapper: its shape (or a parent's, for the triangles
// of a mesh) carries the record; a compound's own wrapper falls back to its first child.
ColliderRecord* RecordOf(const btCollisionObjectWrapper* w) {
    // BuildShape stores the record in the shape's user pointer. Shapes Bullet makes on the way,
    // such as single triangles, have none, so the walk goes outwards until one does.
    for (const btCollisionObjectWrapper* p = w; p; p = p->m_parent)
        if (p->getCollisionShape())
            if (auto* r = static_cast<ColliderRecord*>(p->getCollisionShape()->getUserPointer()))
                return r;
    return FirstChild(ProxyOf(w->getCollisionObject()));
}

bool IsSelfOrDescendant(const GameObject* object, const GameObject* root) {
    for (const Transform* t = &object->transform(); t; t = t->parent())
        if (&t->gameObject() == root) return true;
    return false;
}

// A mirrored scale counts by its size: -3 and 2 give 3.
float MaxAbs(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

// What FindContacts sums up for one pair over all its contact points in a step. Trigger pairs
// leave it empty, and MakeCollision turns it round for side b.
struct ContactData {
    std::vector<ContactPoint> contacts; // normals point toward side a
    Vec3 impulse{0};                    // on side a
    Vec3 velocityA{0}, velocityB{0};
};

// Held by Ref, as pairs are kept from one step to the next and a collider may be destroyed in
// between.
struct Pair {
    Ref<Collider> a, b;
    ContactData data;
};

// Contacts have an enter and nothing else; contactPairs is kept just to tell a new contact from
// one that goes on.
enum class EventKind : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

// Has its own copy of the contact data, so it does not depend on the pair maps once queued. The
// key lets Deliver take a trigger pair back out of triggerPairs.
struct Event {
    EventKind kind;
    PairKey key;
    Ref<Collider> a, b;
    ContactData data;
};

// The velocity a body came into this step's contacts with: dynamic bodies' from before
// the solver ran, kinematic ones' from their motion during the step.
Vec3 BodyVelocity(const ColliderRecord* r) {
    // A collider with no body, such as a wall, counts as standing still. For a dynamic body the
    // live velocity would be too late: a box that fell at 5 and was stopped by the solver would
    // report about 0.
    if (!r || !r->body || !r->body->body) return Vec3(0);
    if (r->body->proxy.dynamic) return r->body->velocityBeforeStep;
    return ToVec(r->body->body->getLinearVelocity());
}

} // namespace

// Members are destroyed from last to first, so the world goes before the solver, broadphase,
// dispatcher and configuration it points to. A new member that the world uses belongs above it.
struct Impl {
    // Records first: they own the Bullet objects, which must outlive the world.
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    // Declared after the colliders, so compounds are freed before the child shapes they point to.
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    btGhostPairCallback ghostCallback;
    PairFilter filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Vec3 gravity = Physics::defaultGravity();
    // Compared in Sync; a difference means the layer matrix changed and every object needs its
    // mask read again.
    uint64_t matrixVersion = Physics::collisionMatrixVersion();
    // The pairs of the last step. CollectEvents compares the new set with them to tell enters,
    // stays and exits apart.
    std::unordered_map<PairKey, Pair, PairKeyHash> triggerPairs;
    std::unordered_map<PairKey, Pair, PairKeyHash> contactPairs;
    std::vector<Event> events;
    bool reparented = false; // a collider was seen under a new parent

    Impl() {
        // This callback fills the overlap lists of ghost objects; without it they stay empty and
        // no trigger would fire. All three callbacks go in before the first object is added, so no
        // pair is formed without them.
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        dispatcher.setNearCallback(&NearCallback);
        // Static objects sleep and are re-boxed by hand when they move.
        world.setForceUpdateAllAabbs(false);
        world.setGravity(ToBt(gravity));
    }

    // The body of a destructor runs before any member is destroyed, so the world is still whole
    // while the objects leave it. Left inside, they would be touched again by the world's own
    // destructor.
    ~Impl() {
        for (auto& r : colliders)
            RemoveStandalone(*r);
        for (auto& b : bodies)
            RemoveBody(*b);
    }

    // --- Bullet objects ---------------------------------------------------------------

    void AddStandalone(ColliderRecord& r) {
        // Layer and mask are read afresh on each add, so removing and adding is enough to apply a
        // new one. The proxy keeps the layer used, which is how PoseStandalone notices a later
        // change.
        r.proxy.layer = r.object->layer;
        r.proxy.mask = Physics::CollisionMask(r.proxy.layer);
        world.addCollisionObject(r.standalone.get(), GroupOf(r.proxy.layer),
                                 static_cast<int>(r.proxy.mask));
        r.inWorld = true;
    }

    // May be called again or before the first add: inWorld guards the removal. The object itself
    // stays allocated.
    void RemoveStandalone(ColliderRecord& r) {
        if (r.inWorld) world.removeCollisionObject(r.standalone.get());
        r.inWorld = false;
    }

    // Removal drops the cached pairs and adding asks PairFilter about each overlap again.
    void Readd(ColliderRecord& r) {
        RemoveStandalone(r);
        AddStandalone(r);
    }

    // addRigidBody also gives a dynamic body the world's gravity, unless its flags forbid it, so
    // those flags must be set before this call.
    void AddBody(BodyRecord& b) {
        b.proxy.layer = b.object->layer;
        b.proxy.mask = Physics::CollisionMask(b.proxy.layer);
        world.addRigidBody(b.body.get(), GroupOf(b.proxy.layer), static_cast<int>(b.proxy.mask));
        b.inWorld = true;
    }

    void RemoveBody(BodyRecord& b) {
        if (b.inWorld) world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }

    // Builds the collider's shape for the given world scale. Mesh colliders on a
    // dynamic body become the convex hull of their vertices.
    void BuildShape(ColliderRecord& r, const Vec3& scale, bool forDynamicBody) {
        // The shape is built aside and moved into the record at the end, which frees the old one.
        // Bullet objects hold bare pointers to shapes, which is why PoseStandalone and RebuildBody
        // take theirs out of the world first.
        ShapeData out;
        Collider& c = *r.collider;
        if (r.isController) {
            auto& cc = static_cast<CharacterController&>(c);
            // A capsule has a round section, so the larger horizontal scale wins: radius 0.5 at
            // scale (2, 1, 3) gives 1.5.
            const float radius = cc.radius() * MaxAbs(scale.x, scale.z);
            // Bullet's capsule height runs between the cap centres, while ours includes the caps.
            // Height 2 and radius 0.5 leave 1; a height below the diameter gives 0 instead of a
            // negative length.
            const float segment = std::max(0.0f, cc.height() * std::abs(scale.y) - 2 * radius);
            out.shape = std::make_unique<btCapsuleShape>(radius, segment);
            // The larger radius also lengthens the capsule by the skin width at both ends. This
            // object is a probe for sweeps and contact tests and is not added to the world.
            r.sweepShape = std::make_unique<btCapsuleShape>(radius + cc.skinWidth(), segment);
            r.sweepObject = std::make_unique<btCollisionObject>();
            r.sweepObject->setCollisionShape(r.sweepShape.get());
            out.volume = 3.1415926f * radius * radius * (segment + 4.0f / 3.0f * radius);
        } else {
            switch (c.shape()) {
            case ColliderShape::Box: {
                // Bullet takes half extents, which must be positive even when the scale mirrors.
                // Size (2, 4, 0.1) at scale 1 gives (1, 2, 0.05) and a margin of 0.2 * 0.05 = 0.01
                // in place of 0.04.
                const Vec3 half = glm::abs(static_cast<BoxCollider&>(c).size() * scale) * 0.5f;
                auto box = std::make_unique<btBoxShape>(ToBt(half));
                // Bullet keeps the margin inside the box; a thin box needs a thinner one.
                box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
                out.shape = std::move(box);
                out.volume = 8 * half.x * half.y * half.z;
                break;
            }
            case ColliderShape::Sphere: {
                // A sphere cannot be stretched along one axis, so the largest scale applies to
                // all: 0.5 at (1, 2, -3) gives 1.5.
                const float radius = static_cast<SphereCollider&>(c).radius() *
                                     std::max(MaxAbs(scale.x, scale.y), std::abs(scale.z));
                out.shape = std::make_unique<btSphereShape>(radius);
                out.volume = 4.18879f * radius * radius * radius;
                break;
            }
            case ColliderShape::Capsule: {
                auto& cap = static_cast<CapsuleCollider&>(c);
                // rs scales across the capsule's axis and hs along it. Along X at scale (4, 1, 2)
                // they are 2 and 4, so radius 0.5 and height 2 become radius 1 and a segment of 8
                // - 2 = 6.
                float rs = 1, hs = 1;
                switch (cap.direction()) {
                case Axis::X:
                    rs = MaxAbs(scale.y, scale.z), hs = std::abs(scale.x);
                    break;
                case Axis::Y:
                    rs = MaxAbs(scale.x, scale.z), hs = std::abs(scale.y);
                    break;
                case Axis::Z:
                    rs = MaxAbs(scale.x, scale.y), hs = std::abs(scale.z);
                    break;
                }
                const float radius = cap.radius() * rs;
                const float segment = std::max(0.0f, cap.height() * hs - 2 * radius);
                // A capsule no taller than it is wide has nothing between its caps, so it is made
                // a plain sphere.
                if (segment <= 1e-5f)
                    out.shape = std::make_unique<btSphereShape>(radius);
                else if (cap.direction() == Axis::X)
                    out.shape = std::make_unique<btCapsuleShapeX>(radius, segment);
                else if (cap.direction() == Axis::Z)
                    out.shape = std::make_unique<btCapsuleShapeZ>(radius, segment);
                else
                    out.shape = std::make_unique<btCapsuleShape>(radius, segment);
                // Cylinder plus the two caps: radius 0.5 with segment 1 gives about 1.309. At
                // segment 0 this is the volume of the sphere.
                out.volume = 3.1415926f * radius * radius * (segment + 4.0f / 3.0f * radius);
                break;
            }
            case ColliderShape::Mesh: {
                auto& mesh = static_cast<MeshCollider&>(c);
                // The scale is baked into the vertices instead of being set on the shape. The box
                // starts inside out, so the first vertex sets both corners.
                Vec3 lo(1e30f), hi(-1e30f);
                for (const Vec3& v : mesh.vertices()) {
                    const Vec3 p = v * scale;
                    out.meshVertices.insert(out.meshVertices.end(), {p.x, p.y, p.z});
                    lo = glm::min(lo, p);
                    hi = glm::max(hi, p);
                }
                // The bounding box stands in for the mesh's volume, as a rough weight for the
                // centre of mass. A flat mesh weighs 0, and an empty one is set to 0 because its
                // corners were never filled in.
                out.volume =
                    mesh.vertices().empty() ? 0 : (hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z);
                // The hull copies its points and leaves meshArrays null; NeedsShape reads that to
                // tell a hull from a triangle mesh.
                if (forDynamicBody) {
                    auto hull = std::make_unique<btConvexHullShape>(
                        out.meshVertices.data(), static_cast<int>(mesh.vertices().size()),
                        static_cast<int>(3 * sizeof(float)));
                    out.shape = std::move(hull);
                } else {
                    out.meshIndices = mesh.triangles();
                    // Bullet points into these two vectors and copies neither. Moving the
                    // ShapeData later moves the vectors with their buffers, so the pointers stay
                    // valid, but adding elements after this would break them.
                    out.meshArrays = std::make_unique<btTriangleIndexVertexArray>(
                        static_cast<int>(out.meshIndices.size() / 3), out.meshIndices.data(),
                        static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh.vertices().size()),
                        out.meshVertices.data(), static_cast<int>(3 * sizeof(float)));
                    out.shape =
                        std::make_unique<btBvhTriangleMeshShape>(out.meshArrays.get(), true);
                }
                break;
            }
            }
        }
        // Leads RecordOf from a contact back to the collider.
        out.shape->setUserPointer(&r);
        r.shape = std::move(out);
        r.builtScale = scale;
        r.shapeDirty = false;
    }

    // The collider's world pose: the transform with its centre applied. Controllers
    // stay upright whatever their object's rotation.
    btTransform PoseOf(const ColliderRecord& r) const {
        const Transform& t = r.object->transform();
        const Quat rot = r.isController ? math::Identity() : t.rotation();
        // The centre goes through the whole transform, scale and rotation included. It still
        // swings round a turned controller, though the capsule itself stays upright.
        return btTransform(ToBt(rot), ToBt(t.TransformPoint(r.collider->center())));
    }

    // The shape is rebuilt when it is stale or was built as a hull for a dynamic body.
    bool NeedsShape(const ColliderRecord& r, const Vec3& scale, bool forDynamicBody) const {
        // The scales are compared exactly, so the slightest change rebuilds.
        if (r.shapeDirty || !r.shape.shape || scale != r.builtScale) return true;
        if (r.collider->shape() != ColliderShape::Mesh || r.isController) return false;
        // Index arrays mark the triangle form. Wanting a hull while they exist, or triangles while
        // they do not, calls for a rebuild, as when a body switches between kinematic and dynamic.
        return forDynamicBody == (r.shape.meshArrays != nullptr);
    }

    // The proxy must be filled in by the caller: its kind picks the object type here, and the
    // filter may read the rest as soon as AddStandalone runs.
    void CreateStandalone(ColliderRecord& r) {
        RemoveStandalone(r);
        r.standalone.reset();
        const Vec3 scale = r.object->transform().lossyScale();
        if (NeedsShape(r, scale, false)) BuildShape(r, scale, false);
        if (r.proxy.kind == ProxyKind::Trigger) {
            // A ghost collects what overlaps it. FindTriggerPairs casts back to btGhostObject on
            // the strength of the Trigger kind, so kind and object type must change together.
            r.standalone = std::make_unique<btGhostObject>();
            r.standalone->setCollisionFlags(r.standalone->getCollisionFlags() |
                                            btCollisionObject::CF_NO_CONTACT_RESPONSE);
        } else {
            r.standalone = std::make_unique<btCollisionObject>();
        }
        r.standalone->setCollisionShape(r.shape.shape.get());
        r.standalone->setUserPointer(&r.proxy);
        r.standalone->setFriction(kFriction);
        r.standalone->setWorldTransform(PoseOf(r));
        // Bullet skips a pair when both sides are inactive, so bodies asleep on this object cost
        // nothing. A new object starts out active.
        r.standalone->setActivationState(ISLAND_SLEEPING);
        // Stored so that the next PoseStandalone finds nothing to do.
        r.version = r.object->transform().worldVersion();
        r.parent = r.object->transform().parent();
        AddStandalone(r);
    }

    // Rebuilds a body from its colliders: compound shape, centre of mass, inertia and
    // settings, keeping its velocity.
    void RebuildBody(BodyRecord& b) {
        Rigidbody& rb = *b.rb;
        // The pending values serve when there is no Bullet body yet; Unregister fills them, so a
        // body disabled and enabled again goes on at its old speed.
        Vec3 linear = rb.m_pendingVelocity, angular = rb.m_pendingAngularVelocity;
        if (b.body) {
            linear = ToVec(b.body->getLinearVelocity());
            angular = ToVec(b.body->getAngularVelocity());
        }
        // Taken apart from the outside in: the world points to the body, the body to the compound,
        // and the compound to the child shapes that may be replaced below.
        RemoveBody(b);
        b.body.reset();
        b.compound.reset();

        const bool dynamic = !rb.isKinematic();
        // Gathered in the order of the collider list and added to the compound in the same order,
        // so an index in one is an index in the other, as ChildAt needs.
        b.children.clear();
        for (auto& r : colliders)
            if (r->body == &b) b.children.push_back(r.get());

        const Transform& t = b.object->transform();
        const Vec3 objPos = t.position();
        const Quat objRot = t.rotation();
        const Quat invRot = glm::inverse(objRot);
        // Child poses relative to the object's origin. They are kept here because the centre of
        // mass is known only after the last child has been seen.
        std::vector<btTransform> local(b.children.size());
        Vec3 weighted(0), plain(0);
        float totalVolume = 0;
        for (size_t i = 0; i < b.children.size(); ++i) {
            ColliderRecord& c = *b.children[i];
            const Transform& ct = c.object->transform();
            const Vec3 scale = ct.lossyScale();
            if (NeedsShape(c, scale, dynamic)) BuildShape(c, scale, dynamic);
            // The world offset is turned back by the object's rotation but not divided by its
            // scale. A child at local x = 1 under a scale of 2 gets x = 2.
            const Vec3 pos = invRot * (ct.TransformPoint(c.collider->center()) - objPos);
            local[i] = btTransform(ToBt(invRot * ct.rotation()), ToBt(pos));
            weighted += pos * c.shape.volume;
            plain += pos;
            totalVolume += c.shape.volume;
            c.version = ct.worldVersion();
            c.parent = ct.parent();
        }
        // Children count by volume: volumes 8 at x = 0 and 1 at x = 9 put the centre at 9 / 9 = 1.
        // If all are flat the plain average serves, and with no children it stays at the origin.
        b.centerOfMass = Vec3(0);
        if (!b.children.empty())
            b.centerOfMass =
                totalVolume > 1e-9f ? weighted / totalVolume : plain / float(b.children.size());

        // Resets the fields of an earlier build. Collider stays null, which marks this as a body's
        // proxy; AddBody sets the layer and mask.
        b.proxy = Proxy{};
        b.proxy.kind = ProxyKind::Body;
        b.proxy.owner = b.object;
        b.proxy.eligible = true;
        b.proxy.dynamic = dynamic;
        b.proxy.phantom = b.children.empty();
        b.proxy.body = &b;

        btCollisionShape* shape = nullptr;
        // Bullet needs some shape to move a body and work out its inertia, so a body without
        // colliders gets a small sphere, and the phantom flag keeps it from touching anything.
        if (b.proxy.phantom) {
            b.phantomShape = std::make_unique<btSphereShape>(0.05f);
            shape = b.phantomShape.get();
        } else {
            b.compound =
                std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
            for (size_t i = 0; i < b.children.size(); ++i) {
                btTransform childPose = local[i];
                // Bullet takes a body's origin as its centre of mass, so the children shift back
                // by it. With the centre at x = 1, children at 0 and 9 go to -1 and 8.
                childPose.setOrigin(childPose.getOrigin() - ToBt(b.centerOfMass));
                b.compound->addChildShape(childPose, b.children[i]->shape.shape.get());
            }
            shape = b.compound.get();
        }

        const float mass = dynamic ? rb.mass() : 0.0f;
        btVector3 inertia(0, 0, 0);
        if (dynamic) shape->calculateLocalInertia(mass, inertia);
        // No motion state is given: poses go in through PoseBody and come out through WriteBack.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_friction = kFriction;
        info.m_restitution = 0;
        // Our drag is a rate per second; Bullet's damping is the fraction lost per second.
        info.m_linearDamping = std::clamp(1.0f - std::exp(-rb.drag()), 0.0f, 1.0f);
        // Drag 1 gives 1 - e^-1, about 0.632, so 0.368 of the spin is left after a second. Drag 0
        // gives 0 and takes nothing away.
        info.m_angularDamping = std::clamp(1.0f - std::exp(-rb.angularDrag()), 0.0f, 1.0f);
        info.m_linearSleepingThreshold = 0.1f;
        info.m_angularSleepingThreshold = 0.1f;
        info.m_startWorldTransform =
            btTransform(ToBt(objRot), ToBt(objPos + objRot * b.centerOfMass));
        b.body = std::make_unique<btRigidBody>(info);
        btRigidBody& body = *b.body;
        body.setUserPointer(&b.proxy);
        // Bullet does not move a kinematic body; it derives a velocity from how far the pose was
        // moved between steps. It skips that for a sleeping body, so this one may not fall asleep.
        if (!dynamic) {
            body.setCollisionFlags(body.getCollisionFlags() |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setActivationState(DISABLE_DEACTIVATION);
        }
        const RigidbodyConstraints c = rb.constraints();
        using RC = RigidbodyConstraints;
        // The factors scale what forces and impulses add, with 0 on a frozen axis: freezing X
        // alone gives (0, 1, 1).
        body.setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0 : 1,
                                       HasFlag(c, RC::FreezePositionY) ? 0 : 1,
                                       HasFlag(c, RC::FreezePositionZ) ? 0 : 1));
        body.setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0 : 1,
                                        HasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                                        HasFlag(c, RC::FreezeRotationZ) ? 0 : 1));
        // Must come before AddBody, as Bullet hands world gravity to the bodies without this flag,
        // both when they are added and when gravity changes.
        if (!rb.useGravity()) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (dynamic && rb.collisionDetectionMode() == CollisionDetectionMode::Continuous) {
            btVector3 lo, hi;
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 size = hi - lo;
            // Half the thinnest side of the shape's box. A side of 1 gives 0.5: the body is swept
            // once it moves more than 0.25 in a step, with a sphere of radius 0.4 that fits inside
            // it. The floor of 0.01 matters because a threshold of 0 turns sweeping off in Bullet.
            const float smallest = std::max(0.01f, std::min({size.x(), size.y(), size.z()}) * 0.5f);
            body.setCcdMotionThreshold(smallest * 0.5f);
            body.setCcdSweptSphereRadius(smallest * 0.8f);
        }
        AddBody(b);
        if (!rb.useGravity()) body.setGravity(btVector3(0, 0, 0));
        if (dynamic) {
            // Setting a velocity bypasses the factors, so they are applied by hand; otherwise a
            // newly frozen axis would keep its old speed.
            body.setLinearVelocity(ToBt(linear) * body.getLinearFactor());
            body.setAngularVelocity(ToBt(angular) * body.getAngularFactor());
        }
        b.version = t.worldVersion();
        b.rebuild = false;
    }

    // --- membership -------------------------------------------------------------------

    static Rigidbody* RegisteredBodyOf(const GameObject& object) {
        // The nearest registered body wins, starting at the object itself. A body without a record
        // is passed over and the search goes on upwards.
        for (const Transform* t = &object.transform(); t; t = t->parent())
            if (Rigidbody* rb = t->gameObject().FindComponent<Rigidbody>(
                    [](const Rigidbody& b) { return b.m_record != nullptr; }))
                return rb;
        return nullptr;
    }

    // Looks at this object alone, not at its parents.
    static bool HasController(const GameObject& object) {
        return object.FindComponent<CharacterController>(
                   [](const CharacterController& cc) { return cc.m_record != nullptr; }) != nullptr;
    }

    // Decides for every collider whether it is a child of a body or an object of its
    // own, and of which kind, then rebuilds the bodies that changed.
    void ResolveStructure() {
        for (auto& up : colliders) {
            ColliderRecord& r = *up;
            Rigidbody* rb = RegisteredBodyOf(*r.object);
            const bool trigger = !r.isController && r.collider->isTrigger();
            // Triggers and controllers keep an object of their own even below a rigid body.
            BodyRecord* want = rb && !trigger && !r.isController ? rb->m_record : nullptr;
            const ProxyKind kind = r.isController ? ProxyKind::Controller
                                   : trigger      ? ProxyKind::Trigger
                                                  : ProxyKind::Static;
            // The body's object owns its triggers too, so the filter keeps a trigger from pairing
            // with the body that carries it.
            const GameObject* owner = rb ? &rb->gameObject() : r.object;
            const bool eligible = rb || r.isController || HasController(*r.object);
            r.attached = rb;
            r.eligible = eligible;
            // Both the body that loses the collider and the one that gains it change shape and
            // centre of mass.
            if (want != r.body) {
                if (r.body) r.body->rebuild = true;
                if (want) want->rebuild = true;
                r.body = want;
            }
            // A child has no object of its own, or its shape would be in the world twice.
            if (want) {
                RemoveStandalone(r);
                r.standalone.reset();
                continue;
            }
            // Another kind may need another Bullet type, a ghost instead of a plain object. If
            // just the owner or eligibility changed, the object stays and its pairs are asked for
            // again.
            const bool recreate = !r.standalone || r.proxy.kind != kind;
            const bool refilter = r.proxy.owner != owner || r.proxy.eligible != eligible;
            // Filled in before the object is added, since PairFilter reads these fields while
            // Bullet forms the pairs.
            r.proxy.kind = kind;
            r.proxy.owner = owner;
            r.proxy.eligible = eligible;
            r.proxy.dynamic = false;
            r.proxy.phantom = false;
            r.proxy.collider = &r;
            if (recreate)
                CreateStandalone(r);
            else if (refilter)
                Readd(r);
        }
        // After the loop, because RebuildBody picks its children by r->body, which has to be
        // settled for every collider first.
        for (auto& b : bodies)
            if (b->rebuild) RebuildBody(*b);
    }

    // --- poses ------------------------------------------------------------------------

    // Wakes the sleeping bodies in a box: a static collider that moves must not leave
    // them resting on air or inside it.
    void WakeBodiesIn(const btVector3& lo, const btVector3& hi) {
        struct Waker final : btBroadphaseAabbCallback {
            bool process(const btBroadphaseProxy* p) override {
                if (auto* body =
                        btRigidBody::upcast(static_cast<btCollisionObject*>(p->m_clientObject)))
                    if (!body->isStaticOrKinematicObject() && !body->isActive())
                        body->activate(true);
                return true;
            }
        } waker;
        // A body resting on a surface barely meets its box, so both ends are widened to catch it.
        const btVector3 margin(0.05f, 0.05f, 0.05f);
        broadphase.aabbTest(lo - margin, hi + margin, waker);
    }

    void PoseStandalone(ColliderRecord& r) {
        if (!r.standalone) return;
        const Transform& t = r.object->transform();
        // Checked before the version test, which follows the transform and not the layer.
        if (r.object->layer != r.proxy.layer) Readd(r);
        if (!r.shapeDirty && t.worldVersion() == r.version) return;
        // Just noted here. Sync settles it after all poses are done, since the structure must not
        // change while the records are being walked.
        if (t.parent() != r.parent) {
            r.parent = t.parent();
            reparented = true;
        }
        // Triggers hold nothing up and controllers push nothing, so solid statics alone wake their
        // neighbours. An object out of the world has no broadphase box to read, hence the inWorld
        // test.
        const bool wakes = r.proxy.kind == ProxyKind::Static && r.inWorld;
        if (wakes) {
            const btBroadphaseProxy* bp = r.standalone->getBroadphaseHandle();
            WakeBodiesIn(bp->m_aabbMin, bp->m_aabbMax);
        }
        const Vec3 scale = t.lossyScale();
        if (NeedsShape(r, scale, false)) {
            // Out of the world first: pairs cached for the old shape go with it.
            RemoveStandalone(r);
            BuildShape(r, scale, false);
            r.standalone->setCollisionShape(r.shape.shape.get());
            r.standalone->setWorldTransform(PoseOf(r));
            AddStandalone(r);
        } else {
            r.standalone->setWorldTransform(PoseOf(r));
            if (r.inWorld) world.updateSingleAabb(r.standalone.get());
        }
        // The second wake covers the new place, as the first covered the old one: a floor pulled
        // away and a wall moved into a pile both matter.
        if (wakes) {
            btVector3 lo, hi;
            r.standalone->getCollisionShape()->getAabb(r.standalone->getWorldTransform(), lo, hi);
            WakeBodiesIn(lo, hi);
        }
        r.version = t.worldVersion();
    }

    void PoseBody(BodyRecord& b) {
        // There is no Bullet body until the first RebuildBody.
        if (!b.body) return;
        const Transform& t = b.object->transform();
        if (b.object->layer != b.proxy.layer) {
            RemoveBody(b);
            AddBody(b);
        }
        bool childMoved = false;
        for (ColliderRecord* c : b.children) {
            const Transform& ct = c->object->transform();
            if (c->shapeDirty) b.rebuild = true;
            // The scale and parent tests below are reached only by a child whose transform
            // changed; a dirty shape has already asked for the rebuild.
            if (ct.worldVersion() == c->version) continue;
            if (ct.parent() != c->parent) {
                c->parent = ct.parent();
                reparented = true;
            }
            if (ct.lossyScale() != c->builtScale) b.rebuild = true;
            // A collider on the body's own object keeps its place relative to it, so only those on
            // other objects can shift inside the compound.
            if (c->object != b.object) childMoved = true;
            c->version = ct.worldVersion();
        }
        // RebuildBody reads the present transforms, so there is no pose left to copy.
        if (b.rebuild) {
            RebuildBody(b);
            return;
        }
        btRigidBody& body = *b.body;
        bool moved = false;
        // WriteBack stores the version after its own write, so a difference here means the object
        // was moved from outside the solver.
        if (t.worldVersion() != b.version) {
            const Quat rot = t.rotation();
            const btTransform pose(ToBt(rot), ToBt(t.position() + rot * b.centerOfMass));
            body.setWorldTransform(pose);
            if (b.proxy.dynamic) {
                // A dynamic body is teleported: both poses are set and its velocity is kept. A
                // kinematic body keeps the old interpolation pose, because Bullet takes its
                // velocity from the distance between the two.
                body.setInterpolationWorldTransform(pose);
                body.activate(true);
            }
            b.version = t.worldVersion();
            moved = true;
        }
        // Moves children inside the existing compound and keeps the centre of mass from the last
        // rebuild, which is cheaper than a new body.
        if (childMoved && b.compound) {
            const Vec3 objPos = t.position();
            const Quat invRot = glm::inverse(t.rotation());
            for (size_t i = 0; i < b.children.size(); ++i) {
                const ColliderRecord& c = *b.children[i];
                if (c.object == b.object) continue;
                const Transform& ct = c.object->transform();
                const Vec3 pos =
                    invRot * (ct.TransformPoint(c.collider->center()) - objPos) - b.centerOfMass;
                b.compound->updateChildTransform(
                    static_cast<int>(i), btTransform(ToBt(invRot * ct.rotation()), ToBt(pos)),
                    false);
            }
            // updateChildTransform was told to leave the compound's bounds alone, so they are
            // worked out once, after all children have moved.
            b.compound->recalculateLocalAabb();
            moved = true;
        }
        if (moved && b.inWorld) world.updateSingleAabb(&body);
    }

    void WriteBack() {
        for (auto& up : bodies) {
            BodyRecord& b = *up;
            // Sleeping bodies have not moved, and kinematic ones take their pose from the
            // transform, not the other way round.
            if (!b.inWorld || !b.proxy.dynamic || !b.body->isActive()) continue;
            const btTransform& w = b.body->getWorldTransform();
            const Quat rot = glm::normalize(ToQuat(w.getRotation()));
            Transform& t = b.object->transform();
            // The reverse of PoseBody: Bullet's origin is the centre of mass. With the centre at
            // (1, 0, 0), no rotation and a Bullet origin of (5, 2, 0), the object goes to (4, 2,
            // 0).
            t.SetPositionAndRotation(ToVec(w.getOrigin()) - rot * b.centerOfMass, rot);
            // Without this the next PoseBody would take our own write for a move by the game and
            // wake the body each step.
            b.version = t.worldVersion();
        }
    }

    // --- events -----------------------------------------------------------------------

    struct TouchCollector final : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* self = nullptr;
        std::vector<ColliderRecord*> touched;
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                 const btCollisionObjectWrapper* w1, int, int) override {
            // Bullet also reports points with a gap still open, and a trigger counts from real
            // contact. Each collider is listed once, however many points it gives.
            if (cp.getDistance() > 0) return 0;
            ColliderRecord* r = RecordOf(w0->getCollisionObject() == self ? w1 : w0);
            if (r && std::find(touched.begin(), touched.end(), r) == touched.end())
                touched.push_back(r);
            return 0;
        }
    };

    // The broadphase offers whatever has overlapping boxes; contactPairTest then tests the real
    // shapes. A compound can yield several colliders, each a pair of its own.
    void FindTriggerPairs(std::unordered_map<PairKey, Pair, PairKeyHash>& current) {
        TouchCollector touch;
        for (auto& up : colliders) {
            ColliderRecord& r = *up;
            if (r.proxy.kind != ProxyKind::Trigger || !r.inWorld) continue;
            auto* ghost = static_cast<btGhostObject*>(r.standalone.get());
            for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
                btCollisionObject* other = ghost->getOverlappingObject(i);
                const Proxy* op = ProxyOf(other);
                if (!op || op->phantom) continue;
                // A pair of triggers is in both ghosts' lists; it is tested from one of them.
                if (op->kind == ProxyKind::Trigger && op->collider < &r) continue;
                touch.self = ghost;
                // The collector is reused for all tests, so the last result is cleared first.
                touch.touched.clear();
                world.contactPairTest(ghost, other, touch);
                for (ColliderRecord* o : touch.touched) {
                    if (!(r.eligible || o->eligible)) continue;
                    const PairKey key = MakeKey(*r.collider, *o->collider);
                    if (current.count(key)) continue;
                    // Side a is the collider made first (the key's order), not whichever
                    // ghost found the pair: callbacks go to a, then b.
                    const bool rFirst = HandleKey(*r.collider) == key.a;
                    Pair& p = current[key];
                    p.a = rFirst ? r.collider : o->collider;
                    p.b = rFirst ? o->collider : r.collider;
                }
            }
        }
    }

    void FindContacts(std::unordered_map<PairKey, Pair, PairKeyHash>& current) {
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int count = m->getNumContacts();
            // A manifold lives as long as the boxes overlap, even with no points in it.
            if (count == 0) continue;
            const Proxy* pa = ProxyOf(m->getBody0());
            const Proxy* pb = ProxyOf(m->getBody1());
            if (!pa || !pb || !(pa->dynamic || pb->dynamic)) continue;
            // Bullet does hold contacts between controllers and dynamic bodies, but they raise no
            // collision events.
            if (pa->kind == ProxyKind::Controller || pb->kind == ProxyKind::Controller) continue;
            for (int j = 0; j < count; ++j) {
                const btManifoldPoint& cp = m->getContactPoint(j);
                if (cp.getDistance() > kTouchDistance) continue;
                ColliderRecord* ca = ChildAt(pa, cp.m_index0);
                ColliderRecord* cb = ChildAt(pb, cp.m_index1);
                if (!ca || !cb) continue;
                const PairKey key = MakeKey(*ca->collider, *cb->collider);
                // Several points, and even several manifolds, can belong to one pair. The first
                // point fixes the sides and velocities; the later ones add their contact and
                // impulse.
                auto [it, added] = current.try_emplace(key);
                Pair& p = it->second;
                if (added) {
                    p.a = ca->collider;
                    p.b = cb->collider;
                    p.data.velocityA = BodyVelocity(ca);
                    p.data.velocityB = BodyVelocity(cb);
                }
                // Normals toward side a; this manifold may list the pair the other way.
                const float sign = p.a.Get() == ca->collider ? 1.0f : -1.0f;
                // Bullet's normal points from body 1 to body 0, that is toward ca.
                const Vec3 normal = ToVec(cp.m_normalWorldOnB) * sign;
                const Vec3 point =
                    (ToVec(cp.getPositionWorldOnA()) + ToVec(cp.getPositionWorldOnB())) * 0.5f;
                p.data.contacts.push_back({point, normal, cp.getDistance()});
                // This is the impulse along the normal; friction is not in it.
                p.data.impulse += normal * cp.getAppliedImpulse();
            }
        }
    }

    // Every behaviour of the collider's object and of its rigid body's object.
    template <class F> static void Notify(Collider& c, F&& call) {
        // The second slot stays empty when collider and body share an object, so no behaviour is
        // called twice.
        GameObject* objects[2] = {&c.gameObject(), nullptr};
        if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != objects[0])
            objects[1] = &rb->gameObject();
        for (GameObject* go : objects) {
            if (!go || !go->activeInHierarchy()) continue;
            // The list is fixed before the first call, as a callback may add or destroy
            // behaviours. The Refs turn null for destroyed ones, and the loop stops once the
            // object is inactive.
            std::vector<Ref<Behaviour>> targets;
            for (Behaviour* b : go->GetComponents<Behaviour>())
                targets.emplace_back(b);
            for (const Ref<Behaviour>& ref : targets) {
                if (!go->activeInHierarchy()) break;
                if (Behaviour* b = ref.Get()) call(*b);
            }
        }
    }

    static Collision MakeCollision(Collider& other, const ContactData& d, bool sideA) {
        Collision col;
        col.collider = &other;
        col.rigidbody = other.attachedRigidbody();
        col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &other.gameObject();
        col.transform = &col.gameObject->transform();
        // Seen from the receiver. If a falls at 5 onto a still b, a hears (0, -5, 0) and b hears
        // (0, 5, 0); the impulse and the normals flip the same way.
        col.relativeVelocity = sideA ? d.velocityA - d.velocityB : d.velocityB - d.velocityA;
        col.impulse = sideA ? d.impulse : -d.impulse;
        col.contacts = d.contacts;
        if (!sideA)
            for (ContactPoint& p : col.contacts)
                p.normal = -p.normal;
        return col;
    }

    // Asked at delivery, since an earlier callback in the same batch may have disabled the
    // collider.
    static bool Live(const Collider& c) { return c.m_record && c.isActiveAndEnabled(); }

    void Deliver() {
        std::vector<Event> batch;
        // The batch is taken out first, so the list being walked cannot change if a callback
        // causes new events.
        batch.swap(events);
        for (Event& e : batch) {
            // An event is dropped, exits included, when either collider has been destroyed.
            Collider* a = e.a.Get();
            Collider* b = e.b.Get();
            if (!a || !b) continue;
            switch (e.kind) {
            case EventKind::TriggerEnter:
            case EventKind::TriggerStay:
                // With the key erased, an overlap found in a later step counts as a new enter.
                if (!Live(*a) || !Live(*b)) {
                    // Dropped: an enter that was never heard must not be followed by an exit.
                    if (e.kind == EventKind::TriggerEnter) triggerPairs.erase(e.key);
                    continue;
                }
                if (e.kind == EventKind::TriggerEnter) {
                    Notify(*a, [&](Behaviour& x) { x.OnTriggerEnter(*b); });
                    Notify(*b, [&](Behaviour& x) { x.OnTriggerEnter(*a); });
                } else {
                    Notify(*a, [&](Behaviour& x) { x.OnTriggerStay(*b); });
                    Notify(*b, [&](Behaviour& x) { x.OnTriggerStay(*a); });
                }
                break;
            case EventKind::TriggerExit:
                // Exits skip the Live test, so turning one collider off still tells the other side
                // that it has gone.
                Notify(*a, [&](Behaviour& x) { x.OnTriggerExit(*b); });
                Notify(*b, [&](Behaviour& x) { x.OnTriggerExit(*a); });
                break;
            case EventKind::CollisionEnter: {
                if (!Live(*a) || !Live(*b)) continue;
                Collision toA = MakeCollision(*b, e.data, true);
                Notify(*a, [&](Behaviour& x) { x.OnCollisionEnter(toA); });
                // The first callback may have destroyed either collider, and toB is built from
                // both.
                if (!e.b.Get() || !e.a.Get()) continue;
                Collision toB = MakeCollision(*a, e.data, false);
                Notify(*b, [&](Behaviour& x) { x.OnCollisionEnter(toB); });
                break;
            }
            }
        }
    }

    // If the last step had the pair A-B and this one has B-C, the result is an enter for B-C and
    // an exit for A-B; a pair in both is a stay.
    void CollectEvents() {
        std::unordered_map<PairKey, Pair, PairKeyHash> triggers;
        FindTriggerPairs(triggers);
        std::vector<Event> enters, stays, exits;
        for (auto& [key, p] : triggers) {
            const bool known = triggerPairs.count(key) != 0;
            (known ? stays : enters)
                .push_back(
                    {known ? EventKind::TriggerStay : EventKind::TriggerEnter, key, p.a, p.b, {}});
        }
        for (auto& [key, p] : triggerPairs)
            if (!triggers.count(key)) exits.push_back({EventKind::TriggerExit, key, p.a, p.b, {}});
        // Swapped before delivery, because Deliver may erase a pair whose enter was not heard.
        triggerPairs.swap(triggers);

        std::unordered_map<PairKey, Pair, PairKeyHash> contacts;
        FindContacts(contacts);
        std::vector<Event> collisions;
        for (auto& [key, p] : contacts)
            if (!contactPairs.count(key))
                collisions.push_back({EventKind::CollisionEnter, key, p.a, p.b, p.data});
        contactPairs.swap(contacts);

        // Hash order is not stable between runs; events go out in the order of their
        // colliders' handles so a run replays the same way.
        auto order = [](const Event& x, const Event& y) {
            return x.key.a != y.key.a ? x.key.a < y.key.a : x.key.b < y.key.b;
        };
        // Each list is sorted by itself, so all enters go out before the stays, then the exits,
        // then the collisions. Keys are unique within a list, which leaves no ties.
        for (auto* list : {&enters, &stays, &exits, &collisions}) {
            std::sort(list->begin(), list->end(), order);
            events.insert(events.end(), std::make_move_iterator(list->begin()),
                          std::make_move_iterator(list->end()));
        }
    }
};

} // namespace physics_detail

using namespace physics_detail;

// --- controller sweeps ------------------------------------------------------------------

namespace {

// What a controller's sweeps and overlap pushes may touch: solid colliders on layers its
// layer collides with, not its own object's tree, not its own rigid body.
struct ControllerFilter {
    const ColliderRecord* self;
    const GameObject* object;
    const GameObject* owner;
    int layer;
    uint32_t mask;

    // Shared by the sweeps and the push test, so a controller is stopped by the same things it is
    // pushed out of.
    bool Accepts(const Proxy* px) const {
        if (!px || px->phantom || px->kind == ProxyKind::Trigger) return false;
        if (px->collider == self || px->owner == owner) return false;
        if (!((mask >> px->layer) & 1u) || !((px->mask >> layer) & 1u)) return false;
        const GameObject* other = px->collider ? px->collider->object
                                  : px->body   ? px->body->object
                                               : nullptr;
        // Colliders on children of the controller's object are ignored. One on a parent still
        // counts unless it has the same owner.
        return other && !IsSelfOrDescendant(other, object);
    }
};

// Distance is in world units along the sweep; distance and normal mean something only when hit is
// set.
struct SweepHit {
    bool hit = false;
    float distance = 0;
    Vec3 normal{0};
};

struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    const ControllerFilter& filter;
    btVector3 dir;
    btVector3 normal{0, 0, 0};
    bool hit = false;
    SweepCallback(const ControllerFilter& f, const btVector3& d) : filter(f), dir(d) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter.Accepts(ProxyOf(p)); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                             bool normalInWorldSpace) override {
        // A sweep along (1, 0, 0) over a floor with normal (0, 1, 0) gives a dot of 0 and is
        // ignored; a wall with normal (-1, 0, 0) gives -1 and stops it. Returning the closest
        // fraction so far leaves the search as it was.
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                               r.m_hitNormalLocal;
        // Surfaces the capsule moves away from or along do not stop it: it only starts in
        // touch with them.
        if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
        // Bullet reports only hits nearer than the closest so far, so no comparison is needed.
        m_closestHitFraction = r.m_hitFraction;
        normal = n.normalized();
        hit = true;
        return r.m_hitFraction;
    }
};

// Keeps the deepest point instead of a sum: two points 0.1 deep on one wall would otherwise push
// by 0.2. What is left is found when MoveController tests again.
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
        push = (w0->getCollisionObject() == probe ? n : -n) * depth;
        return 0;
    }
};

} // namespace

// --- PhysicsSystem ----------------------------------------------------------------------

PhysicsSystem::PhysicsSystem() : m_impl(std::make_unique<Impl>()) {
    // Copied here, so a later change of the default does not alter this system.
    m_queriesHitTriggers = Physics::defaultQueriesHitTriggers();
}

// Components leave (OnDisable) before the world frees its systems, so no record is left.
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::Run(Phase phase, World& world) {
    if (phase == Phase::FixedStep) Step(world.clock().fixedDeltaTime);
}

void PhysicsSystem::OnSceneLoaded(World& world, const Scene& scene, const Json& settings) {
    for (SceneLoadedHook hook : physics_detail::Hooks())
        hook(world, scene, settings);
}

// Adding the same hook twice keeps it once, so it runs once per loaded scene. Hooks run in the
// order they were added.
void AddSceneLoadedHook(SceneLoadedHook hook) {
    auto& hooks = physics_detail::Hooks();
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void PhysicsSystem::Sync() {
    Impl& m = *m_impl;
    // PairFilter reads the masks stored in the proxies, so a new matrix takes effect by adding
    // each object again.
    if (m.matrixVersion != Physics::collisionMatrixVersion()) {
        m.matrixVersion = Physics::collisionMatrixVersion();
        for (auto& r : m.colliders)
            if (r->inWorld) m.Readd(*r);
        for (auto& b : m.bodies)
            if (b->inWorld) {
                m.RemoveBody(*b);
                m.AddBody(*b);
            }
    }
    // Structure comes before poses: the pose functions do nothing for records that have no Bullet
    // object yet.
    Refresh();
    for (auto& r : m.colliders)
        m.PoseStandalone(*r);
    for (auto& b : m.bodies)
        m.PoseBody(*b);
    if (m.reparented) {
        // A collider changed parents: it may belong to another rigid body now.
        m.reparented = false;
        // The flag gathers over both loops, so one more pass settles all moves between bodies.
        // Whatever that pass creates is built from the current transforms and needs no further
        // posing.
        m_structureDirty = true;
        Refresh();
    }
}

// Costs a single test when nothing was registered or changed, so callers may use it freely.
void PhysicsSystem::Refresh() {
    if (!m_structureDirty) return;
    m_structureDirty = false;
    m_impl->ResolveStructure();
}

void PhysicsSystem::Step(float seconds) {
    Impl& m = *m_impl;
    Sync();
    // Saved before the solver runs, for the relative velocity of collision events.
    for (auto& b : m.bodies)
        if (b->body) b->velocityBeforeStep = ToVec(b->body->getLinearVelocity());
    // With 0 substeps Bullet takes the given time as one single step and skips its own
    // accumulator. A step of no length still updates poses and events.
    if (seconds > 0) m.world.stepSimulation(seconds, 0);
    m.WriteBack();
    // Triggers riding on bodies follow them before the pairs are taken.
    for (auto& r : m.colliders)
        m.PoseStandalone(*r);
    m.CollectEvents();
    // Counted before delivery, so callbacks already see this step as done.
    ++m_steps;
    // Last, because callbacks may register and unregister components, and no loop over the records
    // is running by now.
    m.Deliver();
}

Vec3 PhysicsSystem::gravity() const {
    return m_impl->gravity;
}

void PhysicsSystem::SetGravity(const Vec3& g) {
    Impl& m = *m_impl;
    m.gravity = g;
    m.world.setGravity(ToBt(g));
    // Bullet only hands the new gravity to awake bodies; sleeping ones must hear it too.
    for (auto& b : m.bodies)
        if (b->body && b->proxy.dynamic && b->rb->useGravity()) {
            b->body->setGravity(ToBt(g));
            b->body->activate(true);
        }
}

size_t PhysicsSystem::colliderCount() const {
    return m_impl->colliders.size();
}
// The visitor must not register or unregister colliders, as that changes the list being walked.
// The order is not that of registration once something has been removed.
void PhysicsSystem::ForEachCollider(const std::function<void(const Collider&)>& visit) const {
    for (const auto& r : m_impl->colliders)
        visit(*r->collider);
}
size_t PhysicsSystem::bodyCount() const {
    return m_impl->bodies.size();
}

// Makes the record alone; the Bullet object follows at the next Refresh. A second call does
// nothing. The record stays at its address when the list grows, so m_record and the user pointers
// remain valid.
void PhysicsSystem::Register(Collider& c) {
    if (c.m_record) return;
    auto r = std::make_unique<ColliderRecord>();
    r->collider = &c;
    r->object = &c.gameObject();
    r->isController = dynamic_cast<CharacterController*>(&c) != nullptr;
    c.m_record = r.get();
    m_impl->colliders.push_back(std::move(r));
    m_structureDirty = true;
}

void PhysicsSystem::Unregister(Collider& c) {
    ColliderRecord* r = c.m_record;
    if (!r) return;
    Impl& m = *m_impl;
    m.RemoveStandalone(*r);
    if (BodyRecord* b = r->body) {
        // Out of the compound now: the shape goes with the record.
        auto it = std::find(b->children.begin(), b->children.end(), r);
        if (it != b->children.end() && b->compound) {
            // The body stays in the world until its rebuild, so index and record must keep
            // matching. Removing A from [A, B, C] leaves [C, B] in both lists.
            const auto index = static_cast<int>(it - b->children.begin());
            b->compound->removeChildShapeByIndex(index);
            std::swap(b->children[index], b->children.back()); // Bullet swaps the same way
            b->children.pop_back();
        }
        b->rebuild = true;
    }
    auto& list = m.colliders;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == r; });
    if (it != list.end()) {
        // Swapping with the last entry makes removal cheap but changes the order. The pop destroys
        // the record with its shapes, so r must not be used after it.
        std::swap(*it, list.back());
        list.pop_back();
    }
    // The collider's pairs stay in triggerPairs; the next step no longer finds them and queues
    // their exits.
    c.m_record = nullptr;
    m_structureDirty = true;
}

void PhysicsSystem::Register(Rigidbody& rb) {
    if (rb.m_record) return;
    auto b = std::make_unique<BodyRecord>();
    b->rb = &rb;
    b->object = &rb.gameObject();
    rb.m_record = b.get();
    m_impl->bodies.push_back(std::move(b));
    m_structureDirty = true;
}

void PhysicsSystem::Unregister(Rigidbody& rb) {
    BodyRecord* b = rb.m_record;
    if (!b) return;
    Impl& m = *m_impl;
    if (b->body) {
        // Read while the Bullet body still exists; RebuildBody takes it up if the component
        // registers again.
        rb.m_pendingVelocity = ToVec(b->body->getLinearVelocity());
        rb.m_pendingAngularVelocity = ToVec(b->body->getAngularVelocity());
    }
    m.RemoveBody(*b);
    // Unlinked before the record is freed, so no collider keeps a dangling body. The next
    // ResolveStructure finds each another body further up or gives it an object of its own.
    for (auto& r : m.colliders)
        if (r->body == b) r->body = nullptr;
    auto& list = m.bodies;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == b; });
    if (it != list.end()) {
        std::swap(*it, list.back());
        list.pop_back();
    }
    rb.m_record = nullptr;
    m_structureDirty = true;
}

void PhysicsSystem::MarkShapeChanged(Collider& c) {
    if (ColliderRecord* r = c.m_record) {
        r->shapeDirty = true;
        // Makes the transform look moved as well. An object of its own is rebuilt by
        // PoseStandalone at the next Sync; a child needs its whole body rebuilt, which the
        // structure pass does.
        r->version = 0;
        if (r->body) {
            r->body->rebuild = true;
            m_structureDirty = true;
        }
    }
}

// Takes effect at the next Sync, so several changed settings cost one rebuild.
void PhysicsSystem::MarkBodyChanged(Rigidbody& rb) {
    if (rb.m_record) {
        rb.m_record->rebuild = true;
        m_structureDirty = true;
    }
}

// --- queries ------------------------------------------------------------------------------

namespace {

bool QueryAccepts(const ColliderRecord* r, uint32_t mask, bool hitTriggers) {
    if (!r) return false;
    // Tests the layer of the collider's own object, which may differ from that of the body it
    // belongs to. Controllers pass the trigger setting whatever it is.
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
        // A body is let through untested here, since its children may lie on different layers;
        // addSingleResult then judges the child that was hit.
        return px->kind == ProxyKind::Body || QueryAccepts(px->collider, mask, hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r,
                             bool normalInWorldSpace) override {
        const Proxy* px = ProxyOf(r.m_collisionObject);
        // For a convex child of a compound Bullet gives the child's number as the triangle index.
        // Without shape info, -1 leads to the first child.
        ColliderRecord* rec =
            px && px->body
                ? ChildAt(px, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1)
                : FirstChild(px);
        // A refused hit leaves the fraction as it was, so the ray goes on to what lies behind.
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
        // Near misses are reported too and dropped here; a collider with several contact points is
        // listed once.
        if (cp.getDistance() > 0) return 0;
        ColliderRecord* r = RecordOf(w0->getCollisionObject() == probe ? w1 : w0);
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
    // Written as negations so that NaN is turned away along with zero and negative values. On
    // false, hit is left untouched.
    if (!(length > 1e-8f) || !(maxDistance > 0)) return false;
    Sync();
    const float distance = std::min(maxDistance, kMaxRayDistance);
    // The direction need not be a unit vector: maxDistance is in world units, so (0, 0, 5) and (0,
    // 0, 1) reach equally far.
    const Vec3 dir = direction / length;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * distance);
    const bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal
                                 ? m_queriesHitTriggers
                                 : triggers == QueryTriggerInteraction::Collide;
    RayCallback cb(layerMask, hitTriggers);
    m_impl->world.rayTest(from, to, cb);
    if (!cb.record) return false;
    // The fraction is of the cut distance: 0.25 of 40 gives 10.
    hit.distance = cb.m_closestHitFraction * distance;
    hit.point = origin + dir * hit.distance;
    // A hit that brings no normal gets one facing back along the ray.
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
    // A radius of zero or less becomes a tiny sphere, so a point query still works. Sphere and
    // probe live on the stack and are not added to the world.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
    const bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal
                                 ? m_queriesHitTriggers
                                 : triggers == QueryTriggerInteraction::Collide;
    OverlapCallback cb(layerMask, hitTriggers, &probe);
    m_impl->world.contactTest(&probe, cb);
    for (ColliderRecord* r : cb.found) {
        // Appends to out and does not clear it. Asking for the first alone shortens the list, not
        // the search.
        out.push_back(r->collider);
        if (firstOnly) return;
    }
}

// --- controller ---------------------------------------------------------------------------

CollisionFlags PhysicsSystem::MoveController(CharacterController& cc, const Vec3& motion) {
    // A controller enabled since the last step gets its capsule and sweep object here.
    Sync();
    ColliderRecord* r = cc.m_record;
    if (!r || !r->standalone || !r->sweepObject) return CollisionFlags::None;
    // A motion this short changes nothing, so velocity and ground state keep their values from the
    // last move.
    if (glm::length(motion) < cc.minMoveDistance()) return CollisionFlags::None;
    Impl& m = *m_impl;
    const ControllerFilter filter{r, r->object, r->proxy.owner, r->object->layer,
                                  Physics::CollisionMask(r->object->layer)};
    // Sweeps the grown capsule upright along a unit direction. No hit leaves out.distance at 0, so
    // callers use the full distance in that case.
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
    // The work is done on the capsule's centre alone; the transform is written once, at the end,
    // by the difference.
    const Vec3 start = t.TransformPoint(cc.center());
    Vec3 pos = start;

    // 1. Out of what moved into the capsule.
    for (int i = 0; i < 4; ++i) {
        r->sweepObject->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
        PushCallback push(filter, r->sweepObject.get());
        m.world.contactTest(r->sweepObject.get(), push);
        if (push.deepest < 1e-4f) break;
        // The extra gap keeps the next sweep from starting in contact. Leaving one object can lead
        // into another, so this is tried up to four times.
        pos += push.push + glm::normalize(push.push) * kSweepBackoff;
    }

    const float upPart = motion.y;
    const Vec3 side(motion.x, 0, motion.z);
    // The y of a unit normal is the cosine of the slope. A limit of 45 degrees gives 0.707: ground
    // at 30 (0.866) can be stood on, while 60 (0.5) counts as a wall.
    const float cosSlope = std::cos(cc.slopeLimit() * math::kDeg2Rad);
    CollisionFlags flags = CollisionFlags::None;
    const bool wasGrounded = cc.m_isGrounded;

    // 2. Up: the step offset (only when walking on the ground) and any rise.
    const float stepUp = wasGrounded && glm::length(side) > 1e-6f ? cc.stepOffset() : 0.0f;
    const float rise = stepUp + std::max(upPart, 0.0f);
    float risen = 0;
    if (rise > 0) {
        const SweepHit h = sweep(pos, math::kUp, rise);
        // Under a ceiling 0.1 above, a step of 0.3 rises 0.098.
        risen = h.hit ? std::max(0.0f, h.distance - kSweepBackoff) : rise;
        pos += math::kUp * risen;
        // A ceiling met by the step lift alone does not count, since the caller did not ask to go
        // up.
        if (h.hit && upPart > 0 && risen < rise) flags = flags | CollisionFlags::Above;
    }
    // The part of the rise that stage 4 takes back. With a step of 0.3 and an upward motion of 0.2
    // the rise is 0.5; 0.3 is returned and 0.2 kept.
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
        const float moved = std::max(0.0f, h.distance - kSweepBackoff);
        pos += dir * moved;
        // With 1 to go and a wall at 0.4, the capsule moves 0.398 and 0.602 is left to slide.
        // Whatever remains after four rounds is dropped.
        remaining = dir * (d - moved);
        const Vec3 n = h.normal;
        if (n.y < -0.3f) flags = flags | CollisionFlags::Above;
        if (n.y < cosSlope) {
            // A wall: slide along it without climbing.
            flags = flags | CollisionFlags::Sides;
            // The wall's normal is flattened, or a leaning wall would turn the motion upwards.
            // With (1, 0, 1) left and a wall facing (-1, 0, 0), (0, 0, 1) remains.
            Vec3 nh(n.x, 0, n.z);
            const float len = glm::length(nh);
            if (len > 1e-4f) {
                nh /= len;
                remaining -= nh * glm::dot(remaining, nh);
            } else {
                // The normal is vertical here, as under a flat ceiling, and has no level part to
                // slide by.
                remaining -= n * glm::dot(remaining, n);
            }
        } else {
            // On ground that can be walked, the rest bends along the slope: (1, 0, 0) against a 45
            // degree rise becomes (0.5, 0.5, 0).
            remaining -= n * glm::dot(remaining, n);
        }
    }

    // 4. Down: back by the step and by any fall. Surfaces too steep to stand on are slid
    // down, so stepping up against one gains nothing.
    const float probe = wasGrounded && upPart <= 0 ? kGroundProbe : 0.0f;
    // After a step of 0.3 with a fall of 0.1, a grounded controller looks 0.41 down. If nothing is
    // there it drops 0.4, without the probe.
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
        // Ground that can be stood on ends the descent; this is the one place that sets Below, and
        // so the grounded state.
        if (h.normal.y >= cosSlope) {
            flags = flags | CollisionFlags::Below;
            break;
        }
        flags = flags | CollisionFlags::Sides;
        // The rest of the fall loses its part into the surface, so it runs down the steep face on
        // the next round.
        down = dir * (d - moved);
        down -= h.normal * glm::dot(down, h.normal);
    }

    const Vec3 delta = pos - start;
    // A world offset, so the distance between the object's origin and the capsule's centre is
    // kept.
    if (glm::length(delta) > 0) t.SetPosition(t.position() + delta);
    // The capsule in the world follows at once, so queries and controllers that run next meet it
    // at the new place.
    m.PoseStandalone(*r);
    const float dt = cc.gameObject().world().clock().deltaTime;
    // The velocity reached, not the one asked for: a controller held by a wall reports 0. It
    // includes the push out of stage 1.
    cc.m_velocity = dt > 0 ? delta / dt : Vec3(0);
    cc.m_collisionFlags = flags;
    // Read by the next move, where it allows the step lift and the ground probe.
    cc.m_isGrounded = HasFlag(flags, CollisionFlags::Below);
    return flags;
}

} // namespace engine
