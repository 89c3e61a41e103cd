// The animation phase of a frame with many figures on screen: animators sampling a
// six-part walk (with and without a head-look rig on top), and path queries for rides.
// The frame benchmarks also report heap allocations per frame (operator new is counted
// in bench/support), which stay at zero once every animator has bound.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"

#include <string>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Path.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"


namespace engine {
namespace {

// Joins raw strings into one figure's JSON; the two rig pieces are empty when rig is false. The
// index sets the name and the place, twenty figures to a row: figure 45 is F45 and stands at x 5,
// z 2.
std::string Figure(int i, bool rig) {
    const std::string rigComponents = rig ? R"(, {"type": "RigBuilder"})" : "";
    // Both rig pieces begin with their own comma, since each is appended to an array that already
    // has an element. The constrained path starts with this figure's name (F45/Hips/Neck), so each
    // rig turns its own neck, while Target is shared.
    const std::string aim =
        rig ? R"(, {"name": "Aim", "components": [{"type": "MultiAimConstraint",
        "constrainedObject": "F)" +
                  std::to_string(i) +
                  R"(/Hips/Neck", "sourceObjects": [{"transform": "Target"}], "yawLimit": 70}]})"
            : "";
    // Each curve ends on the value it starts with, so the one-second loop has no jump where it
    // wraps. Curve paths start below the figure (Hips/Neck) and must match the names of the
    // children further down.
    return R"({"name": "F)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i % 20) +
           ", 0, " + std::to_string(i / 20) + R"(], "components": [{"type": "Animator",
   "states": [{"name": "Walk", "clip": "Walk"}, {"name": "Idle"}],
   "transitions": [{"trigger": "Idle", "to": "Idle"}, {"trigger": "Walk", "to": "Walk"}],
   "clips": [{"name": "Walk", "loop": true, "length": 1, "curves": [
     {"path": "Hips", "property": "LocalPosition", "keys": [[0, 0, 0.95, 0], [0.25, 0, 0.99, 0], [0.5, 0, 0.95, 0], [0.75, 0, 0.99, 0], [1, 0, 0.95, 0]]},
     {"path": "Hips/Neck", "property": "LocalRotation", "keys": [[0, 0, 0, 0], [0.5, 4, 0, 0], [1, 0, 0, 0]]},
     {"path": "Hips/HipL", "property": "LocalRotation", "keys": [[0, -25, 0, 0], [0.5, 25, 0, 0], [1, -25, 0, 0]]},
     {"path": "Hips/HipR", "property": "LocalRotation", "keys": [[0, 25, 0, 0], [0.5, -25, 0, 0], [1, 25, 0, 0]]},
     {"path": "Hips/ShoulderL", "property": "LocalRotation", "keys": [[0, 20, 0, 0], [0.5, -20, 0, 0], [1, 20, 0, 0]]},
     {"path": "Hips/ShoulderR", "property": "LocalRotation", "keys": [[0, -20, 0, 0], [0.5, 20, 0, 0], [1, -20, 0, 0]]}]}]})" +
           rigComponents + R"(],
  "children": [{"name": "Hips", "children": [{"name": "Neck", "children": [{"name": "Head"}]},
     {"name": "ShoulderL", "children": [{"name": "ArmL"}]}, {"name": "ShoulderR", "children": [{"name": "ArmR"}]},
     {"name": "HipL", "children": [{"name": "LegL"}]}, {"name": "HipR", "children": [{"name": "LegR"}]}]})" +
           aim + "]}";
}

// Target is written first, so each figure can follow with a leading comma and a count of zero
// still gives valid JSON.
void LoadFigures(World& world, int count, bool rig) {
    std::string objects = R"({"name": "Target", "position": [5, 1.5, -5]})";
    for (int i = 0; i < count; ++i)
        objects += "," + Figure(i, rig);
    Result<StagedScene> staged = SceneLoader::Stage(
        world, Json::parse("{\"objects\": [" + objects + "]}"), "bench", "Bench");
    if (!staged) {
        Log::Error(staged.error());
        std::abort();
    }
    world.ActivateStaged(std::move(staged.value()));
}

// One whole frame of a scene that holds only figures: the animation phase dominates.
void BM_FiguresFrame(benchmark::State& state) {
    // The scene names its components by type, so the types must be registered before LoadFigures
    // stages it.
    RegisterCoreTypes();
    RegisterAnimTypes();
    Log::SetEcho(false);
    World world;
    const int count = static_cast<int>(state.range(0));
    LoadFigures(world, count, state.range(1) != 0);
    // Warm-up frames run before the allocation count is read, so what the animators allocate while
    // binding stays out of allocs/frame.
    for (int i = 0; i < 3; ++i)
        world.Frame(1.0 / 60);
    const size_t allocationsBefore = bench::AllocationCount();
    for (auto _ : state)
        world.Frame(1.0 / 60);
    state.counters["allocs/frame"] = static_cast<double>(bench::AllocationCount() - allocationsBefore) /
                                     static_cast<double>(state.iterations());
    state.counters["figures"] = count;
    // An item is one figure in one frame: 100 figures over 1,000 iterations make 100,000 items,
    // which lets runs with different figure counts be compared.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FiguresFrame)
    ->ArgNames({"figures", "rig"})
    ->Args({10, 0})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMicrosecond);

// A ride's per-frame path queries on a 20-point curve: a position and a direction.
void BM_PathQuery(benchmark::State& state) {
    RegisterCoreTypes();
    World world;
    GameObject* go = world.CreateObject("Slide");
    Path* path = go->AddComponent<Path>();
    // The points zigzag in z between 0 and 2 while x climbs to 57 and y falls to -9.5; neighbours
    // lie about 3.64 apart in a straight line.
    for (int i = 0; i < 20; ++i)
        path->m_points.push_back(Vec3(i * 3.0f, -0.5f * i, (i % 2) * 2.0f));
    const float length = path->length();
    float d = 0;
    for (auto _ : state) {
        // Steps of 0.37 put roughly ten queries between neighbouring points. Going back to 0 past
        // the end keeps d within the path's length, however many iterations run.
        d += 0.37f;
        if (d > length) d = 0;
        benchmark::DoNotOptimize(path->PointAtDistance(d));
        benchmark::DoNotOptimize(path->DirectionAtDistance(d));
    }
}
BENCHMARK(BM_PathQuery)->Unit(benchmark::kNanosecond);

} // namespace
} // namespace engine

BENCHMARK_MAIN();
