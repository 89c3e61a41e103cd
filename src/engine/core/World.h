#pragma once
// The world: every object, the frame, the clock, the routine scheduler, delayed calls
// and the engine systems (physics, rendering, tweens...) that hook into the frame.
//
// The frame, in order (World::Frame):
// 1. Input is turned into this frame's view; systems' FrameStart (UI pointer routing).
// 2. Fixed steps while the accumulated scaled time holds a full 0.02 s step, at most 8:
//    pending Starts, FixedUpdate of all, routines waiting for a fixed step, then the
//    systems' FixedStep (physics simulation, then trigger and collision callbacks).
// 3. Pending Start calls, then Update of all; systems' Update (navigation agents).
// 4. Delayed calls (Invoke), then routines resume.
// 5. Systems' Tweens: tweens advance (scaled by scaled time, unscaled by real time).
// 6. LateUpdate of all; systems' LateUpdate (the camera brain).
// 7. Systems' Render: drawing (windowed) and audio mixing.
// 8. End of frame: destroyed objects are removed, then a requested scene load is carried
//    out; systems' EndOfFrame. A single-mode load removes the old scene's objects first
//    (OnDisable, OnDestroy), in rounds: an object those callbacks create takes the old
//    scene's handle, the old scene being still the active one, and goes in the next round,
//    so nothing made during an unload reaches the new scene. Only then does the new scene
//    go live (see Behaviour.h for the rest of the lifecycle contract).
// Removal and teardown cost time in proportion to the objects removed: each list they
// leave (roots, a parent's children, phase lists, routines) is swept once per removal.
// One World is current at a time (World::Current()); the static façades (Time, Input,
// SceneManager, FindObjectOfType...) act on it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FrameCosts.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

enum class Phase : uint8_t {
    FrameStart,
    FixedStep,
    Update,
    Tweens,
    LateUpdate,
    Render,
    EndOfFrame
};

// An engine service that takes part in the frame. Systems are created on first use
// (World::GetSystem<T>()), live as long as the world and run in ascending order().
class System {
public:
    virtual ~System() = default;
    // Called at each phase listed in phases(): bit (1 << Phase).
    virtual void Run(Phase phase, World& world) = 0;
    virtual uint32_t phases() const = 0;
    virtual int order() const { return 0; }
    // The part of a profiled frame its Run counts to (FrameCosts.h).
    virtual FrameCost cost() const { return FrameCost::Other; }
    // After a scene went live (Awake and OnEnable of its objects have run).
    virtual void OnSceneLoaded(World&, const Scene&, const Json& /*settings*/) {}
    // Before the objects of a scene are removed by a single-mode load.
    virtual void OnSceneUnloading(World&, const Scene&) {}
};
constexpr uint32_t PhaseBit(Phase p) {
    return 1u << static_cast<uint32_t>(p);
}

// Checks the "settings" block of scene files for one key (e.g. "navigation") at load,
// so a bad value fails the load before anything goes live.
using SceneSettingsCheck = std::function<Status(const Json& value)>;
void RegisterSceneSettings(const std::string& key, SceneSettingsCheck check);
Status CheckSceneSettings(const Json& settings);

class RoutineScheduler;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* TryCurrent();
    void MakeCurrent();

    // --- objects -------------------------------------------------------------------
    // A live object in the active scene (or under `parent`), active, with a Transform.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // An object that is not live: it takes components and fields but no callback runs
    // until Commit. Used by the scene loader and Instantiate.
    GameObject* CreateStaged(std::string name, GameObject* parent = nullptr);
    // Makes staged roots live in the scene: every object's active state first, then Awake
    // and OnEnable object by object, so lookups in them see all of what is committed.
    void Commit(const std::vector<GameObject*>& roots, int sceneHandle,
                Transform* parent = nullptr);
    // Frees staged objects (and their children) at once; no callback runs.
    void DiscardStaged(GameObject* root);

    // Marks an object (with its children) or a component; it is removed at the end of
    // the frame, after which every Ref to it reads empty. Every behaviour of it hears
    // OnDestroy once (if it woke), however often Destroy is called; a routine it started
    // ends with it, even one started in its own OnDisable or OnDestroy.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    void DontDestroyOnLoad(GameObject* object);

    // A copy of a template object and its children, with every reflected field copied
    // and references into the template remapped to the copy. Fields that are not
    // reflected start at their defaults. The copy goes live at once in the active scene
    // (or under `parent`), active if the template is.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);

    // Finding the one component of a type looks at active objects only.
    template <class T> T* FindObjectOfType() const {
        T* found = nullptr;
        ForEachLive([&](GameObject& go) {
            if (!found && go.activeInHierarchy()) found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachLive([&](GameObject& go) {
            if (includeInactive || go.activeInHierarchy())
                for (T* t : go.GetComponents<T>())
                    out.push_back(t);
            return true;
        });
        return out;
    }
    Component* FindObjectOfType(const TypeInfo& type) const;
    // A path from a root ("Canvas/HomeUI/BtnPlay"), else the name of an active object.
    GameObject* Find(std::string_view pathOrName) const;
    GameObject* FindWithTag(std::string_view tag) const;
    // Visits live objects, roots first in scene order, depth first. Return false to stop.
    void ForEachLive(const std::function<bool(GameObject&)>& visit) const;
    const std::vector<GameObject*>& roots() const { return m_roots; }
    size_t objectCount() const { return m_objects.size(); }

    // --- scenes --------------------------------------------------------------------
    Scene activeScene() const;
    Scene dontDestroyOnLoadScene() const { return {kPersistentScene, "DontDestroyOnLoad"}; }
    void RequestLoad(const std::string& name, AsyncOperationPtr op);
    // Loads a scene now, outside any frame (set-up code and tests). Fails with the
    // loader's line, leaving the world as it was.
    Status LoadSceneNow(const std::string& name);
    // Replaces the active scene by a staged one at once (its objects' Awake and OnEnable
    // run inside the call), as the end of a frame does for a requested load.
    void ActivateStaged(StagedScene scene);

    // --- the frame -----------------------------------------------------------------
    // Runs one whole frame that took `realDelta` seconds of real time.
    void Frame(double realDelta);
    Clock& clock() { return m_clock; }
    const Clock& clock() const { return m_clock; }
    RoutineScheduler& routines() { return *m_routines; }
    bool quitRequested() const { return m_quit; }
    void RequestQuit() { m_quit = true; }
    // A profiling run: from now on each frame is timed part by part and each scene load
    // step by step, and `observer` hears the figures (FrameCosts.h). Null stops it.
    void SetFrameObserver(FrameObserver* observer) { m_observer = observer; }

    // --- systems -------------------------------------------------------------------
    template <class T> T& GetSystem() {
        auto it = m_systemIndex.find(std::type_index(typeid(T)));
        if (it != m_systemIndex.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>();
        T& ref = *owned;
        AddSystem(std::type_index(typeid(T)), std::move(owned));
        return ref;
    }
    template <class T> T* TryGetSystem() const {
        auto it = m_systemIndex.find(std::type_index(typeid(T)));
        return it == m_systemIndex.end() ? nullptr : static_cast<T*>(it->second);
    }

    // --- used by Behaviour, GameObject and Transform ---------------------------------
    static void Reparent(GameObject& child, GameObject* newParent);
    static int RootIndex(const GameObject& object);
    void OnComponentAdded(Component& c);
    void SetActive(GameObject& go, bool value);
    void SetEnabled(Behaviour& b, bool value);
    void ScheduleInvoke(Behaviour& b, const std::string& op, double delay, double repeat);
    void CancelInvokes(const Behaviour& b, std::string_view op);
    bool HasInvoke(const Behaviour& b, std::string_view op) const;

private:
    static constexpr int kPersistentScene = -1;
    struct PhaseList {
        std::vector<Behaviour*> items;
        size_t holes = 0;
        int iterating = 0;
    };
    struct PendingInvoke {
        Ref<Behaviour> target;
        std::string op;
        double due;
        double repeat; // 0 = once
        bool cancelled = false;
    };
    struct PendingLoad {
        std::string name;
        AsyncOperationPtr op;
        bool staged = false;
        StagedScene scene;
        double stageSeconds = 0; // profiled runs: the time its staging took
    };

    void AddSystem(std::type_index key, std::unique_ptr<System> system);
    void RunSystems(Phase phase);
    void RunPhase(int list, void (Behaviour::*callback)());
    // The costs this frame is timed into, or null when nobody observes frames.
    FrameCosts* costs() { return m_observer ? &m_costs : nullptr; }
    void FlushStarts();
    void JoinLists(Behaviour& b);
    void LeaveLists(Behaviour& b);
    void Compact(PhaseList& list, int index);
    void PresetActivity(GameObject& go, bool parentActive, std::vector<Ref<GameObject>>& waking);
    bool WakeComponents(GameObject& go);
    void Activate(GameObject& go);
    void Deactivate(GameObject& go);
    static void KeepFromRemoval(GameObject& go);
    void RefreshActivity(GameObject& go, bool parentActive);
    void EnableBehaviour(Behaviour& b);
    void DisableBehaviour(Behaviour& b);
    void RunInvokes();
    void EndOfFrame();
    void RemoveDestroyed();
    void NotifyDestroy(Behaviour& b);
    void Unlink(const std::vector<GameObject*>& objects);
    void DestroyRootsWhere(const std::function<bool(const GameObject&)>& goes);
    void FreeNow(GameObject& go);
    void Free(GameObject& go);
    void FreeComponent(GameObject& go, Component& c);
    void UnloadScene(int handle);
    bool ProcessLoad(PendingLoad& load);
    // ActivateStaged, timing its steps into `timing` when that is not null.
    void ActivateStaged(StagedScene scene, SceneLoadTiming* timing);
    void ProcessLoads();
    GameObject* NewObject(std::string name);
    GameObject* InstantiateImpl(const GameObject& original, Transform* parent, const Vec3* position,
                                const Quat* rotation);
    GameObject* CloneStaged(const GameObject& src, GameObject* parent,
                            std::vector<std::pair<const GameObject*, GameObject*>>& map);

    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<GameObject*> m_roots; // live roots, in scene order
    PhaseList m_lists[3];
    std::vector<Ref<Behaviour>> m_pendingStarts;
    std::vector<Ref<GameObject>> m_destroyQueue;
    std::vector<Ref<Component>> m_componentDestroyQueue;
    std::vector<PendingInvoke> m_invokes;
    std::vector<PendingLoad> m_loads;
    std::unique_ptr<RoutineScheduler> m_routines;
    std::vector<std::unique_ptr<System>> m_systems;
    std::unordered_map<std::type_index, System*> m_systemIndex;
    std::vector<System*> m_systemOrder;
    Clock m_clock;
    Scene m_active{1, ""};
    int m_nextSceneHandle = 2;
    bool m_quit = false;
    World* m_previous = nullptr;
    FrameObserver* m_observer = nullptr;
    FrameCosts m_costs;
};

// The façades game code uses.
inline void Destroy(GameObject* o) {
    if (o) World::Current().Destroy(o);
}
inline void Destroy(Component* c) {
    if (c) World::Current().Destroy(c);
}
inline void DontDestroyOnLoad(GameObject* o) {
    if (o) World::Current().DontDestroyOnLoad(o);
}
template <class T> T* FindObjectOfType() {
    return World::Current().FindObjectOfType<T>();
}
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Current().FindObjectsOfType<T>(includeInactive);
}
inline GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr) {
    return World::Current().Instantiate(original, parent);
}

} // namespace engine
