#pragma once
// The local stand-in of the app-open advertisement SDK: a full-screen advertisement that
// is loaded ahead, shown once, and closed by the viewer. Nothing is fetched or drawn; the
// stand-in keeps the calls, the callbacks and their order, so the game's ad code runs as
// it would against a real network:
//
//   AppOpenAd::Load(unitId, orientation, [](std::shared_ptr<AppOpenAd> ad, const AdError* e)
//   {...}); ad->OnAdFullScreenContentClosed = [] {...}; if (ad->CanShowAd()) ad->Show();
//
// What the stand-in answers is set by AppOpenAdSdk::SetFill (the command line's --ads and
// the automation command `ads fill|nofill|fail`):
// - Fill: a load succeeds after loadSeconds; Show opens the ad (opened, impression and
//   paid callbacks in the next frame) and the viewer closes it showSeconds later.
// - NoFill: a load fails after loadSeconds with code 3, "No fill.".
// - Fail: a load succeeds, but Show fails to present (code 1, in the next frame) and the
//   ad never opens. The mode is read when Show is called.
// While an ad is on screen the placeholder card (AdCard.h) covers the window, and its
// close button closes the ad early (AppOpenAdSdk::CloseShowing).
// Every callback is raised on the main thread, from the Update phase of a frame of the
// current world, by real (unscaled) time: an advertisement runs on while the game is
// frozen. A callback never runs inside the call that caused it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/World.h"

namespace engine {

enum class AdFill { Fill, NoFill, Fail };

struct AdError {
    int code = 0;
    std::string message;
};

// The process-wide settings of the stand-in, and its initialisation.
class AppOpenAdSdk {
public:
    // Calls `onInitialized` in a later frame (once per call). Loads work before it too.
    static void Initialize(std::function<void()> onInitialized);
    static bool initialized();

    static AdFill fill();
    static void SetFill(AdFill fill);
    // "fill", "nofill" or "fail".
    static std::optional<AdFill> ParseFill(std::string_view text);
    static std::string_view FillName(AdFill fill);

    // Seconds a load takes (default 0.5) and seconds an opened ad stays on screen before
    // the viewer closes it (default 3). Negative values count as 0.
    static double loadSeconds();
    static void SetLoadSeconds(double seconds);
    static double showSeconds();
    static void SetShowSeconds(double seconds);

    // Whether an app-open ad is on screen now (opened and not yet closed).
    static bool showing();
    // Ads shown to the end so far in this run (for tests and the automation).
    static int closedCount();
    // The viewer closes the ad on screen now (in the next frame); nothing without one.
    static void CloseShowing();
    // Real seconds until the ad on screen closes by itself (0 when none is up).
    static double secondsLeft();

    // Back to the defaults: Fill, 0.5 s, 3 s, not initialised, counts zero (tests).
    static void Reset();
};

class AppOpenAd : public std::enable_shared_from_this<AppOpenAd> {
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)>;

    // Requests an ad; `callback` runs once, in a later frame, with the ad or an error.
    static void Load(const std::string& adUnitId, int orientation, LoadCallback callback);

    // Set by the caller after a successful load; each may be empty.
    std::function<void()> OnAdFullScreenContentOpened;
    std::function<void()> OnAdFullScreenContentClosed;
    std::function<void(const AdError&)> OnAdFullScreenContentFailed;
    std::function<void()> OnAdImpressionRecorded;
    std::function<void()> OnAdClicked;
    // Value in micros of the currency.
    std::function<void(int64_t valueMicros, const std::string& currency)> OnAdPaid;

    // Loaded, not yet shown and not destroyed.
    bool CanShowAd() const { return !m_shown && !m_destroyed; }
    // Presents the ad. An ad can be shown once; showing one that cannot be shown fails
    // to present (OnAdFullScreenContentFailed), as a real SDK reports it.
    void Show();
    // Releases the ad: it cannot be shown, and no callback of it runs from now on.
    void Destroy();
    const std::string& adUnitId() const { return m_unitId; }

    explicit AppOpenAd(std::string unitId) : m_unitId(std::move(unitId)) {}

private:
    void Fail(int code, std::string message);

    std::string m_unitId;
    bool m_shown = false;
    bool m_destroyed = false;
};

// The stand-in's clock: callbacks due at a real time, run in the Update phase. Created
// on first use in the current world; the stand-in posts to it, nothing else needs to.
class SdkCallbackQueue final : public System {
public:
    void Run(Phase phase, World& world) override;
    uint32_t phases() const override { return PhaseBit(Phase::Update); }
    // Runs `callback` in the first Update phase at least `seconds` of real time after
    // now, and never in the current frame's (so never inside the caller).
    void Post(double seconds, std::function<void()> callback);
    size_t pending() const { return m_pending.size(); }

private:
    struct Pending {
        double due;
        uint64_t frame; // posted in this frame: not run before the next one
        uint64_t order;
        std::function<void()> callback;
    };
    std::vector<Pending> m_pending;
    uint64_t m_next = 0;
};

} // namespace engine
