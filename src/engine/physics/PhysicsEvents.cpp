#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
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

// Every behaviour of the collider's object and of its rigid body's object.
template <class F> void Notify(Collider& c, F&& call) {
    GameObject* objects[2] = {&c.gameObject(), nullptr};
    if (Rigidbody* rb = c.attachedRigidbody(); rb && &rb->gameObject() != objects[0])
        objects[1] = &rb->gameObject();
    for (GameObject* go : objects) {
        if (!go || !go->activeInHierarchy()) continue;
        std::vector<Ref<Behaviour>> targets;
        for (Behaviour* b : go->GetComponents<Behaviour>())
            targets.emplace_back(b);
        for (const Ref<Behaviour>& ref : targets) {
            if (!go->activeInHierarchy()) break;
            if (Behaviour* b = ref.Get()) call(*b);
        }
    }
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

void Impl::FindTriggerPairs(std::unordered_map<PairKey, Pair, PairKeyHash>& current) {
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
}

void Impl::CollectEvents() {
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
    for (auto* list : {&enters, &stays, &exits, &collisions}) {
        std::sort(list->begin(), list->end(), order);
        events.insert(events.end(), std::make_move_iterator(list->begin()),
                      std::make_move_iterator(list->end()));
    }
}

} // namespace engine::physics_detail
