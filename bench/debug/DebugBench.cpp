// What the debug view costs a frame: absent, present but off (it must cost nothing), and
// on, over a map-sized world of colliders, volumes, a navigation mesh and agents.
#include <benchmark/benchmark.h>

#include "engine/core/Layers.h"
#include "engine/debug/DebugView.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavTypes.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "support/SceneTestContext.h"
#include "support/TestProject.h"

namespace engine {
namespace {

// The floor is 1 thick and centred at y = -0.5, so its top lies at y = 0, the height at which the
// agents are placed; it spans -30 to 30 in x and z.
std::string Scene() {
    std::string objects = R"({"name": "Main", "tag": "MainCamera", "position": [0, 12, -30],
        "rotation": [25, 0, 0], "components": [{"type": "Camera"}]},
      {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0],
        "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]})";
    // A grid of 10 columns by 5 rows: volume 0 lands at (-25, 1, -18) and volume 49 at (20, 1,
    // 18). Each entry opens with a comma, so the list must already hold an object.
    for (int i = 0; i < 50; ++i)
        objects += Str(
            R"(, {"name": "Volume)", i, R"(", "position": [)", (i % 10 - 5) * 5.0f, ", 1, ",
            (i / 10 - 2) * 9.0f,
            R"(], "components": [{"type": "SphereCollider", "radius": 1.5, "isTrigger": true}]})");
    return Str(R"({"objects": [)", objects, "]}");
}

// The world all three benchmarks share, built in full before timing starts. Types are registered
// before the load that names them, and a failed load or bake aborts, since there is no benchmark
// state here to report it through.
struct World {
    testing::SceneTestContext c;
    explicit World(bool withView) {
        testing::NameTestProject();
        RegisterPhysicsTypes();
        RegisterNavTypes();
        RegisterRenderTypes();
        if (!c.Load(Scene())) std::abort();
        NavBakeSettings bake;
        bake.agentRadius = 0.3f;
        if (!c.world.GetSystem<NavigationSystem>().Bake(c.world, bake)) std::abort();
        // The crates come after the bake: five hundred obstacles would make one huge tile
        // of the floor, and the view draws them whether the mesh went round them or not.
        for (int i = 0; i < 500; ++i) {
            // 25 columns by 20 rows, 2.2 apart: x runs from -26.4 to 26.4 and z from -22 to 19.8.
            // At y = 0.5 a crate 1 high rests on the floor.
            GameObject* go = c.world.CreateObject(Str("Box", i));
            go->transform().SetPosition(Vec3((i % 25 - 12) * 2.2f, 0.5f, (i / 25 - 10) * 2.2f));
            go->AddComponent<BoxCollider>()->SetSize(Vec3(0.6f, 1, 0.6f));
        }
        // Agent 0 is sent from (-27, -27) to (27, 27) and agent 9 from (-18, -27) to (18, 27), so
        // their straight lines cross.
        for (int i = 0; i < 10; ++i) {
            GameObject* go = c.world.CreateObject(Str("Agent", i));
            go->transform().SetPosition(Vec3(-27 + i, 0, -27));
            go->AddComponent<NavMeshAgent>()->SetDestination(Vec3(27 - i, 0, 27));
        }
        // The result is dropped: asking for the system is what makes the view present.
        if (withView) c.world.GetSystem<DebugView>();
    }
};

void BM_FrameWithoutTheView(benchmark::State& state) {
    World w(false);
    RenderSystem& render = w.c.world.GetSystem<RenderSystem>();
    for (auto _ : state)
        benchmark::DoNotOptimize(render.BuildFrame(w.c.world).lines.size());
}
BENCHMARK(BM_FrameWithoutTheView);

// Differs from the benchmark above only in the view's presence, so the gap between the two is the
// price of a view that is off.
void BM_FrameWithTheViewOff(benchmark::State& state) {
    World w(true);
    RenderSystem& render = w.c.world.GetSystem<RenderSystem>();
    for (auto _ : state)
        benchmark::DoNotOptimize(render.BuildFrame(w.c.world).lines.size());
}
BENCHMARK(BM_FrameWithTheViewOff);

void BM_FrameWithTheViewOn(benchmark::State& state) {
    World w(true);
    w.c.world.GetSystem<DebugView>().SetOn(true);
    RenderSystem& render = w.c.world.GetSystem<RenderSystem>();
    size_t segments = 0;
    for (auto _ : state) {
        const RenderFrame& f = render.BuildFrame(w.c.world);
        // Reset each time round, so the counter reports the last frame's segments and not a
        // running sum.
        segments = 0;
        // Points are counted two to a segment: 10 points make 5.
        for (const FrameLines& l : f.lines)
            segments += l.points.size() / 2;
        benchmark::DoNotOptimize(segments);
    }
    state.counters["segments"] = static_cast<double>(segments);
}
BENCHMARK(BM_FrameWithTheViewOn);

} // namespace
} // namespace engine

BENCHMARK_MAIN();
