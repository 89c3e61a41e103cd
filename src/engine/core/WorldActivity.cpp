/*
 * Decides when behaviours wake, start, run and stop as objects and components are switched on and
 * off. Activation walks down the tree, calling Awake once and OnEnable for each enabled behaviour,
 * then queues it for Start; FlushStarts calls Start and only then enters it in the phase lists
 * that RunPhase walks. Any callback may change the tree or the lists, so flags are set before each
 * call and checked again after it.
 */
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

// --- activity -------------------------------------------------------------------------

void World::SetActive(GameObject& go, bool value) {
    if (go.m_activeSelf == value) return;
    go.m_activeSelf = value;
    // A staged object only records the flag; it takes effect when the object goes live.
    if (!go.m_live) return;
    const Transform* p = go.m_transform->m_parent;
    RefreshActivity(go, p ? p->gameObject().m_activeInHierarchy : true);
}

void World::RefreshActivity(GameObject& go, bool parentActive) {
    // An object marked for destruction cannot become active again.
    const bool now = parentActive && go.m_activeSelf && go.m_live && !go.m_destroyRequested;
    if (now == go.m_activeInHierarchy) return;
    if (now)
        Activate(go);
    else
        Deactivate(go);
}

// Returns false once the object is no longer active, which tells Activate to leave the children
// alone.
bool World::WakeComponents(GameObject& go) {
    // Index loop: callbacks may add components to this object. Runs again harmlessly on an
    // object already awake.
    for (size_t i = 0; i < go.m_components.size(); ++i) {
        if (!go.m_activeInHierarchy) return false; // deactivated by one of its own callbacks
        Component* c = go.m_components[i].get();
        if (!c->m_type->isBehaviour || c->m_destroyRequested) continue;
        auto* b = static_cast<Behaviour*>(c);
        if (!b->m_awoken) {
            // Set before the call, so a nested pass over this object does not call Awake twice.
            b->m_awoken = true;
            b->Awake();
            if (!go.m_activeInHierarchy) return false;
        }
        // Awake may already have enabled the behaviour through SetEnabled, hence the test of
        // m_live.
        if (b->m_enabled && !b->m_live) EnableBehaviour(*b);
    }
    return go.m_activeInHierarchy;
}

void World::Activate(GameObject& go) {
    go.m_activeInHierarchy = true;
    if (!WakeComponents(go)) return;
    // A copy, because callbacks may move children; one that has left this parent by its turn is
    // skipped.
    const std::vector<Transform*> children = go.m_transform->m_children;
    for (Transform* child : children) {
        if (!go.m_activeInHierarchy) return;
        if (child->m_parent == go.m_transform) RefreshActivity(child->gameObject(), true);
    }
}

void World::Deactivate(GameObject& go) {
    go.m_activeInHierarchy = false;
    for (size_t i = 0; i < go.m_components.size(); ++i) {
        Component* c = go.m_components[i].get();
        if (!c->m_type->isBehaviour) continue;
        auto* b = static_cast<Behaviour*>(c);
        if (b->m_live) DisableBehaviour(*b);
        // Deactivation ends the object's routines; disabling one behaviour does not.
        m_routines->StopOwnedBy(b);
    }
    const std::vector<Transform*> children = go.m_transform->m_children;
    for (Transform* child : children)
        if (child->gameObject().m_activeInHierarchy) Deactivate(child->gameObject());
}

void World::SetEnabled(Behaviour& b, bool value) {
    if (b.m_enabled == value) return;
    b.m_enabled = value;
    GameObject& go = b.gameObject();
    if (!go.m_live) return;
    // Before Awake only the flag is kept, and WakeComponents enables the behaviour later.
    if (value && go.m_activeInHierarchy && b.m_awoken && !b.m_live)
        EnableBehaviour(b);
    else if (!value && b.m_live)
        DisableBehaviour(b);
}

void World::EnableBehaviour(Behaviour& b) {
    b.m_live = true;
    b.OnEnable();
    if (!b.m_live) return; // disabled itself
    if (b.m_started) {
        JoinLists(b);
    } else if (!b.m_startPending) {
        // Disabling and enabling again before the flush must not queue a second Start.
        b.m_startPending = true;
        m_pendingStarts.emplace_back(&b);
    }
}

void World::DisableBehaviour(Behaviour& b) {
    // Cleared before OnDisable, so disabling it again from inside that callback does nothing.
    b.m_live = false;
    LeaveLists(b);
    b.OnDisable();
}

void World::OnComponentAdded(Component& c) {
    GameObject& go = c.gameObject();
    // On an inactive object Awake waits until the object is activated.
    if (!go.m_live || !go.m_activeInHierarchy || !c.m_type->isBehaviour) return;
    auto& b = static_cast<Behaviour&>(c);
    b.m_awoken = true;
    b.Awake();
    if (b.m_enabled && !b.m_live && go.m_activeInHierarchy && !c.m_destroyRequested)
        EnableBehaviour(b);
}

// --- phase lists ----------------------------------------------------------------------

void World::JoinLists(Behaviour& b) {
    const uint32_t phases = b.type().phases;
    const uint32_t bits[3] = {kPhaseUpdate, kPhaseLateUpdate, kPhaseFixedUpdate};
    for (int k = 0; k < 3; ++k) {
        // An index of ~0u means not in that list, so joining twice is harmless.
        if (!(phases & bits[k]) || b.m_listIndex[k] != ~0u) continue;
        b.m_listIndex[k] = static_cast<uint32_t>(m_lists[k].items.size());
        m_lists[k].items.push_back(&b);
    }
}

void World::LeaveLists(Behaviour& b) {
    for (int k = 0; k < 3; ++k) {
        if (b.m_listIndex[k] == ~0u) continue;
        PhaseList& list = m_lists[k];
        // Leaves a hole instead of erasing, so other behaviours' indexes and a running pass stay
        // valid.
        list.items[b.m_listIndex[k]] = nullptr;
        b.m_listIndex[k] = ~0u;
        ++list.holes;
        // Compacts only when holes are many and more than half the list: 65 holes in 129 entries
        // qualify, 65 in 130 do not.
        if (list.iterating == 0 && list.holes > 64 && list.holes * 2 > list.items.size())
            Compact(list, k);
    }
}

void World::Compact(PhaseList& list, int index) {
    size_t out = 0;
    for (Behaviour* b : list.items) {
        if (!b) continue;
        b->m_listIndex[index] = static_cast<uint32_t>(out);
        list.items[out++] = b;
    }
    list.items.resize(out);
    list.holes = 0;
}

void World::RunPhase(int index, void (Behaviour::*callback)()) {
    PhaseList& list = m_lists[index];
    // A count rather than a flag, as passes may nest; the list is compacted only when the
    // outermost ends.
    ++list.iterating;
    // Behaviours that join during the pass wait for the next one.
    const size_t n = list.items.size();
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = list.items[i]) (b->*callback)();
    --list.iterating;
    if (list.iterating == 0 && list.holes > 0) Compact(list, index);
}

void World::FlushStarts() {
    if (m_pendingStarts.empty()) return;
    std::vector<Ref<Behaviour>> pending;
    // Behaviours enabled by a Start called here go into the emptied queue and wait for the next
    // flush.
    pending.swap(m_pendingStarts);
    for (const Ref<Behaviour>& ref : pending) {
        Behaviour* b = ref.Get();
        if (!b) continue;
        b->m_startPending = false;
        if (!b->m_live || b->m_started)
            continue; // disabled before its Start: waits for the next enable
        // Set before Start, so a behaviour that disables and enables itself inside it joins the
        // lists directly and is not queued again.
        b->m_started = true;
        b->Start();
        if (b->m_live) JoinLists(*b);
    }
}

} // namespace engine
