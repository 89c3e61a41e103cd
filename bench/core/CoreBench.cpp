// The frame's fixed costs: dispatching Update to many behaviours, resuming many routines,
// and reading a large scene file. Figures are per frame (or per load).
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/core/CoreTypes.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"

namespace engine {
namespace {

class EmptyUpdate : public Behaviour {
public:
    int calls = 0;
    void Update() override { ++calls; }
};

// Only behaviours with an Update join the update list: these must cost nothing.
class NoCallbacks : public Behaviour {};

void BM_UpdateDispatch(benchmark::State& state) {
    World w;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = w.CreateObject("B");
        go->AddComponent<EmptyUpdate>();
        go->AddComponent<NoCallbacks>();
    }
    w.Frame(1.0 / 60); // run the pending Starts
    for (auto _ : state)
        w.Frame(1.0 / 60);
    state.counters["behaviours"] = static_cast<double>(state.range(0));
    state.counters["ns_per_update"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

Routine EveryFrame() {
    for (;;)
        co_await NextFrame();
}

void BM_RoutinesResumed(benchmark::State& state) {
    World w;
    GameObject* go = w.CreateObject("R");
    auto* owner = go->AddComponent<NoCallbacks>();
    for (int i = 0; i < state.range(0); ++i)
        owner->StartCoroutine(EveryFrame());
    w.Frame(1.0 / 60);
    for (auto _ : state)
        w.Frame(1.0 / 60);
    state.counters["routines"] = static_cast<double>(w.routines().count());
}
BENCHMARK(BM_RoutinesResumed)->Arg(1000)->Unit(benchmark::kMicrosecond);

// An empty world's frame, to subtract from the two above.
void BM_EmptyFrame(benchmark::State& state) {
    World w;
    for (auto _ : state)
        w.Frame(1.0 / 60);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

class Prop : public Behaviour {
public:
    float m_speed = 1;
    Vec3 m_offset{0};
    Ref<Transform> m_target;
    std::string m_label;
    static void Reflect(Reflector<Prop>& r) {
        r.Field("m_speed", &Prop::m_speed);
        r.Field("m_offset", &Prop::m_offset);
        r.Field("m_target", &Prop::m_target);
        r.Field("m_label", &Prop::m_label);
    }
};

void BM_LoadScene2000(benchmark::State& state) {
    RegisterCoreTypes();
    TypeRegistry::Add<Prop>("Prop");
    // 100 rooms of 19 props each, plus the rooms: 2,000 objects.
    Json objects = Json::array();
    for (int room = 0; room < 100; ++room) {
        Json children = Json::array();
        for (int i = 0; i < 19; ++i)
            children.push_back(
                {{"name", "Prop" + std::to_string(i)},
                 {"position", {i, 0, room}},
                 {"components", Json::array({{{"type", "Prop"},
                                              {"m_speed", 2.5},
                                              {"m_offset", {1, 2, 3}},
                                              {"m_target", "Room" + std::to_string(room)},
                                              {"m_label", "prop"}}})}});
        objects.push_back({{"name", "Room" + std::to_string(room)}, {"children", children}});
    }
    const std::string text = Json{{"objects", objects}}.dump();
    World w;
    for (auto _ : state) {
        // Parsing the text is part of loading a file.
        Json doc = Json::parse(text);
        Result<StagedScene> staged = SceneLoader::Stage(w, doc, "bench", "Bench");
        if (!staged) state.SkipWithError(staged.error().c_str());
        w.ActivateStaged(std::move(staged.value()));
    }
    state.counters["objects"] = static_cast<double>(w.objectCount());
}
BENCHMARK(BM_LoadScene2000)->Unit(benchmark::kMillisecond);

// A large flat scene (the shape a generated level or a stress script makes): N root
// objects, each with a behaviour that updates and one that holds fields. Teardown is a
// single-mode load of an empty scene, or Destroy of every root followed by one frame;
// both must grow linearly with N.
Json FlatScene(int64_t count) {
    Json objects = Json::array();
    for (int64_t i = 0; i < count; ++i)
        objects.push_back({{"name", "Crate" + std::to_string(i)},
                           {"position", {i % 100, 0, i / 100}},
                           {"components", Json::array({{{"type", "Prop"}, {"m_speed", 2.5}}})}});
    return Json{{"objects", objects}};
}

StagedScene StageOrSkip(benchmark::State& state, World& w, const Json& doc) {
    Result<StagedScene> staged = SceneLoader::Stage(w, doc, "bench", "Bench");
    if (!staged) {
        state.SkipWithError(staged.error().c_str());
        return {};
    }
    return std::move(staged.value());
}

enum class Teardown { SceneLoad, DestroyAll };

void LoadAndTeardown(benchmark::State& state, Teardown how, bool routines = false) {
    RegisterCoreTypes();
    TypeRegistry::Add<Prop>("Prop");
    const Json doc = FlatScene(state.range(0));
    const Json empty = Json{{"objects", Json::array()}};
    World w;
    double teardownSeconds = 0;
    for (auto _ : state) {
        w.ActivateStaged(StageOrSkip(state, w, doc));
        for (GameObject* root : w.roots()) {
            auto* b = root->AddComponent<EmptyUpdate>();
            if (routines) b->StartCoroutine(EveryFrame()); // a creature's patrol, say
        }
        w.Frame(1.0 / 60); // Starts run, the update list is full
        const auto begin = std::chrono::steady_clock::now();
        if (how == Teardown::SceneLoad) {
            w.ActivateStaged(StageOrSkip(state, w, empty));
        } else {
            for (GameObject* root : std::vector<GameObject*>(w.roots()))
                w.Destroy(root);
            w.Frame(1.0 / 60);
        }
        teardownSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (w.objectCount() != 0) state.SkipWithError("objects left after the teardown");
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
    state.counters["teardown_ms"] =
        benchmark::Counter(teardownSeconds * 1e3, benchmark::Counter::kAvgIterations);
}
void BM_LoadAndUnload(benchmark::State& state) {
    LoadAndTeardown(state, Teardown::SceneLoad);
}
void BM_LoadAndDestroyAll(benchmark::State& state) {
    LoadAndTeardown(state, Teardown::DestroyAll);
}
void BM_LoadAndUnloadWithRoutines(benchmark::State& state) {
    LoadAndTeardown(state, Teardown::SceneLoad, true);
}
BENCHMARK(BM_LoadAndUnload)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_LoadAndDestroyAll)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_LoadAndUnloadWithRoutines)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace engine

BENCHMARK_MAIN();
