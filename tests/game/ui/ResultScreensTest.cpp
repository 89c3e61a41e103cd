#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Mediation.h"
#include "game/flow/GameController.h"
#include "game/level/MapController.h"
#include "game/persistence/PrefsSave.h"
#include "game/services/ManagerAds.h"
#include "game/stage/AttackCameras.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/ResultScreens.h"
#include "game/ui/UIManager.h"
#include "support/SceneTestContext.h"

namespace game {
namespace {

using engine::AdFill;
using engine::AdFormat;
using engine::AdStandIns;
using engine::Mediation;
using engine::testing::SceneTestContext;

// The screens, the ad manager and a flow controller over a one-room map with a creature
// camera in it. No player: the revive's respawn then only reactivates the map.
constexpr const char* kRig = R"({"objects": [
  {"name": "Ads", "components": [{"type": "ManagerAds", "_adUnitId": "unit"}, {"type": "AnalyticsLog"}]},
  {"name": "GameController", "components": [{"type": "GameController"}]},
  {"name": "Canvas", "components": [{"type": "UIManager", "homeUI": "Canvas/Home", "gamePlay": "Canvas/GamePlay",
      "loseUI": "Canvas/Lose", "winUI": "Canvas/Win", "winFullChapterUI": "Canvas/Chapter"}],
   "children": [
     {"name": "Home", "active": false, "components": [{"type": "UIControl", "menuUI": "HomeUI"}]},
     {"name": "GamePlay", "active": false, "components": [{"type": "GamePlayUI", "menuUI": "GamePlay"}]},
     {"name": "Lose", "active": false, "components": [{"type": "LoseUI", "menuUI": "LoseUI"}]},
     {"name": "Chapter", "active": false, "components": [{"type": "WinFullChapterUI", "menuUI": "WinFullChapterUI"}]},
     {"name": "Win", "active": false, "components": [{"type": "WinUI", "menuUI": "WinUI",
        "rewardsPre": ["Canvas/Win/L0", "Canvas/Win/L1", "Canvas/Win/L2", "Canvas/Win/L3", "Canvas/Win/L4", "Canvas/Win/L5", "Canvas/Win/L6"],
        "animRewards": "Canvas/Win/Needle"}],
      "children": [{"name": "L0", "active": false}, {"name": "L1", "active": false}, {"name": "L2", "active": false},
                   {"name": "L3", "active": false}, {"name": "L4", "active": false}, {"name": "L5", "active": false},
                   {"name": "L6", "active": false},
                   {"name": "Needle", "components": [{"type": "AnimRewards", "winUI": "Canvas/Win"}]}]}]},
  {"name": "Map1", "components": [{"type": "MapController", "arrSpawnPlayerAgain": ["Map1/P"], "arrSpawnDroneAgain": ["Map1/P"]}],
   "children": [{"name": "P"}, {"name": "CreatureCam", "active": false}]}
]})";

class Results : public ::testing::Test {
protected:
    // Types are registered before Load because the rig names its components by type string. The
    // resets also come first, so they cannot discard anything the loaded scene has started. A
    // failed ASSERT here keeps the test body from running on a half-built scene.
    void SetUp() override {
        RegisterAllTypes();
        Mediation::Reset();
        engine::AppOpenAdSdk::Reset();
        ASSERT_TRUE(c.Load(kRig));
        c.Step();
        // Lose() switches the map off through the flow controller, while MapActive() reads Map1
        // directly; this line makes both speak of the same map.
        GameController::ins->mapController = c.Get<MapController>("Map1");
        c.StepSeconds(1); // the first advertisements are in
    }
    void TearDown() override { Mediation::Reset(); }

    // Caught: the map goes dark under the lose screen, as every catch leaves it.
    void Lose() {
        UIManager::ins->ShowUI(MenuUI::LoseUI);
        GameController::ins->ActiveMapCurrent(false);
        c.Step();
    }
    LoseUI* lose() { return c.Get<LoseUI>("Canvas/Lose"); }
    // Compares whole strings, so an event that merely begins with the given name is not counted.
    int Count(const std::string& event) const {
        const auto sent = engine::Analytics::Sent();
        return static_cast<int>(std::count(sent.begin(), sent.end(), event));
    }
    bool MapActive() const { return c.Find("Map1")->activeSelf(); }

    // Declared before the scene context, so it is destroyed after it: the scratch folder is still
    // there while the scene is torn down.
    testing::ScratchDataFolder data{"results"};
    SceneTestContext c;
};

TEST_F(Results, TheReviveFollowsWhatTheRewardedVideoAnswers) {
    struct Case {
        const char* what;
        AdFill fill;
        bool closeEarly;
        // Drives all three checks: a revive means the GamePlay screen, an active map and one
        // CHECK_REVIVE_1; otherwise the lose screen stays, the map is dark and the count is 0.
        bool revived;
    };
    const Case cases[] = {
        {"watched to the end: back at the checkpoint", AdFill::Fill, false, true},
        {"closed before its end: still caught", AdFill::Fill, true, false},
        {"no fill: nothing happens, another video is asked for", AdFill::NoFill, false, false},
        {"fails to show: still caught", AdFill::Fail, false, false},
    };
    // The cases share one scene. The first one ends on the GamePlay screen with the map lit, so
    // each round calls Lose() to get back to the same starting point.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        AdStandIns::SetFill(AdFormat::Rewarded, k.fill);
        c.StepSeconds(1); // the network's answer to the last load is in
        // Without this the CHECK_REVIVE_1 of the first case would still be counted in the later
        // ones, which expect 0.
        engine::Analytics::ClearSent();
        Lose();
        lose()->Revive();
        // Gives the video two steps to open, so that Close has something to cut short.
        c.Step(2);
        if (k.closeEarly) Mediation::Close();
        // Outlasts a whole video. The cases without a revive wait just as long, which shows that
        // no late answer brings the player back.
        c.StepSeconds(Mediation::showSeconds() + 1);
        EXPECT_EQ(UIManager::ins->shown(), k.revived ? MenuUI::GamePlay : MenuUI::LoseUI);
        EXPECT_EQ(MapActive(), k.revived);
        EXPECT_EQ(Count("CHECK_REVIVE_1"), k.revived ? 1 : 0);
    }
}

TEST_F(Results, WithoutAdvertisementsTheReviveIsAtOnceAndAPressAfterNoFillCanStillRevive) {
    ManagerAds::ins->checkNotShowAds = true;
    Lose();
    lose()->Revive();
    // No video has to run here, so half a second is enough; the revives with a video wait for
    // showSeconds() plus one.
    c.StepSeconds(0.5);
    EXPECT_EQ(UIManager::ins->shown(), MenuUI::GamePlay);
    EXPECT_TRUE(MapActive());

    // From here three presses are needed: the first meets no fill, the second finds nothing loaded
    // although the fill is back, and the third plays the video and revives.
    ManagerAds::ins->checkNotShowAds = false;
    AdStandIns::SetFill(AdFormat::Rewarded, AdFill::NoFill);
    Lose();
    lose()->Revive();
    c.StepSeconds(1);
    ASSERT_EQ(UIManager::ins->shown(), MenuUI::LoseUI);
    AdStandIns::SetFill(AdFormat::Rewarded, AdFill::Fill);
    lose()->Revive(); // none loaded yet: this press asks for one
    c.StepSeconds(1);
    ASSERT_EQ(UIManager::ins->shown(), MenuUI::LoseUI);
    lose()->Revive();
    c.StepSeconds(Mediation::showSeconds() + 1);
    EXPECT_EQ(UIManager::ins->shown(), MenuUI::GamePlay);
}

TEST_F(Results, LosingTwiceOnOneMapLogsTheLoseEventTwice) {
    // The saved value is one below the number in the event: 1 goes with LOSE_LEVEL_002.
    PrefsSave::SAVE_LEVEL_GAME = 1;
    engine::Analytics::ClearSent();
    Lose();
    // Leaves the lose screen in between, so that the second Lose() is a new showing and not a
    // request for the screen already up.
    UIManager::ins->ShowUI(MenuUI::GamePlay);
    Lose();
    EXPECT_EQ(Count("LOSE_LEVEL_002"), 2);
}

TEST_F(Results, GivingUpDarkensTheMapBeforeTheInterstitialAndGoesHome) {
    // Lose() is not used because it darkens the map itself, and the check after NoThanks would
    // then prove nothing.
    UIManager::ins->ShowUI(MenuUI::LoseUI); // the map still lit, as a fall leaves it for a moment
    ASSERT_TRUE(MapActive());
    const int before = Mediation::openedCount(AdFormat::Interstitial);
    lose()->NoThanks();
    EXPECT_FALSE(MapActive()) << "dark in the same call, before the advertisement opens";
    EXPECT_EQ(Mediation::openedCount(AdFormat::Interstitial), before);
    EXPECT_EQ(UIManager::ins->shown(), MenuUI::HomeUI);
    // The first frames since the press: the checks above saw the effect of the call alone, and the
    // interstitial opens within these two steps, with the home screen already chosen.
    c.Step(2);
    EXPECT_EQ(Mediation::openedCount(AdFormat::Interstitial), before + 1);
}

TEST_F(Results, ACreatureCameraLeftOnIsOffAfterTheLoseAndStaysOffThroughTheRevive) {
    engine::GameObject* cam = c.Find("Map1/CreatureCam");
    cam->SetActive(true);
    // The camera is now on in two places, its own active flag and the count kept by AttackCameras;
    // the test ends by checking both.
    AttackCameras::On(cam);
    Lose(); // the hand-back never ran: the map went dark with the camera still on
    // Reads the camera's own flag, because under a dark map activeInHierarchy would be false even
    // for a camera left on.
    EXPECT_FALSE(cam->activeSelf());
    ManagerAds::ins->checkNotShowAds = true;
    lose()->Revive();
    c.StepSeconds(0.5);
    ASSERT_TRUE(MapActive());
    EXPECT_FALSE(cam->activeInHierarchy());
    EXPECT_EQ(AttackCameras::CountOn(), 0);
}

TEST_F(Results, TheNeedleLightsOneSegmentPerPositionAndIgnoresOthers) {
    UIManager::ins->ShowUI(MenuUI::WinUI);
    auto* needle = c.Get<AnimRewards>("Canvas/Win/Needle");
    // Gives the index of the lit segment when exactly one is lit. Any other count gives a negative
    // number that no table row can match: none lit gives -1, two lit give -3.
    auto lit = [&] {
        int on = -1, count = 0;
        for (int i = 0; i < 7; ++i)
            if (c.Find("Canvas/Win/L" + std::to_string(i))->activeSelf()) on = i, ++count;
        return count == 1 ? on : -count - 1;
    };
    struct Case {
        float position;
        int highlight, reward;
    };
    // Segments run from 0 to 6 and the reward is the position without its sign: -3 lights segment
    // 1 for 3, and 3 lights segment 5 for 3. The middle segment answers to -5 only, so 5 is among
    // the ignored positions below.
    const Case table[] = {{-2, 0, 2}, {-3, 1, 3}, {-4, 2, 4}, {-5, 3, 5},
                          {4, 4, 4},  {3, 5, 3},  {2, 6, 2}};
    for (const Case& k : table) {
        needle->Rewards(k.position);
        EXPECT_EQ(lit(), k.highlight) << k.position;
        EXPECT_EQ(needle->rewardReceived, k.reward) << k.position;
    }
    for (float outside : {0.f, 1.f, -1.f, 5.f, -6.f, 2.5f}) {
        // Starts each round from a known state, segment 2 with reward 4, so that an ignored
        // position must leave exactly that behind.
        needle->Rewards(-4);
        needle->Rewards(outside);
        EXPECT_EQ(lit(), 2) << outside;
        EXPECT_EQ(needle->rewardReceived, 4) << outside;
        // The position itself is recorded even when it matches no segment; only the highlight and
        // the reward stay.
        EXPECT_EQ(needle->rewardLimit, outside);
    }
    // The last position given was 2.5, which lit nothing, so choosing has to keep the 4 from the
    // last segment that was lit.
    needle->ChooseRewards();
    EXPECT_EQ(needle->rewardReceived, 4);
}

TEST_F(Results, TheChapterScreenLeavesForHomeThroughAnInterstitial) {
    UIManager::ins->ShowUI(MenuUI::WinFullChapterUI);
    const int before = Mediation::openedCount(AdFormat::Interstitial);
    c.Get<WinFullChapterUI>("Canvas/Chapter")->NoThanks();
    // Same order as giving up on the lose screen: home is shown within the call, and the
    // interstitial opens in the steps after it.
    EXPECT_EQ(UIManager::ins->shown(), MenuUI::HomeUI);
    c.Step(2);
    EXPECT_EQ(Mediation::openedCount(AdFormat::Interstitial), before + 1);
}

} // namespace
} // namespace game
