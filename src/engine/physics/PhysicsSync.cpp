/*
 * Keeps the Bullet objects in step with the game objects' transforms and collider settings, and
 * carries simulated poses back. ResolveStructure decides whether a collider is a child of a body's
 * compound or an object of its own, and builds what is missing. PoseStandalone and PoseBody then
 * push later changes of transform, layer or shape into Bullet, and WriteBack copies the poses of
 * active dynamic bodies to their transforms. Version stamps in the records tie these together: a
 * transform whose worldVersion equals the stamp has nothing new to push. Bullet holds plain
 * pointers to shapes, objects and proxies that the records own, so the order of removal,
 * rebuilding and adding matters throughout.
 */
#include <algorithm>
#include <cmath>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {
namespace {

// Pairs with a trigger are only tested by the trigger pass (contactPairTest); the
// dispatcher would otherwise compute contacts for them every step to no use.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                  const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Triggers carry CF_NO_CONTACT_RESPONSE, set in CreateStandalone, so a pair with one ends
    // here.
    if (!a->hasContactResponse() || !b->hasContactResponse()) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Takes magnitudes because a mirrored object has negative scale, while radii must stay positive.
float LargerMagnitude(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

} // namespace

Impl::Impl() {
    // Bullet needs this callback for ghost objects, which triggers are, to keep their lists of
    // overlapping objects.
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&NearCallback);
    // Static objects sleep and are re-boxed by hand when they move.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(ToBt(gravity));
    // The broadphase apart never looks for pairs: moves there only update its tree.
    apartBroadphase.m_deferedcollide = true;
}

// The worlds keep plain pointers to these objects, so everything is taken out before the records
// free it.
Impl::~Impl() {
    for (auto& r : colliders)
        RemoveStandalone(*r);
    for (auto& b : bodies)
        RemoveBody(*b);
}

void Impl::AddStandalone(ColliderRecord& r) {
    r.proxy.layer = r.object->layer;
    r.proxy.mask = Physics::CollisionMask(r.proxy.layer);
    // A trigger whose layer does not collide with itself goes to the world apart. On layer 3, for
    // example, a mask with bit 3 clear gives 0 here and sets apart.
    r.apart = r.proxy.kind == ProxyKind::Trigger && !((r.proxy.mask >> r.proxy.layer) & 1u);
    WorldOf(r).addCollisionObject(r.standalone.get(), GroupOf(r.proxy.layer),
                                  static_cast<int>(r.proxy.mask));
    r.inWorld = true;
}

void Impl::RemoveStandalone(ColliderRecord& r) {
    if (r.inWorld) WorldOf(r).removeCollisionObject(r.standalone.get());
    r.inWorld = false;
}

// Makes Bullet drop the cached pairs and filter them afresh. Removal comes first because
// AddStandalone may change r.apart, which records the world the object is in now.
void Impl::Readd(ColliderRecord& r) {
    RemoveStandalone(r);
    AddStandalone(r);
}

void Impl::AddBody(BodyRecord& b) {
    // Layer and mask are read again at each adding, so removing and adding a body is enough to
    // apply a new layer.
    b.proxy.layer = b.object->layer;
    b.proxy.mask = Physics::CollisionMask(b.proxy.layer);
    world.addRigidBody(b.body.get(), GroupOf(b.proxy.layer), static_cast<int>(b.proxy.mask));
    b.inWorld = true;
}

void Impl::RemoveBody(BodyRecord& b) {
    if (b.inWorld) world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

// Builds the collider's shape for the given world scale. Mesh colliders on a
// dynamic body become the convex hull of their vertices.
void Impl::BuildShape(ColliderRecord& r, const Vec3& scale, bool forDynamicBody) {
    ShapeData out;
    Collider& c = *r.collider;
    if (r.isController) {
        auto& cc = static_cast<CharacterController&>(c);
        const float radius = cc.radius() * LargerMagnitude(scale.x, scale.z);
        // Bullet's capsule height is the distance between the two cap centres. Height 2 and radius
        // 0.5 at scale 1 give a segment of 1; a capsule too short for its radius is clamped to 0.
        const float segment = std::max(0.0f, cc.height() * std::abs(scale.y) - 2 * radius);
        out.shape = std::make_unique<btCapsuleShape>(radius, segment);
        // The segment stays the same, so the larger radius alone grows the capsule by the skin on
        // all sides. The skin width is not scaled.
        r.sweepShape = std::make_unique<btCapsuleShape>(radius + cc.skinWidth(), segment);
        r.sweepObject = std::make_unique<btCollisionObject>();
        r.sweepObject->setCollisionShape(r.sweepShape.get());
        out.volume = 3.1415926f * radius * radius * (segment + 4.0f / 3.0f * radius);
    } else {
        switch (c.shape()) {
        case ColliderShape::Box: {
            const Vec3 half = glm::abs(static_cast<BoxCollider&>(c).size() * scale) * 0.5f;
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // Bullet keeps the margin inside the box; a thin box needs a thinner one.
            box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
            out.shape = std::move(box);
            out.volume = 8 * half.x * half.y * half.z;
            break;
        }
        case ColliderShape::Sphere: {
            // A sphere cannot be stretched, so the axis with the largest scale sets the radius.
            const float radius = static_cast<SphereCollider&>(c).radius() *
                                 std::max(LargerMagnitude(scale.x, scale.y), std::abs(scale.z));
            out.shape = std::make_unique<btSphereShape>(radius);
            out.volume = 4.18879f * radius * radius * radius;
            break;
        }
        case ColliderShape::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(c);
            float rs = 1, hs = 1;
            // The scale along the capsule's axis stretches its height, the larger of the other two
            // its radius. Along X with scale (2, 1, 3), radius 0.5 and height 4 become 1.5 and 8,
            // which leaves a segment of 5.
            switch (cap.direction()) {
            case Axis::X:
                rs = LargerMagnitude(scale.y, scale.z), hs = std::abs(scale.x);
                break;
            case Axis::Y:
                rs = LargerMagnitude(scale.x, scale.z), hs = std::abs(scale.y);
                break;
            case Axis::Z:
                rs = LargerMagnitude(scale.x, scale.y), hs = std::abs(scale.z);
                break;
            }
            const float radius = cap.radius() * rs;
            const float segment = std::max(0.0f, cap.height() * hs - 2 * radius);
            if (segment <= 1e-5f)
                out.shape = std::make_unique<btSphereShape>(radius);
            else if (cap.direction() == Axis::X)
                out.shape = std::make_unique<btCapsuleShapeX>(radius, segment);
            else if (cap.direction() == Axis::Z)
                out.shape = std::make_unique<btCapsuleShapeZ>(radius, segment);
            else
                out.shape = std::make_unique<btCapsuleShape>(radius, segment);
            out.volume = 3.1415926f * radius * radius * (segment + 4.0f / 3.0f * radius);
            break;
        }
        case ColliderShape::Mesh: {
            auto& mesh = static_cast<MeshCollider&>(c);
            Vec3 lo(1e30f), hi(-1e30f);
            for (const Vec3& v : mesh.vertices()) {
                const Vec3 p = v * scale;
                out.meshVertices.insert(out.meshVertices.end(), {p.x, p.y, p.z});
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            // The volume of the bounding box stands in for that of the mesh; it serves as a weight
            // in RebuildBody. Without vertices lo and hi still hold their start values, whose
            // product would overflow.
            out.volume =
                mesh.vertices().empty() ? 0 : (hi.x - lo.x) * (hi.y - lo.y) * (hi.z - lo.z);
            if (forDynamicBody) {
                auto hull = std::make_unique<btConvexHullShape>(
                    out.meshVertices.data(), static_cast<int>(mesh.vertices().size()),
                    static_cast<int>(3 * sizeof(float)));
                out.shape = std::move(hull);
            } else {
                out.meshIndices = mesh.triangles();
                // The array object copies neither vertices nor indices, only points at them, so
                // both vectors must be complete before this and must live as long as the shape.
                out.meshArrays = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(out.meshIndices.size() / 3), out.meshIndices.data(),
                    static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh.vertices().size()),
                    out.meshVertices.data(), static_cast<int>(3 * sizeof(float)));
                out.shape = std::make_unique<btBvhTriangleMeshShape>(out.meshArrays.get(), true);
            }
            break;
        }
        }
    }
    // Leads from a child shape of a compound back to its collider's record.
    out.shape->setUserPointer(&r);
    // Moving the vectors keeps their buffers, so the pointers inside meshArrays stay valid. The
    // previous shape is freed here, and a Bullet object that goes on living must be given the new
    // one.
    r.shape = std::move(out);
    r.builtScale = scale;
    r.shapeDirty = false;
}

// The collider's world pose: the transform with its centre applied. Controllers
// stay upright whatever their object's rotation.
btTransform Impl::PoseOf(const ColliderRecord& r) const {
    const Transform& t = r.object->transform();
    // The centre below still goes through the full transform, so turning the object can shift a
    // controller's capsule but not tilt it.
    const Quat rot = r.isController ? math::Identity() : t.rotation();
    return btTransform(ToBt(rot), ToBt(t.TransformPoint(r.collider->center())));
}

// The shape is rebuilt when it is stale or was built as a hull for a dynamic body.
bool Impl::NeedsShape(const ColliderRecord& r, const Vec3& scale, bool forDynamicBody) const {
    if (r.shapeDirty || !r.shape.shape || scale != r.builtScale) return true;
    if (r.collider->shape() != ColliderShape::Mesh || r.isController) return false;
    // Only a mesh has two forms, and meshArrays is set for the triangle form alone. A triangle
    // mesh wanted for a dynamic body gives true == true and is rebuilt as a hull; a hull wanted
    // elsewhere gives false == false and is rebuilt as triangles.
    return forDynamicBody == (r.shape.meshArrays != nullptr);
}

// Expects the kind and the other proxy fields to be set already, as ResolveStructure does, because
// the kind picks the Bullet class and adding the object runs the filter.
void Impl::CreateStandalone(ColliderRecord& r) {
    RemoveStandalone(r);
    r.standalone.reset();
    const Vec3 scale = r.object->transform().lossyScale();
    if (NeedsShape(r, scale, false)) BuildShape(r, scale, false);
    if (r.proxy.kind == ProxyKind::Trigger) {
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
    // Bullet's step skips the boxes of sleeping objects, which is why PoseStandalone updates them
    // itself.
    r.standalone->setActivationState(ISLAND_SLEEPING);
    r.version = r.object->transform().worldVersion();
    r.parent = r.object->transform().parent();
    AddStandalone(r);
}

// Rebuilds a body from its colliders: compound shape, centre of mass, inertia and
// settings, keeping its velocity.
void Impl::RebuildBody(BodyRecord& b) {
    Rigidbody& rb = *b.rb;
    // The pending velocities count only for the first build; afterwards the live body has the
    // current ones, and they must be read before it is destroyed.
    Vec3 linear = rb.m_pendingVelocity, angular = rb.m_pendingAngularVelocity;
    if (b.body) {
        linear = ToVec(b.body->getLinearVelocity());
        angular = ToVec(b.body->getAngularVelocity());
    }
    // Taken down from the outside in: the world points at the body, and the body at the compound.
    RemoveBody(b);
    b.body.reset();
    b.compound.reset();

    const bool dynamic = !rb.isKinematic();
    b.children.clear();
    // The order found here becomes the compound's child order, and PoseBody relies on the same
    // index for both.
    for (auto& r : colliders)
        if (r->body == &b) b.children.push_back(r.get());

    const Transform& t = b.object->transform();
    const Vec3 objPos = t.position();
    const Quat objRot = t.rotation();
    const Quat invRot = glm::inverse(objRot);
    std::vector<btTransform> local(b.children.size());
    Vec3 weighted(0), plain(0);
    float totalVolume = 0;
    for (size_t i = 0; i < b.children.size(); ++i) {
        ColliderRecord& c = *b.children[i];
        const Transform& ct = c.object->transform();
        const Vec3 scale = ct.lossyScale();
        if (NeedsShape(c, scale, dynamic)) BuildShape(c, scale, dynamic);
        // Brings the collider's centre into the body object's rotated but unscaled frame. With no
        // rotation, a body at x = 10 and a centre at x = 12 give 2.
        const Vec3 pos = invRot * (ct.TransformPoint(c.collider->center()) - objPos);
        local[i] = btTransform(ToBt(invRot * ct.rotation()), ToBt(pos));
        weighted += pos * c.shape.volume;
        plain += pos;
        totalVolume += c.shape.volume;
        c.version = ct.worldVersion();
        c.parent = ct.parent();
    }
    b.centerOfMass = Vec3(0);
    // Volume 1 at x = 0 and volume 3 at x = 4 put the centre at 12 / 4 = 3. When the volumes add
    // up to almost nothing, as with a flat mesh, the plain average avoids dividing by zero.
    if (!b.children.empty())
        b.centerOfMass =
            totalVolume > 1e-9f ? weighted / totalVolume : plain / float(b.children.size());

    // Layer and mask fall back to their defaults here; AddBody fills them in.
    b.proxy = Proxy{};
    b.proxy.kind = ProxyKind::Body;
    b.proxy.owner = b.object;
    b.proxy.eligible = true;
    b.proxy.dynamic = dynamic;
    b.proxy.phantom = b.children.empty();
    b.proxy.body = &b;

    btCollisionShape* shape = nullptr;
    if (b.proxy.phantom) {
        // A Bullet body needs some shape even without colliders. The phantom flag keeps queries
        // from finding this one.
        b.phantomShape = std::make_unique<btSphereShape>(0.05f);
        shape = b.phantomShape.get();
    } else {
        b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
        for (size_t i = 0; i < b.children.size(); ++i) {
            btTransform childPose = local[i];
            // The origin of a Bullet body is its centre of mass, so children are placed relative
            // to it. With the centre at x = 3, children at 0 and 4 move to -3 and 1.
            childPose.setOrigin(childPose.getOrigin() - ToBt(b.centerOfMass));
            b.compound->addChildShape(childPose, b.children[i]->shape.shape.get());
        }
        shape = b.compound.get();
    }

    const float mass = dynamic ? rb.mass() : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) shape->calculateLocalInertia(mass, inertia);
    // There is no motion state, so poses go in and out through the body's world transform, in
    // PoseBody and WriteBack.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_friction = kFriction;
    info.m_restitution = 0;
    // Our drag is a rate per second; Bullet's damping is the fraction lost per second.
    info.m_linearDamping = std::clamp(1.0f - std::exp(-rb.drag()), 0.0f, 1.0f);
    info.m_angularDamping = std::clamp(1.0f - std::exp(-rb.angularDrag()), 0.0f, 1.0f);
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    info.m_startWorldTransform = btTransform(ToBt(objRot), ToBt(objPos + objRot * b.centerOfMass));
    b.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *b.body;
    body.setUserPointer(&b.proxy);
    if (!dynamic) {
        // The flag must be set before AddBody, since Bullet sorts bodies by it when they are
        // added. Staying active also keeps the body's box refreshed by every step.
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setActivationState(DISABLE_DEACTIVATION);
    }
    const RigidbodyConstraints c = rb.constraints();
    using RC = RigidbodyConstraints;
    body.setLinearFactor(btVector3(HasFlag(c, RC::FreezePositionX) ? 0 : 1,
                                   HasFlag(c, RC::FreezePositionY) ? 0 : 1,
                                   HasFlag(c, RC::FreezePositionZ) ? 0 : 1));
    body.setAngularFactor(btVector3(HasFlag(c, RC::FreezeRotationX) ? 0 : 1,
                                    HasFlag(c, RC::FreezeRotationY) ? 0 : 1,
                                    HasFlag(c, RC::FreezeRotationZ) ? 0 : 1));
    // Bullet gives a body the world's gravity when it is added and when that gravity changes,
    // unless this flag is set, so it has to come before AddBody.
    if (!rb.useGravity()) body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (dynamic && rb.collisionDetectionMode() == CollisionDetectionMode::Continuous) {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 size = hi - lo;
        // Half the shortest side, at least 0.01. A shortest side of 1 gives 0.5: motion beyond
        // 0.25 in a step is then swept, with a sphere of radius 0.4.
        const float smallest = std::max(0.01f, std::min({size.x(), size.y(), size.z()}) * 0.5f);
        body.setCcdMotionThreshold(smallest * 0.5f);
        body.setCcdSweptSphereRadius(smallest * 0.8f);
    }
    AddBody(b);
    if (!rb.useGravity()) body.setGravity(btVector3(0, 0, 0));
    if (dynamic) {
        // Bullet's setters do not apply the factors, so a frozen axis would keep its old speed
        // without the multiplication.
        body.setLinearVelocity(ToBt(linear) * body.getLinearFactor());
        body.setAngularVelocity(ToBt(angular) * body.getAngularFactor());
    }
    b.version = t.worldVersion();
    b.rebuild = false;
}

// Finds the nearest registered rigid body, starting at the object itself and going up through its
// parents. One without a record is passed over and the search goes on above it.
Rigidbody* Impl::RegisteredBodyOf(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().FindComponent<Rigidbody>(
                [](const Rigidbody& b) { return b.m_record != nullptr; }))
            return rb;
    return nullptr;
}

// Looks at this object alone, not at its parents.
bool Impl::HasController(const GameObject& object) {
    return object.FindComponent<CharacterController>(
               [](const CharacterController& cc) { return cc.m_record != nullptr; }) != nullptr;
}

// Decides for every collider whether it is a child of a body or an object of its
// own, and of which kind, then rebuilds the bodies that changed.
void Impl::ResolveStructure() {
    for (auto& up : colliders) {
        ColliderRecord& r = *up;
        Rigidbody* rb = RegisteredBodyOf(*r.object);
        const bool trigger = !r.isController && r.collider->isTrigger();
        // Only solid colliders join a body. A trigger below a rigid body keeps its own object, but
        // its proxy names the body's object as owner.
        BodyRecord* want = rb && !trigger && !r.isController ? rb->m_record : nullptr;
        const ProxyKind kind = r.isController ? ProxyKind::Controller
                               : trigger      ? ProxyKind::Trigger
                                              : ProxyKind::Static;
        const GameObject* owner = rb ? &rb->gameObject() : r.object;
        const bool eligible = rb || r.isController || HasController(*r.object);
        r.attached = rb;
        r.eligible = eligible;
        // Both sides change: the old body loses a child and the new one gains it, so both need a
        // new compound and centre of mass.
        if (want != r.body) {
            if (r.body) r.body->rebuild = true;
            if (want) want->rebuild = true;
            r.body = want;
        }
        if (want) {
            // The collider now acts through the compound; left in the world, its own object would
            // count a second time.
            RemoveStandalone(r);
            r.standalone.reset();
            continue;
        }
        const bool recreate = !r.standalone || r.proxy.kind != kind;
        // Owner and eligibility feed the broadphase filter, and cached pairs were judged by the
        // old values. The proxy is updated before the object is added again so that the filter
        // sees the new ones.
        const bool refilter = r.proxy.owner != owner || r.proxy.eligible != eligible;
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
    // Runs after all colliders are assigned, so each changed body is rebuilt once, from its final
    // set of children.
    for (auto& b : bodies)
        if (b->rebuild) RebuildBody(*b);
}

// Wakes the sleeping bodies in a box: a static collider that moves must not leave
// them resting on air or inside it.
void Impl::WakeBodiesIn(const btVector3& lo, const btVector3& hi) {
    struct Waker final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* p) override {
            // The upcast gives null for anything but a rigid body, which skips triggers,
            // controllers and static colliders.
            if (auto* body =
                    btRigidBody::upcast(static_cast<btCollisionObject*>(p->m_clientObject)))
                if (!body->isStaticOrKinematicObject() && !body->isActive()) body->activate(true);
            return true;
        }
    } waker;
    // Resting bodies may sit a little off the surface, so the box is widened to reach them.
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    broadphase.aabbTest(lo - margin, hi + margin, waker);
}

void Impl::PoseStandalone(ColliderRecord& r) {
    if (!r.standalone) return;
    const Transform& t = r.object->transform();
    // Checked before the version test, so a change of layer is applied even when the transform has
    // not moved.
    if (r.object->layer != r.proxy.layer) Readd(r);
    if (!r.shapeDirty && t.worldVersion() == r.version) return;
    if (t.parent() != r.parent) {
        r.parent = t.parent();
        reparented = true;
    }
    const bool wakes = r.proxy.kind == ProxyKind::Static && r.inWorld;
    // Bodies are woken around the old box here and around the new one below: the first may have
    // lost their support, the second may now be touched. The old box has to be read before the
    // object moves.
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
        if (r.inWorld) WorldOf(r).updateSingleAabb(r.standalone.get());
    }
    if (wakes) {
        btVector3 lo, hi;
        r.standalone->getCollisionShape()->getAabb(r.standalone->getWorldTransform(), lo, hi);
        WakeBodiesIn(lo, hi);
    }
    r.version = t.worldVersion();
}

void Impl::PoseBody(BodyRecord& b) {
    if (!b.body) return;
    const Transform& t = b.object->transform();
    // A new layer needs a new group and mask, which Bullet takes in when a body is added.
    if (b.object->layer != b.proxy.layer) {
        RemoveBody(b);
        AddBody(b);
    }
    bool childMoved = false;
    for (ColliderRecord* c : b.children) {
        const Transform& ct = c->object->transform();
        if (c->shapeDirty) b.rebuild = true;
        if (ct.worldVersion() == c->version) continue;
        if (ct.parent() != c->parent) {
            c->parent = ct.parent();
            reparented = true;
        }
        // Scale is baked into the shapes and the centre of mass, so moving the child would not be
        // enough.
        if (ct.lossyScale() != c->builtScale) b.rebuild = true;
        // Colliders on the body's own object keep their place in the compound; only those on other
        // objects can shift against it.
        if (c->object != b.object) childMoved = true;
        c->version = ct.worldVersion();
    }
    if (b.rebuild) {
        RebuildBody(b);
        return;
    }
    btRigidBody& body = *b.body;
    bool moved = false;
    // WriteBack stamps the version after storing a simulated pose, so only a change from elsewhere
    // gets in here.
    if (t.worldVersion() != b.version) {
        const Quat rot = t.rotation();
        const btTransform pose(ToBt(rot), ToBt(t.position() + rot * b.centerOfMass));
        body.setWorldTransform(pose);
        // Setting both poses makes this a jump for a dynamic body. A kinematic one keeps its old
        // interpolation pose, because Bullet derives its velocity from the difference between the
        // two.
        if (b.proxy.dynamic) {
            body.setInterpolationWorldTransform(pose);
            body.activate(true);
        }
        b.version = t.worldVersion();
        moved = true;
    }
    if (childMoved && b.compound) {
        const Vec3 objPos = t.position();
        const Quat invRot = glm::inverse(t.rotation());
        for (size_t i = 0; i < b.children.size(); ++i) {
            const ColliderRecord& c = *b.children[i];
            if (c.object == b.object) continue;
            const Transform& ct = c.object->transform();
            // Same frame as in RebuildBody, with the centre of mass kept from the last rebuild.
            const Vec3 pos =
                invRot * (ct.TransformPoint(c.collider->center()) - objPos) - b.centerOfMass;
            // The last argument puts off the update of the compound's bounds, which is then done
            // once after the loop.
            b.compound->updateChildTransform(
                static_cast<int>(i), btTransform(ToBt(invRot * ct.rotation()), ToBt(pos)), false);
        }
        b.compound->recalculateLocalAabb();
        moved = true;
    }
    // A sleeping body's box is not refreshed by the step, so it is updated here.
    if (moved && b.inWorld) world.updateSingleAabb(&body);
}

void Impl::WriteBack() {
    for (auto& up : bodies) {
        BodyRecord& b = *up;
        // Sleeping bodies have not moved, and kinematic ones follow their transform instead of
        // driving it.
        if (!b.inWorld || !b.proxy.dynamic || !b.body->isActive()) continue;
        const btTransform& w = b.body->getWorldTransform();
        const Quat rot = glm::normalize(ToQuat(w.getRotation()));
        Transform& t = b.object->transform();
        // Undoes the centre of mass offset: with no rotation, a body at x = 5 whose centre lies at
        // 1 puts the object at 4.
        t.SetPositionAndRotation(ToVec(w.getOrigin()) - rot * b.centerOfMass, rot);
        // Without this stamp PoseBody would take the simulated pose for an outside move and push
        // it back, waking the body each time.
        b.version = t.worldVersion();
    }
}

} // namespace engine::physics_detail
