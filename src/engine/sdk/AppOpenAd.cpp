/*
 * Runs a pretend app-open advertisement from load to close on a real-time callback queue. Load,
 * Show and CloseShowing only post work to SdkCallbackQueue in the current world; its Run, in the
 * Update phase, later raises the caller's handlers. One process-wide settings struct holds the
 * answer mode, the timings and which ad is on screen, so a single ad can be up at a time. Calls
 * that post need a current world.
 */
#include "engine/sdk/AppOpenAd.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/sdk/Mediation.h"

namespace engine {
namespace {

struct AppOpenSettings {
    AdFill fill = AdFill::Fill;
    double loadSeconds = 0.5;
    double showSeconds = 3;
    bool initialized = false;
    bool showing = false;
    int closed = 0;
    uint64_t showId = 0;         // the ad on screen; a close for another one does nothing
    double closesAt = 0;         // real time the viewer closes it by itself
    std::function<void()> close; // closes the ad on screen now
};
AppOpenSettings& AppOpen() {
    static AppOpenSettings s;
    return s;
}

SdkCallbackQueue& AppOpenQueue() {
    return World::Current().GetSystem<SdkCallbackQueue>();
}

constexpr int kAppOpenErrorInternal = 0;
constexpr int kAppOpenErrorPresent = 1;
constexpr int kAppOpenErrorNoFill = 3;

} // namespace

void SdkCallbackQueue::Post(double seconds, std::function<void()> callback) {
    const Clock& clock = World::Current().clock();
    // The frame number makes Run skip the entry for the rest of this frame, and the running number
    // keeps posting order between entries with equal due times.
    m_pending.push_back(
        {clock.realtime + std::max(0.0, seconds), clock.frameCount, m_next++, std::move(callback)});
}

void SdkCallbackQueue::Run(Phase, World& world) {
    const Clock& clock = world.clock();
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (auto& p : m_pending) {
        // A small tolerance: 30 frames of 1/60 s add up to a little less than 0.5.
        const bool ready = p.frame < clock.frameCount && p.due <= clock.realtime + 1e-6;
        (ready ? due : later).push_back(std::move(p));
    }
    // Must come before the callbacks run: a Post made inside one appends to m_pending, and
    // assigning afterwards would throw that entry away.
    m_pending = std::move(later);
    // std::sort is not stable, so order breaks ties. Show relies on it: with showSeconds at 0 the
    // opening, posted first, still runs before the closing.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // Callbacks may post more; those wait for a later frame.
    for (auto& p : due)
        p.callback();
}

void AppOpenAdSdk::Initialize(std::function<void()> onInitialized) {
    AppOpenQueue().Post(0, [done = std::move(onInitialized)] {
        AppOpen().initialized = true;
        Log::Info("app-open ads: initialised");
        if (done) done();
    });
}
bool AppOpenAdSdk::initialized() {
    return AppOpen().initialized;
}

AdFill AppOpenAdSdk::fill() {
    return AppOpen().fill;
}
void AppOpenAdSdk::SetFill(AdFill fill) {
    AppOpen().fill = fill;
}
std::optional<AdFill> AppOpenAdSdk::ParseFill(std::string_view text) {
    if (text == "fill") return AdFill::Fill;
    if (text == "nofill") return AdFill::NoFill;
    if (text == "fail") return AdFill::Fail;
    return std::nullopt;
}
std::string_view AppOpenAdSdk::FillName(AdFill fill) {
    switch (fill) {
    case AdFill::Fill:
        return "fill";
    case AdFill::NoFill:
        return "nofill";
    case AdFill::Fail:
        return "fail";
    }
    return "fill";
}

double AppOpenAdSdk::loadSeconds() {
    return AppOpen().loadSeconds;
}
void AppOpenAdSdk::SetLoadSeconds(double seconds) {
    AppOpen().loadSeconds = std::max(0.0, seconds);
}
double AppOpenAdSdk::showSeconds() {
    return AppOpen().showSeconds;
}
void AppOpenAdSdk::SetShowSeconds(double seconds) {
    AppOpen().showSeconds = std::max(0.0, seconds);
}
bool AppOpenAdSdk::showing() {
    return AppOpen().showing;
}
int AppOpenAdSdk::closedCount() {
    return AppOpen().closed;
}
void AppOpenAdSdk::Reset() {
    AppOpen() = AppOpenSettings{};
}

void AppOpenAd::Load(const std::string& adUnitId, int orientation, LoadCallback callback) {
    if (!callback) return;
    // Decided when the request is made, as a network answers the request it was sent.
    const AdFill fill = AppOpen().fill;
    AppOpenQueue().Post(AppOpen().loadSeconds, [adUnitId, orientation, fill, cb = std::move(callback)] {
        if (fill == AdFill::NoFill) {
            // A local, so the pointer handed to the callback is valid only during that call.
            const AdError error{kAppOpenErrorNoFill, "No fill."};
            cb(nullptr, &error);
            return;
        }
        Log::Infof("app-open ads: loaded an ad for '", adUnitId, "' (orientation ", orientation,
                   ")");
        cb(std::make_shared<AppOpenAd>(adUnitId), nullptr);
    });
}

// Reports a failure in a later frame. The queue holds only a weak pointer, so an ad released or
// destroyed before then hears nothing.
void AppOpenAd::Fail(int code, std::string message) {
    std::weak_ptr<AppOpenAd> weak = weak_from_this();
    AppOpenQueue().Post(0, [weak, error = AdError{code, std::move(message)}] {
        std::shared_ptr<AppOpenAd> ad = weak.lock();
        if (!ad || ad->m_destroyed) return;
        // A copy: the handler may destroy the ad (and load the next) while it runs.
        if (auto handler = ad->OnAdFullScreenContentFailed) handler(error);
    });
}

void AppOpenAd::Show() {
    if (!CanShowAd()) {
        Fail(kAppOpenErrorInternal,
             m_destroyed ? "The ad was destroyed." : "The ad has already been shown.");
        return;
    }
    // Set before the checks below, so a refused presentation uses the ad up too: a second Show
    // then fails with code 0.
    m_shown = true;
    if (AppOpen().fill == AdFill::Fail || AppOpen().showing) {
        Fail(kAppOpenErrorPresent, AppOpen().showing ? "Another full-screen ad is being shown."
                                        : "The ad failed to present full screen.");
        return;
    }
    // Set at once rather than when the opening callback runs, so another Show in the same frame is
    // already refused.
    AppOpen().showing = true;
    // The stand-in holds the ad while it is on screen, as a real SDK holds its view.
    std::shared_ptr<AppOpenAd> self = shared_from_this();
    // A handler may call Destroy, so m_destroyed is tested again before each following one.
    AppOpenQueue().Post(0, [self] {
        Log::Info("app-open ads: ad opened");
        if (AppOpen().showing) Mediation::Present(AdFormat::AppOpen, true);
        if (self->m_destroyed) return;
        if (auto opened = self->OnAdFullScreenContentOpened) opened();
        if (self->m_destroyed) return;
        if (auto impression = self->OnAdImpressionRecorded) impression();
        if (self->m_destroyed) return;
        // 1500 micros are 0.0015 USD.
        if (auto paid = self->OnAdPaid) paid(1500, "USD");
    });
    const uint64_t id = ++AppOpen().showId;
    AppOpen().closesAt = World::Current().clock().realtime + AppOpen().showSeconds;
    // Used both for the timed close and for an early one; the first to run clears showing and the
    // other returns. The id covers a newer ad: if ad 1 of 3 s is closed after 1 s and ad 2 opens
    // at 2 s, ad 1's timer finds showId 2 and leaves ad 2 alone.
    auto close = [self, id] {
        if (!AppOpen().showing || AppOpen().showId != id) return;
        // Cleared before the closed handler runs, so that handler can show another loaded ad
        // straight away.
        AppOpen().showing = false;
        AppOpen().close = nullptr;
        ++AppOpen().closed;
        Log::Info("app-open ads: ad closed");
        Mediation::Present(AdFormat::AppOpen, false);
        // A destroyed ad still leaves the screen and is counted; only its handler is skipped.
        if (self->m_destroyed) return;
        if (auto closed = self->OnAdFullScreenContentClosed) closed();
    };
    AppOpen().close = close;
    AppOpenQueue().Post(AppOpen().showSeconds, close);
}

void AppOpenAdSdk::CloseShowing() {
    if (auto close = AppOpen().close) AppOpenQueue().Post(0, close);
}

double AppOpenAdSdk::secondsLeft() {
    if (!AppOpen().showing) return 0;
    return std::max(0.0, AppOpen().closesAt - World::Current().clock().realtime);
}

void AppOpenAd::Destroy() {
    m_destroyed = true;
}

} // namespace engine
