#include <gtest/gtest.h>

#include "engine/sdk/Mediation.h"
#include "game/flow/GameController.h"
#include "game/flow/MapController.h"
#include "game/services/ManagerAds.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/ResultScreens.h"
#include "game/ui/UIManager.h"
#include "support/SceneTestContext.h"

namespace game {
namespace {

using engine::AdFormat;
using engine::Mediation;
using engine::testing::SceneTestContext;

// Leaving a result screen for home shows an interstitial: the screens, the ad manager,
// the flow controller and a loaded map.
constexpr const char* kScene = R"({"objects": [
  {"name": "GC", "components": [{"type": "GameController"}]},
  {"name": "Ads", "components": [{"type": "ManagerAds"}]},
  {"name": "Map", "components": [{"type": "MapController"}]},
  {"name": "Canvas", "components": [{"type": "UIManager", "homeUI": "Canvas/Home", "loseUI": "Canvas/Lose",
      "winFullChapterUI": "Canvas/Chapter"}],
   "children": [{"name": "Home", "active": false, "components": [{"type": "HomeUI", "menuUI": "HomeUI"}]},
                {"name": "Lose", "active": false, "components": [{"type": "LoseUI", "menuUI": "LoseUI"}]},
                {"name": "Chapter", "active": false,
                 "components": [{"type": "WinFullChapterUI", "menuUI": "WinFullChapterUI"}]}]}]})";

class ResultScreens : public ::testing::Test {
protected:
    void SetUp() override {
        testing::RegisterTypesForGameTests();
        Mediation::Reset();
        engine::AppOpenAdSdk::Reset();
        ASSERT_TRUE(c.Load(kScene, "InGame"));
        c.StepSeconds(1); // the first interstitial is in
        GameController::ins->mapController = c.Get<MapController>("Map");
    }
    void TearDown() override {
        Mediation::Reset();
        engine::AppOpenAdSdk::Reset();
    }
    testing::ScratchDataFolder data{"results"};
    SceneTestContext c;
};

TEST_F(ResultScreens, GivingUpOrContinuingShowsAnInterstitialOnTheWayHome) {
    struct Case {
        MenuUI screen;
        bool mapStaysActive;
    };
    for (const Case& k : {Case{MenuUI::LoseUI, false}, Case{MenuUI::WinFullChapterUI, true}}) {
        c.Find("Map")->SetActive(true);
        UIManager::ins->ShowUI(k.screen);
        bool mapActiveWhenShown = true;
        Mediation::interstitial().onOpened = [&] {
            mapActiveWhenShown = c.Find("Map")->activeSelf();
        };
        if (k.screen == MenuUI::LoseUI)
            c.Get<LoseUI>("Canvas/Lose")->NoThanks();
        else
            c.Get<WinFullChapterUI>("Canvas/Chapter")->NoThanks();
        EXPECT_EQ(UIManager::ins->shown(), MenuUI::HomeUI);
        c.Step();
        EXPECT_EQ(Mediation::showing(), AdFormat::Interstitial);
        EXPECT_EQ(mapActiveWhenShown, k.mapStaysActive) << "giving up puts the map out first";
        EXPECT_EQ(ManagerAds::ins->timeShowAdsInGame, 0) << "the automatic timer is left alone";
        c.StepSeconds(Mediation::showSeconds() + 1); // and the next one is in
    }
}

} // namespace
} // namespace game
