/*
 * Runs the game's objects: creates them, wakes and disables their behaviours, steps the frame, and
 * removes objects and scenes. Scene loads and Instantiate both build staged objects that Commit
 * then makes live. Destroy only queues a live object; RemoveDestroyed later runs the callbacks and
 * then frees. Frame fixes the order in which behaviours, routines, systems, delayed calls and
 * loads run. Callbacks may create, move or destroy objects while these loops run, which is why
 * lists are swapped out, copied, walked by index or held as Refs.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {
namespace {

// The world that World::Current reaches. Frame, scene loads and Instantiate set it to their own
// world and put the earlier one back when they finish.
World* g_current = nullptr;

// Places in m_lists and in Behaviour::m_listIndex; the bits array in JoinLists must keep the same
// order.
enum ListIndex { kListUpdate = 0, kListLate = 1, kListFixed = 2 };

std::map<std::string, SceneSettingsCheck>& SettingsChecks() {
    static std::map<std::string, SceneSettingsCheck> checks;
    return checks;
}

// Live references for automation and run-time code: a path from a root, else the name
// of an active object.
class LiveRefContext final : public RefContext {
public:
    Json WriteObject(const GameObject* target) override {
        return target ? Json(target->path()) : Json(nullptr);
    }
    Result<GameObject*> ReadObject(const Json& value) override {
        if (value.is_null()) return static_cast<GameObject*>(nullptr);
        if (!value.is_string()) return Result<GameObject*>::Error("expected an object path");
        GameObject* go = World::Current().Find(value.get<std::string>());
        if (!go)
            return Result<GameObject*>::Error(Str("no object '", value.get<std::string>(), "'"));
        return go;
    }
};

// Instantiate's references: handles, with those inside the template mapped to the copy.
class CloneRefContext final : public RefContext {
public:
    explicit CloneRefContext(const std::vector<std::pair<const GameObject*, GameObject*>>& map)
        : m_map(map) {}
    Json WriteObject(const GameObject* target) override {
        if (!target) return nullptr;
        return Json::array({target->handleIndex(), target->handleGeneration()});
    }
    // A reference into the template comes back as its copy, and one to an outside object stays:
    // cloning a door that points to its own hinge and to the player gives the new hinge and the
    // same player.
    Result<GameObject*> ReadObject(const Json& value) override {
        if (value.is_null()) return static_cast<GameObject*>(nullptr);
        auto* target = static_cast<GameObject*>(
            ObjectTable::Lookup(value[0].get<uint32_t>(), value[1].get<uint32_t>()));
        for (const auto& [src, dst] : m_map)
            if (src == target) return dst;
        return target;
    }

private:
    // Borrowed from InstantiateImpl, so the context must not outlive the map, and the map must be
    // complete before fields are read.
    const std::vector<std::pair<const GameObject*, GameObject*>>& m_map;
};

// Visits parents before children. The visit must not add or remove children, since that would
// break the range loop.
template <class F> void ForEachInTree(GameObject& go, F&& f) {
    f(go);
    for (Transform* c : go.transform().children())
        ForEachInTree(c->gameObject(), f);
}

// As ForEachInTree for visits that run callbacks, which may move children: a child taken
// out during the visit is not visited; one put in during it is.
template <class F> void ForEachInTreeMoving(GameObject& go, F&& f) {
    f(go);
    const Transform& t = go.transform();
    for (size_t i = 0; i < t.children().size(); ++i) {
        Transform* c = t.children()[i];
        ForEachInTreeMoving(c->gameObject(), f);
        // The child left during its own visit: the next one now sits at i.
        if (i < t.children().size() && t.children()[i] != c) --i;
    }
}

} // namespace

RefContext& LiveRefs() {
    static LiveRefContext context;
    return context;
}

void RegisterSceneSettings(const std::string& key, SceneSettingsCheck check) {
    // Registering a key again replaces its check.
    SettingsChecks()[key] = std::move(check);
}

Status CheckSceneSettings(const Json& settings) {
    if (!settings.is_object()) return Status::Error("settings: expected an object");
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        auto check = SettingsChecks().find(it.key());
        if (check == SettingsChecks().end()) continue; // read by a system not built in
        // Stops at the first block its check refuses and names the key, so an error in a block
        // "fog" reads "settings.fog: ...".
        if (Status s = check->second(it.value()); !s)
            return Status::Error(Str("settings.", it.key(), ": ", s.error()));
    }
    return {};
}

// --- world lifetime -------------------------------------------------------------------

World::World() : m_routines(std::make_unique<RoutineScheduler>(m_clock)) {
    // The newest world becomes current at once; the one before is remembered for the destructor to
    // put back.
    m_previous = g_current;
    g_current = this;
}

World::~World() {
    // Everything goes as if its scene were unloaded: OnDisable, OnDestroy, then freed.
    World* saved = g_current;
    g_current = this;
    DestroyRootsWhere([](const GameObject&) { return true; });
    // What remains was not reached through the root list, such as staged trees that were never
    // committed. FreeNow may free a whole subtree, so the last entry is read afresh each time.
    while (!m_objects.empty())
        FreeNow(*m_objects.back());
    // Systems go after the objects, so that OnDisable and OnDestroy can still use them, and the
    // plain pointers go before the systems they point to.
    m_systemOrder.clear();
    m_systemIndex.clear();
    m_systems.clear();
    // Destroying a world that was not the current one leaves the current one in place.
    g_current = saved == this ? m_previous : saved;
}

World& World::Current() {
    assert(g_current && "no World is current");
    return *g_current;
}
World* World::TryCurrent() {
    return g_current;
}
void World::MakeCurrent() {
    g_current = this;
}

// --- objects --------------------------------------------------------------------------

GameObject* World::NewObject(std::string name) {
    auto go = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    // The slot lets Free take the object out of m_objects with one swap instead of a search.
    go->m_slot = m_objects.size();
    GameObject* raw = go.get();
    m_objects.push_back(std::move(go));
    return raw;
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    GameObject* go = NewObject(std::move(name));
    // Live without Commit: the new object has no behaviours yet, so there is nothing to wake.
    go->m_live = true;
    go->m_scene = m_active.handle;
    if (parent) {
        // Reparent also gives it the parent's scene and active state.
        Reparent(*go, &parent->gameObject());
    } else {
        m_roots.push_back(go);
        go->m_activeInHierarchy = true;
    }
    return go;
}

// A staged root is in no list but m_objects. Whoever makes one must hand it to Commit or
// DiscardStaged, or it stays until the world goes.
GameObject* World::CreateStaged(std::string name, GameObject* parent) {
    GameObject* go = NewObject(std::move(name));
    if (parent) {
        go->m_transform->m_parent = parent->m_transform;
        parent->m_transform->m_children.push_back(go->m_transform);
    }
    return go;
}

void World::Commit(const std::vector<GameObject*>& roots, int sceneHandle, Transform* parent) {
    for (GameObject* root : roots)
        ForEachInTree(*root, [&](GameObject& go) {
            go.m_live = true;
            // An object already marked to survive loads keeps that mark; the others take the
            // parent's scene or the given handle.
            if (go.m_scene != kPersistentScene)
                go.m_scene = parent ? parent->gameObject().m_scene : sceneHandle;
        });
    // Linked by hand, because Reparent would refresh activity and run Awake on the first root
    // before the others are in place.
    for (GameObject* root : roots) {
        if (parent) {
            root->m_transform->m_parent = parent;
            parent->m_children.push_back(root->m_transform);
            // A matrix cached while staged was computed without this parent.
            root->m_transform->MarkDirty();
        } else {
            m_roots.push_back(root);
        }
    }
    // Every new object's active state first, then Awake and OnEnable object by object (in
    // file order, parent before child), so lookups in them see the whole new set.
    std::vector<Ref<GameObject>> waking;
    for (GameObject* root : roots) {
        const Transform* p = root->m_transform->m_parent;
        PresetActivity(*root, p ? p->gameObject().m_activeInHierarchy : true, waking);
    }
    for (const Ref<GameObject>& ref : waking)
        // An earlier callback may have switched it (or an ancestor) off: then it sleeps.
        if (GameObject* go = ref.Get(); go && go->m_activeInHierarchy) WakeComponents(*go);
}

// Only sets flags and gathers objects; no callback runs here. An object marked for removal counts
// as inactive.
void World::PresetActivity(GameObject& go, bool parentActive,
                           std::vector<Ref<GameObject>>& waking) {
    go.m_activeInHierarchy = parentActive && go.m_activeSelf && !go.m_destroyRequested;
    if (!go.m_activeInHierarchy) return; // an inactive subtree waits for its SetActive(true)
    // Added before its children, which gives Commit its parent-first order of Awake.
    waking.emplace_back(&go);
    for (Transform* child : go.m_transform->m_children)
        PresetActivity(child->gameObject(), true, waking);
}

void World::DiscardStaged(GameObject* root) {
    // A live object is left alone: it has to go through the destroy queue to get its callbacks.
    if (!root || root->m_live) return;
    // A staged object is not in the root list, so leaving its parent is all the unlinking Free
    // needs.
    root->m_transform->DetachFromParent();
    Free(*root);
}

void World::Reparent(GameObject& child, GameObject* newParent) {
    World& w = child.world();
    Transform& t = *child.m_transform;
    if (t.m_parent) {
        t.DetachFromParent();
    } else if (child.m_live) {
        // Staged roots were never listed, so only live ones are taken out.
        auto& r = w.m_roots;
        r.erase(std::remove(r.begin(), r.end(), &child), r.end());
    }
    if (newParent) {
        t.m_parent = newParent->m_transform;
        newParent->m_transform->m_children.push_back(&t);
        // The whole tree takes the new parent's scene and so is unloaded or kept along with it. An
        // object made a root keeps the scene it had.
        ForEachInTree(child, [&](GameObject& go) { go.m_scene = newParent->m_scene; });
    } else if (child.m_live) {
        w.m_roots.push_back(&child);
    }
    if (child.m_live) {
        const bool parentLeaving = newParent && newParent->m_destroyRequested;
        if (parentLeaving)
            w.Destroy(&child); // moved into a dying tree: goes with it, OnDestroy included
        else if (child.m_destroyRequested && !child.m_destroyQueued && !child.m_destroyNotified)
            KeepFromRemoval(child); // taken out of a dying parent before its OnDestroy
    }
    // The pose comes before the activity, so callbacks run by RefreshActivity do not read a matrix
    // made with the old parent.
    t.MarkDirty();
    if (child.m_live) w.RefreshActivity(child, newParent ? newParent->m_activeInHierarchy : true);
}

void World::KeepFromRemoval(GameObject& go) {
    if (go.m_destroyQueued || go.m_destroyNotified) return; // leaving on its own account
    // Takes back the mark RemoveDestroyed set on the whole tree. The walk stops at an object with
    // its own reason to go, so everything below that one goes with it.
    go.m_destroyRequested = false;
    for (Transform* c : go.m_transform->m_children)
        KeepFromRemoval(c->gameObject());
}

int World::RootIndex(const GameObject& object) {
    const auto& r = object.world().m_roots;
    auto it = std::find(r.begin(), r.end(), &object);
    // -1 stands for an object that is not in the root list: a child or a staged root.
    return it == r.end() ? -1 : static_cast<int>(it - r.begin());
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->m_transform->m_parent) {
        // Only whole trees survive loads: the object's root is kept with it.
        GameObject& root = object->m_transform->root().gameObject();
        if (root.m_scene != kPersistentScene)
            Log::Infof("warning: '", object->path(),
                       "' is not a root; its root is kept across scene loads");
        object = &root;
    }
    // The mark takes the place of the scene handle, which is what UnloadScene picks roots by.
    ForEachInTree(*object, [](GameObject& go) { go.m_scene = kPersistentScene; });
}

// --- activity -------------------------------------------------------------------------

void World::SetActive(GameObject& go, bool value) {
    if (go.m_activeSelf == value) return;
    go.m_activeSelf = value;
    // A staged object only stores the flag; Commit works out the rest.
    if (!go.m_live) return;
    const Transform* p = go.m_transform->m_parent;
    // Under an inactive parent nothing happens now, and the stored flag decides when the parent
    // wakes.
    RefreshActivity(go, p ? p->gameObject().m_activeInHierarchy : true);
}

void World::RefreshActivity(GameObject& go, bool parentActive) {
    // Acts only on a change: an object switched on under an inactive parent was inactive and stays
    // so, and no callback runs.
    const bool now = parentActive && go.m_activeSelf && go.m_live && !go.m_destroyRequested;
    if (now == go.m_activeInHierarchy) return;
    if (now)
        Activate(go);
    else
        Deactivate(go);
}

// Gives each behaviour Awake and then OnEnable before going on to the next one. The result tells
// Activate whether the object is still active and its children may follow.
bool World::WakeComponents(GameObject& go) {
    // Index loop: callbacks may add components to this object. Runs again harmlessly on an
    // object already awake.
    for (size_t i = 0; i < go.m_components.size(); ++i) {
        if (!go.m_activeInHierarchy) return false; // deactivated by one of its own callbacks
        Component* c = go.m_components[i].get();
        if (!c->m_type->isBehaviour || c->m_destroyRequested) continue;
        auto* b = static_cast<Behaviour*>(c);
        if (!b->m_awoken) {
            // Set before the call, so a wake nested inside Awake does not run it a second time.
            b->m_awoken = true;
            b->Awake();
            // Awake may have switched the object off; going on would put a live behaviour on an
            // inactive object.
            if (!go.m_activeInHierarchy) return false;
        }
        // A disabled behaviour has had its Awake but gets no OnEnable, and m_live keeps OnEnable
        // from running twice.
        if (b->m_enabled && !b->m_live) EnableBehaviour(*b);
    }
    return go.m_activeInHierarchy;
}

void World::Activate(GameObject& go) {
    // Set before any callback, so a child or component added in Awake finds the object active and
    // wakes too.
    go.m_activeInHierarchy = true;
    if (!WakeComponents(go)) return;
    // Callbacks may move children, so a copy is walked. A child that now has another parent is
    // passed over, and one added meanwhile was already refreshed by Reparent.
    const std::vector<Transform*> children = go.m_transform->m_children;
    for (Transform* child : children) {
        if (!go.m_activeInHierarchy) return;
        if (child->m_parent == go.m_transform) RefreshActivity(child->gameObject(), true);
    }
}

void World::Deactivate(GameObject& go) {
    // Cleared first, so a behaviour added or enabled from an OnDisable does not come alive on an
    // object going to sleep.
    go.m_activeInHierarchy = false;
    for (size_t i = 0; i < go.m_components.size(); ++i) {
        Component* c = go.m_components[i].get();
        if (!c->m_type->isBehaviour) continue;
        auto* b = static_cast<Behaviour*>(c);
        // OnDisable comes before the routines are stopped, so a routine started in it ends too.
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
    // Before Awake only the flag is stored, and WakeComponents enables the behaviour when its turn
    // comes.
    if (value && go.m_activeInHierarchy && b.m_awoken && !b.m_live)
        EnableBehaviour(b);
    else if (!value && b.m_live)
        DisableBehaviour(b);
}

void World::EnableBehaviour(Behaviour& b) {
    // Set before OnEnable, so a behaviour that disables itself there is found live and gets its
    // OnDisable.
    b.m_live = true;
    b.OnEnable();
    if (!b.m_live) return; // disabled itself
    // A behaviour joins the phase lists only after its Start, so no Update can come before it. The
    // pending flag prevents a second entry when it is disabled and enabled again before that
    // Start.
    if (b.m_started) {
        JoinLists(b);
    } else if (!b.m_startPending) {
        b.m_startPending = true;
        m_pendingStarts.emplace_back(&b);
    }
}

void World::DisableBehaviour(Behaviour& b) {
    // It is out of the lists before OnDisable runs, so enabling it again from the callback gives
    // it a fresh place.
    b.m_live = false;
    LeaveLists(b);
    b.OnDisable();
}

void World::OnComponentAdded(Component& c) {
    GameObject& go = c.gameObject();
    // On a staged or inactive object nothing is needed now: the later wake goes through all its
    // components.
    if (!go.m_live || !go.m_activeInHierarchy || !c.m_type->isBehaviour) return;
    auto& b = static_cast<Behaviour&>(c);
    b.m_awoken = true;
    b.Awake();
    // Checked after Awake, which may have disabled the behaviour, enabled it already, switched the
    // object off or asked for the component's removal.
    if (b.m_enabled && !b.m_live && go.m_activeInHierarchy && !c.m_destroyRequested)
        EnableBehaviour(b);
}

// --- phase lists ----------------------------------------------------------------------

void World::JoinLists(Behaviour& b) {
    const uint32_t phases = b.type().phases;
    const uint32_t bits[3] = {kPhaseUpdate, kPhaseLateUpdate, kPhaseFixedUpdate};
    for (int k = 0; k < 3; ++k) {
        // ~0u means not in the list, which makes a second join harmless. The stored place lets
        // LeaveLists clear the entry without a search.
        if (!(phases & bits[k]) || b.m_listIndex[k] != ~0u) continue;
        b.m_listIndex[k] = static_cast<uint32_t>(m_lists[k].items.size());
        m_lists[k].items.push_back(&b);
    }
}

void World::LeaveLists(Behaviour& b) {
    for (int k = 0; k < 3; ++k) {
        if (b.m_listIndex[k] == ~0u) continue;
        PhaseList& list = m_lists[k];
        // A hole is left instead of erasing, because RunPhase may be walking the list by index and
        // the stored places of later behaviours would no longer fit.
        list.items[b.m_listIndex[k]] = nullptr;
        b.m_listIndex[k] = ~0u;
        ++list.holes;
        // Outside a pass the list is packed once it has more than 64 holes and they are over half
        // of it: 70 holes in 130 entries are packed, in 150 they stay.
        if (list.iterating == 0 && list.holes > 64 && list.holes * 2 > list.items.size())
            Compact(list, k);
    }
}

// Keeps the calling order: [A, hole, B] becomes [A, B], and B's stored place goes from 2 to 1. It
// must not run while a pass walks the list.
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
    // A count, not a flag, so a pass nested in another over the same list does not pack it under
    // the outer one.
    ++list.iterating;
    // Behaviours that join during the pass wait for the next one.
    const size_t n = list.items.size();
    // The entry is read afresh at each step: a callback may have emptied it, and a join may have
    // moved the storage.
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = list.items[i]) (b->*callback)();
    --list.iterating;
    // With no pass left on this list, places may change again.
    if (list.iterating == 0 && list.holes > 0) Compact(list, index);
}

void World::FlushStarts() {
    if (m_pendingStarts.empty()) return;
    std::vector<Ref<Behaviour>> pending;
    // Swapped out, so a behaviour enabled by another's Start waits for the next flush and does not
    // change the list being walked.
    pending.swap(m_pendingStarts);
    for (const Ref<Behaviour>& ref : pending) {
        Behaviour* b = ref.Get();
        if (!b) continue;
        b->m_startPending = false;
        if (!b->m_live || b->m_started)
            continue; // disabled before its Start: waits for the next enable
        // Set before Start, so a behaviour that disables and enables itself there joins the lists
        // and is not queued for a second Start.
        b->m_started = true;
        b->Start();
        if (b->m_live) JoinLists(*b);
    }
}

// --- systems --------------------------------------------------------------------------

void World::AddSystem(std::type_index key, std::unique_ptr<System> system) {
    System* raw = system.get();
    m_systems.push_back(std::move(system));
    m_systemIndex[key] = raw;
    m_systemOrder.push_back(raw);
    // The stable sort keeps systems of equal order in the order they were added.
    std::stable_sort(m_systemOrder.begin(), m_systemOrder.end(),
                     [](const System* a, const System* b) { return a->order() < b->order(); });
}

void World::RunSystems(Phase phase) {
    const uint32_t bit = PhaseBit(phase);
    FrameCosts* timed = costs();
    // Index loop: a system may create another on first use.
    for (size_t i = 0; i < m_systemOrder.size(); ++i) {
        System* s = m_systemOrder[i];
        if (!(s->phases() & bit)) continue;
        CostScope scope(timed, s->cost());
        s->Run(phase, *this);
    }
}

// --- the frame ------------------------------------------------------------------------

void World::Frame(double realDelta) {
    World* saved = g_current;
    g_current = this;
    // A profiled frame: timed from here to its end, part by part (FrameCosts.h).
    FrameObserver* observer = m_observer;
    const auto frameStart = observer ? std::chrono::steady_clock::now()
                                     : std::chrono::steady_clock::time_point{};
    if (observer) m_costs = {};
    FrameCosts* timed = costs();
    // A load asked for between two frames (by set-up code or an automation command)
    // belongs to the frame that just ended: it is in place before this one begins.
    {
        CostScope scope(timed, FrameCost::Scene);
        ProcessLoads();
    }
    Clock& c = m_clock;
    ++c.frameCount;
    // A negative step counts as 0. With timeScale 2, a 0.25 s frame gives a deltaTime of 0.333 and
    // not 0.5.
    c.unscaledDeltaTime = static_cast<float>(std::min(std::max(realDelta, 0.0), Clock::kMaxDelta));
    // The cap holds for the scaled value too (see Time.h): scale, then cap.
    c.deltaTime = std::min(c.unscaledDeltaTime * c.timeScale, static_cast<float>(Clock::kMaxDelta));
    c.time += c.deltaTime;
    c.unscaledTime += c.unscaledDeltaTime;
    c.realtime += std::max(realDelta, 0.0);
    c.realDeltaTime = realDelta;

    // 1. Input.
    detail::InputBeginFrame(c.unscaledDeltaTime);
    RunSystems(Phase::FrameStart);

    // 2. Fixed steps.
    c.fixedAccumulator += c.deltaTime;
    // A 0.333 s frame owes 16 steps of 0.02 s but runs 8. Of the 0.173 s left over, only the 0.013
    // s below one full step is kept.
    int steps = 0;
    // A 0.05 s frame runs two steps of 0.02 s and carries 0.01 s into the next frame. The 1e-9
    // lets a step run when rounding leaves the sum a hair short.
    while (c.fixedAccumulator + 1e-9 >= c.fixedDeltaTime && steps < Clock::kMaxFixedSteps) {
        // While this is set, Time::deltaTime and Time::time give the fixed figures, for routines
        // and systems run in the step as well.
        c.inFixedStep = true;
        ++c.fixedStepCount;
        c.fixedTime += c.fixedDeltaTime;
        {
            CostScope scope(timed, FrameCost::Behaviours);
            // Start has to come before the first FixedUpdate. Frames without a fixed step are
            // covered by the flush before Update.
            FlushStarts();
            RunPhase(kListFixed, &Behaviour::FixedUpdate);
        }
        {
            CostScope scope(timed, FrameCost::Routines);
            m_routines->ResumeFixed();
        }
        RunSystems(Phase::FixedStep);
        c.inFixedStep = false;
        c.fixedAccumulator -= c.fixedDeltaTime;
        ++steps;
    }
    // A frame that fell too far behind drops the steps it could not run.
    if (steps == Clock::kMaxFixedSteps)
        c.fixedAccumulator = std::fmod(c.fixedAccumulator, c.fixedDeltaTime);

    // 3. Update.
    {
        CostScope scope(timed, FrameCost::Behaviours);
        FlushStarts();
        RunPhase(kListUpdate, &Behaviour::Update);
    }
    RunSystems(Phase::Update);

    // 4. Delayed calls and routines.
    {
        CostScope scope(timed, FrameCost::Behaviours);
        RunInvokes();
    }
    {
        CostScope scope(timed, FrameCost::Routines);
        m_routines->ResumeFrame();
    }

    // 5. Tweens.
    RunSystems(Phase::Tweens);

    // 6. LateUpdate.
    {
        CostScope scope(timed, FrameCost::Behaviours);
        // No Start is run here, so a behaviour first enabled during Update gets its first
        // LateUpdate in the next frame.
        RunPhase(kListLate, &Behaviour::LateUpdate);
    }
    RunSystems(Phase::LateUpdate);

    // 7. Rendering and audio.
    RunSystems(Phase::Render);

    // 8. End of frame.
    EndOfFrame();
    // The observer may have been taken off or replaced during the frame; then nothing is reported.
    if (observer && observer == m_observer) {
        m_costs.total =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
        observer->OnFrame(*this, m_costs);
    }
    g_current = saved;
}

void World::EndOfFrame() {
    {
        CostScope scope(costs(), FrameCost::Scene);
        // Removal comes before the loads, so a new scene's Awake does not come upon objects
        // destroyed in this frame.
        RemoveDestroyed();
        ProcessLoads();
    }
    // Runs after the loads, so the systems already see a newly activated scene.
    RunSystems(Phase::EndOfFrame);
}

void World::ProcessLoads() {
    // Loads in the order asked; one held back for activation holds the ones behind it.
    while (!m_loads.empty()) {
        if (!ProcessLoad(m_loads.front())) break;
        // A failed load is taken off like a finished one, so a bad scene does not block those
        // behind it.
        m_loads.erase(m_loads.begin());
    }
}

// --- delayed calls --------------------------------------------------------------------

void World::ScheduleInvoke(Behaviour& b, const std::string& op, double delay, double repeat) {
    const OpInfo* info = b.type().FindOp(op);
    // Refused when asked for, because RunInvokes has no argument to hand over later.
    if (!info || info->arg != OpInfo::Arg::None) {
        Log::Errorf("Invoke: ", b.type().name, " has no operation '", op, "' without arguments");
        return;
    }
    // Due in scaled time, so timeScale 0 holds the call back. A negative delay counts as 0, and
    // such a call asked for in Update still runs in the same frame.
    m_invokes.push_back({Ref<Behaviour>(&b), op, m_clock.time + std::max(0.0, delay), repeat});
}

void World::CancelInvokes(const Behaviour& b, std::string_view op) {
    // Only marks the entries, because RunInvokes may be walking the list; it sweeps them out at
    // its end. An empty name cancels all calls of the behaviour.
    for (auto& inv : m_invokes)
        if (inv.target.Get() == &b && (op.empty() || inv.op == op)) inv.cancelled = true;
}

bool World::HasInvoke(const Behaviour& b, std::string_view op) const {
    // Cancelled entries can still be in the list until the next sweep, so they are not counted.
    for (const auto& inv : m_invokes)
        if (!inv.cancelled && inv.target.Get() == &b && (op.empty() || inv.op == op)) return true;
    return false;
}

void World::RunInvokes() {
    // Calls scheduled by the ones run here wait for the next frame, even with no delay; otherwise
    // one that keeps scheduling itself would never end the loop.
    const size_t n = m_invokes.size();
    for (size_t i = 0; i < n; ++i) {
        if (m_invokes[i].cancelled) continue;
        Behaviour* b = m_invokes[i].target.Get();
        if (!b) {
            m_invokes[i].cancelled = true;
            continue;
        }
        if (m_clock.time + 1e-6 < m_invokes[i].due) continue;
        // Copied, because the call below may change m_invokes.
        const std::string op = m_invokes[i].op;
        // The entry is settled before the call, so a one-off call no longer reads as pending while
        // it runs. A repeat counts from the due time, which avoids drift: due at 1.0 with repeat
        // 0.5 and run at 1.01, it is next due at 1.5. It runs at most once per pass.
        if (m_invokes[i].repeat > 0)
            m_invokes[i].due += m_invokes[i].repeat;
        else
            m_invokes[i].cancelled = true;
        if (const OpInfo* info = b->type().FindOp(op)) info->invoke(b, OpArg{});
    }
    m_invokes.erase(std::remove_if(m_invokes.begin(), m_invokes.end(),
                                   [](const PendingInvoke& p) { return p.cancelled; }),
                    m_invokes.end());
}

// --- destruction ----------------------------------------------------------------------

void World::Destroy(GameObject* object) {
    // Tests the queued flag and not the requested one, so a child already leaving with its parent
    // can still be queued on its own and then goes even if it is moved out.
    if (!object || object->m_destroyQueued) return;
    // A staged object has had no callbacks, so it is freed at once and the pointer is dead on
    // return.
    if (!object->m_live) {
        DiscardStaged(object);
        return;
    }
    // The object lives on until the next RemoveDestroyed, but once marked it is not woken again by
    // RefreshActivity.
    m_destroyQueue.emplace_back(object);
    object->m_destroyQueued = true;
    object->m_destroyRequested = true;
}

void World::Destroy(Component* component) {
    if (!component || component->m_destroyRequested) return;
    // The code here reaches an object's Transform without checking for null, so it can only go
    // together with its object.
    if (component->m_type == &TypeOf<Transform>()) {
        Log::Errorf("a Transform cannot be destroyed ('", component->name(),
                    "'); destroy its object");
        return;
    }
    component->m_destroyRequested = true;
    m_componentDestroyQueue.emplace_back(component);
}

void World::NotifyDestroy(Behaviour& b) {
    // A behaviour can be reached both through its own removal and through its object's; the flag
    // keeps OnDestroy to one call. One that never had its Awake gets no OnDestroy.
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
    // Callbacks may destroy more objects and components, so the queues are emptied again and again
    // until nothing is added, and all of it goes in this one removal.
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
            // An object already notified went along with a parent handled earlier.
            if (!go || go->m_destroyNotified) continue;
            // Children go with their parent; the whole tree leaves the hierarchy as one. A
            // child its parent's OnDisable or OnDestroy moves out first is kept (Reparent).
            ForEachInTree(*go, [](GameObject& g) { g.m_destroyRequested = true; });
            // The whole tree gets its OnDisable calls before the first OnDestroy in it.
            if (go->m_activeInHierarchy) Deactivate(*go);
            ForEachInTreeMoving(*go, [&](GameObject& g) {
                // KeepFromRemoval clears the mark on a child that a callback moved out, so that
                // child is passed over here.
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

    // Single components go while their objects still exist, since freeing one takes it out of its
    // object's list.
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
        // When a crate and the lid under it are both destroyed, only the crate is a top: Free
        // takes the lid with it, and freeing the lid separately would free it twice.
        if (parent && parent->gameObject().m_destroyRequested) continue;
        go->m_unlinking = true;
        tops.push_back(go);
    }
    Unlink(tops);
    for (GameObject* go : tops)
        Free(*go);
}

void World::Unlink(const std::vector<GameObject*>& objects) {
    // Callers must set m_unlinking on the objects first. One test serves both the root list of
    // objects and the child lists of transforms.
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
    // Cleared before the sweeps, or a parent that stays would itself be swept from the root list
    // or from its own parent's children.
    for (Transform* parent : parents)
        parent->gameObject().m_unlinking = false;
    if (anyRoot)
        m_roots.erase(std::remove_if(m_roots.begin(), m_roots.end(), unlinking), m_roots.end());
    for (Transform* parent : parents) {
        auto& kids = parent->m_children;
        kids.erase(std::remove_if(kids.begin(), kids.end(), unlinking), kids.end());
    }
    // Done last, because the parent pointers were needed above to find the lists to sweep.
    for (GameObject* go : objects)
        go->m_transform->m_parent = nullptr;
}

void World::FreeComponent(GameObject& go, Component& c) {
    if (c.m_type->isBehaviour) {
        auto& b = static_cast<Behaviour&>(c);
        // The phase lists hold plain pointers, so the behaviour's place must be emptied before it
        // is freed.
        LeaveLists(b);
        // Routines it started in its own OnDisable or OnDestroy end with it.
        m_routines->StopOwnedBy(&b);
    }
    auto& list = go.m_components;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == &c) {
            // Erasing the entry frees the component, so nothing may touch it afterwards.
            list.erase(it);
            return;
        }
}

// Removes one tree at once and without callbacks, for when there is no batch to unlink together.
void World::FreeNow(GameObject& go) {
    go.m_unlinking = true;
    Unlink({&go});
    Free(go);
}

// Expects the tree to be cut from the root list and from its parent already. Children are freed
// before their parent, and no OnDisable or OnDestroy is called here.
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
    // These pointers lead to freed children, so they are dropped before the object's own
    // components are destroyed.
    go.m_transform->m_children.clear();
    const size_t slot = go.m_slot;
    // The last object takes over the freed slot and is told its new number: removing slot 1 of 4
    // moves the object from slot 3 to slot 1. The order of m_objects therefore means nothing.
    if (slot != m_objects.size() - 1) {
        std::swap(m_objects[slot], m_objects.back());
        m_objects[slot]->m_slot = slot;
    }
    m_objects.pop_back(); // frees the object and its components
}

// --- scenes ---------------------------------------------------------------------------

Scene World::activeScene() const {
    return m_active;
}

void World::RequestLoad(const std::string& name, AsyncOperationPtr op) {
    // The operation must not be null. The reading itself waits for ProcessLoads.
    op->sceneName = name;
    PendingLoad load;
    load.name = name;
    load.op = std::move(op);
    m_loads.push_back(std::move(load));
}

void World::UnloadScene(int handle) {
    // Systems are told while the scene's objects still exist. A copy is walked, so a system added
    // meanwhile does not disturb the loop.
    for (System* s : std::vector<System*>(m_systemOrder))
        s->OnSceneUnloading(*this, m_active);
    // The scene is still the active one while it goes, so what its OnDisable and OnDestroy
    // create takes its handle and goes with it in the next round.
    DestroyRootsWhere([handle](const GameObject& go) { return go.m_scene == handle; });
}

void World::DestroyRootsWhere(const std::function<bool(const GameObject&)>& goes) {
    // Callbacks may create new matching roots. An enemy that leaves debris in OnDestroy goes in
    // the first round, the debris in the second, and the third finds nothing and returns. After 16
    // rounds with callbacks the rest is freed without them.
    constexpr int kMaxRounds = 16;
    for (int round = 0;; ++round) {
        bool any = false;
        for (size_t i = 0; i < m_roots.size(); ++i)
            if (!m_roots[i]->m_destroyQueued && goes(*m_roots[i])) {
                // Destroy only queues a live root, so m_roots does not shift under this loop.
                Destroy(m_roots[i]);
                any = true;
            }
        if (!any && m_destroyQueue.empty() && m_componentDestroyQueue.empty()) return;
        if (round == kMaxRounds) {
            // Each round's callbacks made more objects to remove: free the rest unheard
            // rather than loop for ever.
            Log::Errorf("objects kept making objects while their scene was removed; ",
                        "freeing the rest without callbacks");
            std::vector<GameObject*> rest;
            for (GameObject* root : m_roots)
                if (goes(*root)) {
                    root->m_unlinking = true;
                    rest.push_back(root);
                }
            Unlink(rest);
            for (GameObject* go : rest)
                Free(*go);
            return;
        }
        RemoveDestroyed();
    }
}

bool World::ProcessLoad(PendingLoad& load) {
    // Staging happens once. A load held back for activation comes through here again on later
    // passes and goes straight to the check below.
    if (!load.staged) {
        SceneSource* source = SceneManager::source();
        const auto started = std::chrono::steady_clock::now();
        Result<StagedScene> staged =
            source ? source->Stage(*this, load.name)
                   : Result<StagedScene>::Error("no scene reader is installed");
        load.stageSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (m_observer) m_costs.loadedScene = true;
        if (!staged) {
            Log::Errorf("scene '", load.name, "' not loaded: ", staged.error());
            // Marked done as well as failed, so a routine waiting on the operation goes on.
            load.op->failed = true;
            load.op->isDone = true;
            return true;
        }
        load.scene = std::move(staged.value());
        load.staged = true;
        load.op->progress = 0.9f;
    }
    // False keeps the load at the front of the queue, to be tried again at the next pass.
    if (!load.op->allowSceneActivation) return false;
    FrameObserver* observer = m_observer;
    SceneLoadTiming timing{load.name, load.stageSeconds};
    ActivateStaged(std::move(load.scene), observer ? &timing : nullptr);
    load.op->progress = 1;
    load.op->isDone = true;
    // Callbacks during activation may have changed the observer; then the timing is not reported.
    if (observer && observer == m_observer) observer->OnSceneLoad(*this, timing);
    return true;
}

void World::ActivateStaged(StagedScene scene) {
    ActivateStaged(std::move(scene), nullptr);
}

void World::ActivateStaged(StagedScene scene, SceneLoadTiming* timing) {
    World* saved = g_current;
    g_current = this;
    using TimePoint = std::chrono::steady_clock::time_point;
    const auto now = [timing] { return timing ? std::chrono::steady_clock::now() : TimePoint{}; };
    const auto seconds = [](TimePoint from, TimePoint to) {
        return std::chrono::duration<double>(to - from).count();
    };
    const TimePoint started = now();
    UnloadScene(m_active.handle);
    // The new handle is taken after the old scene is gone and before Commit, which writes it into
    // the new objects.
    m_active = Scene{m_nextSceneHandle++, scene.name};
    Commit(scene.roots, m_active.handle);
    const TimePoint committed = now();
    // Told after Commit, so the Awake and OnEnable calls of waking objects have run, while first
    // Starts wait for the next FlushStarts.
    for (System* s : std::vector<System*>(m_systemOrder))
        s->OnSceneLoaded(*this, m_active, scene.settings);
    if (timing) {
        m_costs.loadedScene = true;
        timing->commitSeconds = seconds(started, committed);
        timing->systemsSeconds = seconds(committed, now());
    }
    g_current = saved;
}

Status World::LoadSceneNow(const std::string& name) {
    World* saved = g_current;
    g_current = this;
    auto op = std::make_shared<AsyncOperation>();
    PendingLoad load;
    load.name = name;
    load.op = op;
    // Goes ahead of anything waiting in m_loads. The fresh operation allows activation, so one
    // call either finishes the load or fails it.
    ProcessLoad(load);
    g_current = saved;
    if (op->failed) return Status::Error(Str("scene '", name, "' not loaded (see the log)"));
    return {};
}

// --- lookups --------------------------------------------------------------------------

void World::ForEachLive(const std::function<bool(GameObject&)>& visit) const {
    // The visit returns false to stop. The flag then ends the recursion at every level, since a
    // return alone would only leave the innermost one.
    bool go_on = true;
    std::function<void(GameObject&)> walk = [&](GameObject& g) {
        if (!go_on) return;
        if (!visit(g)) {
            go_on = false;
            return;
        }
        for (Transform* c : g.m_transform->m_children)
            walk(c->gameObject());
    };
    for (GameObject* root : m_roots) {
        walk(*root);
        if (!go_on) return;
    }
}

// Gives the first match on an active object, going through the roots in order and each parent
// before its children.
Component* World::FindObjectOfType(const TypeInfo& type) const {
    Component* found = nullptr;
    ForEachLive([&](GameObject& go) {
        if (go.activeInHierarchy()) found = go.GetComponent(type);
        return found == nullptr;
    });
    return found;
}

GameObject* World::Find(std::string_view pathOrName) const {
    if (pathOrName.empty()) return nullptr;
    const size_t slash = pathOrName.find('/');
    // For "Canvas/HomeUI" every root named Canvas is tried until one has such a child. Paths also
    // find inactive objects.
    if (slash != std::string_view::npos) {
        const std::string_view rootName = pathOrName.substr(0, slash);
        for (GameObject* root : m_roots)
            if (root->name == rootName)
                if (Transform* t = root->m_transform->Find(pathOrName.substr(slash + 1)))
                    return &t->gameObject();
        return nullptr;
    }
    GameObject* found = nullptr;
    ForEachLive([&](GameObject& go) {
        if (go.activeInHierarchy() && go.name == pathOrName) found = &go;
        return found == nullptr;
    });
    if (found) return found;
    // By bare name an inactive object is found only if it is a root, and only when no active
    // object has that name.
    for (GameObject* root : m_roots)
        if (root->name == pathOrName) return root;
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    ForEachLive([&](GameObject& go) {
        if (go.activeInHierarchy() && go.tag == tag) found = &go;
        return found == nullptr;
    });
    return found;
}

// --- Instantiate ----------------------------------------------------------------------

GameObject* World::CloneStaged(const GameObject& src, GameObject* parent,
                               std::vector<std::pair<const GameObject*, GameObject*>>& map) {
    GameObject* dst = CreateStaged(src.name, parent);
    dst->tag = src.tag;
    dst->layer = src.layer;
    dst->m_activeSelf = src.m_activeSelf;
    Transform& dt = *dst->m_transform;
    dt.m_localPosition = src.m_transform->m_localPosition;
    dt.m_localRotation = src.m_transform->m_localRotation;
    dt.m_localScale = src.m_transform->m_localScale;
    for (const auto& c : src.m_components) {
        // CreateStaged already made the Transform, and a component on its way out is not copied.
        if (c.get() == src.m_transform || c->m_destroyRequested) continue;
        std::unique_ptr<Component> copy(c->m_type->create());
        copy->m_gameObject = dst;
        copy->m_type = c->m_type;
        dst->m_components.push_back(std::move(copy));
    }
    // Field values are not copied here: a field may refer to an object further down the tree, so
    // the map has to be complete first.
    map.emplace_back(&src, dst);
    for (Transform* child : src.m_transform->m_children)
        CloneStaged(child->gameObject(), dst, map);
    return dst;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    return InstantiateImpl(original, parent, nullptr, nullptr);
}

GameObject* World::Instantiate(const GameObject& original, const Vec3& position,
                               const Quat& rotation, Transform* parent) {
    return InstantiateImpl(original, parent, &position, &rotation);
}

GameObject* World::InstantiateImpl(const GameObject& original, Transform* parent,
                                   const Vec3* position, const Quat* rotation) {
    World* saved = g_current;
    g_current = this;
    std::vector<std::pair<const GameObject*, GameObject*>> map;
    // Cloned without a parent; Commit links it, so the original's local pose carries over unless a
    // position or rotation is given.
    GameObject* root = CloneStaged(original, nullptr, map);
    CloneRefContext refs(map);
    for (const auto& [src, dst] : map) {
        size_t di = 1; // components in the same order; the Transform is first in both
        for (const auto& c : src->m_components) {
            // Must skip just what CloneStaged skipped, or di would pair a component with the wrong
            // copy.
            if (c.get() == src->m_transform || c->m_destroyRequested) continue;
            Component* d = dst->m_components[di++].get();
            for (const FieldInfo& f : c->m_type->fields) {
                // "enabled" is copied below without callbacks; read-only state is not copied.
                if (f.name == "enabled" || f.readOnly) continue;
                // Each value goes out and back in through the same reference context, which turns
                // references into the template into references to the copy. A field that fails is
                // logged and the others are still copied.
                if (Status s = f.read(d, f.write(c.get(), refs), refs); !s)
                    Log::Errorf("Instantiate '", src->path(), "': ", c->m_type->name, ".", f.name,
                                ": ", s.error());
            }
            if (c->m_type->isBehaviour)
                static_cast<Behaviour*>(d)->m_enabled = static_cast<Behaviour*>(c.get())->m_enabled;
        }
    }
    // The pose is in place before Awake runs.
    if (position || rotation) {
        Transform& t = root->transform();
        const Mat4 parentWorld = parent ? parent->localToWorldMatrix() : Mat4(1);
        // The position given is a world one: under an unrotated, unscaled parent at (10,0,0),
        // (12,0,0) becomes the local (2,0,0).
        if (position) t.m_localPosition = Vec3(glm::inverse(parentWorld) * Vec4(*position, 1));
        if (rotation)
            t.m_localRotation = parent ? glm::inverse(parent->rotation()) * *rotation : *rotation;
    }
    // Awake and OnEnable run inside this call, so the returned object may already have been
    // switched off or queued for removal by its own callbacks.
    Commit({root}, parent ? parent->gameObject().m_scene : m_active.handle, parent);
    g_current = saved;
    return root;
}

} // namespace engine
