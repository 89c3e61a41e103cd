/*
 * Steps a world by hand through simulated advertisement loads and shows and checks which events
 * come out, in what order and in which frame. Handlers installed before each test append a word to
 * one shared list, so a whole load-and-show cycle can be compared as a single string. A load or
 * show call only asks for something; its outcome arrives while the world steps, so the tests
 * alternate calls with stretches of simulated seconds. The fill chosen for a format decides
 * whether the load answers, and whether the show then runs or is refused. That state is static,
 * hence the resets around each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/sdk/Mediation.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// A world stepped by hand, with every mediation event written down in order.
class MediationStandIn : public ::testing::Test {
protected:
    // Clears the event list and both SDKs' static state, because table-driven tests also call this
    // by hand to start a new row. The world is not rebuilt, so its frame count runs on across
    // rows.
    void SetUp() override {
        events.clear();
        Mediation::Reset();
        AppOpenAdSdk::Reset();
        // Builds a handler that accepts whatever arguments its event carries and ignores them. The
        // word is copied into the handler, but the list is reached through this, so the handlers
        // are only valid while the fixture lives.
        auto note = [this](std::string e) { return [this, e](auto&&...) { events.push_back(e); }; };
        // Words are tied to handlers by position. The rewarded group below has a different order,
        // so a handler added or moved in either struct means the matching list must change too.
        Mediation::interstitial() = {note("ready"),   note("loadFailed"), note("opened"),
                                     note("clicked"), note("succeeded"),  note("showFailed"),
                                     note("closed")};
        Mediation::rewarded() = {note("opened"),      note("closed"),     note("available"),
                                 note("unavailable"), note("showFailed"), note("rewarded"),
                                 note("clicked")};
        Mediation::SetImpressionHandler(
            [this](const ImpressionData& d) { events.push_back("impression " + d.adUnit); });
    }
    void TearDown() override {
        Mediation::Reset();
        AppOpenAdSdk::Reset();
    }
    // Adding 0.5 before truncating rounds to the nearest whole frame. One second gives 60 frames
    // even if the division lands just under 60, and a single kFrame gives exactly 1.
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i)
            world.Frame(kFrame);
    }
    std::string Events() const {
        std::string out;
        for (const auto& e : events)
            out += (out.empty() ? "" : ", ") + e;
        return out;
    }

    World world;
    std::vector<std::string> events;
};

// Runs one load and one show for each pairing of format and fill, comparing the full event string
// so that an extra, missing or reordered event fails.
TEST_F(MediationStandIn, EachModeAnswersLoadsAndShowsAsDocumented) {
    struct Case {
        AdFill fill;
        bool rewardedVideo;
        const char* expected;
    };
    // NoFill fails at the load, and the show that follows fails too because nothing is loaded.
    // Fail loads normally and is refused only at the show. Only the rewarded rows can carry a
    // reward, which comes before the close.
    const Case cases[] = {
        {AdFill::Fill, false, "ready, opened, succeeded, impression interstitial, closed"},
        {AdFill::NoFill, false, "loadFailed, showFailed"},
        {AdFill::Fail, false, "ready, showFailed"},
        {AdFill::Fill, true, "available, opened, impression rewarded_video, rewarded, closed"},
        {AdFill::NoFill, true, "unavailable, showFailed"},
        {AdFill::Fail, true, "available, showFailed"},
    };
    for (const Case& c : cases) {
        // GoogleTest calls SetUp once per test, not per row. Without this call the second row
        // would start with the first row's events and loaded ad.
        SetUp();
        const AdFormat format = c.rewardedVideo ? AdFormat::Rewarded : AdFormat::Interstitial;
        AdStandIns::SetFill(format, c.fill);
        c.rewardedVideo ? Mediation::LoadRewardedVideo() : Mediation::LoadInterstitial();
        // One frame beyond the load time, so the answer has arrived before the show is asked for.
        Seconds(Mediation::loadSeconds() + kFrame);
        c.rewardedVideo ? Mediation::ShowRewardedVideo() : Mediation::ShowInterstitial();
        // The single entry is the load's answer. The show has been requested but has raised
        // nothing yet, not even its refusal; handlers can therefore count on not being re-entered
        // from their own call.
        EXPECT_TRUE(events.size() == 1) << "nothing is raised inside the call that caused it";
        Seconds(Mediation::showSeconds() + 2 * kFrame);
        EXPECT_EQ(Events(), c.expected) << AppOpenAdSdk::FillName(c.fill);
        EXPECT_FALSE(Mediation::showing());
    }
}

TEST_F(MediationStandIn, ARewardedVideoClosedEarlyClosesWithoutItsReward) {
    Mediation::LoadRewardedVideo();
    Seconds(1);
    Mediation::ShowRewardedVideo();
    // One second must fall inside the show; the assertion below stops the test if the ad is not on
    // screen at that point.
    Seconds(1);
    ASSERT_EQ(Mediation::showing(), AdFormat::Rewarded);
    Mediation::Close();
    // Steps a full show time past the early close, so a reward or second close still raised by the
    // original timing would appear in the string.
    Seconds(Mediation::showSeconds());
    EXPECT_EQ(Events(), "available, opened, impression rewarded_video, closed");
}

TEST_F(MediationStandIn, SwitchingToNoFillDropsTheLoadedAdvertisement) {
    Mediation::LoadRewardedVideo();
    Seconds(1);
    ASSERT_TRUE(Mediation::IsRewardedVideoAvailable());
    // The switch acts on the ad already held, not just on later requests. The second load below
    // then checks that new requests come back empty as well.
    AdStandIns::SetFill(AdFormat::Rewarded, AdFill::NoFill);
    EXPECT_FALSE(Mediation::IsRewardedVideoAvailable());
    Mediation::LoadRewardedVideo();
    Seconds(1);
    EXPECT_FALSE(Mediation::IsRewardedVideoAvailable());
}

TEST_F(MediationStandIn, AnAdvertisementRunsOnRealTimeWhileTheGameIsFrozen) {
    // Scaled game time stands still from here, while each stepped frame still delivers its real
    // 1/60 s, which is what the load and the show count.
    world.clock().timeScale = 0;
    Mediation::LoadInterstitial();
    Seconds(1);
    Mediation::ShowInterstitial();
    Seconds(Mediation::showSeconds() + 0.1);
    EXPECT_EQ(events.back(), "closed");
}

TEST_F(MediationStandIn, TheCommandLineOptionSetsOneOrEveryFormatAndRefusesTypos) {
    struct Case {
        const char* option;
        bool ok;
        const char* described; // after the option, from all Fill
    };
    // A bare fill applies to the four formats, while name=fill pairs joined by commas set one
    // each. A refused option changes nothing at all: in "rewarded=nofill," the first pair is
    // valid, yet the trailing comma spoils the whole text and rewarded stays at fill.
    const Case cases[] = {
        {"nofill", true, "appopen=nofill interstitial=nofill rewarded=nofill banner=nofill"},
        {"rewarded=nofill", true, "appopen=fill interstitial=fill rewarded=nofill banner=fill"},
        {"appopen=fail,interstitial=nofill", true,
         "appopen=fail interstitial=nofill rewarded=fill banner=fill"},
        {"rewarded=sometimes", false, "appopen=fill interstitial=fill rewarded=fill banner=fill"},
        {"video=nofill", false, "appopen=fill interstitial=fill rewarded=fill banner=fill"},
        {"rewarded=nofill,", false, "appopen=fill interstitial=fill rewarded=fill banner=fill"},
        {"", false, "appopen=fill interstitial=fill rewarded=fill banner=fill"},
    };
    for (const Case& c : cases) {
        // Fills are static and pairs change only the formats they name, so each row needs the same
        // starting point to make its description predictable.
        AdStandIns::SetFillAll(AdFill::Fill);
        EXPECT_EQ(static_cast<bool>(AdStandIns::ApplyOption(c.option)), c.ok) << c.option;
        EXPECT_EQ(AdStandIns::Describe(), c.described) << c.option;
    }
}

TEST_F(MediationStandIn, TheCloseButtonAlsoClosesAnAppOpenAdvertisementEarly) {
    std::shared_ptr<AppOpenAd> ad;
    // The callback stores the ad for the test to own. A failed load would leave the pointer null,
    // which the assertion after the wait catches before it is used.
    AppOpenAd::Load("unit", 1, [&](std::shared_ptr<AppOpenAd> a, const AdError*) { ad = a; });
    Seconds(1);
    ASSERT_TRUE(ad);
    bool closed = false;
    ad->OnAdFullScreenContentClosed = [&] { closed = true; };
    ad->Show();
    Seconds(0.5);
    EXPECT_EQ(Mediation::showing(), AdFormat::AppOpen);
    // The tolerance of 0.05 s is three frames, enough to absorb the frame in which the show
    // actually begins.
    EXPECT_NEAR(Mediation::secondsLeft(), AppOpenAdSdk::showSeconds() - 0.5, 0.05);
    Mediation::Close();
    EXPECT_FALSE(closed) << "raised in a later frame";
    Seconds(kFrame);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(Mediation::showing());
    closed = false;
    // The flag was cleared first, so stepping through the ad's whole show time would reveal a
    // second close from the timer that was running when the button was pressed.
    Seconds(AppOpenAdSdk::showSeconds());
    EXPECT_FALSE(closed) << "the timed close of the same ad does nothing";
}

TEST_F(MediationStandIn, TheBannerReportsAnImpressionOnceShownAndLoaded) {
    Mediation::LoadBanner(BannerPosition::Bottom);
    Seconds(1);
    EXPECT_TRUE(Mediation::bannerLoaded());
    // A banner that is loaded but hidden has not been seen, so no impression may be reported until
    // it is displayed.
    EXPECT_EQ(Events(), "");
    Mediation::DisplayBanner();
    Seconds(0.1);
    EXPECT_EQ(Events(), "impression banner");
}

} // namespace
} // namespace engine
