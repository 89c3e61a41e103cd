// The recorder's state checksum on Map1 as the headless game runs it: the in-game scene
// loaded from the real assets, the game played, then a second of frames (the player
// turning, so that some objects move) between checksums. BM_Map1Checksum is the whole walk
// at once with its field lines, timed alone; BM_Map1ChecksumSlice is what the recorder runs
// each frame (a sixtieth of the walk); BM_Map1FrameRecorded, a whole frame without and
// with the recorder. Counters: the fields hashed, split into the
// transforms', the engine components' and the game's, and the bytes of field lines.
//   build/bench/game/record_checksum_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/automation/Recording.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/render/RenderTypes.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/GameSetup.h"
#include "game/GameTypes.h"
#include "game/flow/GameController.h"
#include "game/player/PlayerController.h"

namespace {
using namespace engine;
constexpr double kFrame = 1.0 / 60.0;

struct Map1 {
    World world;
    std::set<const TypeInfo*> engineTypes;
    bool ok = false;
    std::string error;

    Map1() {
        Log::SetEcho(false);
        game::RegisterEngineTypes();
        for (const TypeInfo* t : TypeRegistry::All())
            engineTypes.insert(t);
        (void)LoadProjectSettings(
            (std::filesystem::path(LOWLIGHT_ASSETS_DIR) / "config" / "project.json").string());
        Random::InitState(1);
        const std::string data =
            (std::filesystem::temp_directory_path() / "lowlight-checksum-bench").string();
        std::filesystem::create_directories(data);
        InstallSceneSource(LOWLIGHT_ASSETS_DIR);
        if (Status s = game::SetUpGame(world, data); !s) {
            error = s.error();
            return;
        }
        if (Status s = world.LoadSceneNow("InGame"); !s) {
            error = s.error();
            return;
        }
        Frames(0.1);
        game::GameController::ins->PlayGame();
        Frames(2.5);
        ok = game::GameController::ins->playerController != nullptr;
        if (!ok) error = "no player: Map1 did not load";
    }
    void Frames(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i)
            world.Frame(kFrame);
    }
};

Map1& TheMap() {
    static Map1& map = *new Map1; // one game: its controller is a single instance
    return map;
}

// The map for a benchmark, or null when it did not load (the benchmark then reports why).
Map1* ReadyMap(benchmark::State& state) {
    Map1& map = TheMap();
    if (map.ok) return &map;
    state.SkipWithError(map.error.c_str());
    return nullptr;
}

void Count(const GameObject& go, const std::set<const TypeInfo*>& engineTypes, double* out) {
    for (const auto& c : go.components()) {
        const size_t n = c->type().fields.size();
        if (&c->type() == &TypeOf<Transform>())
            out[0] += n;
        else if (engineTypes.count(&c->type()))
            out[1] += n;
        else
            out[2] += n;
    }
    for (const Transform* t : go.transform().children())
        Count(t->gameObject(), engineTypes, out);
}

void BM_Map1Checksum(benchmark::State& state) {
    Map1* ready = ReadyMap(state);
    if (!ready) return;
    Map1& map = *ready;
    StateChecksum checksum;
    std::string lines;
    checksum.Compute(map.world, &lines); // the first, full one
    size_t bytes = 0;
    Transform& player = game::GameController::ins->playerController->transform();
    for (auto _ : state) {
        player.Rotate({0, 10, 0});
        map.Frames(1);
        lines.clear();
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(checksum.Compute(map.world, &lines));
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        bytes += lines.size();
    }
    double fields[3] = {0, 0, 0};
    for (const GameObject* root : map.world.roots())
        Count(*root, map.engineTypes, fields);
    state.counters["transform_fields"] = fields[0];
    state.counters["engine_fields"] = fields[1];
    state.counters["game_fields"] = fields[2];
    state.counters["line_bytes"] = static_cast<double>(bytes) / state.iterations();
}
BENCHMARK(BM_Map1Checksum)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

// A checksum with nothing changed since the last: what the walk and the hashing of the
// fields that cannot be skipped cost on their own.
void BM_Map1ChecksumUnchanged(benchmark::State& state) {
    Map1* ready = ReadyMap(state);
    if (!ready) return;
    Map1& map = *ready;
    StateChecksum checksum;
    std::string lines;
    checksum.Compute(map.world, &lines);
    for (auto _ : state) {
        lines.clear();
        benchmark::DoNotOptimize(checksum.Compute(map.world, &lines));
    }
}
BENCHMARK(BM_Map1ChecksumUnchanged)->Unit(benchmark::kMicrosecond);

// What the recorder does each frame: a slice of the walk (a pass a second), with the
// field lines of that slice. Each iteration is one frame's slice, timed alone; the first
// pass (every field written) is left out. Counter: the slowest slice seen.
void BM_Map1ChecksumSlice(benchmark::State& state) {
    Map1* ready = ReadyMap(state);
    if (!ready) return;
    Map1& map = *ready;
    StateChecksum checksum;
    std::string lines;
    for (int i = 0; i <= kChecksumSlices; ++i)
        checksum.Step(map.world, kChecksumSlices, &lines);
    Transform& player = game::GameController::ins->playerController->transform();
    double worst = 0;
    for (auto _ : state) {
        player.Rotate({0, 0.2f, 0});
        map.Frames(kFrame);
        lines.clear();
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(checksum.Step(map.world, kChecksumSlices, &lines));
        const double t =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(t);
        worst = std::max(worst, t);
    }
    state.counters["worst_us"] = worst * 1e6;
}
BENCHMARK(BM_Map1ChecksumSlice)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);

// A headless Map1 frame (the player turning a little every frame) without and with the
// recorder writing the run, in alternating blocks of 4 s of frames, since a frame's cost
// moves as the game goes on. Each recorded block starts a recording and leaves its first
// second out (the first pass writes every field). Counters: the medians over the blocks
// of a frame without and with recording, in microseconds, and the difference in percent.
void BM_Map1FrameRecorded(benchmark::State& state) {
    Map1* ready = ReadyMap(state);
    if (!ready) return;
    Map1& map = *ready;
    Recorder& recorder = map.world.GetSystem<Recorder>();
    const std::string path =
        (std::filesystem::temp_directory_path() / "lowlight-frame-bench.txt").string();
    Transform& player = game::GameController::ins->playerController->transform();
    constexpr int kBlock = 240;
    auto block = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kBlock; ++i) {
            player.Rotate({0, 0.2f, 0});
            map.world.Frame(kFrame);
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
               kBlock;
    };
    std::vector<double> plain, recorded;
    for (auto _ : state) {
        plain.push_back(block());
        if (Status s = recorder.Start(map.world, path, {}); !s) {
            state.SkipWithError(s.error().c_str());
            return;
        }
        map.Frames(1.1);
        const double r = block();
        recorded.push_back(r);
        (void)recorder.Finish(map.world);
        state.SetIterationTime(r * kBlock);
    }
    for (const std::string& p : {path, RecordingFieldsPath(path), RecordingStatePath(path)})
        std::filesystem::remove(p);
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double p = median(plain), r = median(recorded);
    state.counters["frame_us"] = p * 1e6;
    state.counters["recorded_us"] = r * 1e6;
    state.counters["extra_pct"] = (r - p) / p * 100;
}
BENCHMARK(BM_Map1FrameRecorded)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);

// The first checksum of a run: every field hashed and written.
void BM_Map1FirstChecksum(benchmark::State& state) {
    Map1* ready = ReadyMap(state);
    if (!ready) return;
    Map1& map = *ready;
    std::string lines;
    for (auto _ : state) {
        StateChecksum checksum;
        lines.clear();
        benchmark::DoNotOptimize(checksum.Compute(map.world, &lines));
    }
}
BENCHMARK(BM_Map1FirstChecksum)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
