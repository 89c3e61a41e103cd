#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Input.h"
#include "engine/core/SceneManager.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Mediation.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/persistence/PrefsSave.h"
#include "game/services/ManagerAds.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/ChooseChapter.h"
#include "game/ui/HomeUI.h"
#include "game/ui/IntroUI.h"
#include "game/ui/UIManager.h"
#include "support/SceneTestContext.h"

namespace game {
namespace {

using engine::AdFill;
using engine::AdFormat;
using engine::AdStandIns;
using engine::Mediation;
using engine::testing::SceneTestContext;

// The home screen with three chapter entries over two maps: chapter 1, chapter 2 (two
// rewarded views) and chapter 3, whose map does not exist. The flow controller, the
// progress manager and the ad manager stand beside it; the maps are empty scenes.
std::string Entry(int id, int count) {
    // The path must match the place where HomeScene nests the entry, because the three references
    // below are looked up by it. The counter starts as "?" so that a text the chapter has filled
    // in can be told from an untouched one.
    const std::string path = "Canvas/Home/Chapters/C" + std::to_string(id);
    return R"({"name": "C)" + std::to_string(id) +
           R"(", "components": [{"type": "ChooseChapter", "idChapter": )" + std::to_string(id) +
           R"(, "countRewarded": )" + std::to_string(count) + R"(, "txtCountRewardChapter": ")" +
           path + R"(/Count", "imgLock": ")" + path + R"(/Lock", "m_objNotAvailable": ")" + path +
           R"(/Soon"}], "children": [
        {"name": "Count", "components": [{"type": "Text", "text": "?"}]}, {"name": "Lock"},
        {"name": "Soon", "active": false}]})";
}
// adsFields is spliced in right after the ManagerAds type, so a non-empty value has to begin with
// a comma. mapMax is 2, which leaves ids 0 and 1 with a map and puts id 2 past the end. The three
// Entry calls must agree with m_lstChooseChapter in number and order.
std::string HomeScene(const std::string& adsFields = "") {
    return R"({"objects": [
      {"name": "GC", "components": [{"type": "GameController"}, {"type": "GameManager", "mapMax": 2},
                                    {"type": "AnalyticsLog"}]},
      {"name": "Ads", "components": [{"type": "ManagerAds")" +
           adsFields + R"(}]},
      {"name": "Canvas", "components": [{"type": "UIManager", "m_persistentRoot": "Canvas",
          "introUI": "Canvas/Intro", "homeUI": "Canvas/Home"}],
       "children": [
        {"name": "Intro", "active": false, "components": [{"type": "IntroUI", "menuUI": "IntroUI"}]},
        {"name": "Home", "active": false, "components": [{"type": "HomeUI", "menuUI": "HomeUI",
            "m_mainHome": "Canvas/Home/Main", "m_mainChapters": "Canvas/Home/Chapters",
            "m_mainSettings": "Canvas/Home/Settings", "m_mainLanguages": "Canvas/Home/Languages",
            "m_mainQuit": "Canvas/Home/Quit",
            "m_lstChooseChapter": ["Canvas/Home/Chapters/C0", "Canvas/Home/Chapters/C1", "Canvas/Home/Chapters/C2"]}],
         "children": [{"name": "Main"}, {"name": "Settings", "active": false},
                      {"name": "Languages", "active": false}, {"name": "Quit", "active": false},
                      {"name": "Chapters", "active": false, "children": [)" +
           Entry(0, 2) + "," + Entry(1, 2) + "," + Entry(2, 1) + R"(]}]}]}]})";
}

// Holds one running game and can restart it in the middle of a test. Launch replaces the world, so
// a component pointer taken before it has to be fetched again; home is the one that Launch renews
// itself.
class Home : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene text names components by type, so the types have to be registered before
        // Launch loads it.
        RegisterAllTypes();
        Mediation::Reset();
        engine::AppOpenAdSdk::Reset();
        Launch();
    }
    // The world goes first, so that no component is still alive when the advertisement state under
    // it is reset.
    void TearDown() override {
        c.reset();
        Mediation::Reset();
        engine::AppOpenAdSdk::Reset();
    }
    // A start of the game: a new world on the same data folder and stored preferences.
    void Launch(const std::string& adsFields = "") {
        // The old world is destroyed before the preferences are written, so anything it stores on
        // its way out is in the file as well. Opening the same file again then makes the new world
        // start from what was stored on disk, as a real restart would.
        c.reset();
        engine::PlayerPrefs::Save();
        ASSERT_TRUE(engine::PlayerPrefs::Open((data.path() / "preferences.json").string()));
        c = std::make_unique<SceneTestContext>();
        // Map loads go by scene name, so both maps are registered here although they hold a single
        // empty object. A third is left out on purpose of the set-up: chapter id 2 has no scene to
        // go to.
        c->AddScene("Map1", R"({"objects": [{"name": "Map1"}]})");
        c->AddScene("Map2", R"({"objects": [{"name": "Map2"}]})");
        ASSERT_TRUE(c->Load(HomeScene(adsFields), "InGame"));
        c->StepSeconds(1); // the home screen is up and the first advertisements are in
        home = c->Get<HomeUI>("Canvas/Home");
        // The Chapters panel is inactive in the scene text, so it is opened here and each test
        // begins with the entries on screen.
        home->BtnShowChapters();
    }
    ChooseChapter* Chapter(int id) const {
        return c->Get<ChooseChapter>("Canvas/Home/Chapters/C" + std::to_string(id));
    }
    // Gives the text as displayed, for example "1/2" for one view out of the two required.
    std::string Counter(int id) const {
        return c->Get<engine::ui::Text>("Canvas/Home/Chapters/C" + std::to_string(id) + "/Count")
            ->text();
    }
    bool Active(const std::string& path) const { return c->Find(path)->activeSelf(); }
    // Presses the entry and lets a rewarded video play to its end.
    void WatchFor(int id) {
        Chapter(id)->LoadGame();
        // The extra second carries the run past the video's end, so the reward has been handed
        // over when this returns. With no video to show, the same time simply passes.
        c->StepSeconds(Mediation::showSeconds() + 1);
    }
    std::string Scene() const { return engine::SceneManager::GetActiveScene().name; }
    // Compares whole names, so "CHOOSE_LEVEL_002" is not found by way of
    // "REWARD_CHOOSE_LEVEL_002".
    bool Sent(const std::string& name) const {
        for (const auto& e : engine::Analytics::Sent())
            if (e == name) return true;
        return false;
    }

    // Declared before the world, so it is destroyed after it and the folder outlives everything
    // that may still write there.
    testing::ScratchDataFolder data{"home"};
    std::unique_ptr<SceneTestContext> c;
    // Points into the world owned by c and is valid until that world is reset.
    HomeUI* home = nullptr;
};

// With nothing stored, id 0 is open at "0/2": the first chapter needs no views although its entry
// asks for two. Id 1 is locked at the same count, and id 2 shows its not-available object instead.
TEST_F(Home, AFreshInstallOpensOnlyTheFirstChapterAndCountsNothing) {
    EXPECT_EQ(UIManager::ins->shown(), MenuUI::HomeUI);
    struct Case {
        int id;
        bool unlocked;
        const char* counter;
        bool notAvailable;
    };
    for (const Case& k :
         {Case{0, true, "0/2", false}, Case{1, false, "0/2", false}, Case{2, false, "?", true}}) {
        EXPECT_EQ(Chapter(k.id)->m_unlock, k.unlocked) << k.id;
        if (k.unlocked) {
            EXPECT_FALSE(Active("Canvas/Home/Chapters/C" + std::to_string(k.id) + "/Lock"));
        }
        // The counter of an unavailable chapter is left unchecked, so the "?" in the last case is
        // a placeholder and no expectation.
        if (!k.notAvailable) {
            EXPECT_EQ(Counter(k.id), k.counter) << k.id;
        }
        EXPECT_EQ(Active("Canvas/Home/Chapters/C" + std::to_string(k.id) + "/Soon"), k.notAvailable)
            << k.id;
    }
}

// Id 1 asks for two views, so the first press leaves it locked at "1/2" and the second opens it at
// "2/2". The scene check matters because the same LoadGame call starts a chapter once it is open.
TEST_F(Home, WatchingTheRequiredViewsUnlocksAChapterForGoodButDoesNotStartIt) {
    WatchFor(1);
    EXPECT_EQ(Counter(1), "1/2");
    EXPECT_FALSE(Chapter(1)->m_unlock);
    WatchFor(1);
    EXPECT_EQ(Counter(1), "2/2");
    EXPECT_TRUE(Chapter(1)->m_unlock);
    EXPECT_EQ(Scene(), "InGame") << "the player presses the entry again to start it";
    EXPECT_TRUE(Sent("REWARD_CHOOSE_LEVEL_002"));
    // The unlocked id has joined the saved list beside id 0, which is what the restart below
    // relies on along with the stored count.
    EXPECT_EQ(GameManager::ins->LoadMap(), (std::vector<int>{0, 1}));

    Launch();
    EXPECT_TRUE(Chapter(1)->m_unlock) << "kept across a restart";
    EXPECT_EQ(Counter(1), "2/2");
}

// Progress and views are separate ways in: saving map 1 opens the entry while its counter stays at
// "0/2".
TEST_F(Home, AChapterReachedByProgressIsOpenWithoutAdvertisements) {
    GameManager::ins->SaveMap(1);
    Launch();
    EXPECT_TRUE(Chapter(1)->m_unlock);
    EXPECT_EQ(Counter(1), "0/2");
}

TEST_F(Home, ARewardedViewThatIsNotAvailableOrClosedEarlyChangesNothing) {
    // NoFill means a press finds no video. The stored value is checked together with the text, so
    // neither the display nor the preference may move.
    AdStandIns::SetFill(AdFormat::Rewarded, AdFill::NoFill);
    WatchFor(1);
    EXPECT_EQ(Counter(1), "0/2");
    EXPECT_EQ(static_cast<int>(PrefsSave::SAVE_MAP_2), 0);

    AdStandIns::SetFill(AdFormat::Rewarded, AdFill::Fill);
    c->StepSeconds(1); // the one asked for by the last press is in
    // The video is closed one second in, which counts as early as long as showSeconds() is longer
    // than that. The last second gives a wrongly granted reward time to arrive before the checks.
    Chapter(1)->LoadGame();
    c->StepSeconds(1);
    Mediation::Close();
    c->StepSeconds(1);
    EXPECT_EQ(Counter(1), "0/2");
    EXPECT_FALSE(Sent("REWARD_CHOOSE_LEVEL_002"));
}

TEST_F(Home, AdvertisementFreeModeCountsAViewAtOnce) {
    // The flag is read from the scene, so the world has to be launched again with it. No time is
    // stepped after the press below: the view must be counted within the LoadGame call itself.
    Launch(R"(, "checkNotShowAds": true)");
    Chapter(1)->LoadGame();
    EXPECT_EQ(Counter(1), "1/2");
}

TEST_F(Home, TheFirstChapterGoesThroughTheIntroAndLaterOnesLoadWithTheDroneKit) {
    // Set to 1 beforehand so that the 0 expected after the press proves a reset and not just the
    // default.
    PrefsSave::SAVE_LEVEL_GAME = 1;
    Chapter(0)->LoadGame();
    EXPECT_EQ(UIManager::ins->shown(), MenuUI::IntroUI);
    EXPECT_EQ(static_cast<int>(PrefsSave::SAVE_LEVEL_GAME), 0);
    EXPECT_EQ(static_cast<int>(PrefsSave::SAVE_PICK_BATTERIES), 0);
    EXPECT_TRUE(Sent("CHOOSE_LEVEL_001"));
    EXPECT_TRUE(Sent("START_LEVEL_001"));

    // The first restart leaves the intro, and the second brings the entries up with map 1 already
    // in the saved progress, so the press loads the chapter without any view.
    Launch();
    GameManager::ins->SaveMap(1);
    Launch();
    Chapter(1)->LoadGame();
    c->StepSeconds(1);
    EXPECT_EQ(Scene(), "Map2");
    // A later chapter stores its own id as both the continue point and the current level, and
    // starts with one remote control and two batteries, where the first chapter started with none.
    EXPECT_EQ(static_cast<int>(PrefsSave::LEVEL_CONTINUE_GAME), 1);
    EXPECT_EQ(static_cast<int>(PrefsSave::SAVE_LEVEL_GAME), 1);
    EXPECT_EQ(static_cast<int>(PrefsSave::SAVE_PICK_REMOTECONTROL), 1);
    EXPECT_EQ(static_cast<int>(PrefsSave::SAVE_PICK_BATTERIES), 2);
    EXPECT_EQ(GameManager::ins->GetMapContinue(), 1);
    EXPECT_TRUE(Sent("PLAY_LEVEL_002"));
    EXPECT_TRUE(Sent("START_LEVEL_002"));
    EXPECT_TRUE(Sent("CHOOSE_LEVEL_002"));
}

TEST_F(Home, AChapterPastTheLastMapNeverLoadsNorAsksForAdvertisements) {
    // Even when the store claims it (a save from a build with more maps).
    GameManager::ins->SaveMap(2);
    // Both ways of opening a chapter are claimed at once: id 2 is in the saved progress, and 5
    // views exceed the one its entry asks for. Availability must still win over them, since mapMax
    // is 2.
    PrefsSave::SAVE_MAP_3 = 5;
    Launch();
    ChooseChapter* soon = Chapter(2);
    EXPECT_FALSE(soon->IsAvailable());
    soon->LoadGame();
    // Waits as long as a full video would take, so a late scene load or a late advertisement would
    // show up in the checks.
    c->StepSeconds(Mediation::showSeconds() + 1);
    EXPECT_EQ(Scene(), "InGame");
    EXPECT_EQ(Mediation::openedCount(AdFormat::Rewarded), 0);
    EXPECT_TRUE(Active("Canvas/Home/Chapters/C2/Soon"));
}

// The stored continue value picks the route: 0 shows the intro and stays in the present scene, 1
// goes straight to Map2. The analytics name carries the value plus one.
TEST_F(Home, ContinueAtZeroPlaysTheIntroAndElsewhereLoadsTheStoredMap) {
    PrefsSave::LEVEL_CONTINUE_GAME = 0;
    home->LoadGame();
    EXPECT_EQ(UIManager::ins->shown(), MenuUI::IntroUI);
    EXPECT_EQ(Scene(), "InGame");
    EXPECT_TRUE(Sent("PLAY_LEVEL_CONTINUE_001"));

    Launch();
    PrefsSave::LEVEL_CONTINUE_GAME = 1;
    home->LoadGame();
    c->StepSeconds(1);
    EXPECT_EQ(Scene(), "Map2");
    EXPECT_TRUE(Sent("PLAY_LEVEL_CONTINUE_002"));
}

TEST_F(Home, ANewGameStoresContinueZeroAndLogsItsStartOncePerInstall) {
    PrefsSave::LEVEL_CONTINUE_GAME = 1;
    // The complete list is compared below, order included, so names sent during the launch have to
    // be dropped first.
    engine::Analytics::ClearSent();
    home->PlayGame();
    EXPECT_EQ(static_cast<int>(PrefsSave::LEVEL_CONTINUE_GAME), 0);
    EXPECT_EQ(UIManager::ins->shown(), MenuUI::IntroUI);
    EXPECT_EQ(
        engine::Analytics::Sent(),
        (std::vector<std::string>{"PLAY_LEVEL_START_001", "PLAY_LEVEL_001", "START_LEVEL_001"}));
    EXPECT_EQ(ManagerAds::ins->timeShowAdsInGame, ManagerAds::ins->timeShowAds)
        << "the automatic timer restarted";
    // The second press repeats the two play names but not START_LEVEL_001, which the first press
    // has used up.
    engine::Analytics::ClearSent();
    home->PlayGame();
    EXPECT_EQ(engine::Analytics::Sent(),
              (std::vector<std::string>{"PLAY_LEVEL_START_001", "PLAY_LEVEL_001"}));
}

TEST_F(Home, TheFirstRunStoresHalfSensitivityAndLaterRunsDeriveTheCameraFactor) {
    EXPECT_EQ(static_cast<int>(PrefsSave::FIRSTGAME), 1);
    EXPECT_FLOAT_EQ(PrefsSave::SAVESENDITIVITY, 0.5f);
    // The first run uses 2, not the 1.95 that the stored half sensitivity gives from the next
    // start on.
    EXPECT_FLOAT_EQ(GameManager::ins->rotationCamPlayerData, 2);
    Launch();
    EXPECT_FLOAT_EQ(GameManager::ins->rotationCamPlayerData, 1.95f);
    PrefsSave::SAVESENDITIVITY = 1;
    Launch();
    // The two derived values fit 1.5 + 0.9 × sensitivity: 0.5 gives 1.95 and 1 gives 2.4. The
    // changed preference is checked after a new launch, when the factor is worked out again.
    EXPECT_FLOAT_EQ(GameManager::ins->rotationCamPlayerData, 2.4f);
}

// Esc (or the pad's back button) on the home screen: each panel goes back to the main
// one as its own back button does, and on the main panel the quit prompt comes.
TEST_F(Home, TheBackActionClosesEachPanelAndOnTheMainOneAsksToQuit) {
    // Each case names the method that brings up a panel, that panel, and the one expected after
    // Esc. HideQuitGame stands in the fourth row because it leads to the main panel, from which
    // Esc must open the prompt; the fifth row closes that prompt again.
    const struct {
        void (HomeUI::*open)();
        const char* from;
        const char* to;
    } cases[] = {{&HomeUI::BtnShowChapters, "Chapters", "Main"},
                 {&HomeUI::BtnShowSettings, "Settings", "Main"},
                 {&HomeUI::BtnShowLanguages, "Languages", "Main"},
                 {&HomeUI::HideQuitGame, "Main", "Quit"},
                 {&HomeUI::ShowQuitGame, "Quit", "Main"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.from);
        (home->*k.open)();
        ASSERT_TRUE(Active(std::string("Canvas/Home/") + k.from));
        engine::InputFeed::PressKey(engine::Key::Escape);
        c->Step(2);
        EXPECT_TRUE(Active(std::string("Canvas/Home/") + k.to));
        EXPECT_FALSE(Active(std::string("Canvas/Home/") + k.from));
        EXPECT_FALSE(c->world.quitRequested()) << "the prompt asks first";
    }
}

// A new game after the last map played was Map2: the item slots are the first map's
// from the start, not the ones of the level stored before the new game reset it.
TEST_F(Home, ANewGameAfterTheSecondMapShowsTheFirstMapsItemSlots) {
    // This test needs a HUD, so it swaps the fixture's world for its own scene. The home pointer
    // from the set-up is dead from here on, which is why HomeUI is fetched from the new world
    // below.
    c.reset();
    c = std::make_unique<SceneTestContext>();
    c->AddScene("Map1", R"({"objects": [{"name": "Map1"}]})");
    ASSERT_TRUE(c->Load(R"({"objects": [
      {"name": "GC", "components": [{"type": "GameController"}, {"type": "GameManager", "mapMax": 2},
                                    {"type": "AnalyticsLog"}]},
      {"name": "Canvas", "components": [{"type": "UIManager", "introUI": "Canvas/Intro",
          "homeUI": "Canvas/Home", "gamePlay": "Canvas/Hud"}], "children": [
        {"name": "Intro", "active": false, "components": [{"type": "IntroUI", "menuUI": "IntroUI"}]},
        {"name": "Home", "active": false, "components": [{"type": "HomeUI", "menuUI": "HomeUI"}]},
        {"name": "Hud", "active": false, "components": [{"type": "RectTransform"}, {"type": "GamePlayUI", "menuUI": "GamePlay",
            "m_lstObjItems": ["Canvas/Hud/Slot0", "Canvas/Hud/Slot1"],
            "m_lstTxtItemsPick": ["Canvas/Hud/Slot0", "Canvas/Hud/Slot1"],
            "m_lstItemStartInMap": [
              {"nameMap": "Map1", "countItem": 1, "lstNumberStart": [0]},
              {"nameMap": "Map2", "countItem": 2, "lstNumberStart": [1, 2]}]}],
         "children": [{"name": "Slot0", "components": [{"type": "Text"}]},
                      {"name": "Slot1", "components": [{"type": "Text"}]}]}]}]})",
                        "InGame"));
    c->Step();
    PrefsSave::SAVE_LEVEL_GAME = 1; // the last game ended on Map2
    PrefsSave::LEVEL_CONTINUE_GAME = 1;
    // PlayGame leads into the intro, and skipping that is what starts the game. The second stepped
    // afterwards gives the start time to finish.
    c->Get<HomeUI>("Canvas/Home")->PlayGame();
    c->Step();
    c->Get<IntroUI>("Canvas/Intro")->SkipFullIntro();
    c->StepSeconds(1);
    EXPECT_EQ(PrefsSave::SAVE_LEVEL_GAME.get(), 0);
    EXPECT_TRUE(Active("Canvas/Hud/Slot0"));
    EXPECT_FALSE(Active("Canvas/Hud/Slot1")) << "Map2's second slot";
    // Map1 has one slot starting at 0, Map2 has two starting at 1 and 2. Slots built from the
    // stale level 1 would therefore read "1" here and leave Slot1 visible.
    EXPECT_EQ(c->Get<engine::ui::Text>("Canvas/Hud/Slot0")->text(), "0");
}

// A screen or popup that names the wrong entry, or none, would be shown by ShowUI(None)
// or never by its own entry: the loader refuses the file with one line.
TEST(ScreenEntries, AScreenOrPopupLeftAtNoneOrAtAnotherEntryIsASceneError) {
    // There is no fixture here, so the types are registered by the test itself.
    RegisterAllTypes();
    struct Case {
        const char* scene;
        const char* error;
    };
    // The first two cases are screens that refuse their own menuUI value. In the last two a plain
    // UIControl is accepted by itself, and the manager field pointing at it finds the mismatch.
    const Case cases[] = {
        {R"({"objects": [{"name": "Home", "components": [{"type": "HomeUI"}]}]})",
         "Home: HomeUI: menuUI: this screen's entry is HomeUI, not None"},
        {R"({"objects": [{"name": "Intro", "components": [{"type": "IntroUI", "menuUI": "HomeUI"}]}]})",
         "menuUI: this screen's entry is IntroUI, not HomeUI"},
        {R"({"objects": [{"name": "Canvas", "components": [{"type": "UIManager", "loseUI": "Canvas/Lose"}],
             "children": [{"name": "Lose", "components": [{"type": "UIControl"}]}]}]})",
         "loseUI: the screen Canvas/Lose names the entry None, expected LoseUI"},
        {R"({"objects": [{"name": "Canvas", "components": [{"type": "PopupManager", "pausePopup": "Canvas/P"}],
             "children": [{"name": "P", "components": [{"type": "UIControl", "menuPopup": "RateUs"}]}]}]})",
         "pausePopup: the popup Canvas/P names the entry RateUs, expected Pause"},
    };
    for (const Case& k : cases) {
        // A new context for each case keeps a refused scene from affecting the next one.
        SceneTestContext c;
        engine::Status s = c.Load(k.scene);
        ASSERT_FALSE(s) << k.error;
        // Looks for a part of the message, so text around it may change while the field, the entry
        // found and the entry expected stay fixed.
        EXPECT_NE(s.error().find(k.error), std::string::npos) << s.error();
    }
}

} // namespace
} // namespace game
