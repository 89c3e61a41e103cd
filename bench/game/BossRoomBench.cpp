// Whole frames of the boss fight: the in-game scene and Map2 loaded from the real assets as
// the headless game runs them (fixed 1/60 s frames: fixed steps, physics, routines,
// tweens, animators, the HUD), the player standing at the back of the boss room's north
// gallery and the boss fighting on its own (leaps, rushes at the gallery, upper-floor leaps,
// statues breaking). As a player meets the room, the chase hall's two groups (about 40
// creatures) were set off on the way and are out and hunting. Each iteration is one
// frame; p50 and p99 of the frame times are reported as counters, and the mean of each
// engine part. The goal, as for every room: p50 <= 0.25 ms, p99 <= 0.5 ms and no frame
// over 1.0 ms on one core.
//   taskset -c 0 build/bench/game/boss_room_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/FrameCosts.h"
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
#include "game/creatures/ControlScrimletOneChasePlayer.h"
#include "game/creatures/ScrimletOneChaseMovement.h"
#include "game/creatures/SirGrumboltMovement.h"
#include "game/creatures/Statue.h"
#include "game/flow/GameController.h"
#include "game/player/PlayerController.h"

namespace {
using namespace engine;
constexpr double kFrame = 1.0 / 60.0;

// The sum of each engine part over the measured frames.
class PartTimes final : public FrameObserver {
public:
    void OnFrame(World&, const FrameCosts& costs) override {
        for (size_t i = 0; i < kFrameCostCount; ++i)
            sums[i] += costs.seconds[i];
        ++frames;
    }
    void OnSceneLoad(World&, const SceneLoadTiming&) override {}
    std::array<double, kFrameCostCount> sums{};
    int frames = 0;
};

void BM_BossRoomFrame(benchmark::State& state) {
    Log::SetEcho(false);
    game::RegisterAllTypes();
    (void)LoadProjectSettings(std::string(LOWLIGHT_ASSETS_DIR) + "/config/project.json");
    Random::InitState(1);
    const std::string data =
        (std::filesystem::temp_directory_path() / "lowlight-boss-bench").string();
    std::filesystem::create_directories(data);
    World world;
    InstallSceneSource(LOWLIGHT_ASSETS_DIR);
    if (Status s = game::SetUpGame(world, data); !s) {
        state.SkipWithError(s.error().c_str());
        return;
    }
    if (Status s = world.LoadSceneNow("InGame"); !s) {
        state.SkipWithError(s.error().c_str());
        return;
    }
    auto frames = [&](double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame); ++i)
            world.Frame(kFrame);
    };
    frames(0.1);
    game::GameController::ins->PlayGame();
    frames(2.5);
    game::GameController::ins->NextNewMap();
    frames(3);
    game::SirGrumboltMovement* boss = nullptr;
    for (auto* b : world.FindObjectsOfType<game::SirGrumboltMovement>())
        boss = b;
    if (!boss || !game::GameController::ins->playerController) {
        state.SkipWithError("no boss or no player: Map2 did not load");
        return;
    }
    // The chase hall's groups, set off as the player passes them, come out of their tubes
    // while the player goes on to the boss room.
    for (const char* group : {"Map2/Rooms/Chase/Entry", "Map2/Rooms/Chase/Horde"})
        if (GameObject* g = world.Find(group))
            if (auto* c = g->GetComponent<game::ControlScrimletOneChasePlayer>())
                c->SpawnScrimletOneInTube();
    // Arranged: the player at the back of the north gallery, the fight started.
    game::GameController::ins->playerController->transform().SetPosition({7, 4.1f, 129.3f});
    frames(17);
    int hunting = 0;
    for (auto* c : world.FindObjectsOfType<game::ScrimletOneChaseMovement>())
        hunting += c->gameObject().activeInHierarchy() && c->GetAIScrimletOne();
    boss->OnChangedStageAttackSirGrumbolt(
        game::StageAttackSirGrumbolt::JumpFallAndEnergyRegenerationAndPunch);
    boss->SkillJumpAndFall();
    frames(1);

    PartTimes parts;
    world.SetFrameObserver(&parts);
    std::vector<double> ms;
    ms.reserve(1 << 16);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        world.Frame(kFrame);
        const auto t1 = std::chrono::steady_clock::now();
        const double d = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(d);
        ms.push_back(d * 1000);
    }
    world.SetFrameObserver(nullptr);
    for (size_t i = 0; i < kFrameCostCount; ++i)
        if (parts.sums[i] > 0)
            state.counters[std::string("part_ms_") + FrameCostName(static_cast<FrameCost>(i))] =
                parts.sums[i] * 1000 / std::max(1, parts.frames);
    state.counters["chasers_hunting"] = hunting;
    std::sort(ms.begin(), ms.end());
    auto pct = [&](double p) {
        return ms.empty() ? 0 : ms[static_cast<size_t>(p * (ms.size() - 1))];
    };
    state.counters["p50_ms"] = pct(0.5);
    state.counters["p99_ms"] = pct(0.99);
    state.counters["max_ms"] = ms.empty() ? 0 : ms.back();
    int broken = 0;
    for (auto* st : world.FindObjectsOfType<game::Statue>())
        if (!st->GetBoxCollider()) ++broken;
    state.counters["statues_broken"] = broken;
    state.counters["caught"] = boss->m_checkPlayerDie && !boss->m_canAttackPlayer ? 1 : 0;
}
// About 60 s of play per run: the boss's loop comes round several times.
BENCHMARK(BM_BossRoomFrame)->UseManualTime()->Iterations(3600)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
