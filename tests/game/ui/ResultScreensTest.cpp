#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Time.h"
#include "engine/sdk/Mediation.h"
#include "game/flow/GameController.h"
#include "game/flow/MapController.h"
#include "game/services/ManagerAds.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/PopupManager.h"
#include "game/ui/Popups.h"
#include "game/ui/ResultScreens.h"
#include "game/ui/UIManager.h"
#include "support/SceneTestContext.h"

namespace game {
namespace {

using engine::AdFormat;
using engine::Mediation;
using engine::testing::SceneTestContext;

// Leaving a result screen or the pause popup for home shows an interstitial: the screens, the ad
// manager, the flow controller and a loaded map.
constexpr const char* kScene = R"({"objects": [
  {"name": "GC", "components": [{"type": "GameController"}]},
  {"name": "Ads", "components": [{"type": "ManagerAds"}]},
  {"name": "Map", "components": [{"type": "MapController"}]},
  {"name": "Canvas", "components": [{"type": "UIManager", "homeUI": "Canvas/Home", "loseUI": "Canvas/Lose",
      "winFullChapterUI": "Canvas/Chapter"}, {"type": "PopupManager", "pausePopup": "Canvas/Pause"}],
   "children": [{"name": "Pause", "active": false, "components": [{"type": "PausePopup", "menuPopup": "Pause"}]},
                {"name": "Home", "active": false, "components": [{"type": "HomeUI", "menuUI": "HomeUI"}]},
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

TEST_F(ResultScreens, GivingUpContinuingOrGoingHomeFromPauseShowsAnInterstitialOnTheWay) {
    struct Case {
        const char* what;
        bool mapStaysActive;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"give up", false, [&] { c.Get<LoseUI>("Canvas/Lose")->NoThanks(); }},
        {"continue", true, [&] { c.Get<WinFullChapterUI>("Canvas/Chapter")->NoThanks(); }},
        {"home from pause", true,
         [&] {
             PopupManager::ins->ShowPopup(PopupUI::Pause);
             engine::Time::SetTimeScale(0);
             c.Get<PausePopup>("Canvas/Pause")->BackToHome();
             EXPECT_EQ(PopupManager::ins->shown(), PopupUI::None);
         }},
    };
    for (const Case& k : cases) {
        c.Find("Map")->SetActive(true);
        bool mapActiveWhenShown = true;
        const auto managersOpened = Mediation::interstitial().onOpened;
        Mediation::interstitial().onOpened = [&, managersOpened] {
            mapActiveWhenShown = c.Find("Map")->activeSelf();
            managersOpened();
        };
        k.leave();
        EXPECT_EQ(UIManager::ins->shown(), MenuUI::HomeUI) << k.what;
        c.Step();
        EXPECT_EQ(Mediation::showing(), AdFormat::Interstitial) << k.what;
        EXPECT_EQ(mapActiveWhenShown, k.mapStaysActive) << k.what;
        EXPECT_EQ(ManagerAds::ins->timeShowAdsInGame, 0) << "the automatic timer is left alone";
        c.StepSeconds(Mediation::showSeconds() + 1); // and the next one is in
        EXPECT_EQ(engine::Time::timeScale(), 1) << k.what << ": the game runs at home";
        Mediation::interstitial().onOpened = managersOpened;
    }
}

} // namespace
} // namespace game
