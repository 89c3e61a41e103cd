#include <gtest/gtest.h>

#include <filesystem>

#include "engine/sdk/Analytics.h"
#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/persistence/PrefsSave.h"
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
        RegisterGameTypes();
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
    void TearDown() override { fs::remove_all(dir); }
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
    EXPECT_EQ(manager->LevelIndex(), 1);
    EXPECT_EQ(manager->ContinueLevelIndex(), 1);
}

TEST_F(Progress, LevelNumbersHaveNoLeadingZerosOfTheirOwn) {
    manager->mapMax = 20;
    PrefsSave::SAVE_LEVEL_GAME = 9;
    manager->NextMap(nullptr);
    EXPECT_EQ(engine::Analytics::Sent().front(), "WIN_LEVEL_0010");
    EXPECT_EQ(engine::Analytics::Sent()[1], "START_LEVEL_0011");
}

} // namespace
} // namespace game
