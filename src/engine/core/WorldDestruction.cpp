#include "engine/core/World.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/WorldInternal.h"

namespace engine {

using namespace world_detail;

// --- destruction ----------------------------------------------------------------------

void World::Destroy(GameObject* object) {
    if (!object || object->m_destroyQueued) return;
    if (!object->m_live) {
        DiscardStaged(object);
        return;
    }
    m_destroyQueue.emplace_back(object);
    object->m_destroyQueued = true;
    object->m_destroyRequested = true;
}

void World::Destroy(Component* component) {
    if (!component || component->m_destroyRequested) return;
    if (component->m_type == &TypeOf<Transform>()) {
        Log::Errorf("a Transform cannot be destroyed ('", component->name(),
                    "'); destroy its object");
        return;
    }
    component->m_destroyRequested = true;
    m_componentDestroyQueue.emplace_back(component);
}

void World::NotifyDestroy(Behaviour& b) {
    if (b.m_destroyNotified) return;
    b.m_destroyNotified = true;
    m_routines->StopOwnedBy(&b);
    if (b.m_awoken) b.OnDestroy();
}

void World::RemoveDestroyed() {
    if (m_destroyQueue.empty() && m_componentDestroyQueue.empty()) return;
    // First every callback of everything that goes, then the freeing, so OnDisable and
    // OnDestroy may still look at other objects that are leaving in the same frame.
    std::vector<Ref<GameObject>> leaving;
    std::vector<Ref<Component>> leavingComponents;
    while (!m_destroyQueue.empty() || !m_componentDestroyQueue.empty()) {
        std::vector<Ref<Component>> comps;
        comps.swap(m_componentDestroyQueue);
        for (const Ref<Component>& ref : comps) {
            Component* c = ref.Get();
            if (!c) continue;
            if (c->m_type->isBehaviour) {
                auto* b = static_cast<Behaviour*>(c);
                if (b->m_live) DisableBehaviour(*b);
                NotifyDestroy(*b);
            }
            leavingComponents.push_back(ref);
        }
        std::vector<Ref<GameObject>> objects;
        objects.swap(m_destroyQueue);
        for (const Ref<GameObject>& ref : objects) {
            GameObject* go = ref.Get();
            if (!go || go->m_destroyNotified) continue;
            // Children go with their parent; the whole tree leaves the hierarchy as one. A
            // child its parent's OnDisable or OnDestroy moves out first is kept (Reparent).
            ForEachInTree(*go, [](GameObject& g) { g.m_destroyRequested = true; });
            if (go->m_activeInHierarchy) Deactivate(*go);
            ForEachInTreeMoving(*go, [&](GameObject& g) {
                if (!g.m_destroyRequested || g.m_destroyNotified) return;
                g.m_destroyNotified = true;
                for (size_t i = 0; i < g.m_components.size(); ++i)
                    if (g.m_components[i]->m_type->isBehaviour)
                        NotifyDestroy(static_cast<Behaviour&>(*g.m_components[i]));
            });
            leaving.push_back(ref);
        }
    }
    // Delayed calls of what leaves end here (IsInvoking reads false from now on); one pass
    // for the whole removal.
    for (PendingInvoke& inv : m_invokes)
        if (Behaviour* b = inv.target.Get(); !b || b->m_destroyNotified) inv.cancelled = true;

    for (const Ref<Component>& ref : leavingComponents)
        if (Component* c = ref.Get()) FreeComponent(c->gameObject(), *c);
    // A tree is freed from its top: an object whose parent leaves too goes with it. The tops
    // leave the root list and their parents' child lists in one pass each, so tearing down
    // many objects costs time in proportion to their number.
    std::vector<GameObject*> tops;
    for (const Ref<GameObject>& ref : leaving) {
        GameObject* go = ref.Get();
        if (!go || go->m_unlinking) continue;
        const Transform* parent = go->m_transform->m_parent;
        if (parent && parent->gameObject().m_destroyRequested) continue;
        go->m_unlinking = true;
        tops.push_back(go);
    }
    Unlink(tops);
    for (GameObject* go : tops)
        Free(*go);
}

void World::Unlink(const std::vector<GameObject*>& objects) {
    auto unlinking = [](const auto* x) {
        if constexpr (std::is_same_v<std::decay_t<decltype(*x)>, GameObject>)
            return x->m_unlinking;
        else
            return x->gameObject().m_unlinking;
    };
    bool anyRoot = false;
    std::vector<Transform*> parents;
    for (GameObject* go : objects) {
        Transform* parent = go->m_transform->m_parent;
        if (!parent) {
            anyRoot = true;
        } else if (!parent->gameObject().m_unlinking) {
            // Each parent once: the flag marks it as listed until its children are swept.
            parents.push_back(parent);
            parent->gameObject().m_unlinking = true;
        }
    }
    for (Transform* parent : parents)
        parent->gameObject().m_unlinking = false;
    if (anyRoot)
        m_roots.erase(std::remove_if(m_roots.begin(), m_roots.end(), unlinking), m_roots.end());
    for (Transform* parent : parents) {
        auto& kids = parent->m_children;
        kids.erase(std::remove_if(kids.begin(), kids.end(), unlinking), kids.end());
    }
    for (GameObject* go : objects)
        go->m_transform->m_parent = nullptr;
}

void World::FreeComponent(GameObject& go, Component& c) {
    if (c.m_type->isBehaviour) {
        auto& b = static_cast<Behaviour&>(c);
        LeaveLists(b);
        // Routines it started in its own OnDisable or OnDestroy end with it.
        m_routines->StopOwnedBy(&b);
    }
    auto& list = go.m_components;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &c) {
            list.erase(it);
            return;
        }
}

void World::FreeNow(GameObject& go) {
    go.m_unlinking = true;
    Unlink({&go});
    Free(go);
}

void World::Free(GameObject& go) {
    const std::vector<Transform*> children = go.m_transform->m_children;
    for (Transform* c : children)
        Free(c->gameObject());
    for (auto& c : go.m_components) {
        if (!c->m_type->isBehaviour) continue;
        auto* b = static_cast<Behaviour*>(c.get());
        LeaveLists(*b);
        m_routines->StopOwnedBy(b);
    }
    go.m_transform->m_children.clear();
    const size_t slot = go.m_slot;
    if (slot != m_objects.size() - 1) {
        std::swap(m_objects[slot], m_objects.back());
        m_objects[slot]->m_slot = slot;
    }
    m_objects.pop_back(); // frees the object and its components
}

} // namespace engine
