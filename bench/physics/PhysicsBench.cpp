// Physics costs on the benchmark map (BenchMap.h). Targets: one fixed step with its
// trigger pass ≤ 1.0 ms; 100 rays of up to 10 m ≤ 0.5 ms; a controller move a few µs.
#include <benchmark/benchmark.h>

#include "BenchMap.h"
#include "engine/physics/Physics.h"

namespace engine::bench {
namespace {

// One fixed step: the 40 creatures move on (as their agents would), then the step with
// its trigger and collision passes. Arg 1 makes the 50 boxes dynamic bodies.
void BM_FixedStepWithTriggers(benchmark::State& state) {
    BenchMap map(state.range(0) != 0);
    float phase = 0;
    for (auto _ : state) {
        phase += 0.02f * 0.3f;
        for (size_t i = 0; i < map.creatures.size(); ++i)
            map.creatures[i]->transform().SetPosition(
                BenchMap::CreaturePlace(static_cast<int>(i), phase));
        map.physics().Step(0.02f);
    }
    state.counters["colliders"] = static_cast<double>(map.physics().colliderCount());
}
BENCHMARK(BM_FixedStepWithTriggers)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 100 rays of up to 10 m from 1 m above the floor, in fixed random directions: the
// selection rays and the creatures' sight lines of one step.
void BM_HundredRays(benchmark::State& state) {
    BenchMap map;
    std::uniform_real_distribution<float> where(-BenchMap::kHalf + 1, BenchMap::kHalf - 1),
        angle(0, 6.2831853f), pitch(-0.3f, 0.3f);
    std::vector<std::pair<Vec3, Vec3>> rays;
    for (int i = 0; i < 100; ++i) {
        const float a = angle(map.rng);
        rays.emplace_back(Vec3(where(map.rng), 1, where(map.rng)),
                          glm::normalize(Vec3(std::cos(a), pitch(map.rng), std::sin(a))));
    }
    const uint32_t mask = ~Layers::GetMask({"Player", "NotAffectRaycast"});
    int hits = 0;
    for (auto _ : state) {
        for (const auto& [origin, dir] : rays) {
            RaycastHit hit;
            hits += Physics::Raycast(origin, dir, hit, 10, mask);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits_per_100"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HundredRays)->Unit(benchmark::kMicrosecond);

// One CharacterController move on the floor among the boxes (the player's per-frame cost).
void BM_ControllerMove(benchmark::State& state) {
    BenchMap map;
    auto* cc = map.player->GetComponent<CharacterController>();
    cc->Move(Vec3(0, -1, 0));
    float t = 0;
    for (auto _ : state) {
        t += 0.05f;
        benchmark::DoNotOptimize(cc->Move(Vec3(0.25f * std::cos(t), -0.1f, 0.25f * std::sin(t))));
    }
}
BENCHMARK(BM_ControllerMove)->Unit(benchmark::kMicrosecond);

// The ground test of a walking character: one small sphere overlap.
void BM_CheckSphere(benchmark::State& state) {
    BenchMap map;
    const uint32_t ground = Layers::GetMask({"Ground"});
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics::CheckSphere(Vec3(0, 0.05f, 0), 0.3f, ground));
}
BENCHMARK(BM_CheckSphere)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace engine::bench

BENCHMARK_MAIN();
