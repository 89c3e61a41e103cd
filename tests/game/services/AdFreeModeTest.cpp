// The advertisement-free mode as a run without advertising gets it (the windowed desktop
// game's default): the platform's switch puts the ad manager in it, nothing is loaded or
// shown, and every rewarded action grants its reward at once with the events it sends
// without an advertisement.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/sdk/AppOpenAd.h"
#include "engine/sdk/Consent.h"
#include "engine/sdk/Mediation.h"
#include "engine/ui/Text.h"
#include "game/audio/GameFreeze.h"
#include "game/flow/GameController.h"
#include "game/level/MapController.h"
#include "game/persistence/PrefsSave.h"
#include "game/services/ManagerAds.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/ChooseChapter.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/PopupManager.h"
#include "game/ui/Popups.h"
#include "game/ui/ResultScreens.h"
#include "game/ui/UIManager.h"
#include "support/SceneTestContext.h"

namespace game::testing {
namespace {

using engine::AdStandIns;
using engine::Mediation;
using engine::Time;
using engine::testing::SceneTestContext;

// The HUD with its boost, the lose screen, the item-rewards popup with one offer ("A",
// whose reward is the boost) and a chapter entry that needs two views, over a map.
constexpr const char* kRig = R"({"objects": [
  {"name": "Ads", "components": [{"type": "ManagerAds", "_adUnitId": "unit"}, {"type": "AnalyticsLog"}]},
  {"name": "Flow", "components": [{"type": "GameController", "mapController": "Map"}, {"type": "GameManager", "mapMax": 2}]},
  {"name": "Map", "components": [{"type": "MapController", "arrSpawnPlayerAgain": ["Map/P"], "arrSpawnDroneAgain": ["Map/P"],
      "lstNamePopupMapShow": [{"namePop": "A", "canShowPop": true}]}], "children": [{"name": "P"}]},
  {"name": "Canvas", "components": [{"type": "UIManager", "gamePlay": "Canvas/Hud", "homeUI": "Canvas/Home", "loseUI": "Canvas/Lose"},
      {"type": "PopupManager", "itemRewardsPopup": "Canvas/Rewards"}], "children": [
    {"name": "Home", "active": false, "components": [{"type": "UIControl", "menuUI": "HomeUI"}], "children": [
      {"name": "C1", "components": [{"type": "ChooseChapter", "idChapter": 1, "countRewarded": 2,
          "txtCountRewardChapter": "Canvas/Home/C1/Count"}], "children": [{"name": "Count", "components": [{"type": "Text"}]}]}]},
    {"name": "Hud", "active": false, "components": [{"type": "GamePlayUI", "menuUI": "GamePlay",
        "m_btnRewardSpeed": "Canvas/Hud/Boost", "m_panelSpeed": "Canvas/Hud/Speed"}],
     "children": [{"name": "Boost"}, {"name": "Speed", "active": false}]},
    {"name": "Lose", "active": false, "components": [{"type": "LoseUI", "menuUI": "LoseUI"}]},
    {"name": "Rewards", "active": false, "components": [{"type": "ItemRewardsPopup", "menuPopup": "ItemRewards",
        "m_arrPopupRewards": [{"namePopup": "A", "popup": "Canvas/Rewards/OfferA", "amimPop": "Canvas/Rewards/OfferA"}]}],
     "children": [{"name": "OfferA", "active": false, "scale": [0, 0, 0], "components": [{"type": "Animator"}]}]}]}]})";

class AdFree : public ::testing::Test {
public: // the table's steps reach the rig
    void SetUp() override {
        RegisterAllTypes();
        engine::RegisterAnimTypes();
        Mediation::Reset();
        engine::AppOpenAdSdk::Reset();
        engine::Consent::ResetStandIn();
        engine::Log::Clear();
        AdStandIns::SetOn(false); // what the app does for a run without advertising
        Time::SetTimeScale(1);
        ASSERT_TRUE(c.Load(kRig));
        c.Step();
        c.StepSeconds(2); // long enough for any advertisement to have loaded
    }
    void TearDown() override {
        Mediation::Reset(); // the stand-ins on again
        engine::AppOpenAdSdk::Reset();
        engine::Consent::ResetStandIn();
    }
    bool Active(const std::string& path) { return c.Find(path)->activeSelf(); }
    std::vector<std::string> SentSince(size_t from) const {
        const auto& sent = engine::Analytics::Sent();
        return {sent.begin() + static_cast<std::ptrdiff_t>(std::min(from, sent.size())),
                sent.end()};
    }

    ScratchDataFolder data{"adfree"};
    SceneTestContext c;
};

TEST_F(AdFree, ARunWithoutAdvertisingLoadsAndAsksForNothing) {
    ManagerAds* ads = ManagerAds::ins.Get();
    ASSERT_TRUE(ads);
    EXPECT_TRUE(ads->checkNotShowAds); // the scene says false; the run decides
    EXPECT_FALSE(Mediation::initialized());
    EXPECT_FALSE(Mediation::IsInterstitialReady());
    EXPECT_FALSE(Mediation::IsRewardedVideoAvailable());
    EXPECT_FALSE(Mediation::bannerLoaded());
    EXPECT_FALSE(ads->IsAdAvailable());
    EXPECT_FALSE(engine::Consent::formShowing());
    // The automatic timer never counts, so no offer ever comes of it.
    ads->timeShowAds = 1;
    ads->CheckShowAdsAuto();
    c.StepSeconds(3);
    EXPECT_EQ(ads->timeShowAdsInGame, 0);
    // An interstitial asked for shows nothing and freezes nothing.
    ads->ShowInterstitial0s();
    c.StepSeconds(1);
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Mediation::showing().has_value());
}

TEST_F(AdFree, EveryRewardedActionGrantsItsRewardAtOnceWithItsOwnEvents) {
    struct Case {
        const char* action;
        std::function<void(AdFree&)> setUp;
        std::function<void(AdFree&)> press;
        std::function<bool(AdFree&)> granted;
        std::vector<std::string> events; // sent by the press, in order
    };
    const std::vector<Case> cases = {
        {"boost",
         [](AdFree&) { UIManager::ins->ShowUI(MenuUI::GamePlay); },
         [](AdFree& t) { t.c.Get<GamePlayUI>("Canvas/Hud")->RewardsBoost(); },
         [](AdFree& t) { return t.Active("Canvas/Hud/Speed") && !t.Active("Canvas/Hud/Boost"); },
         {}}, // the boost without an advertisement sends no event
        {"revive",
         [](AdFree&) { UIManager::ins->ShowUI(MenuUI::LoseUI); },
         [](AdFree& t) { t.c.Get<LoseUI>("Canvas/Lose")->Revive(); },
         [](AdFree&) { return UIManager::ins->shown() == MenuUI::GamePlay; },
         {"CHECK_REVIVE_1"}},
        {"item reward",
         [](AdFree&) {
             UIManager::ins->ShowUI(MenuUI::GamePlay);
             auto* popup =
                 dynamic_cast<ItemRewardsPopup*>(PopupManager::ins->itemRewardsPopup.Get());
             popup->NamePrepareShow("A", false);
             PopupManager::ins->ShowPopup(PopupUI::ItemRewards);
             GameFreeze::Hold(Freezer::Offer); // the notification froze the game
         },
         [](AdFree& t) {
             dynamic_cast<ItemRewardsPopup*>(PopupManager::ins->itemRewardsPopup.Get())
                 ->RewardsItem();
             t.c.Step();
         },
         [](AdFree& t) {
             return !t.Active("Canvas/Rewards") && Time::timeScale() == 1 &&
                    t.Active("Canvas/Hud/Speed");
         },
         {"CLICK_POPUP_REWARDS_A"}},
        {"chapter unlock",
         [](AdFree&) { UIManager::ins->ShowUI(MenuUI::HomeUI); },
         [](AdFree& t) { t.c.Get<ChooseChapter>("Canvas/Home/C1")->LoadGame(); },
         [](AdFree& t) {
             return t.c.Get<engine::ui::Text>("Canvas/Home/C1/Count")->text() == "1/2" &&
                    PrefsSave::SAVE_MAP_2 == 1;
         },
         {"REWARD_CHOOSE_LEVEL_002"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.action);
        k.setUp(*this);
        c.Step(2);
        const size_t before = engine::Analytics::Sent().size();
        k.press(*this);
        EXPECT_TRUE(k.granted(*this)); // at once: no frame has passed for an advertisement
        EXPECT_EQ(SentSince(before), k.events);
        c.StepSeconds(1);
        EXPECT_FALSE(Mediation::showing().has_value());
    }
}

} // namespace
} // namespace game::testing
