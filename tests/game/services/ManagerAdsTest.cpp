#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/Mediation.h"
#include "engine/sdk/RemoteConfig.h"
#include "game/audio/GameFreeze.h"
#include "game/services/ConfigRemote.h"
#include "game/services/ManagerAds.h"
#include "game/support/GameTestSupport.h"
#include "support/SceneTestContext.h"

namespace game {
namespace {

using engine::AdFill;
using engine::AdFormat;
using engine::AdStandIns;
using engine::Mediation;
using engine::testing::SceneTestContext;

// Added to a wait that would otherwise end exactly on the timer's limit, so that the step crosses
// it.
constexpr double kFrame = SceneTestContext::kFrame;

// The boot scene's ad manager and analytics logger, the stand-ins answering at once-ish
// (0.5 s loads, 4 s advertisements), every format filled unless a test says otherwise.
class Ads : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        Mediation::Reset();
        engine::AppOpenAdSdk::Reset();
        engine::Log::Clear();
    }
    void TearDown() override {
        Mediation::Reset();
        engine::AppOpenAdSdk::Reset();
    }
    // `fields` is pasted into the ManagerAds object after its first values, so it must be empty or
    // begin with a comma, as in `, "checkNotShowAds": true`. A test may call this again in the
    // same context to get a new manager, and `ads` then points to that one.
    void Start(const std::string& fields = "") {
        ASSERT_TRUE(c.Load(R"({"objects": [{"name": "Ads", "components": [
            {"type": "ManagerAds", "_adUnitId": "unit")" +
                           fields + R"(}, {"type": "AnalyticsLog"}]}]})"));
        c.Step();
        ads = ManagerAds::ins.Get();
        ASSERT_NE(ads, nullptr);
        // Loads take 0.5 s, so after 1 s the filled formats are ready.
        c.StepSeconds(1); // the first advertisements are in
    }
    std::vector<std::string> Events() const { return engine::Analytics::Sent(); }
    bool Sent(const std::string& name) const {
        for (const auto& e : Events())
            if (e == name) return true;
        return false;
    }

    testing::ScratchDataFolder data{"ads"};
    SceneTestContext c;
    ManagerAds* ads = nullptr;
};

TEST_F(Ads, ARewardedVideoCallsBackOnceWithItsResult) {
    struct Case {
        const char* what;
        bool closeEarly;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {"watched to the end: granted, and the close after it calls nothing", false, {true}},
        {"closed early: refused once", true, {false}},
    };
    for (const Case& k : cases) {
        Start();
        // Keeps each answer in order, so a missing call, a second call and a wrong result all fail
        // the same comparison.
        std::vector<bool> calls;
        ads->ShowRewarded([&](bool granted) { calls.push_back(granted); });
        c.StepSeconds(1);
        ASSERT_EQ(Mediation::showing(), AdFormat::Rewarded) << k.what;
        if (k.closeEarly) Mediation::Close();
        // The extra second covers the close and the 0.5 s load of the next advertisement, which is
        // checked below.
        c.StepSeconds(Mediation::showSeconds() + 1);
        EXPECT_EQ(calls, k.expected) << k.what;
        EXPECT_TRUE(Sent("VIDEO_REWARD_AD_SHOW"));
        EXPECT_TRUE(Mediation::IsRewardedVideoAvailable()) << "the next one was asked for";
    }
}

TEST_F(Ads, OfTwoRewardedRequestsOnlyTheSecondIsCalledBack) {
    Start();
    int first = 0, second = 0;
    ads->ShowRewarded([&](bool) { ++first; });
    // A grant adds 1 and a refusal 100, so the total of 1 expected below means exactly one call,
    // and a granted one. The manager answers just the latest request; the earlier callback is
    // dropped, not refused.
    ads->ShowRewarded([&](bool granted) { second += granted ? 1 : 100; });
    c.StepSeconds(Mediation::showSeconds() + 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(Ads, ARewardedRequestWithNothingAvailableGivesNoCallbackAndAsksForOne) {
    AdStandIns::SetFill(AdFormat::Rewarded, AdFill::NoFill);
    Start();
    bool called = false;
    ads->ShowRewarded([&](bool) { called = true; });
    // Longer than an advertisement would run, so a late callback would be noticed as well.
    c.StepSeconds(6);
    EXPECT_FALSE(called);
    EXPECT_FALSE(Sent("VIDEO_REWARD_AD_SHOW"));
    AdStandIns::SetFill(AdFormat::Rewarded, AdFill::Fill);
    ads->ShowRewarded([&](bool) { called = true; }); // asks for one again
    c.StepSeconds(1);
    EXPECT_TRUE(Mediation::IsRewardedVideoAvailable());
}

TEST_F(Ads, InterstitialRequestsCallBackAsTheFlagsAndTheFillSay) {
    // Both "called" columns are read from one flag that is never set back, so a case that is
    // called at once also has true after the close. A request that is never answered has false in
    // both.
    struct Case {
        const char* what;
        std::string fields;
        AdFill fill;
        bool calledAtOnce;
        bool calledAfterClose;
        bool shown;
    };
    const Case cases[] = {
        {"counting down: at once, no advertisement", R"(, "interstitialIsCountingDown": true)",
         AdFill::Fill, true, true, false},
        {"ready: when it closes", "", AdFill::Fill, false, true, true},
        {"none ready: never", "", AdFill::NoFill, false, false, false},
        {"advertisement-free mode: never", R"(, "checkNotShowAds": true)", AdFill::Fill, false,
         false, false},
    };
    for (const Case& k : cases) {
        // Sent searches all events since the last clearing, so those of an earlier case would
        // count for this one.
        engine::Analytics::ClearSent();
        AdStandIns::SetFill(AdFormat::Interstitial, k.fill);
        Start(k.fields);
        bool called = false;
        ads->ShowInterstitial0s([&] { called = true; });
        // Read before any frame has passed, which is what "at once" means here.
        EXPECT_EQ(called, k.calledAtOnce) << k.what;
        c.StepSeconds(Mediation::showSeconds() + 1);
        EXPECT_EQ(called, k.calledAfterClose) << k.what;
        EXPECT_EQ(Sent("INTER_AD_SHOW"), k.shown) << k.what;
        EXPECT_EQ(Sent("FB_ADS_INTER_SHOWSUCCEEDED"), k.shown) << k.what;
        EXPECT_EQ(Mediation::openedCount(AdFormat::Interstitial) > 0, k.shown) << k.what;
        // Clears the opened count and the fill; otherwise the advertisement opened in the "ready"
        // case would still be counted in the two cases after it.
        Mediation::Reset();
    }
}

TEST_F(Ads, OnlyAClickedInterstitialIsFollowedByAnAppOpenAdvertisement) {
    for (bool clicked : {false, true}) {
        // The clicked round leaves an app-open advertisement showing, so each round starts from a
        // reset SDK.
        engine::AppOpenAdSdk::Reset();
        Start();
        // Proves that one could be shown, so its absence without a click is a decision and not a
        // missing load.
        ASSERT_TRUE(ads->IsAdAvailable());
        ads->ShowInterstitial0s();
        c.StepSeconds(1);
        if (clicked) Mediation::Click();
        // The click comes 1 s in; 4 s more pass the end of the interstitial. The app-open
        // advertisement is expected one frame after that.
        c.StepSeconds(Mediation::showSeconds());
        EXPECT_NE(Mediation::showing(), AdFormat::Interstitial);
        c.Step();
        EXPECT_EQ(engine::AppOpenAdSdk::showing(), clicked)
            << (clicked ? "clicked" : "not clicked");
        Mediation::Reset();
    }
}

TEST_F(Ads, AnAdvertisementHoldsItsOwnFreezeAndLetsGoOfOnlyThatOnClosing) {
    struct Case {
        const char* what;
        float before;           // the time scale found
        bool paused;            // the pause popup holds the game under it
        bool rewarded;          // else an interstitial
        bool rewardLetsGoOffer; // the offer under it is released by the granted reward
        float after;
    };
    // The last case tells separate holds from a saved time scale. The offer already holds the game
    // at 0 when the advertisement opens, so putting back the scale found then would leave it
    // frozen; releasing each hold separately gives 1.
    const Case cases[] = {
        {"running game", 1, false, false, false, 1},
        {"paused game stays paused", 1, true, false, false, 0},
        {"half speed comes back", 0.5f, false, true, false, 0.5f},
        {"a reward that lets go of its offer runs the game", 1, false, true, true, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Start();
        // Set after Start, so that the loads are over and the advertisement finds exactly this
        // state.
        engine::Time::SetTimeScale(k.before);
        if (k.paused) GameFreeze::Hold(Freezer::Pause);
        if (k.rewardLetsGoOffer) GameFreeze::Hold(Freezer::Offer);
        if (k.rewarded)
            ads->ShowRewarded([&](bool) {
                if (k.rewardLetsGoOffer) GameFreeze::Release(Freezer::Offer);
            });
        else
            ads->ShowInterstitial0s();
        // The time scale is 0 while the advertisement is up, yet it still ends on time, so its
        // length is not counted in scaled time.
        c.StepSeconds(1);
        EXPECT_EQ(engine::Time::timeScale(), 0) << "frozen while it is up";
        c.StepSeconds(Mediation::showSeconds());
        EXPECT_FALSE(Mediation::showing());
        EXPECT_EQ(engine::Time::timeScale(), k.after);
        // Run after each case, also where the pause was not held, so that no hold or odd speed
        // reaches the next one.
        GameFreeze::Release(Freezer::Pause);
        engine::Time::SetTimeScale(1);
        Mediation::Reset();
    }
}

TEST_F(Ads, AFormatThatFailsToLoadIsRetriedElevenTimesPerRun) {
    // Set before Start so that even the first load fails. NoFill and Fail both count as failures
    // to retry.
    AdStandIns::SetFill(AdFormat::Interstitial, AdFill::NoFill);
    AdStandIns::SetFill(AdFormat::Banner, AdFill::NoFill);
    AdStandIns::SetFill(AdFormat::Rewarded, AdFill::Fail);
    Start();
    // Interstitial and banner retry without being asked; eleven loads of 0.5 s fit well into 15 s,
    // so a count of 11 is the limit and not a lack of time.
    c.StepSeconds(15);
    EXPECT_EQ(ads->countLoadInterside, 11);
    EXPECT_EQ(ads->countLoadBanner, 11);
    // 14 requests are more than the limit, and each gets a second for its load to fail. The count
    // still stops at 11, so requests cannot get past it either.
    for (int i = 0; i < 14; ++i) {
        ads->ShowRewarded(nullptr);
        c.StepSeconds(1);
    }
    EXPECT_EQ(ads->countLoadRewardVideo, 11);
}

// The automatic timer counts scaled seconds; at its end the HUD is asked for its
// notification (logged here, where no HUD is loaded).
TEST_F(Ads, TheAutomaticTimerEndsAfterTimeShowAdsOfUnpausedPlayAndRestartsFromTheTop) {
    Start();
    const std::string notified = "the automatic timer ended";
    ads->CheckShowAdsAuto();
    EXPECT_EQ(ads->timeShowAdsInGame, 10);
    c.StepSeconds(6);
    // The 6 s already counted are thrown away and the full 10 start over; no second countdown may
    // go on beside the new one.
    ads->CheckShowAdsAuto(); // restart while it counts
    EXPECT_EQ(ads->timeShowAdsInGame, 10);
    engine::Time::SetTimeScale(0);
    c.StepSeconds(5); // paused time does not count
    engine::Time::SetTimeScale(1);
    // Only these 9.5 s may count. With the 5 s of pause, or the 6 s from before the restart, the
    // total would exceed 10 and the notification would already be in the log.
    c.StepSeconds(9.5);
    EXPECT_FALSE(engine::Log::Contains(notified));
    c.StepSeconds(0.5 + kFrame);
    EXPECT_TRUE(engine::Log::Contains(notified));
    EXPECT_EQ(ads->timeShowAdsInGame, 0);

    // Contains searches the whole log, so the line from the first countdown has to go before its
    // absence can be checked.
    engine::Log::Clear();
    ads->timeShowAds = 0; // remote value 0: no notification at all
    ads->CheckShowAdsAuto();
    c.StepSeconds(12);
    EXPECT_FALSE(engine::Log::Contains(notified));
    ads->timeShowAds = 10;
    ads->CheckShowAdsAuto();
    ads->StopCheckShowAdsAuto();
    // 12 s is longer than the 10 s just started, so a countdown that was not stopped would show.
    c.StepSeconds(12);
    EXPECT_FALSE(engine::Log::Contains(notified));
}

TEST_F(Ads, ImpressionRevenueGoesToAttributionAndToAnalyticsWithItsParameters) {
    Start();
    // The counter is static and not reset by this fixture, so the test compares with its value
    // before the show.
    const int tracked = engine::Attribution::trackedRevenueCount();
    ads->ShowInterstitial0s();
    c.StepSeconds(1);
    EXPECT_EQ(engine::Attribution::trackedRevenueCount(), tracked + 1);
    EXPECT_TRUE(Sent("ad_impression"));
    // Matches the start of the logged line only; parameters after adUnit are not checked.
    EXPECT_TRUE(
        engine::Log::Contains("ads: impression {adNetwork: standin_network, adUnit: interstitial"));
}

// ConfigRemote beside the ad manager, as in the boot scene.
class Remote : public Ads {
protected:
    void SetUp() override {
        Ads::SetUp();
        engine::RemoteConfig::Reset();
        engine::Application::SetInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    // Undone in reverse order, with the network back on, since the offline cases change
    // process-wide state.
    void TearDown() override {
        engine::Application::SetInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        engine::RemoteConfig::Reset();
        Ads::TearDown();
    }
    // Sources and network are set before the load, because the launch decides on the fetch. A null
    // `serviceJson` leaves the sources as the caller set them. Advertisement-free mode keeps
    // advertising out of the way, as only the two numbers matter here.
    void Launch(const char* serviceJson, bool online) {
        if (serviceJson) {
            // The temporary stream closes at the end of this statement, so the file is complete
            // before anything reads it.
            std::ofstream(data.path() / "service.json") << serviceJson;
            engine::RemoteConfig::SetSources((data.path() / "service.json").string(), "");
        }
        engine::Application::SetInternetReachability(
            online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                   : engine::NetworkReachability::NotReachable);
        ASSERT_TRUE(c.Load(R"({"objects": [{"name": "Ads", "components": [
            {"type": "ManagerAds", "checkNotShowAds": true}, {"type": "ConfigRemote"}]}]})"));
        c.Step();
        ads = ManagerAds::ins.Get();
    }
};

TEST_F(Remote, TheLaunchDecidesTheTwoAdvertisingNumbersForTheWholeRun) {
    struct Case {
        const char* what;
        const char* service; // none: no file to read
        bool online;
        float timeShowAds;
        float timeRecallCMP;
    };
    // The two fallbacks differ: an offline launch writes 30 and 120, while a failed fetch leaves
    // the manager's own 10 and 0. That tells "did not try" from "tried and failed".
    const Case cases[] = {
        {"online", R"({"Time_Show_Ads": 45, "isTimeRecallCMP": 90})", true, 45, 90},
        {"remote Time_Show_Ads 0", R"({"Time_Show_Ads": 0, "isTimeRecallCMP": 90})", true, 0, 90},
        // A key the service lacks, or holds as something else, must not read as 0: that
        // would switch the automatic countdown off. The manager's own value stays.
        {"a key the service lacks", R"({"isTimeRecallCMP": 90})", true, 10, 90},
        {"a key of the wrong type", R"({"Time_Show_Ads": "45", "isTimeRecallCMP": 90})", true, 10,
         90},
        {"offline at start", R"({"Time_Show_Ads": 45, "isTimeRecallCMP": 90})", false, 30, 120},
        {"the fetch fails: the manager's own values", nullptr, true, 10, 0},
    };
    for (const Case& k : cases) {
        // Clears the sources and the fetch count of the previous case, so it must come before
        // SetSources and Launch.
        engine::RemoteConfig::Reset();
        if (!k.service)
            engine::RemoteConfig::SetSources((data.path() / "missing.json").string(), "");
        Launch(k.service, k.online);
        // The network comes back during an offline run: nothing is fetched later.
        engine::Application::SetInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        c.StepSeconds(5);
        EXPECT_EQ(ads->timeShowAds, k.timeShowAds) << k.what;
        EXPECT_EQ(ads->timeRecallCMP, k.timeRecallCMP) << k.what;
        // A failed fetch counts as one too; only the offline launch has none, even though the
        // network was back for 5 s.
        EXPECT_EQ(engine::RemoteConfig::fetchCount(), k.online ? 1 : 0) << k.what;
    }
}

} // namespace
} // namespace game
