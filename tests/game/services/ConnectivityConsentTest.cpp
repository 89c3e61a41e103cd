#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/sdk/AppOpenAd.h"
#include "engine/sdk/AppState.h"
#include "engine/sdk/Consent.h"
#include "engine/sdk/Mediation.h"
#include "game/audio/GameFreeze.h"
#include "game/services/ManagerAds.h"
#include "game/services/PopupInternetConnect.h"
#include "game/support/GameTestSupport.h"
#include "support/SceneTestContext.h"

namespace game::testing {
namespace {

using engine::Application;
using engine::Consent;
using engine::NetworkReachability;
using engine::Time;
using engine::testing::SceneTestContext;

// Counts whole-name matches in everything sent so far. Nothing is cleared here, so the exact
// counts below need a list that is empty when the test starts.
int Count(const std::string& event) {
    const auto& sent = engine::Analytics::Sent();
    return static_cast<int>(std::count(sent.begin(), sent.end(), event));
}

void Network(bool on) {
    Application::SetInternetReachability(on ? NetworkReachability::ReachableViaLocalAreaNetwork
                                            : NetworkReachability::NotReachable);
}

// --- the connectivity watch ---------------------------------------------------------------

class Connectivity : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        // Set before the load, so that the watch's first check finds a network.
        Network(true);
        ASSERT_TRUE(c.Load(R"({"objects": [
          {"name": "Log", "components": [{"type": "AnalyticsLog"}]},
          {"name": "Watch", "components": [{"type": "PopupInternetConnect", "m_popInternetConnect": "Watch/Popup"}],
           "children": [{"name": "Popup", "active": false}]}]})"));
        c.Step();
        watch = c.Get<PopupInternetConnect>("Watch");
        ASSERT_TRUE(watch);
    }
    // The network state is static and outlives the scene; a test that ends offline would pass that
    // on to the next one.
    void TearDown() override { Network(true); }
    bool PopupUp() const { return c.Find("Watch/Popup")->activeSelf(); }

    ScratchDataFolder data{"connectivity"};
    SceneTestContext c;
    PopupInternetConnect* watch = nullptr;
};

TEST_F(Connectivity, TheStartReportIsSentOnceOneSecondIntoTheLaunch) {
    // With the one frame from SetUp this is still short of 1 s; the next 0.2 s cross it. The 20 s
    // after that span several of the five-second checks, none of which may report again.
    c.StepSeconds(0.9);
    EXPECT_EQ(Count("CHECK_CONNECT_INTERNET_TRUE"), 0);
    c.StepSeconds(0.2);
    EXPECT_EQ(Count("CHECK_CONNECT_INTERNET_TRUE"), 1);
    c.StepSeconds(20);
    EXPECT_EQ(Count("CHECK_CONNECT_INTERNET_TRUE"), 1);
    EXPECT_EQ(Count("CHECK_CONNECT_INTERNET_FALSE"), 0);
}

TEST_F(Connectivity, ALostNetworkFreezesTheGameUntilReconnectFindsItBack) {
    // Puts the loss between the checks at 0 and 5 s. The following 5 s carry the clock to about 6,
    // past the check that notices it.
    c.StepSeconds(1);
    Network(false);
    c.StepSeconds(5);
    ASSERT_TRUE(PopupUp());
    EXPECT_EQ(Time::timeScale(), 0);
    // The watch stops itself while the popup is up; only a reconnect that finds the network starts
    // it again.
    EXPECT_FALSE(watch->watching());
    c.StepSeconds(0.6);
    EXPECT_EQ(Count("SHOW_POPUP_CONNECTION_LOST"), 1);

    watch->BtnReconnect(); // still offline: nothing changes
    EXPECT_TRUE(PopupUp());
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(Count("CLICK_BUTTON_RECONNECT_WHEN_INTERNET_TRUE"), 0);

    Network(true);
    watch->BtnReconnect();
    EXPECT_FALSE(PopupUp());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(watch->watching());
    EXPECT_EQ(Count("CLICK_BUTTON_RECONNECT_WHEN_INTERNET_TRUE"), 1);
}

TEST_F(Connectivity, AGameFrozenBeforeTheLossStaysFrozenAfterReconnecting) {
    c.StepSeconds(1);
    // The pause holds the game before the watch does. Scaled time stands still from here, yet the
    // popup must still come up, so the interval between checks cannot be counted in scaled time.
    GameFreeze::Hold(Freezer::Pause);
    Network(false);
    c.StepSeconds(5);
    ASSERT_TRUE(PopupUp());
    // The flag is set when the loss finds the game already frozen, and the successful reconnect
    // clears it.
    EXPECT_TRUE(watch->m_checkAudio);
    Network(true);
    watch->BtnReconnect();
    EXPECT_FALSE(PopupUp());
    EXPECT_EQ(Time::timeScale(), 0) << "the pause popup's own resume applies";
    EXPECT_FALSE(watch->m_checkAudio);
    // Reconnecting let go of the watch's own hold only; the time scale returns to 1 once the last
    // holder is gone.
    GameFreeze::Release(Freezer::Pause);
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(Connectivity, ADropAndReturnBetweenTwoChecksGoesUnnoticed) {
    c.StepSeconds(1); // checked at 0; the next check at 5
    Network(false);
    c.StepSeconds(2);
    Network(true);
    // Offline from 1 to 3 s, so the checks at 5 and 10 s both find a network.
    c.StepSeconds(10);
    EXPECT_FALSE(PopupUp());
    EXPECT_EQ(Time::timeScale(), 1);
}

// --- consent and the app-open advertisement -----------------------------------------------

class ConsentAndAppOpen : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        engine::Mediation::Reset();
        engine::AppOpenAdSdk::Reset();
        Consent::ResetStandIn();
        engine::Log::Clear();
    }
    void TearDown() override {
        engine::Mediation::Reset();
        engine::AppOpenAdSdk::Reset();
        Consent::ResetStandIn();
    }
    // Kept apart from SetUp so that a test can prepare consent, form and fill first: the manager
    // acts on them as soon as it starts. The scene name is passed on because the app-open
    // advertisement depends on it.
    void Start(const std::string& scene = "InGame") {
        const engine::Status s = c.Load(R"({"objects": [{"name": "Ads", "components": [
            {"type": "ManagerAds", "_adUnitId": "unit"}, {"type": "AnalyticsLog"}]}]})",
                                        scene);
        ASSERT_TRUE(s) << s.error();
        c.Step();
        ads = ManagerAds::ins.Get();
        ASSERT_TRUE(ads);
    }

    ScratchDataFolder data{"consent"};
    SceneTestContext c;
    ManagerAds* ads = nullptr;
};

TEST(ConsentString, CountsAsConsentWithTheVendorIdOrMoreThanThreeCharacters) {
    // "abcd" and "abc" sit on either side of the length limit: four characters pass, three do not.
    // "287" shows that part of the id is not enough.
    const struct {
        const char* stored;
        bool consent;
    } cases[] = {{"2878", true}, {"1~2878.3", true}, {"abcd", true},
                 {"abc", false}, {"287", false},     {"", false}};
    for (const auto& k : cases)
        EXPECT_EQ(ManagerAds::ConsentStringAllows(k.stored), k.consent) << "'" << k.stored << "'";
}

TEST_F(ConsentAndAppOpen, StoredConsentStartsTheAdvertisementsWithoutAnUpdate) {
    // Stored before the launch, so the manager finds it and goes straight to advertising; an
    // update count of 0 proves that the service was not asked.
    engine::NativePreferences::SetString(Consent::kAddtlConsentKey, "2878");
    Start();
    c.StepSeconds(1);
    EXPECT_EQ(Consent::updateCount(), 0);
    EXPECT_TRUE(engine::Mediation::consent());
    EXPECT_TRUE(ads->IsAdAvailable());
}

TEST_F(ConsentAndAppOpen, AFailedUpdateOrFormStartsAdvertisingWithoutConsent) {
    const struct {
        const char* what;
        bool updateError;
        bool formError;
    } cases[] = {{"update", true, false}, {"form", false, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Consent::ResetStandIn();
        Consent::SetUpdateError(k.updateError);
        Consent::SetFormRequired(k.formError);
        Consent::SetFormError(k.formError);
        Consent::SetAcceptString("2878"); // would count, were it stored
        // Starts from true, so the false expected below must have been written by the manager and
        // is not just the initial value.
        engine::Mediation::SetConsent(true);
        SceneTestContext fresh;
        ASSERT_TRUE(fresh.Load(R"({"objects": [{"name": "Ads", "components": [
            {"type": "ManagerAds", "_adUnitId": "unit"}, {"type": "AnalyticsLog"}]}]})",
                               "InGame"));
        fresh.StepSeconds(3);
        EXPECT_FALSE(engine::Mediation::consent());
        // The form that failed must not leave its freeze behind.
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_TRUE(ManagerAds::ins->IsAdAvailable()) << "advertising started all the same";
    }
}

TEST_F(ConsentAndAppOpen, TheRequiredFormFreezesTheGameUntilItIsDismissedWithConsent) {
    Consent::SetFormRequired(true);
    Consent::SetFormSeconds(1);
    Start();
    c.Step(2);
    EXPECT_TRUE(Consent::formShowing());
    EXPECT_EQ(Time::timeScale(), 0);
    // The form closes after its 1 s although the time scale is 0, so its duration is not scaled
    // time.
    c.StepSeconds(1.1);
    EXPECT_FALSE(Consent::formShowing());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_TRUE(engine::Mediation::consent());
}

TEST_F(ConsentAndAppOpen, TheRecheckWithNoIntervalWaitsTheOfflineDefaultNotAFrame) {
    const struct {
        float interval;
        float expected;
    } cases[] = {{0, 120}, {-3, 120}, {30, 30}};
    Start();
    // Zero and negative intervals both fall back to 120 s, while a positive one is used as it is.
    // Without the fallback a wait of 0 would ask again on every frame.
    for (const auto& k : cases) {
        ads->timeRecallCMP = k.interval;
        EXPECT_FLOAT_EQ(ads->RecallInterval(), k.expected) << k.interval;
    }
    // Lets the launch's own update finish first, so that the count taken next changes only through
    // the recheck.
    c.StepSeconds(1);
    const int before = Consent::updateCount();
    ads->timeRecallCMP = 0;
    ads->CheckShowCMP();
    c.StepSeconds(5);
    EXPECT_EQ(Consent::updateCount(), before);
    // 5 s and 116 s make 121, just past the 120 s default. The check after the first 5 s would
    // already catch a recheck that does not wait.
    c.StepSeconds(116);
    EXPECT_EQ(Consent::updateCount(), before + 1) << "consent still missing: asked again";
}

TEST_F(ConsentAndAppOpen, ReturningToTheAppShowsTheAppOpenAdExceptInTheBootScene) {
    const struct {
        const char* scene;
        bool shown;
    } cases[] = {{"Loading", false}, {"InGame", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.scene);
        engine::AppOpenAdSdk::Reset();
        SceneTestContext fresh;
        ASSERT_TRUE(fresh.Load(R"({"objects": [{"name": "Ads", "components": [
            {"type": "ManagerAds", "_adUnitId": "unit"}, {"type": "AnalyticsLog"}]}]})",
                               k.scene));
        fresh.StepSeconds(1);
        // An advertisement is ready in both scenes, so when none shows in "Loading" the scene is
        // the reason and not an empty slot.
        ASSERT_TRUE(ManagerAds::ins->IsAdAvailable());
        engine::AppStateEventNotifier::Notify(engine::AppState::Background);
        engine::AppStateEventNotifier::Notify(engine::AppState::Foreground);
        fresh.Step(3);
        EXPECT_EQ(engine::AppOpenAdSdk::showing(), k.shown);
        // Closed while this case's manager still exists, with two frames to handle it, before the
        // context is destroyed at the end of the loop body.
        engine::AppOpenAdSdk::CloseShowing();
        fresh.Step(2);
    }
}

TEST_F(ConsentAndAppOpen, ReturningWithNoAdLoadedLogsAsksForOneAndShowsNothing) {
    engine::AppOpenAdSdk::SetFill(engine::AdFill::NoFill);
    Start();
    c.StepSeconds(1);
    ASSERT_FALSE(ads->IsAdAvailable());
    // From here a request can succeed. The launch's request got nothing, so an advertisement that
    // is available later must come from the return below.
    engine::AppOpenAdSdk::SetFill(engine::AdFill::Fill);
    engine::Log::Clear();
    ads->OnAppStateChanged(engine::AppState::Foreground);
    EXPECT_TRUE(engine::Log::Contains("app-open ad not ready"));
    EXPECT_FALSE(engine::AppOpenAdSdk::showing());
    c.StepSeconds(1);
    EXPECT_TRUE(ads->IsAdAvailable()) << "the one asked for came in";
    // The late advertisement is kept for another return; it must not pop up in the middle of play.
    EXPECT_FALSE(engine::AppOpenAdSdk::showing());
}

} // namespace
} // namespace game::testing
