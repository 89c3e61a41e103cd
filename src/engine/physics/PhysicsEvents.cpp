#include <algorithm>
#include <deque>

#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PrimitiveOverlap.h"
#include "engine/physics/Rigidbody.h"

namespace engine::physics_detail {
namespace {

// The velocity a body came into this step's contacts with: dynamic bodies' from before
// the solver ran, kinematic ones' from their motion during the step.
Vec3 BodyVelocity(const ColliderRecord* r) {
    if (!r || !r->body || !r->body->body) return Vec3(0);
    if (r->body->proxy.dynamic) return r->body->velocityBeforeStep;
    return ToVec(r->body->body->getLinearVelocity());
}

} // namespace

struct TouchCollector final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self = nullptr;
    std::vector<ColliderRecord*> touched;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0) return 0;
        ColliderRecord* r = RecordOf(w0->getCollisionObject() == self ? w1 : w0);
        if (r && std::find(touched.begin(), touched.end(), r) == touched.end())
            touched.push_back(r);
        return 0;
    }
};

namespace {

// A sphere, capsule or box shape at `pose` as an overlap volume; false for other shapes.
bool VolumeOf(const btCollisionShape* shape, const btTransform& pose, OverlapVolume& out) {
    switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
        out.kind = OverlapVolume::Kind::Sphere;
        out.radius = static_cast<const btSphereShape*>(shape)->getRadius();
        break;
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto* c = static_cast<const btCapsuleShape*>(shape);
        out.kind = OverlapVolume::Kind::Capsule;
        out.radius = c->getRadius();
        out.halfSegment = c->getHalfHeight();
        out.axis = c->getUpAxis();
        break;
    }
    case BOX_SHAPE_PROXYTYPE: {
        const auto* b = static_cast<const btBoxShape*>(shape);
        out.kind = OverlapVolume::Kind::Box;
        out.half = ToVec(b->getHalfExtentsWithoutMargin());
        out.radius = b->getMargin();
        break;
    }
    default:
        return false;
    }
    out.centre = ToVec(pose.getOrigin());
    const btMatrix3x3& m = pose.getBasis();
    for (int i = 0; i < 3; ++i)
        out.axes[i] = Vec3(m[0][i], m[1][i], m[2][i]);
    return true;
}

// The colliders of `other` that the trigger's volume touches, appended to `touched` (once
// each), by plain geometry. False, with `touched` as it was, when some pair of shapes is
// not answered that way (a mesh, two boxes): then the library's contact test decides.
bool TouchedByVolume(const OverlapVolume& trigger, const btCollisionObject* other,
                     std::vector<ColliderRecord*>& touched) {
    const btCollisionShape* shape = other->getCollisionShape();
    const btTransform& pose = other->getWorldTransform();
    const size_t before = touched.size();
    auto test = [&](const btCollisionShape* s, const btTransform& at, ColliderRecord* record) {
        OverlapVolume v;
        bool hit = false;
        if (!VolumeOf(s, at, v) || !VolumesOverlap(trigger, v, hit)) return false;
        if (hit && record && std::find(touched.begin(), touched.end(), record) == touched.end())
            touched.push_back(record);
        return true;
    };
    bool answered = true;
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; answered && i < compound->getNumChildShapes(); ++i) {
            const btCollisionShape* child = compound->getChildShape(i);
            answered = test(child, pose * compound->getChildTransform(i),
                            static_cast<ColliderRecord*>(child->getUserPointer()));
        }
    } else {
        auto* record = static_cast<ColliderRecord*>(shape->getUserPointer());
        answered = test(shape, pose, record ? record : FirstChild(ProxyOf(other)));
    }
    if (!answered) touched.resize(before);
    return answered;
}

// Every behaviour of the collider's object and of its rigid body's object. The behaviours
// are taken before the first call (a callback may add or destroy components) into a
// buffer kept between events; a callback that delivers events itself (a nested step)
// takes the next buffer, so none is refilled while it is read.
template <class F> void Notify(Collider& c, F&& call) {
    static std::deque<std::vector<Ref<Behaviour>>> buffers;
    static size_t depth = 0;
    if (buffers.size() <= depth) buffers.emplace_back();
    std::vector<Ref<Behaviour>>& targets = buffers[depth];
    ++depth;
    GameObject* objects[2] = {&c.gameObject(), nullptr};
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != objects[0])
        objects[1] = &rb->gameObject();
    for (GameObject* go : objects) {
        if (!go || !go->activeInHierarchy()) continue;
        targets.clear();
        go->AppendComponents<Behaviour>(targets);
        for (const Ref<Behaviour>& ref : targets) {
            if (!go->activeInHierarchy()) break;
            if (Behaviour* b = ref.Get()) call(*b);
        }
    }
    targets.clear();
    --depth;
}

} // namespace

ColliderRecord* FirstChild(const Proxy* px) {
    if (!px) return nullptr;
    if (px->collider) return px->collider;
    if (px->body && !px->body->children.empty()) return px->body->children.front();
    return nullptr;
}

ColliderRecord* ChildAt(const Proxy* px, int index) {
    if (px && px->body && index >= 0 && static_cast<size_t>(index) < px->body->children.size())
        return px->body->children[index];
    return FirstChild(px);
}

// The collider behind a narrowphase wrapper: its shape (or a parent's, for the triangles
// of a mesh) carries the record; a compound's own wrapper falls back to its first child.
ColliderRecord* RecordOf(const btCollisionObjectWrapper* w) {
    for (const btCollisionObjectWrapper* p = w; p; p = p->m_parent)
        if (p->getCollisionShape())
            if (auto* r = static_cast<ColliderRecord*>(p->getCollisionShape()->getUserPointer()))
                return r;
    return FirstChild(ProxyOf(w->getCollisionObject()));
}

void Impl::AddTouches(ColliderRecord& self, btCollisionObject* other,
                      std::unordered_map<PairKey, Pair, PairKeyHash>& current) {
    TouchCollector& touch = *touchCollector;
    btCollisionObject* ghost = self.standalone.get();
    // Spheres, capsules and boxes are tested by plain geometry; the library's contact test
    // (which allocates, and runs a general convex query) is left for the rest.
    OverlapVolume volume;
    const bool primitive = VolumeOf(ghost->getCollisionShape(), ghost->getWorldTransform(), volume);
    touch.self = ghost;
    touch.touched.clear();
    if (!primitive || !TouchedByVolume(volume, other, touch.touched))
        world.contactPairTest(ghost, other, touch);
    for (ColliderRecord* o : touch.touched) {
        if (!(self.eligible || o->eligible)) continue;
        const PairKey key = MakeKey(*self.collider, *o->collider);
        if (current.count(key)) continue;
        // Side a is the collider made first (the key's order), not whichever trigger found
        // the pair: callbacks go to a, then b.
        const bool selfFirst = HandleKey(*self.collider) == key.a;
        Pair& p = current[key];
        p.a = selfFirst ? self.collider : o->collider;
        p.b = selfFirst ? o->collider : self.collider;
    }
}

void Impl::FindCandidates(btBroadphaseProxy* self, btDbvtBroadphase& tree) {
    struct Collect final : btDbvt::ICollide {
        const PairFilter* filter;
        btBroadphaseProxy* self;
        std::vector<btCollisionObject*>* out;
        void Process(const btDbvtNode* leaf) override {
            auto* p = static_cast<btBroadphaseProxy*>(leaf->data);
            if (p != self && filter->needBroadphaseCollision(self, p))
                out->push_back(static_cast<btCollisionObject*>(p->m_clientObject));
        }
    } collect;
    collect.filter = &filter;
    collect.self = self;
    collect.out = &candidates;
    candidates.clear();
    // Its box as the broadphase keeps it, with the margin of a moving box.
    const btVector3 margin(gDbvtMargin, gDbvtMargin, gDbvtMargin);
    const auto box = btDbvtVolume::FromMM(self->m_aabbMin - margin, self->m_aabbMax + margin);
    for (btDbvt& set : tree.m_sets)
        if (set.m_root) set.collideTVNoStackAlloc(set.m_root, box, nodeStack, collect);
}

void Impl::FindTriggerPairs(std::unordered_map<PairKey, Pair, PairKeyHash>& current) {
    TouchCollector touch;
    touchCollector = &touch;
    uint32_t apartLayers = 0, partnerLayers = 0;
    for (auto& up : colliders) {
        ColliderRecord& r = *up;
        if (r.proxy.kind != ProxyKind::Trigger || !r.inWorld) continue;
        if (r.apart) {
            apartLayers |= 1u << r.proxy.layer;
            partnerLayers |= r.proxy.mask;
            continue;
        }
        auto* ghost = static_cast<btGhostObject*>(r.standalone.get());
        for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
            btCollisionObject* other = ghost->getOverlappingObject(i);
            const Proxy* op = ProxyOf(other);
            if (!op || op->phantom) continue;
            // A pair of triggers is in both ghosts' lists; it is tested from one of them.
            if (op->kind == ProxyKind::Trigger && op->collider < &r) continue;
            AddTouches(r, other, current);
        }
    }
    if (!apartLayers) return;

    // The triggers apart are in no ghost's list. Each object of the shared world of a layer
    // they meet asks the tree apart which of them its box overlaps; the crowd's own bodies
    // (of a layer its triggers ignore) ask nothing, so the cost follows the pairs.
    const auto meet = [&](btCollisionObject* object) {
        FindCandidates(object->getBroadphaseHandle(), apartBroadphase);
        const Proxy* op = ProxyOf(object);
        for (btCollisionObject* t : candidates) {
            ColliderRecord& r = *ProxyOf(t)->collider;
            // A pair of triggers is tested from the one made first in the list, as when
            // both were in the shared world.
            if (op->kind == ProxyKind::Trigger && op->collider < &r)
                AddTouches(*op->collider, t, current);
            else
                AddTouches(r, object, current);
        }
    };
    for (auto& up : colliders)
        if (!up->apart && up->inWorld && (partnerLayers >> up->proxy.layer) & 1u)
            meet(up->standalone.get());
    for (auto& b : bodies)
        if (b->inWorld && !b->proxy.phantom && (partnerLayers >> b->proxy.layer) & 1u)
            meet(b->body.get());
    // Triggers apart of layers that meet each other find each other in the tree apart.
    for (auto& up : colliders) {
        ColliderRecord& r = *up;
        if (!r.apart || !r.inWorld || !(r.proxy.mask & apartLayers & ~(1u << r.proxy.layer)))
            continue;
        FindCandidates(r.standalone->getBroadphaseHandle(), apartBroadphase);
        for (btCollisionObject* t : candidates)
            if (ProxyOf(t)->collider > &r) AddTouches(r, t, current);
    }
}

void Impl::FindContacts(std::unordered_map<PairKey, Pair, PairKeyHash>& current) {
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const Proxy* pa = ProxyOf(m->getBody0());
        const Proxy* pb = ProxyOf(m->getBody1());
        if (!pa || !pb || !(pa->dynamic || pb->dynamic)) continue;
        if (pa->kind == ProxyKind::Controller || pb->kind == ProxyKind::Controller) continue;
        for (int j = 0; j < count; ++j) {
            const btManifoldPoint& cp = m->getContactPoint(j);
            if (cp.getDistance() > kTouchDistance) continue;
            ColliderRecord* ca = ChildAt(pa, cp.m_index0);
            ColliderRecord* cb = ChildAt(pb, cp.m_index1);
            if (!ca || !cb) continue;
            const PairKey key = MakeKey(*ca->collider, *cb->collider);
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
            const Vec3 normal = ToVec(cp.m_normalWorldOnB) * sign;
            const Vec3 point =
                (ToVec(cp.getPositionWorldOnA()) + ToVec(cp.getPositionWorldOnB())) * 0.5f;
            p.data.contacts.push_back({point, normal, cp.getDistance()});
            p.data.impulse += normal * cp.getAppliedImpulse();
        }
    }
}

Collision Impl::MakeCollision(Collider& other, const ContactData& d, bool sideA) {
    Collision col;
    col.collider = &other;
    col.rigidbody = other.attachedRigidbody();
    col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &other.gameObject();
    col.transform = &col.gameObject->transform();
    col.relativeVelocity = sideA ? d.velocityA - d.velocityB : d.velocityB - d.velocityA;
    col.impulse = sideA ? d.impulse : -d.impulse;
    col.contacts = d.contacts;
    if (!sideA)
        for (ContactPoint& p : col.contacts)
            p.normal = -p.normal;
    return col;
}

bool Impl::Live(const Collider& c) {
    return c.m_record && c.isActiveAndEnabled();
}

void Impl::Deliver() {
    // Taken whole: a callback's own step collects into `events` meanwhile.
    std::vector<Event> batch;
    batch.swap(events);
    for (Event& e : batch) {
        Collider* a = e.a.Get();
        Collider* b = e.b.Get();
        if (!a || !b) continue;
        switch (e.kind) {
        case EventKind::TriggerEnter:
        case EventKind::TriggerStay:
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
            Notify(*a, [&](Behaviour& x) { x.OnTriggerExit(*b); });
            Notify(*b, [&](Behaviour& x) { x.OnTriggerExit(*a); });
            break;
        case EventKind::CollisionEnter: {
            if (!Live(*a) || !Live(*b)) continue;
            Collision toA = MakeCollision(*b, e.data, true);
            Notify(*a, [&](Behaviour& x) { x.OnCollisionEnter(toA); });
            if (!e.b.Get() || !e.a.Get()) continue;
            Collision toB = MakeCollision(*a, e.data, false);
            Notify(*b, [&](Behaviour& x) { x.OnCollisionEnter(toB); });
            break;
        }
        }
    }
    // The list's storage back to `events` when nothing was collected into it meanwhile,
    // so a step allocates no new one.
    batch.clear();
    if (events.empty()) events.swap(batch);
}

void Impl::CollectEvents() {
    std::unordered_map<PairKey, Pair, PairKeyHash>& triggers = stepTriggers;
    triggers.clear();
    FindTriggerPairs(triggers);
    for (auto* list : {&enters, &stays, &exits, &collisions})
        list->clear();
    for (auto& [key, p] : triggers) {
        const bool known = triggerPairs.count(key) != 0;
        (known ? stays : enters)
            .push_back(
                {known ? EventKind::TriggerStay : EventKind::TriggerEnter, key, p.a, p.b, {}});
    }
    for (auto& [key, p] : triggerPairs)
        if (!triggers.count(key)) exits.push_back({EventKind::TriggerExit, key, p.a, p.b, {}});
    triggerPairs.swap(triggers);

    std::unordered_map<PairKey, Pair, PairKeyHash>& contacts = stepContacts;
    contacts.clear();
    FindContacts(contacts);
    for (auto& [key, p] : contacts)
        if (!contactPairs.count(key))
            collisions.push_back({EventKind::CollisionEnter, key, p.a, p.b, p.data});
    contactPairs.swap(contacts);

    // Hash order is not stable between runs; events go out in the order of their
    // colliders' handles so a run replays the same way.
    auto order = [](const Event& x, const Event& y) {
        return x.key.a != y.key.a ? x.key.a < y.key.a : x.key.b < y.key.b;
    };
    for (auto* list : {&enters, &stays, &exits, &collisions}) {
        std::sort(list->begin(), list->end(), order);
        events.insert(events.end(), std::make_move_iterator(list->begin()),
                      std::make_move_iterator(list->end()));
    }
}

} // namespace engine::physics_detail
