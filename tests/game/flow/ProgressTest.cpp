#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/platform/FileWriter.h"
#include "engine/sdk/Analytics.h"
#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/persistence/PrefsSave.h"
#include "game/persistence/SaveSystem.h"
#include "game/services/AnalyticsLog.h"
#include "game/ui/UIManager.h"
#include "support/SceneTestContext.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::testing::SceneTestContext;

// A progress manager, an analytics logger and a screen switcher whose chapter-complete
// screen is a plain object, over a fresh data folder.
class Progress : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        dir = fs::temp_directory_path() / ("lowlight-progress-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        PreConstsSave::SetPersistentDataPath(dir.string());
        ASSERT_TRUE(engine::PlayerPrefs::Open((dir / "prefs.json").string()));
        engine::Analytics::ClearSent();
        ASSERT_TRUE(c.Load(R"({"objects": [
          {"name": "Managers", "components": [{"type": "GameManager", "mapMax": 2}, {"type": "AnalyticsLog"}]},
          {"name": "Canvas", "components": [{"type": "UIManager", "winFullChapterUI": "Canvas/WinFull"}],
           "children": [{"name": "WinFull", "active": false,
                         "components": [{"type": "UIControl", "menuUI": "WinFullChapterUI"}]}]}]})"));
        c.Step();
        manager = GameManager::ins.Get();
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override {
        engine::FileWriter::Shared().Flush(); // a preference write on its way lands first
        fs::remove_all(dir);
    }
    std::string Events() const {
        std::string out;
        for (const auto& e : engine::Analytics::Sent())
            out += (out.empty() ? "" : " ") + e;
        return out;
    }
    SceneTestContext c;
    fs::path dir;
    GameManager* manager = nullptr;
};

TEST_F(Progress, AFreshInstallReadsTheDefaultLists) {
    EXPECT_EQ(manager->LoadMap(), std::vector<int>{0});
    EXPECT_EQ(manager->LoadFbLevelStartMap(), std::vector<std::string>{""});
    EXPECT_FALSE(fs::exists(PreConstsSave::Path_SAVE_MAP()));
}

TEST_F(Progress, WinningTheFirstMapAdvancesRecordsAndLoadsOnce) {
    int loads = 0;
    manager->NextMap([&] { ++loads; });
    EXPECT_EQ(Events(), "WIN_LEVEL_001 START_LEVEL_002 PLAY_LEVEL_002 PLAY_LEVEL_WHEN_WIN_002");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(static_cast<int>(PrefsSave::SAVE_LEVEL_GAME), 1);
    EXPECT_EQ(static_cast<int>(PrefsSave::LEVEL_CONTINUE_GAME), 1);
    EXPECT_EQ(manager->LoadMap(), (std::vector<int>{0, 1}));
    EXPECT_EQ(manager->LoadFbLevelStartMap(), (std::vector<std::string>{"", "START_LEVEL_002"}));

    // Replaying the first map and winning it again sends no second start event and
    // writes no duplicate.
    engine::Analytics::ClearSent();
    PrefsSave::SAVE_LEVEL_GAME = 0;
    manager->NextMap(nullptr);
    EXPECT_EQ(Events(), "WIN_LEVEL_001 PLAY_LEVEL_002 PLAY_LEVEL_WHEN_WIN_002");
    EXPECT_EQ(manager->LoadMap(), (std::vector<int>{0, 1}));
    EXPECT_EQ(manager->LoadFbLevelStartMap(), (std::vector<std::string>{"", "START_LEVEL_002"}));
}

TEST_F(Progress, WinningTheLastMapShowsTheChapterCompleteScreenOnly) {
    manager->mapMax = 3;
    PrefsSave::SAVE_LEVEL_GAME = 2;
    PrefsSave::LEVEL_CONTINUE_GAME = 2;
    bool loaded = false;
    manager->NextMap([&] { loaded = true; });
    EXPECT_EQ(Events(), "WIN_LEVEL_003");
    EXPECT_FALSE(loaded);
    EXPECT_EQ(static_cast<int>(PrefsSave::SAVE_LEVEL_GAME), 2);
    EXPECT_EQ(static_cast<int>(PrefsSave::LEVEL_CONTINUE_GAME), 2);
    EXPECT_TRUE(c.Find("Canvas/WinFull")->activeSelf());
    EXPECT_EQ(UIManager::ins->shown(), MenuUI::WinFullChapterUI);
}

TEST_F(Progress, AStoredIndexPastTheLastMapWinsAsTheLastMapAndStoresNothingFurther) {
    // Two maps; the store says 7 (a hand-edited store, an install that had more maps).
    PrefsSave::SAVE_LEVEL_GAME = 7;
    PrefsSave::LEVEL_CONTINUE_GAME = 7;
    bool loaded = false;
    manager->NextMap([&] { loaded = true; });
    EXPECT_EQ(Events(), "WIN_LEVEL_002");
    EXPECT_FALSE(loaded) << "no scene past the last map is ever asked for";
    EXPECT_EQ(static_cast<int>(PrefsSave::SAVE_LEVEL_GAME), 7) << "left as it was, never raised";
    EXPECT_EQ(UIManager::ins->shown(), MenuUI::WinFullChapterUI);
    EXPECT_EQ(GameManager::PlayedMapIndex(), 1);
    EXPECT_EQ(GameManager::ContinueMapIndex(), 1);
}

TEST_F(Progress, LevelNumbersHaveNoLeadingZerosOfTheirOwn) {
    manager->mapMax = 20;
    PrefsSave::SAVE_LEVEL_GAME = 9;
    manager->NextMap(nullptr);
    EXPECT_EQ(engine::Analytics::Sent().front(), "WIN_LEVEL_0010");
    EXPECT_EQ(engine::Analytics::Sent()[1], "START_LEVEL_0011");
}

// Stored indices as a damaged store or a hand-edited file leaves them: each reads as the
// nearest map, with one line, and nothing overflows.
TEST_F(Progress, StoredIndicesOutOfRangeReadAsTheNearestMap) {
    struct Case {
        int stored;
        int index;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{99, 1}, Case{-5, 0},
                          Case{2147483647, 1}, Case{-2147483647 - 1, 0}}) {
        engine::Log::Clear();
        PrefsSave::LEVEL_CONTINUE_GAME = c.stored;
        // Read at every use (the home screen, the loading, the map): said once.
        EXPECT_EQ(GameManager::ContinueMapIndex(), c.index) << c.stored;
        EXPECT_EQ(GameManager::ContinueMapIndex(), c.index) << c.stored;
        EXPECT_EQ(engine::Log::ErrorCount(), c.stored == c.index ? 0u : 1u) << c.stored;
    }
    // A stored level past the last map is the last map: its win completes the chapter.
    PrefsSave::SAVE_LEVEL_GAME = 2147483647;
    bool loaded = false;
    manager->NextMap([&] { loaded = true; });
    EXPECT_FALSE(loaded);
    EXPECT_EQ(Events(), "WIN_LEVEL_002");
    EXPECT_EQ(UIManager::ins->shown(), MenuUI::WinFullChapterUI);
}

// A store read back from its last good version, or reset, may lag behind the reached-maps
// file: the furthest of the two wins, with one line. A store read whole keeps its own
// continue map (the player may have chosen the first chapter again).
TEST_F(Progress, AfterADamagedStoreTheFurthestReachedMapIsWhereContinueGoes) {
    ASSERT_TRUE(SaveSystem::SaveData(Save(SaveType::MAP, 1), PreConstsSave::Path_SAVE_MAP()));
    PrefsSave::LEVEL_CONTINUE_GAME = 0;
    engine::Log::Clear();
    manager->ReconcileProgress();
    EXPECT_EQ(PrefsSave::LEVEL_CONTINUE_GAME.get(), 0)
        << "a store read whole is not second-guessed";
    EXPECT_EQ(engine::Log::ErrorCount(), 0u);

    const std::string prefs = (dir / "prefs.json").string();
    std::ofstream(prefs, std::ios::trunc)
        << R"({"Level_Continue_Game": {"i": 0}, "Save_level_Game": {"i" 0}})";
    (void)engine::PlayerPrefs::Open(prefs);
    ASSERT_TRUE(engine::PlayerPrefs::store().restored());
    engine::Log::Clear();
    manager->ReconcileProgress();
    EXPECT_EQ(PrefsSave::LEVEL_CONTINUE_GAME.get(), 1);
    EXPECT_EQ(PrefsSave::SAVE_LEVEL_GAME.get(), 1);
    EXPECT_EQ(engine::Log::ErrorCount(), 1u);
    EXPECT_TRUE(engine::Log::ContainsError("continuing at map 1"));
}

TEST_F(Progress, TheReachedMapsListIsCheckedWhereItIsRead) {
    struct Case {
        std::vector<int> stored;
        std::vector<int> read;
    };
    const Case cases[] = {
        {{0, 1}, {0, 1}}, {{0, -1, 99}, {0, 1}}, {{}, {0}}, {{1}, {0, 1}}, {{0, 1, 1, 0}, {0, 1}},
    };
    for (const Case& c : cases) {
        Save s;
        s.mapActive = c.stored;
        ASSERT_TRUE(SaveSystem::SaveData(s, PreConstsSave::Path_SAVE_MAP()));
        engine::Log::Clear();
        EXPECT_EQ(manager->LoadMap(), c.read);
        EXPECT_EQ(engine::Log::ErrorCount(), c.stored == c.read ? 0u : 1u);
    }
}

// A kill can fall between any two of a win's writes. Every mix of the old and the new
// files (the four the write order can leave, and the four it cannot) reads without an
// error, offers a map within range that the reached list holds, and a continue that wins
// again leaves the files agreeing.
TEST_F(Progress, EveryMixOfOldAndNewFilesAfterAKilledWinReadsAsASensibleState) {
    manager->mapMax = 3;
    const fs::path prefs = dir / "prefs.json";
    const fs::path maps = PreConstsSave::Path_SAVE_MAP();
    const fs::path levels = PreConstsSave::Path_SAVE_FB_LEVEL_START_MAP();
    auto bytes = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    struct Files {
        std::string prefs, maps, levels;
    };
    auto snapshot = [&] {
        engine::PlayerPrefs::Save();
        return Files{bytes(prefs), bytes(maps), bytes(levels)};
    };
    manager->NextMap(nullptr); // map 1 won: the old state is on map 2
    const Files before = snapshot();
    manager->NextMap(nullptr); // map 2 won: the new state is on map 3
    const Files after = snapshot();
    for (int mix = 0; mix < 8; ++mix) {
        const bool newLevels = mix & 1, newMaps = mix & 2, newPrefs = mix & 4;
        SCOPED_TRACE(std::string("levels ") + (newLevels ? "new" : "old") + ", maps " +
                     (newMaps ? "new" : "old") + ", preferences " + (newPrefs ? "new" : "old"));
        std::ofstream(levels, std::ios::binary) << (newLevels ? after : before).levels;
        std::ofstream(maps, std::ios::binary) << (newMaps ? after : before).maps;
        std::ofstream(prefs, std::ios::binary) << (newPrefs ? after : before).prefs;
        engine::Log::Clear();
        ASSERT_TRUE(engine::PlayerPrefs::Open(prefs.string()));
        const int continued = GameManager::ContinueMapIndex();
        EXPECT_EQ(continued, newPrefs ? 2 : 1);
        const std::vector<int> reached = manager->LoadMap();
        EXPECT_EQ(reached.front(), 0);
        EXPECT_NE(std::find(reached.begin(), reached.end(), continued), reached.end());
        EXPECT_EQ(engine::Log::ErrorCount(), !newMaps && newPrefs ? 1u : 0u)
            << "only the mix the write order rules out needs a word";
        // The next start continues on `continued` and wins it.
        PrefsSave::SAVE_LEVEL_GAME = continued;
        manager->NextMap(nullptr);
        engine::PlayerPrefs::Save();
        const int level = PrefsSave::SAVE_LEVEL_GAME;
        EXPECT_EQ(level, 2);
        EXPECT_EQ(static_cast<int>(PrefsSave::LEVEL_CONTINUE_GAME), 2);
        const std::vector<int> raw = SaveSystem::LoadMapList();
        if (!newPrefs) {
            EXPECT_EQ(raw, (std::vector<int>{0, 1, 2})) << "the win wrote what was missing";
        }
        const std::vector<std::string> started = manager->LoadFbLevelStartMap();
        EXPECT_EQ(std::count(started.begin(), started.end(), "START_LEVEL_003"),
                  newLevels || !newPrefs ? 1 : 0);
        EXPECT_EQ(std::count(started.begin(), started.end(), "START_LEVEL_002"), 1);
    }
}

} // namespace
} // namespace game
