// The tween phase with many tweens running: one update of 1,000 tweens of each kind the
// game uses, and the cost of starting and ending tweens every frame. Each benchmark also
// reports the heap allocations per update (operator new is counted below), which must
// be zero once the pool has grown.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"


#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"


namespace engine {
namespace {

enum class Kind { Move, LocalRotate, Scale, ShakePosition, Property, Sequence, Mixed };
constexpr int kKinds = 6;

// One endless tween of the kind on `t`, so none ends during the measurement.
void Start(Kind kind, Transform& t, float& value, int i) {
    const float d = 0.5f + 0.001f * static_cast<float>(i % 500);
    switch (kind) {
    case Kind::Move:
        Tweens::Move(t, {10, 0, 0}, d).SetLoops(-1, LoopType::Yoyo);
        break;
    case Kind::LocalRotate:
        Tweens::LocalRotate(t, {0, 360, 0}, d, RotateMode::FastBeyond360)
            .SetLoops(-1)
            .SetEase(Ease::Linear);
        break;
    case Kind::Scale:
        Tweens::Scale(t, 1.25f, d).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::OutBack);
        break;
    case Kind::ShakePosition:
        Tweens::ShakePosition(t, d, 0.5f).SetLoops(-1);
        break;
    case Kind::Property:
        Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, 1.0f, d)
            .SetLoops(-1, LoopType::Yoyo);
        break;
    case Kind::Sequence: {
        Sequence s = Tweens::Sequence();
        s.Append(Tweens::LocalMoveY(t, 1, d)).Append(Tweens::LocalMoveY(t, 0, d)).SetLoops(-1);
        break;
    }
    case Kind::Mixed:
        Start(static_cast<Kind>(i % kKinds), t, value, i);
        break;
    }
}

void BM_TweenUpdate(benchmark::State& state, Kind kind) {
    const int count = static_cast<int>(state.range(0));
    World w;
    std::vector<float> values(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        GameObject* go = w.CreateObject("T");
        Start(kind, go->transform(), values[static_cast<size_t>(i)], i);
    }
    TweenSystem& tweens = w.GetSystem<TweenSystem>();
    for (int i = 0; i < 10; ++i)
        w.Frame(1.0 / 60); // every tween started, every list at size
    // Counted over a fixed run of updates, outside the timing loop, whose own bookkeeping
    // may allocate between batches.
    constexpr int kCounted = 1000;
    const size_t before = bench::AllocationCount();
    for (int i = 0; i < kCounted; ++i)
        tweens.Run(Phase::Tweens, w);
    const size_t allocations = bench::AllocationCount() - before;
    for (auto _ : state)
        tweens.Run(Phase::Tweens, w); // one tween phase by the frame's delta
    state.counters["tweens"] = static_cast<double>(tweens.activeCount());
    state.counters["allocs_per_update"] = static_cast<double>(allocations) / kCounted;
}
// Sequences hold two moves each: 1,000 sequences are 3,000 pooled tweens.
BENCHMARK_CAPTURE(BM_TweenUpdate, Move, Kind::Move)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TweenUpdate, LocalRotate, Kind::LocalRotate)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TweenUpdate, Scale, Kind::Scale)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TweenUpdate, ShakePosition, Kind::ShakePosition)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TweenUpdate, Property, Kind::Property)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TweenUpdate, Sequence, Kind::Sequence)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TweenUpdate, Mixed, Kind::Mixed)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

// A frame that starts 100 short tweens with completion callbacks while 100 others end:
// after the first frames the pool and lists are reused and nothing is allocated.
void BM_TweenChurn(benchmark::State& state) {
    World w;
    std::vector<Transform*> boxes;
    for (int i = 0; i < 100; ++i)
        boxes.push_back(&w.CreateObject("T")->transform());
    int completed = 0;
    auto frame = [&] {
        for (Transform* t : boxes)
            Tweens::Move(*t, {1, 2, 3}, 0.05f).OnComplete([&completed] { ++completed; });
        w.Frame(1.0 / 60);
    };
    for (int i = 0; i < 20; ++i)
        frame();
    constexpr int kCounted = 200;
    const int completedBefore = completed;
    const size_t before = bench::AllocationCount();
    for (int i = 0; i < kCounted; ++i)
        frame();
    const size_t allocations = bench::AllocationCount() - before;
    state.counters["completed_per_frame"] =
        static_cast<double>(completed - completedBefore) / kCounted;
    for (auto _ : state)
        frame();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / kCounted;
}
BENCHMARK(BM_TweenChurn)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace engine
BENCHMARK_MAIN();
