// A whole headless frame of the second map's chase with N creatures out and hunting (the
// map's own 40, and crowds of 10, 100 and 200): navigation (the creatures' paths to the
// player, the agents' moves and their separation), the figures' animators, physics (the
// creatures' trigger spheres and bodies, the player), the game's behaviours, tweens and
// the null renderer. Goals on one core: 200 creatures p50 <= 1.0 ms, p99 <= 1.5 ms a
// frame, and the cost growing at most linearly with the crowd (compare the p50 of each
// size per creature).
//   taskset -c 0 build/bench/game/chase_bench
//
// The game is started as the app starts it (InGame, a new game, on to Map2), both groups
// of the arrival hall are set off, and the player walks a loop in the hall. Other sizes
// than the map's 40 are a copy of its chase with fewer or more: the horde keeps its first
// N - 4 creatures, or more are copied from its own (sharing its tubes and landings), and
// it brings them out quicker, so that every crowd is out within the 18 s of warm-up. So that the
// creatures keep hunting instead of ending the run, the player's view is held away (as a
// scripted shot holds it): creatures in reach do not attack, and the drone, broken, does
// not knock them out; they crowd round the player and follow the loop.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/World.h"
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
#include "game/drone/DroneMovement.h"
#include "game/flow/GameController.h"
#include "game/player/PlayerMovement.h"
#include "game/player/SetCamPlayer.h"
#include <cstdio>

namespace {

using namespace engine;
constexpr float kFrame = 1.0f / 60;

void Frames(World& world, float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i)
        world.Frame(kFrame);
}

constexpr int kMapCreatures = 40;

// The mean of each engine part over the measured frames (the behaviours' part holds the
// creatures' path finding, which runs in their FixedUpdate).
class PartTimes final : public FrameObserver {
public:
    void OnFrame(World&, const FrameCosts& costs) override {
        if (!counting) return;
        for (size_t i = 0; i < kFrameCostCount; ++i)
            sums[i] += costs.seconds[i];
        ++frames;
    }
    void OnSceneLoad(World&, const SceneLoadTiming&) override {}
    void Report(benchmark::State& state) const {
        for (size_t i = 0; i < kFrameCostCount; ++i)
            if (sums[i] > 0)
                state.counters[std::string("part_ms_") + FrameCostName(static_cast<FrameCost>(i))] =
                    sums[i] * 1000 / std::max(1, frames);
    }
    bool counting = false;
    std::array<double, kFrameCostCount> sums{};
    int frames = 0;
};

// The map's groups cut or grown to `total` creatures (the entry group's 4 stay; the horde
// holds the rest).
void SizeCrowd(World& world, int total) {
    GameObject* horde = world.Find("Map2/Rooms/Chase/Horde");
    auto* group = horde ? horde->GetComponent<game::ControlScrimletOneChasePlayer>() : nullptr;
    if (!group || total == kMapCreatures) return;
    auto& list = group->m_lstScrimletOneChaseMovement;
    const int want = std::max(0, total - (kMapCreatures - static_cast<int>(list.size())));
    const size_t own = list.size();
    if (want < static_cast<int>(own)) {
        list.resize(want);
    } else {
        for (int i = static_cast<int>(own); i < want; ++i) {
            const size_t from = i % own;
            game::ScrimletOneChaseMovement* original = list[from].Get();
            GameObject* copy =
                world.Instantiate(original->gameObject(), original->transform().parent());
            list.push_back(copy->GetComponent<game::ScrimletOneChaseMovement>());
            group->m_lstPosSpawnScrimletOne.push_back(group->m_lstPosSpawnScrimletOne[from]);
            group->m_lstPosFallScrimletOne.push_back(group->m_lstPosFallScrimletOne[from]);
        }
    }
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        list[i]->SetIdNumberScrimletOne(i);
    group->m_timeSpawn = std::min(group->m_timeSpawn, 9.0f / std::max<size_t>(1, list.size()));
}

int Chasing(World& world) {
    int n = 0;
    for (const char* group : {"Map2/Rooms/Chase/Entry", "Map2/Rooms/Chase/Horde"})
        if (GameObject* g = world.Find(group))
            if (auto* c = g->GetComponent<game::ControlScrimletOneChasePlayer>())
                for (auto& s : c->m_lstScrimletOneChaseMovement)
                    n += s && s->gameObject().activeInHierarchy() && s->GetAIScrimletOne();
    return n;
}

void BM_ChaseFrame(benchmark::State& state) {
    const int crowd = static_cast<int>(state.range(0));
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    game::RegisterAllTypes();
    if (Status s = LoadProjectSettings(); !s) return state.SkipWithError(s.error().c_str());
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("lowlight-chase-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    World world;
    InstallSceneSource(DefaultAssetsDir());
    if (Status s = game::SetUpGame(world, data.string()); !s)
        return state.SkipWithError(s.error().c_str());
    if (Status s = world.LoadSceneNow("InGame"); !s) return state.SkipWithError(s.error().c_str());
    world.Frame(kFrame);
    game::GameController* gc = game::GameController::ins.Get();
    if (!gc) return state.SkipWithError("no GameController in InGame");
    gc->PlayGame();
    Frames(world, 2.5f);
    gc->NextNewMap();
    Frames(world, 3);
    if (SceneManager::GetActiveScene().name != "Map2")
        return state.SkipWithError("Map2 did not load");

    if (gc->setCamPlayer && gc->setCamPlayer->m_camTarget)
        gc->setCamPlayer->m_camTarget->gameObject().SetActive(false);
    if (gc->droneMovement) gc->droneMovement->m_checkDroneBroken = true;
    SizeCrowd(world, crowd);
    for (const char* group : {"Map2/Rooms/Chase/Entry", "Map2/Rooms/Chase/Horde"})
        if (GameObject* g = world.Find(group))
            g->GetComponent<game::ControlScrimletOneChasePlayer>()->SpawnScrimletOneInTube();
    Transform& player = gc->playerMovement->transform();
    float angle = 0;
    const auto walk = [&] {
        // A 4.5 m circle at 2 m/s in the hall, clear of the chase shot's volume at z -3.
        angle += 2.0f / 4.5f * kFrame;
        player.SetPosition(
            Vec3(4.5f * std::cos(angle), player.position().y, 2.5f + 4.5f * std::sin(angle)));
    };
    for (int i = 0; i < 60 * 18; ++i) {
        walk();
        world.Frame(kFrame);
    }
    const int chasing = Chasing(world);
    if (chasing != crowd) {
        const GameObject* map = world.Find("Map2");
        std::fprintf(stderr, "chase bench: %d of %d creatures chasing; the map is %s\n", chasing,
                     crowd, map && map->activeInHierarchy() ? "active" : "inactive");
        state.counters["warning_not_all_chasing"] = 1;
    }

    PartTimes parts;
    world.SetFrameObserver(&parts);
    parts.counting = true;
    std::vector<double> ms;
    ms.reserve(1 << 16);
    for (auto _ : state) {
        walk();
        const auto t0 = std::chrono::steady_clock::now();
        world.Frame(kFrame);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                .count());
    }
    world.SetFrameObserver(nullptr);
    parts.Report(state);
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) {
        return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))];
    };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = ms.back();
    state.counters["chasing"] = chasing;
    state.counters["chasing_after"] = Chasing(world);
    state.counters["p50_us_per_creature"] = at(0.5) * 1000 / std::max(1, chasing);
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_ChaseFrame)
    ->Arg(10)
    ->Arg(kMapCreatures)
    ->Arg(100)
    ->Arg(200)
    ->Iterations(3000)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
