/*
 * Tests the pause, settings, rate-us and offer popups, the HUD's boost and notification, and the
 * time freeze they share, against one inline scene. Each test calls Start to load the scene and
 * show the HUD, then opens a popup, calls the methods behind its buttons and steps frames. Results
 * are read from active flags, the time scale, stored preferences, sent analytics events and the
 * log. Much of that state belongs to the process and not to the scene, so the order of resetting,
 * setting and starting matters, above all in tests that call Start in a loop.
 */
#include "game/ui/Popups.h"
#include "game/audio/GameFreeze.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/anim/AnimTypes.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/QualitySettings.h"
#include "engine/sdk/AppOpenAd.h"
#include "engine/sdk/Consent.h"
#include "engine/sdk/Mediation.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameController.h"
#include "game/level/MapController.h"
#include "game/localisation/Localization.h"
#include "game/persistence/PrefsSave.h"
#include "game/player/PlayerMovement.h"
#include "game/services/ManagerAds.h"
#include "game/stage/Controls.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/ComfortSettings.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/PopupManager.h"
#include "game/ui/SettingsRow.h"
#include "game/ui/UIManager.h"
#include "support/SceneTestContext.h"

namespace game::testing {
namespace {

using engine::Time;
using engine::testing::SceneTestContext;

// The HUD and the popups over a map with two offerable popups ("A" and the containers'
// key), a player and an ad manager (advertisement-free unless a test says otherwise).
std::string Scene(const std::string& adsFields) {
    // The ad fields are spliced in right after the unit id, inside the same JSON object, so they
    // must be empty or begin with a comma. Several panels start at scale 0, so being active is not
    // enough for them to be seen. Three of the offer keys share the panel OfferB; only A has a
    // panel of its own.
    return R"({"objects": [
  {"name": "Ads", "components": [{"type": "ManagerAds", "_adUnitId": "unit")" +
           adsFields +
           R"(}, {"type": "AnalyticsLog"}]},
  {"name": "Flow", "components": [{"type": "GameController", "mapController": "Map", "playerMovement": "Player", "playerController": "Player"}]},
  {"name": "Player", "components": [{"type": "PlayerMovement"}, {"type": "PlayerController"}]},
  {"name": "Machine", "components": [{"type": "Candy", "m_posTelePlayerToLandCandy": "Landing"}]},
  {"name": "Landing", "position": [7, 0, -3]},
  {"name": "Map", "components": [{"type": "MapController", "candy": "Machine", "lstNamePopupMapShow": [
      {"namePop": "A", "canShowPop": true}, {"namePop": "MAP1_CONTAINERS_NSPEED", "canShowPop": true},
      {"namePop": "MAP1_CONTAINERS_SPEED"}]}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]},
      {"type": "UIManager", "gamePlay": "Canvas/Hud", "homeUI": "Canvas/Home"},
      {"type": "PopupManager", "pausePopup": "Canvas/Pause", "itemRewardsPopup": "Canvas/Rewards",
       "settingsPopup": "Canvas/Settings", "rateUsPopup": "Canvas/RateUs"}], "children": [
    {"name": "Home", "active": false, "components": [{"type": "RectTransform"}, {"type": "UIControl", "menuUI": "HomeUI"}]},
    {"name": "Hud", "components": [{"type": "RectTransform"}, {"type": "GamePlayUI", "menuUI": "GamePlay",
        "m_btnRewardSpeed": "Canvas/Hud/Boost", "m_panelSpeed": "Canvas/Hud/Speed",
        "m_animNotifacation": "Canvas/Hud/Note", "m_panelNotClick": "Canvas/Hud/Block"}],
     "children": [{"name": "Boost"}, {"name": "Speed", "active": false}, {"name": "Block", "active": false},
                  {"name": "Note", "active": false, "scale": [0, 0, 0], "components": [{"type": "Animator"}]},
                  {"name": "BtnPause", "components": [{"type": "RectTransform"}, {"type": "Image", "sprite": "circle"}, {"type": "Button"}]}]},
    {"name": "Pause", "active": false, "components": [{"type": "RectTransform"}, {"type": "PausePopup", "menuPopup": "Pause",
        "objectMain": "Canvas/Pause/Panel", "imgButtonPause": ["paused", "circle"],
        "_btnPause": "Canvas/Hud/BtnPause", "imgPause": "Canvas/Hud/BtnPause"}],
     "children": [{"name": "Panel", "scale": [0, 0, 0]}]},
    {"name": "Settings", "active": false, "components": [{"type": "RectTransform"}, {"type": "SettingsPopup", "menuPopup": "Settings",
        "objectMain": "Canvas/Settings/Panel", "m_objMusic": "Canvas/Settings/Panel/Music", "m_objSound": "Canvas/Settings/Panel/Sound",
        "m_txtQuality": "Canvas/Settings/Panel/Quality", "m_txtFlashing": "Canvas/Settings/Panel/Flashing",
        "m_txtSubtitles": "Canvas/Settings/Panel/Subtitles"}],
     "children": [{"name": "Panel", "children": [{"name": "Music"}, {"name": "Sound"},
        {"name": "Quality", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Flashing", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Subtitles", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "CallKey", "components": [{"type": "RectTransform"}, {"type": "SettingsRow", "setting": "Key:Call"}]}]}]},
    {"name": "RateUs", "active": false, "components": [{"type": "RectTransform"}, {"type": "RateUsPopup", "menuPopup": "RateUs",
        "objectMain": "Canvas/RateUs/Panel",
        "btnStar": ["Canvas/RateUs/Panel/S0", "Canvas/RateUs/Panel/S1", "Canvas/RateUs/Panel/S2", "Canvas/RateUs/Panel/S3", "Canvas/RateUs/Panel/S4"],
        "imgStarYellow": ["Canvas/RateUs/Panel/L0", "Canvas/RateUs/Panel/L1", "Canvas/RateUs/Panel/L2", "Canvas/RateUs/Panel/L3", "Canvas/RateUs/Panel/L4"],
        "btnMaybeLater": "Canvas/RateUs/Panel/Later", "btnClose": "Canvas/RateUs/Panel/Close",
        "objQuestion": "Canvas/RateUs/Panel/Question", "objThanks": "Canvas/RateUs/Panel/Thanks"}],
     "children": [{"name": "Panel", "scale": [0, 0, 0], "children": [
        {"name": "S0", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
        {"name": "S1", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
        {"name": "S2", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
        {"name": "S3", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
        {"name": "S4", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
        {"name": "L0", "active": false}, {"name": "L1", "active": false}, {"name": "L2", "active": false},
        {"name": "L3", "active": false}, {"name": "L4", "active": false},
        {"name": "Later"}, {"name": "Close", "active": false},
        {"name": "Question"}, {"name": "Thanks", "active": false}]}]},
    {"name": "Rewards", "active": false, "components": [{"type": "RectTransform"}, {"type": "ItemRewardsPopup", "menuPopup": "ItemRewards",
        "m_arrPopupRewards": [{"namePopup": "A", "popup": "Canvas/Rewards/OfferA", "amimPop": "Canvas/Rewards/OfferA"},
                              {"namePopup": "MAP1_CONTAINERS_NSPEED", "popup": "Canvas/Rewards/OfferB", "amimPop": "Canvas/Rewards/OfferB"},
                              {"namePopup": "MAP1_CANDIES_NSPEED", "popup": "Canvas/Rewards/OfferB", "amimPop": "Canvas/Rewards/OfferB"},
                              {"namePopup": "MAP1_THE_DARK_NSPEED", "popup": "Canvas/Rewards/OfferB", "amimPop": "Canvas/Rewards/OfferB"}],
        "m_txtOfferLine": "Canvas/Rewards/Line"}],
     "children": [{"name": "Line", "components": [{"type": "RectTransform"}, {"type": "Text"},
                      {"type": "Localize", "term": "Popup/ItemRewards"}]},
                  {"name": "OfferA", "active": false, "scale": [0, 0, 0], "components": [{"type": "Animator"}]},
                  {"name": "OfferB", "active": false, "scale": [0, 0, 0], "components": [{"type": "Animator"}]}]}]}]})";
}

// Loading is left to Start and not done in SetUp, so a test can first change the ad fill or choose
// the ad fields, and a table of cases can begin each one on a new scene.
class Popups : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        // The ad and consent state is static and survives the scene, so it is reset both before
        // and after each test.
        engine::Mediation::Reset();
        engine::AppOpenAdSdk::Reset();
        engine::Consent::ResetStandIn();
        engine::Application::SetUrlOpener(""); // the store page is a log line, no browser
        engine::Log::Clear();
    }
    void TearDown() override {
        engine::Mediation::Reset();
        engine::AppOpenAdSdk::Reset();
        engine::Consent::ResetStandIn();
    }
    // May be called again within a test: the scene is replaced and the two pointers are fetched
    // anew, so any other pointer into the old scene is dead. The default argument turns adverts
    // off; a test of the ad path passes its own fields. Preferences that a case changes are put
    // back by the loops themselves.
    void Start(const std::string& adsFields = R"(, "checkNotShowAds": true)") {
        c = std::make_unique<SceneTestContext>();
        // The time scale is global, and an earlier case may have ended frozen at 0, in which no
        // game time would pass.
        Time::SetTimeScale(1);
        const engine::Status loaded = c->Load(Scene(adsFields));
        ASSERT_TRUE(loaded) << loaded.error();
        c->Step();
        UIManager::ins->ShowUI(MenuUI::GamePlay); // the switcher starts on the home screen
        hud = c->Get<GamePlayUI>("Canvas/Hud");
        player = c->Get<PlayerMovement>("Player");
        ASSERT_TRUE(hud && player);
    }
    // Reads the object's own flag and ignores its parents, so a mark inside a hidden popup can
    // still count as active.
    bool Active(const std::string& path) const { return c->Find(path)->activeSelf(); }
    void Show(PopupUI p) { PopupManager::ins->ShowPopup(p); }
    // Matches whole event names and counts everything sent since the list was last cleared,
    // including events from earlier cases of the same test.
    int Count(const std::string& event) const {
        const auto& sent = engine::Analytics::Sent();
        return static_cast<int>(std::count(sent.begin(), sent.end(), event));
    }

    // Comes before the scene so that it is destroyed after it, as members are destroyed in reverse
    // order.
    ScratchDataFolder data{"popups"};
    std::unique_ptr<SceneTestContext> c;
    GamePlayUI* hud = nullptr;
    PlayerMovement* player = nullptr;
};

// --- the freeze of pause and rate-us ------------------------------------------------------

// The settings over the pause: the game stays frozen all the way (every frame of the
// way back too), and Esc, the settings' back, comes back to the pause; from home they
// simply close. Esc while a key row waits is the row's and leaves the settings up.
TEST_F(Popups, SettingsOpenedFromThePauseGoBackToItStillFrozen) {
    using engine::InputFeed;
    using engine::Key;
    // One frame passes with the key down so the press is seen; releasing it afterwards makes the
    // next call a new press and not a held key.
    auto esc = [&] {
        InputFeed::PressKey(Key::Escape);
        c->Step();
        InputFeed::ReleaseAll();
    };
    Start();
    Show(PopupUI::Pause);
    // Longer than the opening of 0.3 s, after which the pause freezes time. StepSeconds goes on
    // counting frames at time scale 0, so popups can still be stepped while the game stands still.
    c->StepSeconds(0.5);
    ASSERT_EQ(Time::timeScale(), 0);
    c->Get<PausePopup>("Canvas/Pause")->OpenSettings();
    c->Step();
    EXPECT_EQ(PopupManager::ins->shown(), PopupUI::Settings);
    EXPECT_EQ(Time::timeScale(), 0);
    // Puts the key row into its waiting state, so the Esc that follows has two possible takers:
    // the row and the popup.
    c->Get<SettingsRow>("Canvas/Settings/Panel/CallKey")->Press();
    c->Step();
    esc();
    EXPECT_EQ(PopupManager::ins->shown(), PopupUI::Settings) << "the Esc was the key row's";
    // The Esc ended the wait without being taken as the new key, so the action keeps R.
    EXPECT_EQ(Controls::KeyOf(Action::Call), Key::R);
    // Gives a close that was only delayed the time to show itself.
    c->StepSeconds(0.5);
    EXPECT_EQ(PopupManager::ins->shown(), PopupUI::Settings);
    esc();
    for (int frame = 0; frame < 60; ++frame) {
        // Checked before each step, so the moment right after the Esc is covered too. A single
        // check at the end would miss one running frame while the settings hand over to the pause.
        EXPECT_EQ(Time::timeScale(), 0)
            << "frame " << frame << ", held by " << GameFreeze::Holders();
        c->Step();
    }
    EXPECT_EQ(PopupManager::ins->shown(), PopupUI::Pause);
    // An exact match: the settings must have left no hold of their own, or closing the pause would
    // not set time running again.
    EXPECT_EQ(GameFreeze::Holders(), "Pause");
    esc();
    c->StepSeconds(0.5);
    EXPECT_EQ(PopupManager::ins->shown(), PopupUI::None);
    EXPECT_EQ(Time::timeScale(), 1);

    // No pause lies underneath this time, so the same Esc must end with no popup shown and time
    // running.
    Show(PopupUI::Settings);
    c->Step();
    esc();
    c->StepSeconds(1);
    EXPECT_EQ(PopupManager::ins->shown(), PopupUI::None);
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(Popups, PauseAndRateUsFreezeAfterOpeningAndAnEarlyCloseLeavesTheGameRunning) {
    Start();
    // The opening time differs by popup, and the freeze is due only when it has passed. The waits
    // below derive from it: 0.35 s for the pause and 0.25 s for rate-us see the freeze, while a
    // third of the time, 0.1 s for the pause, is still mid-opening.
    const struct {
        PopupUI popup;
        const char* path;
        float openSeconds;
    } popups[] = {{PopupUI::Pause, "Canvas/Pause", 0.3f}, {PopupUI::RateUs, "Canvas/RateUs", 0.2f}};
    for (const auto& p : popups) {
        SCOPED_TRACE(p.path);
        Show(p.popup);
        EXPECT_EQ(Time::timeScale(), 1) << "not before the opening has finished";
        c->StepSeconds(p.openSeconds + 0.05);
        EXPECT_EQ(Time::timeScale(), 0);
        // Fetched as the base type, then cast by the table's popup value. A new row for another
        // kind of popup needs its own branch, since everything but the pause is cast to
        // RateUsPopup.
        UIControl* popup = c->Get<UIControl>(p.path);
        if (p.popup == PopupUI::Pause)
            static_cast<PausePopup*>(popup)->Hide();
        else
            static_cast<RateUsPopup*>(popup)->Hide();
        // No frame is stepped between the hide and this check, so the release must come from the
        // call itself and not from the end of the closing animation.
        EXPECT_EQ(Time::timeScale(), 1) << "a close unfreezes at once";
        c->StepSeconds(0.4);
        EXPECT_FALSE(Active(p.path));

        // Closed in the middle of its opening: the late opening must not freeze.
        Show(p.popup);
        c->StepSeconds(p.openSeconds / 3);
        if (p.popup == PopupUI::Pause)
            static_cast<PausePopup*>(popup)->Hide();
        else
            static_cast<RateUsPopup*>(popup)->Hide();
        // Well past the end of either opening, so a freeze left pending by the cancelled opening
        // would have struck by now.
        c->StepSeconds(1);
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_FALSE(Active(p.path));
    }
}

TEST_F(Popups, PauseTurnsTheHudButtonOffInItsPausedLookAndBackOnWhenItGoes) {
    Start();
    auto* button = c->Get<engine::ui::Button>("Canvas/Hud/BtnPause");
    auto* image = c->Get<engine::ui::Image>("Canvas/Hud/BtnPause");
    Show(PopupUI::Pause);
    // Checked without stepping a frame: the button must be off as soon as the popup is shown, not
    // once it has opened.
    EXPECT_FALSE(button->interactable());
    EXPECT_EQ(image->sprite(), "paused");
    c->Get<PausePopup>("Canvas/Pause")->Hide();
    c->StepSeconds(0.4);
    EXPECT_TRUE(button->interactable());
    // The two looks come from the popup's imgButtonPause list in the scene, "paused" first and
    // "circle" second; the button started as "circle".
    EXPECT_EQ(image->sprite(), "circle");
}

TEST_F(Popups, LeavingToHomeFromPauseRunsTimeAgainAndShowsTheHomeScreen) {
    Start();
    Show(PopupUI::Pause);
    c->StepSeconds(0.5);
    // Makes sure time really is stopped, as the check after leaving would otherwise prove nothing.
    ASSERT_EQ(Time::timeScale(), 0);
    c->Get<PausePopup>("Canvas/Pause")->BackToHome();
    EXPECT_EQ(Time::timeScale(), 1);
    // Gone within the call, unlike Hide, which needs frames for its closing animation.
    EXPECT_FALSE(Active("Canvas/Pause"));
    EXPECT_EQ(UIManager::ins->shown(), MenuUI::HomeUI);
}

TEST_F(Popups, SettingsShownASecondTimeIsSeen) {
    Start();
    Show(PopupUI::Settings);
    auto* settings = c->Get<SettingsPopup>("Canvas/Settings");
    settings->HideSettings();
    c->StepSeconds(0.5);
    ASSERT_FALSE(Active("Canvas/Settings"));
    Show(PopupUI::Settings);
    // An active popup whose panel was left scaled down by the previous hide would be invisible, so
    // the scale is checked and not just the active flag.
    EXPECT_FLOAT_EQ(c->Find("Canvas/Settings/Panel")->transform().localScale().x, 1);
}

TEST_F(Popups, TheMusicAndSoundSwitchesStoreOneForMutedAndShowTheirMarkWhileAudible) {
    Start();
    // 1 stands for muted. Only the music is preset, so the two switches start in opposite states
    // and one pass tests both directions.
    PrefsSave::SAVEVOLUMEMUSIC = 1;
    Show(PopupUI::Settings);
    auto* settings = c->Get<SettingsPopup>("Canvas/Settings");
    // The flag is true while the music is muted, the reverse of what its name suggests; the mark
    // object is the one that is on while music can be heard.
    EXPECT_TRUE(settings->checkOnMusic);
    EXPECT_FALSE(Active("Canvas/Settings/Panel/Music"));
    EXPECT_TRUE(Active("Canvas/Settings/Panel/Sound"));
    settings->SettingsMusic();
    settings->SettingsSound();
    EXPECT_EQ(PrefsSave::SAVEVOLUMEMUSIC.get(), 0);
    EXPECT_EQ(PrefsSave::SAVEVOLUMESOUND.get(), 1);
    EXPECT_TRUE(Active("Canvas/Settings/Panel/Music"));
    EXPECT_FALSE(Active("Canvas/Settings/Panel/Sound"));
}

// --- rate us ------------------------------------------------------------------------------

TEST_F(Popups, FiveStarsOpenTheStorePageFewerOnlyRecordAndEitherLightsTheStarsPressed) {
    // The star is an index from 0: 4 is the fifth star and 2 the third, which is why the event
    // names are one higher.
    const struct {
        int star;
        bool store;
        const char* event;
    } cases[] = {{4, true, "RATE_US_5_STAR"}, {2, false, "RATE_US_3_STAR"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.star);
        Start();
        // Cleared after the start, so a store line left by the five-star case cannot count for the
        // three-star one.
        engine::Log::Clear();
        Show(PopupUI::RateUs);
        c->Get<RateUsPopup>("Canvas/RateUs")->ClickStar(k.star);
        EXPECT_EQ(engine::Log::Contains("open URL https://"), k.store);
        EXPECT_EQ(Count(k.event), 1);
        EXPECT_EQ(PrefsSave::SAVE_RateUs.get(), 1);
        for (int i = 0; i < 5; ++i) {
            const std::string n = std::to_string(i);
            // With star 2 pressed, L0 to L2 light up in place of S0 to S2, while S3 and S4 stay
            // visible. All five buttons stop responding, so a rating cannot be given twice.
            EXPECT_EQ(Active("Canvas/RateUs/Panel/L" + n), i <= k.star) << i;
            EXPECT_EQ(Active("Canvas/RateUs/Panel/S" + n), i > k.star) << i;
            EXPECT_FALSE(c->Get<engine::ui::Button>("Canvas/RateUs/Panel/S" + n)->interactable());
        }
        EXPECT_FALSE(Active("Canvas/RateUs/Panel/Later"));
        EXPECT_TRUE(Active("Canvas/RateUs/Panel/Close"));
        // A stored rating stops the prompt and would carry over into the next case.
        PrefsSave::SAVE_RateUs = 0;
    }
}

TEST_F(Popups, TheLaterButtonStores480SecondsAndStartsANewCountdownAtOnce) {
    Start();
    Show(PopupUI::RateUs);
    // Past the 0.2 s opening, so the game is frozen and the later button has a freeze to release.
    c->StepSeconds(0.3);
    c->Get<RateUsPopup>("Canvas/RateUs")->BtnMaybeLater();
    EXPECT_EQ(PrefsSave::SAVE_Time_Rate_Us.get(), 480);
    EXPECT_EQ(Time::timeScale(), 1);
    c->StepSeconds(2.5);
    // The countdown moves in whole seconds: 2.5 s after the press, 480 has become 477, so the
    // second now running is already taken off.
    EXPECT_FLOAT_EQ(hud->m_timeShowPopRateUs, 477);
}

TEST_F(Popups, TheRateUsPromptFollowsTheStoredSecondsOfUnpausedPlay) {
    // Covers both sides of the limit and both ways of having no prompt: 3 stored seconds are not
    // over at 2.5 but are at 3.2, -1 never prompts, and a player who has rated is not asked even
    // after the time has run out.
    const struct {
        int stored;
        int rated;
        float seconds;
        bool shown;
    } cases[] = {{1, 0, 1.1f, true},
                 {3, 0, 2.5f, false},
                 {3, 0, 3.2f, true},
                 {-1, 0, 10, false},
                 {1, 1, 5, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << k.stored << " rated " << k.rated << " after " << k.seconds);
        Start();
        PrefsSave::SAVE_Time_Rate_Us = k.stored;
        PrefsSave::SAVE_RateUs = k.rated;
        // Called after both values are stored, so that the countdown it starts uses this case's
        // numbers.
        hud->RateUs();
        c->StepSeconds(k.seconds);
        EXPECT_EQ(PopupManager::ins->shown() == PopupUI::RateUs, k.shown);
        PrefsSave::SAVE_RateUs = 0;
    }
}

TEST_F(Popups, TimeSpentFrozenDoesNotCountTowardTheRateUsPrompt) {
    Start();
    PrefsSave::SAVE_Time_Rate_Us = 2;
    hud->RateUs();
    // Uses 1.5 of the 2 seconds. The 5 frozen seconds must add nothing, and the 0.6 s after them
    // brings the played time to 2.1, just past the limit.
    c->StepSeconds(1.5);
    Time::SetTimeScale(0);
    c->StepSeconds(5);
    Time::SetTimeScale(1);
    EXPECT_EQ(PopupManager::ins->shown(), PopupUI::None);
    c->StepSeconds(0.6);
    EXPECT_EQ(PopupManager::ins->shown(), PopupUI::RateUs);
}

// --- the boost ----------------------------------------------------------------------------

TEST_F(Popups, ASecondBoostRestartsTheFifteenSecondsAndFrozenTimeDoesNotCount) {
    Start();
    // Sets the player's speed and the expected base together; boosted it is 5 x 1.5 = 7.5.
    const float base = player->m_speed = 5;
    hud->RewardsSpeedPop();
    c->Step();
    EXPECT_FLOAT_EQ(player->m_speed, base * 1.5f);
    EXPECT_TRUE(Active("Canvas/Hud/Speed"));
    EXPECT_FALSE(Active("Canvas/Hud/Boost"));
    c->StepSeconds(10);
    hud->RewardsSpeedPop();
    // Frozen for twice the boost's length, so a timer running on real time would have ended it.
    Time::SetTimeScale(0);
    c->StepSeconds(30);
    Time::SetTimeScale(1);
    c->StepSeconds(14);
    // 24 s of play since the first boost but only 14 since the second. The speed is still 7.5 and
    // not 11.25, so the second boost did not multiply the first. Another 1.5 s passes the 15 and
    // ends it.
    EXPECT_FLOAT_EQ(player->m_speed, base * 1.5f) << "restarted, not ended at 15 s from the first";
    c->StepSeconds(1.5);
    EXPECT_FLOAT_EQ(player->m_speed, base);
    EXPECT_FALSE(Active("Canvas/Hud/Speed"));
    EXPECT_TRUE(Active("Canvas/Hud/Boost"));
}

// A boost cut short while the HUD is hidden (a catch shows the lose screen) ends whole
// when the HUD is shown again (a revive, a new game): the button is back for the rest
// of the run and the speed is the base one.
TEST_F(Popups, ABoostCutShortByACatchGivesTheButtonBackWhenTheHudReturns) {
    Start();
    hud->RewardsSpeedPop();
    c->StepSeconds(3);
    ASSERT_FALSE(Active("Canvas/Hud/Boost"));
    UIManager::ins->ShowUI(MenuUI::HomeUI); // the HUD goes, the boost's routine with it
    // Longer than a whole boost, so the state found afterwards cannot depend on the timer having
    // some time left.
    c->StepSeconds(20);
    UIManager::ins->ShowUI(MenuUI::GamePlay);
    c->Step();
    EXPECT_TRUE(Active("Canvas/Hud/Boost"));
    EXPECT_FALSE(Active("Canvas/Hud/Speed"));
    // Compared with the controller's own base speed, as this test never sets a speed itself.
    EXPECT_FLOAT_EQ(player->m_speed, GameController::ins->speedPlayer);
}

// Esc on a popup does what its own back or close button does.
TEST_F(Popups, TheBackActionClosesEachPopupAsItsOwnCloseButtonDoes) {
    const struct {
        PopupUI popup;
        const char* path;
    } cases[] = {{PopupUI::Pause, "Canvas/Pause"},
                 {PopupUI::Settings, "Canvas/Settings"},
                 {PopupUI::RateUs, "Canvas/RateUs"},
                 {PopupUI::ItemRewards, "Canvas/Rewards"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.path);
        Start();
        player->m_speed = 5;
        // A value unlike 480, so a write by the later button is easy to tell from no write at all.
        PrefsSave::SAVE_Time_Rate_Us = 300;
        c->Get<ItemRewardsPopup>("Canvas/Rewards")->NamePrepareShow("A", false);
        // The offer is opened directly here, without the notification that would freeze the game
        // first, so the hold is taken by hand. The other popups do not take this hold, and taking
        // it for them would leave time stopped after they close.
        if (k.popup == PopupUI::ItemRewards) GameFreeze::Hold(Freezer::Offer);
        Show(k.popup);
        c->StepSeconds(0.5);
        ASSERT_TRUE(Active(k.path));
        engine::InputFeed::PressKey(engine::Key::Escape);
        c->StepSeconds(0.5);
        EXPECT_FALSE(Active(k.path));
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_FLOAT_EQ(player->m_speed, 5) << "declined: no boost";
        // Only the rate-us row may change the stored time, from 300 to 480; backing out of the
        // others must leave it alone.
        EXPECT_EQ(PrefsSave::SAVE_Time_Rate_Us.get(), k.popup == PopupUI::RateUs ? 480 : 300)
            << "the rate-us prompt's back is its later button";
    }
}

// Each offer shows its own line (the map popup key's text) over the panel of its kind.
TEST_F(Popups, EachOfferShowsItsOwnLine) {
    Start();
    auto* rewards = c->Get<ItemRewardsPopup>("Canvas/Rewards");
    // Both keys use the panel OfferB, so the line of text is the only thing that tells the two
    // offers apart.
    for (const char* key : {"MAP1_CONTAINERS_NSPEED", "MAP1_CANDIES_NSPEED"}) {
        SCOPED_TRACE(key);
        rewards->NamePrepareShow(key, false);
        GameFreeze::Hold(Freezer::Offer);
        Show(PopupUI::ItemRewards);
        // The same text object also carries a Localize component with the general term
        // Popup/ItemRewards; the offer's own line, such as MapPopup/MAP1_CANDIES_NSPEED, has to
        // win over it.
        EXPECT_EQ(c->Get<engine::ui::Text>("Canvas/Rewards/Line")->text(),
                  Localization::TryGetTranslation(std::string("MapPopup/") + key).value());
        // The offer is closed and a frame stepped so that the next key is tested on a fresh
        // opening.
        rewards->HidePopupInter();
        c->Step();
    }
}

// The rate-us popup thanks the player once a star is pressed, and only then.
TEST_F(Popups, TheRateUsPopupThanksThePlayerAfterARating) {
    Start();
    Show(PopupUI::RateUs);
    EXPECT_TRUE(Active("Canvas/RateUs/Panel/Question"));
    EXPECT_FALSE(Active("Canvas/RateUs/Panel/Thanks"));
    c->Get<RateUsPopup>("Canvas/RateUs")->ClickStar(2);
    // Swapped by the press itself; no frame is stepped in between.
    EXPECT_FALSE(Active("Canvas/RateUs/Panel/Question"));
    EXPECT_TRUE(Active("Canvas/RateUs/Panel/Thanks"));
}

TEST_F(Popups, TheBoostButtonWithNoRewardedVideoReadyGivesNoBoost) {
    // Set before the scene starts, so that no rewarded video can already be waiting when the
    // button is pressed.
    engine::AdStandIns::SetFill(engine::AdFormat::Rewarded, engine::AdFill::NoFill);
    Start("");
    c->StepSeconds(1);
    player->m_speed = 5;
    hud->RewardsBoost();
    c->StepSeconds(2);
    EXPECT_FLOAT_EQ(player->m_speed, 5);
    EXPECT_FALSE(Active("Canvas/Hud/Speed"));
    // A press that gave nothing must not be reported as a boost either.
    EXPECT_EQ(Count("CHECK_SPEEDUP1"), 0);
}

TEST_F(Popups, AWatchedBoostVideoStartsTheBoostAndReportsTheMap) {
    Start("");
    // Leaves time for a video to become ready before the button is pressed.
    c->StepSeconds(1);
    player->m_speed = 5;
    hud->RewardsBoost();
    // The boost is owed only after the full video, so the wait is its length plus a second of
    // margin.
    c->StepSeconds(engine::Mediation::showSeconds() + 1); // watched to the end
    EXPECT_FLOAT_EQ(player->m_speed, 7.5f);
    EXPECT_EQ(Count("CHECK_SPEEDUP1"), 1);
}

// --- the notification and the item-rewards popup ------------------------------------------

TEST_F(Popups, TheNotificationFreezesRingsThenOpensTheOfferTheMapChose) {
    Start();
    hud->ShowNotifacation();
    // Checked before any frame: the freeze, the note and the block on clicks must all come from
    // the call itself, leaving no frame in which the player could still act.
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(Active("Canvas/Hud/Note"));
    EXPECT_TRUE(Active("Canvas/Hud/Block"));
    // Time is at scale 0 during this wait, so the ringing has to advance on unscaled time or the
    // offer would never open.
    c->StepSeconds(1.3);
    EXPECT_FALSE(Active("Canvas/Hud/Note"));
    EXPECT_FALSE(Active("Canvas/Hud/Block"));
    EXPECT_EQ(PopupManager::ins->shown(), PopupUI::ItemRewards);
    // The scene allows both A and MAP1_CONTAINERS_NSPEED; the one listed first is expected.
    EXPECT_EQ(c->Get<ItemRewardsPopup>("Canvas/Rewards")->GetNamePopup(), "A");
    EXPECT_TRUE(Active("Canvas/Rewards/OfferA"));
    // The freeze passes from the notification to the offer and lasts until the offer is answered.
    EXPECT_EQ(Time::timeScale(), 0);
}

TEST_F(Popups, ANotificationWithNoPopupAllowedStopsTheAutomaticTimerAndShowsNothing) {
    Start();
    MapController* map = c->Get<MapController>("Map");
    for (auto& p : map->lstNamePopupMapShow)
        p.canShowPop = false;
    ManagerAds* ads = ManagerAds::ins.Get();
    // Start turned adverts off by default; they are allowed again here so that the automatic timer
    // can run.
    ads->checkNotShowAds = false;
    ads->CheckShowAdsAuto();
    c->Step();
    // Shows that the timer was running, without which finding it at 0 afterwards would mean
    // nothing.
    ASSERT_GT(ads->timeShowAdsInGame, 0);
    hud->ShowNotifacation();
    EXPECT_EQ(ads->timeShowAdsInGame, 0);
    EXPECT_FALSE(ads->m_corCheckShowAds);
    // With nothing to offer, no freeze may be left behind, since no popup would come to release
    // it.
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Active("Canvas/Hud/Note"));
}

TEST_F(Popups, AnOfferWithNoRecordClosesAtOnceAndTheGameRunsAgain) {
    Start();
    auto* rewards = c->Get<ItemRewardsPopup>("Canvas/Rewards");
    rewards->NamePrepareShow("NO_SUCH_KEY", false);
    GameFreeze::Hold(Freezer::Offer); // the notification's freeze
    Show(PopupUI::ItemRewards);
    // No frame is stepped after the show, so the popup must close itself inside that call and also
    // release the hold taken above.
    EXPECT_FALSE(Active("Canvas/Rewards"));
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(Popups, TheNumberedOfferEventStopsAtTwentyAndTheKeyedOneIsAlwaysSent) {
    Start();
    // Begins just below the limit, so three shows cross it: the first two send 19 and 20 and the
    // third sends no number. The stored count stays at 20, while the event with the offer's key
    // goes out all three times.
    PrefsSave::FB_SHOW_POPUP = 18;
    auto* rewards = c->Get<ItemRewardsPopup>("Canvas/Rewards");
    rewards->NamePrepareShow("A", false);
    for (int i = 0; i < 3; ++i) {
        Show(PopupUI::ItemRewards);
        rewards->HidePopupInter();
        c->Step();
    }
    EXPECT_EQ(Count("SHOW_POPUP_19"), 1);
    EXPECT_EQ(Count("SHOW_POPUP_20"), 1);
    EXPECT_EQ(Count("SHOW_POPUP_21"), 0);
    EXPECT_EQ(PrefsSave::FB_SHOW_POPUP.get(), 20);
    EXPECT_EQ(Count("SHOW_POPUP_A"), 3);
}

TEST_F(Popups, AWatchedOfferGivesItsKeysRewardAndADeclinedOneNothing) {
    // From speed 5, gravity -30 and x = 0, each reward changes one thing: A makes the speed 5 x
    // 1.5 = 7.5, the containers key lifts gravity to -25, and the candies key moves the player to
    // the landing spot at x = 7. The dark key and the declined offer change nothing.
    const struct {
        const char* key;
        bool watch;
        float speed;
        float gravity;
        float x; // where the player stands after it
    } cases[] = {{"A", true, 7.5f, -30, 0},
                 {"MAP1_CONTAINERS_NSPEED", true, 5, -25, 0},
                 {"MAP1_CANDIES_NSPEED", true, 5, -30, 7},
                 // This map has no dark room: one line, and the popup still closes.
                 {"MAP1_THE_DARK_NSPEED", true, 5, -30, 0},
                 {"A", false, 5, -30, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.key << (k.watch ? " watched" : " declined"));
        // The dark room line is expected in one case only, so the one logged there must not be
        // found in the case after it.
        engine::Log::Clear();
        Start();
        // Speed and gravity are set by hand, so the table's numbers do not depend on the player's
        // defaults.
        player->m_speed = 5;
        player->m_gravity = -30;
        auto* rewards = c->Get<ItemRewardsPopup>("Canvas/Rewards");
        rewards->NamePrepareShow(k.key, false);
        // The offer is shown without the notification, so the hold it should release is taken here
        // first.
        GameFreeze::Hold(Freezer::Offer); // the notification's freeze
        Show(PopupUI::ItemRewards);
        if (k.watch)
            rewards->RewardsItem();
        else
            rewards->Continue();
        c->Step(2);
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_FALSE(Active("Canvas/Rewards"));
        EXPECT_FLOAT_EQ(player->m_speed, k.speed);
        EXPECT_FLOAT_EQ(player->m_gravity, k.gravity);
        EXPECT_FLOAT_EQ(player->transform().position().x, k.x)
            << "the candy machine's landing spot";
        // Declining must send no click event; only a watched offer does.
        EXPECT_EQ(Count(std::string("CLICK_POPUP_REWARDS_") + k.key), k.watch ? 1 : 0);
        EXPECT_EQ(engine::Log::Contains("the map has no dark room light volume"),
                  std::string(k.key) == "MAP1_THE_DARK_NSPEED");
        if (std::string(k.key) == "MAP1_CONTAINERS_NSPEED") {
            MapController* map = c->Get<MapController>("Map");
            // Taking this reward uses up its entry and opens MAP1_CONTAINERS_SPEED, which the
            // scene lists without permission to show.
            EXPECT_FALSE(map->GetCanShowPop("MAP1_CONTAINERS_NSPEED"));
            EXPECT_TRUE(map->GetCanShowPop("MAP1_CONTAINERS_SPEED"));
        }
        // The key A comes twice, first watched and then declined. Without clearing, the click
        // event of the first run would break the second one's expected count of 0.
        engine::Analytics::ClearSent();
    }
}

TEST_F(Popups, TheMapControllerHandsItsChoiceToThePopupThroughItsHook) {
    Start();
    // Only the map is called and the popup is never shown, so the name can have reached the popup
    // only through the hook between them.
    c->Get<MapController>("Map")->CheckOnchangedNamePop();
    auto* rewards = c->Get<ItemRewardsPopup>("Canvas/Rewards");
    EXPECT_EQ(rewards->namePop, "A");
    EXPECT_TRUE(rewards->m_showWait);
}

} // namespace
} // namespace game::testing

namespace game::testing {
namespace {

// An unnamed namespace reopened in the same file is the same namespace, so the fixture above is in
// reach here.
TEST_F(Popups, TheComfortRowsStepTheirStoredChoicesAndShowThem) {
    Start();
    Show(PopupUI::Settings);
    auto* settings = c->Get<SettingsPopup>("Canvas/Settings");
    auto text = [&](const char* row) {
        return c->Get<engine::ui::Text>(std::string("Canvas/Settings/Panel/") + row)->text();
    };
    EXPECT_EQ(text("Quality"), "HIGH") << "high, flashing as designed and medium unless chosen";
    EXPECT_EQ(text("Flashing"), "OFF");
    EXPECT_EQ(text("Subtitles"), "MEDIUM");
    // Label and engine setting are checked side by side, as either could change without the other.
    EXPECT_EQ(engine::QualitySettings::quality(), engine::GraphicsQuality::High);

    // One press each moves quality from high to low, flashing from off to on, and subtitles from
    // medium to large, for which the scale is 1.35.
    settings->SettingsQuality();
    settings->SettingsFlashing();
    settings->SettingsSubtitles();
    EXPECT_EQ(text("Quality"), "LOW");
    EXPECT_EQ(text("Flashing"), "ON");
    EXPECT_EQ(text("Subtitles"), "LARGE");
    EXPECT_EQ(engine::QualitySettings::quality(), engine::GraphicsQuality::Low);
    EXPECT_TRUE(engine::QualitySettings::reduceFlashing());
    EXPECT_FLOAT_EQ(ComfortSettings::SubtitleScale(), 1.35f);

    // Stored: a restart (the settings applied from the store) keeps them.
    engine::QualitySettings::SetQuality(engine::GraphicsQuality::High);
    // The engine's values are forced back to their opening state, so only reading the store can
    // bring the player's choices back.
    engine::QualitySettings::SetReduceFlashing(false);
    // Saving has to come before reopening: the file is read again from the scratch folder, and
    // choices not yet written would not be in it.
    engine::PlayerPrefs::Save();
    ASSERT_TRUE(engine::PlayerPrefs::Open((data.path() / "preferences.json").string()));
    ComfortSettings::ApplyStored();
    EXPECT_EQ(engine::QualitySettings::quality(), engine::GraphicsQuality::Low);
    EXPECT_TRUE(engine::QualitySettings::reduceFlashing());
    settings->SettingsSubtitles();
    EXPECT_EQ(text("Subtitles"), "SMALL") << "large wraps round to small";

    // Far above the largest size; it must read as Large, the last choice, and not as an unknown
    // size.
    engine::PlayerPrefs::SetInt(ComfortSettings::kSubtitleKey, 9);
    EXPECT_EQ(ComfortSettings::subtitleSize(), SubtitleSize::Large) << "an edited store is clamped";
    // Both settings have two states, so a second press returns them to high and to normal
    // flashing. That also leaves these process-wide settings as the test found them.
    settings->SettingsQuality();
    settings->SettingsFlashing();
    EXPECT_EQ(engine::QualitySettings::quality(), engine::GraphicsQuality::High);
    EXPECT_FALSE(engine::QualitySettings::reduceFlashing());
}

} // namespace
} // namespace game::testing
