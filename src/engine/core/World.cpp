/*
 * Drives the world's frame and the services around it: which world is current, the engine systems,
 * delayed calls, scene settings checks and lookup of live objects by path. Frame advances the
 * clock once, then passes control through behaviour callbacks, routines and systems in a fixed
 * order, and each later stage sees what the earlier ones changed. Systems sit in one list sorted
 * by order(), which RunSystems filters by phase. Delayed calls are queued by ScheduleInvoke, only
 * marked by CancelInvokes, and run and erased by RunInvokes.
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

World* world_detail::g_current = nullptr;

namespace {

// Indexes into m_lists. JoinLists lists its phase bits in this same order, so the two must change
// together.
enum ListIndex { kListUpdate = 0, kListLate = 1, kListFixed = 2 };

// Built on the first call, so a registration made during static initialisation still finds the map
// constructed.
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
        // A JSON null is a valid empty reference and succeeds with a null pointer; only a path
        // that finds nothing is an error.
        if (value.is_null()) return static_cast<GameObject*>(nullptr);
        if (!value.is_string()) return Result<GameObject*>::Error("expected an object path");
        GameObject* go = World::Current().Find(value.get<std::string>());
        if (!go)
            return Result<GameObject*>::Error(Str("no object '", value.get<std::string>(), "'"));
        return go;
    }
};

} // namespace

using namespace world_detail;

RefContext& LiveRefs() {
    static LiveRefContext context;
    return context;
}

void RegisterSceneSettings(const std::string& key, SceneSettingsCheck check) {
    // Registering a key again replaces its earlier check.
    SettingsChecks()[key] = std::move(check);
}

// Stops at the first value that fails and puts its key in front of the message: an error "bad" for
// "navigation" reads "settings.navigation: bad".
Status CheckSceneSettings(const Json& settings) {
    if (!settings.is_object()) return Status::Error("settings: expected an object");
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        auto check = SettingsChecks().find(it.key());
        if (check == SettingsChecks().end()) continue; // read by a system not built in
        if (Status s = check->second(it.value()); !s)
            return Status::Error(Str("settings.", it.key(), ": ", s.error()));
    }
    return {};
}

// --- world lifetime -------------------------------------------------------------------

World::World() : m_routines(std::make_unique<RoutineScheduler>(m_clock)) {
    // Worlds can nest: the newest becomes current and the destructor hands back to the one before
    // it.
    m_previous = g_current;
    g_current = this;
}

World::~World() {
    // Everything goes as if its scene were unloaded: OnDisable, OnDestroy, then freed.
    World* saved = g_current;
    // Callbacks run during teardown must reach this world through World::Current(), even if
    // another one was current.
    g_current = this;
    DestroyRootsWhere([](const GameObject&) { return true; });
    // What is left hangs under no live root, such as staged objects, and is freed without
    // callbacks. FreeNow takes children too, so the end of the list is read afresh each time.
    while (!m_objects.empty())
        FreeNow(*m_objects.back());
    // Systems go after all objects, so OnDisable and OnDestroy can still use them. The order and
    // index hold bare pointers and are emptied before the owners.
    m_systemOrder.clear();
    m_systemIndex.clear();
    m_systems.clear();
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

// --- systems --------------------------------------------------------------------------

void World::AddSystem(std::type_index key, std::unique_ptr<System> system) {
    System* raw = system.get();
    m_systems.push_back(std::move(system));
    m_systemIndex[key] = raw;
    m_systemOrder.push_back(raw);
    // The stable sort keeps systems with equal order() in the sequence they were created.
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
    const auto frameStart =
        observer ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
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
    // A negative delta counts as zero and a long one is capped.
    c.unscaledDeltaTime = static_cast<float>(std::min(std::max(realDelta, 0.0), Clock::kMaxDelta));
    // The cap holds for the scaled value too (see Time.h): scale, then cap.
    c.deltaTime = std::min(c.unscaledDeltaTime * c.timeScale, static_cast<float>(Clock::kMaxDelta));
    c.time += c.deltaTime;
    c.unscaledTime += c.unscaledDeltaTime;
    // Not capped, so after a long stall realtime moves ahead of unscaledTime.
    c.realtime += std::max(realDelta, 0.0);
    c.realDeltaTime = realDelta;

    // 1. Input.
    detail::InputBeginFrame(c.unscaledDeltaTime);
    RunSystems(Phase::FrameStart);

    // 2. Fixed steps.
    c.fixedAccumulator += c.deltaTime;
    int steps = 0;
    // The small tolerance keeps rounding from delaying a step that is due. With a step of 0.02, an
    // accumulated 0.05 runs two steps and carries 0.01 into the next frame.
    while (c.fixedAccumulator + 1e-9 >= c.fixedDeltaTime && steps < Clock::kMaxFixedSteps) {
        c.inFixedStep = true;
        ++c.fixedStepCount;
        c.fixedTime += c.fixedDeltaTime;
        {
            CostScope scope(timed, FrameCost::Behaviours);
            // Flushed before each step, so a behaviour whose Start runs here gets its first
            // FixedUpdate in the same step.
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
        // Needed again here: a frame may run no fixed step at all, and the steps may have enabled
        // new behaviours.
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
        // There is no flush before this pass, so a behaviour first enabled during Update gets
        // neither Start nor LateUpdate until the next frame.
        RunPhase(kListLate, &Behaviour::LateUpdate);
    }
    RunSystems(Phase::LateUpdate);

    // 7. Rendering and audio.
    RunSystems(Phase::Render);

    // 8. End of frame.
    EndOfFrame();
    // An observer removed or replaced during the frame hears nothing of it.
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
        // Removal comes before loading, so objects destroyed this frame are gone before a new
        // scene goes live.
        RemoveDestroyed();
        ProcessLoads();
    }
    RunSystems(Phase::EndOfFrame);
}

void World::ProcessLoads() {
    // Loads in the order asked; one held back for activation holds the ones behind it.
    while (!m_loads.empty()) {
        // A load that is not finished stays at the front and is tried again at the next call.
        if (!ProcessLoad(m_loads.front())) break;
        m_loads.erase(m_loads.begin());
    }
}

// --- delayed calls --------------------------------------------------------------------

void World::ScheduleInvoke(Behaviour& b, const std::string& op, double delay, double repeat) {
    // Checked when scheduled, since RunInvokes passes an empty argument and silently skips an
    // unknown name.
    const OpInfo* info = b.type().FindOp(op);
    if (!info || info->arg != OpInfo::Arg::None) {
        Log::Errorf("Invoke: ", b.type().name, " has no operation '", op, "' without arguments");
        return;
    }
    // Due times are in scaled time, so calls stand still while the time scale is zero. A negative
    // delay counts as zero.
    m_invokes.push_back({Ref<Behaviour>(&b), op, m_clock.time + std::max(0.0, delay), repeat});
}

void World::CancelInvokes(const Behaviour& b, std::string_view op) {
    // Only marks the entries, because RunInvokes may be walking the list by index. An empty op
    // matches every call of the behaviour.
    for (auto& inv : m_invokes)
        if (inv.target.Get() == &b && (op.empty() || inv.op == op)) inv.cancelled = true;
}

bool World::HasInvoke(const Behaviour& b, std::string_view op) const {
    for (const auto& inv : m_invokes)
        if (!inv.cancelled && inv.target.Get() == &b && (op.empty() || inv.op == op)) return true;
    return false;
}

void World::RunInvokes() {
    // Calls scheduled by the operations run here land past n and wait for the next frame, even
    // with no delay.
    const size_t n = m_invokes.size();
    for (size_t i = 0; i < n; ++i) {
        if (m_invokes[i].cancelled) continue;
        Behaviour* b = m_invokes[i].target.Get();
        if (!b) {
            m_invokes[i].cancelled = true;
            continue;
        }
        if (m_clock.time + 1e-6 < m_invokes[i].due) continue;
        // Copied because the operation may schedule another call, and the growing vector would
        // move its entries.
        const std::string op = m_invokes[i].op;
        // Settled before the call, so a cancel made inside the operation holds. The next time
        // counts from the old due time, not from now: due at 1.0 with repeat 0.1 and run at 1.05,
        // it is next due at 1.1. A late call catches up by one run per frame.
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

} // namespace engine
