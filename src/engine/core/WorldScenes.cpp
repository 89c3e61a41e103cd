/*
 * Loads and replaces the active scene and looks up live objects. A load has two steps, staging
 * through the SceneSource and activation, and ProcessLoad keeps the staged result between calls
 * until the operation allows activation. Activation removes the old scene first, then commits the
 * new roots, then tells the systems. A load that fails to stage leaves the active scene as it was.
 * The lookups walk the trees depth first in root order, so the first match in that order wins.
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

// --- scenes ---------------------------------------------------------------------------

Scene World::activeScene() const {
    return m_active;
}

// Only queues the load. The operation is shared with the caller, who follows progress and the
// outcome through it, so it must not be null.
void World::RequestLoad(const std::string& name, AsyncOperationPtr op) {
    op->sceneName = name;
    PendingLoad load;
    load.name = name;
    load.op = std::move(op);
    m_loads.push_back(std::move(load));
}

void World::UnloadScene(int handle) {
    // The loop runs over a copy of the list, so a system may change m_systemOrder from its
    // callback. Systems hear of the unload while the scene's objects still exist.
    for (System* s : std::vector<System*>(m_systemOrder))
        s->OnSceneUnloading(*this, m_active);
    // The scene is still the active one while it goes, so what its OnDisable and OnDestroy
    // create takes its handle and goes with it in the next round.
    DestroyRootsWhere([handle](const GameObject& go) { return go.m_scene == handle; });
}

// Works in rounds, because callbacks run by RemoveDestroyed may create more matching roots. It
// ends when a round finds no new root to destroy and both queues are empty. Rounds 0 to 15 run
// callbacks; if round 16 still has work, the remaining matching roots are freed without them.
void World::DestroyRootsWhere(const std::function<bool(const GameObject&)>& goes) {
    constexpr int kMaxRounds = 16;
    for (int round = 0;; ++round) {
        bool any = false;
        for (size_t i = 0; i < m_roots.size(); ++i)
            if (!m_roots[i]->m_destroyQueued && goes(*m_roots[i])) {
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

// Returns true when the load is finished, whether it succeeded or failed, and false while it waits
// for allowSceneActivation. A waiting load keeps its staged scene, so the next call skips the
// staging block.
bool World::ProcessLoad(PendingLoad& load) {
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
            load.op->failed = true;
            load.op->isDone = true;
            return true;
        }
        load.scene = std::move(staged.value());
        load.staged = true;
        // Progress rests at 0.9 while the staged scene waits for activation and becomes 1 only
        // after it.
        load.op->progress = 0.9f;
    }
    if (!load.op->allowSceneActivation) return false;
    FrameObserver* observer = m_observer;
    SceneLoadTiming timing{load.name, load.stageSeconds};
    ActivateStaged(std::move(load.scene), observer ? &timing : nullptr);
    load.op->progress = 1;
    load.op->isDone = true;
    // Activation runs callbacks that may replace or remove the observer, so it is called only if
    // it is still the one the timing was gathered for.
    if (observer && observer == m_observer) observer->OnSceneLoad(*this, timing);
    return true;
}

void World::ActivateStaged(StagedScene scene) {
    ActivateStaged(std::move(scene), nullptr);
}

// Without a timing the clock is never read: now() then yields a default TimePoint, and the results
// go unused.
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
    // Done only after the old scene is gone and before Commit, so objects created by the new
    // scene's Awake calls already take the new handle.
    m_active = Scene{m_nextSceneHandle++, scene.name};
    Commit(scene.roots, m_active.handle);
    const TimePoint committed = now();
    // Runs after Commit, so the Awake and OnEnable calls of the new objects come before any
    // system's OnSceneLoaded.
    for (System* s : std::vector<System*>(m_systemOrder))
        s->OnSceneLoaded(*this, m_active, scene.settings);
    if (timing) {
        m_costs.loadedScene = true;
        // Covers the removal of the old scene as well as the commit with its callbacks; the time
        // spent in OnSceneLoaded is counted separately below.
        timing->commitSeconds = seconds(started, committed);
        timing->systemsSeconds = seconds(committed, now());
    }
    g_current = saved;
}

// Takes a load of its own straight through ProcessLoad, without m_loads, so loads already queued
// stay there. The operation made here serves to carry the failure flag back.
Status World::LoadSceneNow(const std::string& name) {
    World* saved = g_current;
    g_current = this;
    auto op = std::make_shared<AsyncOperation>();
    PendingLoad load;
    load.name = name;
    load.op = op;
    ProcessLoad(load);
    g_current = saved;
    if (op->failed) return Status::Error(Str("scene '", name, "' not loaded (see the log)"));
    return {};
}

// --- lookups --------------------------------------------------------------------------

void World::ForEachLive(const std::function<bool(GameObject&)>& visit) const {
    // A return leaves just one level of the recursion, so this flag is what stops the siblings and
    // the remaining roots once visit answers false. Inactive objects are visited too; callers
    // filter them. The visit must not add or remove roots or children, as the loops iterate those
    // lists directly.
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

Component* World::FindObjectOfType(const TypeInfo& type) const {
    Component* found = nullptr;
    ForEachLive([&](GameObject& go) {
        if (go.activeInHierarchy()) found = go.GetComponent(type);
        return found == nullptr;
    });
    return found;
}

// For "Player/Arm/Hand", each root named "Player" is asked for "Arm/Hand" until one has it, and no
// active check is made here. A name without a slash matches active objects at any depth first.
GameObject* World::Find(std::string_view pathOrName) const {
    if (pathOrName.empty()) return nullptr;
    const size_t slash = pathOrName.find('/');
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
    // No active object has the name, so inactive roots get a chance. An inactive child is not
    // found by its bare name.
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

} // namespace engine
