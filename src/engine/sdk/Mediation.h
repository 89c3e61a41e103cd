#pragma once
// The local stand-in of the advertising mediation SDK: interstitials, rewarded videos and
// a banner, with impression data. Nothing is fetched; the stand-in keeps the calls, the
// events and their order, so the game's ad code runs as it would against a network.
//
// What each format answers is set per format (AdStandIns::SetFill; the command line's
// --ads and the automation command `ads <format> fill|nofill|fail`):
// - Fill: a load succeeds after loadSeconds (interstitial ready; rewarded available;
//   banner loaded). A shown advertisement opens in the next frame (opened, show
//   succeeded, impression) and the viewer closes it showSeconds later; a rewarded video
//   watched to its end raises rewarded, then closed.
// - NoFill: a load fails after loadSeconds (interstitial load failed, rewarded
//   unavailable, banner load failed). Switching a format to NoFill also drops the
//   advertisement it holds: the network has nothing to show from now on.
// - Fail: a load succeeds, but showing fails (show failed, in the next frame). Read when
//   Show is called.
// The viewer can close the advertisement early (Close, the card's close button): a
// rewarded video closed before its end raises closed without rewarded. Every event is
// raised on the main thread from the Update phase of a later frame, by real time, so an
// advertisement runs on while the game is frozen; none runs inside the call that caused
// it. While a full-screen advertisement is up, the presenter (AdCard.h) shows a plain
// placeholder card; nothing is drawn when no presenter is installed.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Result.h"
#include "engine/sdk/AppOpenAd.h"

namespace engine {

enum class AdFormat { AppOpen, Interstitial, Rewarded, Banner };

// The per-format answers of the stand-ins (the app-open one lives in AppOpenAdSdk).
class AdStandIns {
public:
    // Whether this run has advertising at all. Off, the game runs in its
    // advertisement-free mode: nothing is loaded or shown (the windowed desktop game's
    // default). On by default, so that every test meets the advertising flow.
    static bool on();
    static void SetOn(bool on);
    static AdFill fill(AdFormat format);
    static void SetFill(AdFormat format, AdFill fill);
    static void SetFillAll(AdFill fill);
    // "appopen", "interstitial", "rewarded", "banner".
    static std::optional<AdFormat> ParseFormat(std::string_view text);
    static std::string_view FormatName(AdFormat format);
    // The command line's form: "nofill" for every format, or a comma-separated list of
    // format=mode ("rewarded=nofill,appopen=fail"). Nothing changes on an error.
    // "off" turns the stand-ins off (on(), above); any other valid text turns them on.
    static Status ApplyOption(std::string_view text);
    static Result<std::vector<std::pair<AdFormat, AdFill>>> ParseOption(std::string_view text);
    // "appopen=fill interstitial=fill rewarded=nofill banner=fill".
    static std::string Describe();
};

struct ImpressionData {
    std::string adNetwork;
    std::string adUnit;       // "interstitial", "rewarded_video", "banner"
    std::string instanceName; // the network's instance
    std::string placement;
    double revenue = 0; // USD
    std::string ToString() const;
};

enum class BannerPosition { Top, Bottom };

class Mediation {
public:
    struct InterstitialEvents {
        std::function<void()> onReady;
        std::function<void(const AdError&)> onLoadFailed;
        std::function<void()> onOpened;
        std::function<void()> onClicked;
        std::function<void()> onShowSucceeded;
        std::function<void(const AdError&)> onShowFailed;
        std::function<void()> onClosed;
    };
    struct RewardedEvents {
        std::function<void()> onOpened;
        std::function<void()> onClosed;
        std::function<void()> onAvailable;
        std::function<void()> onUnavailable;
        std::function<void(const AdError&)> onShowFailed;
        std::function<void(const std::string& placement)> onRewarded;
        std::function<void()> onClicked;
    };
    struct BannerEvents {
        std::function<void()> onLoaded;
        std::function<void(const AdError&)> onLoadFailed;
        std::function<void()> onClicked;
        std::function<void()> onScreenPresented;
        std::function<void()> onScreenDismissed;
        std::function<void()> onLeftApplication;
    };
    // The subscriptions; each handler may be empty. A handler is copied before it runs,
    // so it may replace the subscriptions.
    static InterstitialEvents& interstitial();
    static RewardedEvents& rewarded();
    static BannerEvents& banner();
    static void SetImpressionHandler(std::function<void(const ImpressionData&)> handler);

    // Calls `onCompleted` in a later frame. Loads work before it too.
    static void Init(const std::string& appKey, std::function<void()> onCompleted);
    static bool initialized();
    static void SetConsent(bool consent);
    static bool consent();
    // Logs one line; the stand-in has nothing to check.
    static void ValidateIntegration();
    static void OnApplicationPause(bool paused);

    static void LoadInterstitial();
    static bool IsInterstitialReady();
    static void ShowInterstitial(const std::string& placement = "");

    static void LoadRewardedVideo();
    static bool IsRewardedVideoAvailable();
    static void ShowRewardedVideo(const std::string& placement = "");

    static void LoadBanner(BannerPosition position);
    static void DisplayBanner();
    static void HideBanner();
    static void DestroyBanner();
    static bool bannerLoaded();
    static bool bannerShown();

    // The full-screen advertisement on screen now, if any (an app-open one included).
    static std::optional<AdFormat> showing();
    // Real seconds until the viewer closes it by itself (0 when none is up).
    static double secondsLeft();
    // The viewer presses the close button (an app-open advertisement too) / taps the
    // advertisement. Nothing happens when no full-screen advertisement is up.
    static void Close();
    static void Click();

    static double loadSeconds(); // default 0.5
    static void SetLoadSeconds(double seconds);
    static double showSeconds(); // default 4
    static void SetShowSeconds(double seconds);
    // Advertisements of the format opened so far in this run.
    static int openedCount(AdFormat format);

    // Called with (format, true) when a full-screen advertisement opens and (format,
    // false) when it closes; the placeholder card installs itself here.
    static void SetPresenter(std::function<void(AdFormat, bool)> presenter);
    // Tells the presenter; the app-open stand-in reports its own ad through here too.
    static void Present(AdFormat format, bool shown);

    // Back to the defaults: every format Fill, nothing loaded, no handlers (tests). The
    // presenter stays.
    static void Reset();
};

} // namespace engine
