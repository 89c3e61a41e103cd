// Navigation costs on the benchmark map (bench/physics/BenchMap.h). Targets: the bake at
// scene load ≤ 300 ms; CalculatePath p99 ≤ 20 µs; the 40 agents' movement ≤ 0.5 ms a
// frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "../physics/BenchMap.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavTypes.h"
#include "engine/nav/NavigationSystem.h"

namespace engine::bench {
namespace {

NavBakeSettings MapSettings() {
    NavBakeSettings s;
    s.agentRadius = 0.4f;
    s.agentHeight = 1.8f;
    s.maxClimb = 0.3f;
    s.cellSize = 0.2f;
    return s;
}

struct NavMap : BenchMap {
    NavMap() {
        RegisterNavTypes();
        if (Status st = nav().Bake(world, MapSettings()); !st) Log::Error(st.error());
    }
    NavigationSystem& nav() { return world.GetSystem<NavigationSystem>(); }
    // Points on the mesh, spread over the map.
    std::vector<Vec3> Points(int n) {
        std::uniform_real_distribution<float> where(-kHalf + 1, kHalf - 1);
        std::vector<Vec3> out;
        while (static_cast<int>(out.size()) < n) {
            NavMeshHit hit;
            if (nav().SamplePosition(Vec3(where(rng), 0, where(rng)), hit, 0.5f,
                                     NavMesh::kAllAreas))
                out.push_back(hit.position);
        }
        return out;
    }
};

void BM_Bake(benchmark::State& state) {
    NavMap map;
    for (auto _ : state) {
        if (!map.nav().Bake(map.world, MapSettings())) state.SkipWithError("bake failed");
    }
    state.counters["polygons"] = map.nav().lastBake().polygons;
    state.counters["triangles"] =
        map.nav().lastBake().walkableTriangles + map.nav().lastBake().obstacleTriangles;
}
BENCHMARK(BM_Bake)->Unit(benchmark::kMillisecond);

// Random pairs across the map, timed one by one for the median and the 99th percentile.
void BM_CalculatePath(benchmark::State& state) {
    NavMap map;
    const std::vector<Vec3> points = map.Points(512);
    std::vector<double> micros;
    micros.reserve(1 << 20);
    NavMeshPath path;
    size_t i = 0, partial = 0;
    for (auto _ : state) {
        const Vec3& a = points[i % points.size()];
        const Vec3& b = points[(i * 7 + 3) % points.size()];
        ++i;
        const auto t0 = std::chrono::steady_clock::now();
        map.nav().CalculatePath(a, b, NavMesh::kAllAreas, path);
        const auto t1 = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        partial += path.status() != NavMeshPathStatus::PathComplete;
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["p50_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
        state.counters["not_complete"] =
            static_cast<double>(partial) / static_cast<double>(micros.size());
    }
}
BENCHMARK(BM_CalculatePath)->Unit(benchmark::kMicrosecond);

// 40 agents chasing the player round the boxes: one frame of their movement. The player
// runs round a circle, so the chase never ends.
void BM_FortyAgentsMove(benchmark::State& state) {
    NavMap map;
    std::vector<NavMeshAgent*> agents;
    for (GameObject* c : map.creatures) {
        auto* a = c->AddComponent<NavMeshAgent>();
        a->speed = 4;
        a->stoppingDistance = 1;
        agents.push_back(a);
    }
    const std::vector<Vec3> circle = [&] {
        std::vector<Vec3> out;
        for (int k = 0; k < 360; ++k) {
            NavMeshHit hit;
            const float a = static_cast<float>(k) * 0.0174533f;
            if (map.nav().SamplePosition(Vec3(12 * std::cos(a), 0, 12 * std::sin(a)), hit, 3,
                                         NavMesh::kAllAreas))
                out.push_back(hit.position);
        }
        return out;
    }();
    int frame = 0, moving = 0;
    for (auto _ : state) {
        // The chase plans again every physics step; that cost is BM_FortyAgentsReplan's.
        if (frame++ % 3 == 0) {
            state.PauseTiming();
            const Vec3 target = circle[static_cast<size_t>(frame / 3) % circle.size()];
            for (NavMeshAgent* a : agents)
                a->SetDestination(target);
            state.ResumeTiming();
        }
        map.nav().MoveAgents(1.0f / 60);
        if (frame % 97 == 0)
            for (NavMeshAgent* a : agents)
                moving += glm::length(a->velocity()) > 0.5f;
    }
    state.counters["moving_share"] = static_cast<double>(moving) /
                                     (static_cast<double>(agents.size()) * std::max(1, frame / 97));
}
BENCHMARK(BM_FortyAgentsMove)->Unit(benchmark::kMicrosecond);

// The chase's planning: 40 agents each setting a new destination (one physics step).
void BM_FortyAgentsReplan(benchmark::State& state) {
    NavMap map;
    std::vector<NavMeshAgent*> agents;
    for (GameObject* c : map.creatures)
        agents.push_back(c->AddComponent<NavMeshAgent>());
    const std::vector<Vec3> targets = map.Points(64);
    size_t i = 0;
    for (auto _ : state) {
        const Vec3& target = targets[i++ % targets.size()];
        for (NavMeshAgent* a : agents)
            benchmark::DoNotOptimize(a->SetDestination(target));
    }
}
BENCHMARK(BM_FortyAgentsReplan)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace engine::bench

BENCHMARK_MAIN();
