/*
 * Simulates interstitial, rewarded and banner advertisements on one shared state, with every game
 * event queued on the world's SdkCallbackQueue so that none is raised inside the call that caused
 * it. A load sets a ready flag after loadSeconds; a show uses that flag up, claims the single
 * `showing` slot and queues both the opening and the timed close. Each full-screen show carries an
 * id, and queued steps compare it with the slot before acting. App-open advertisements live in
 * AppOpenAdSdk, and the calls that deal with them here forward to it.
 */
#include "engine/sdk/Mediation.h"

#include <algorithm>
#include <array>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

constexpr int kMediationErrorNoFill = 509;
constexpr int kMediationErrorShow = 520;

// One full-screen show in progress. `closesAt` is on the world's realtime clock: shown at 10 s
// with the default 4 s, it holds 14.
struct Showing {
    AdFormat format;
    std::string placement;
    uint64_t id;
    double closesAt;
};

struct MediationState {
    std::array<AdFill, 3> fills{AdFill::Fill, AdFill::Fill,
                                AdFill::Fill}; // inter, rewarded, banner
    double loadSeconds = 0.5;
    double showSeconds = 4;
    bool initialized = false;
    bool consent = false;
    bool interstitialReady = false;
    bool rewardedAvailable = false;
    bool bannerLoaded = false;
    bool bannerShown = false;
    BannerPosition bannerPosition = BannerPosition::Bottom;
    // Filled from the moment a show is accepted, a little before its opened event, until Finish
    // empties it. It holds one show at most, shared by interstitial and rewarded; banners never
    // use it.
    std::optional<Showing> showing;
    uint64_t nextShow = 1;
    // Indexed by the AdFormat value itself, unlike `fills`, which goes through Slot. A new format
    // needs this array to grow with it.
    std::array<int, 4> opened{};
    Mediation::InterstitialEvents interstitial;
    Mediation::RewardedEvents rewarded;
    Mediation::BannerEvents banner;
    std::function<void(const ImpressionData&)> impression;
    bool on = true;
};
MediationState& Med() {
    static MediationState s;
    return s;
}
// Kept apart from MediationState so that Mediation::Reset, which replaces that whole object,
// leaves the installed presenter in place.
std::function<void(AdFormat, bool)>& Presenter() {
    static std::function<void(AdFormat, bool)> p;
    return p;
}

// Index into `fills`. Everything that is neither interstitial nor rewarded lands on the banner's
// slot 2, so AppOpen must be handled before calling this, as fill and SetFill do.
size_t Slot(AdFormat f) {
    return f == AdFormat::Interstitial ? 0 : f == AdFormat::Rewarded ? 1 : 2;
}

void Post(double seconds, std::function<void()> fn) {
    World::Current().GetSystem<SdkCallbackQueue>().Post(seconds, std::move(fn));
}

// Raises a copy of the handler, so the handler may resubscribe while it runs.
template <class F, class... A> void Raise(const F& handler, const A&... args) {
    // An empty handler is skipped. Without the copy, a handler that assigns a new function to its
    // own event would destroy the one still running.
    if (F copy = handler) copy(args...);
}

void Impression(AdFormat format, const std::string& placement) {
    ImpressionData d;
    d.adNetwork = "standin_network";
    d.placement = placement.empty() ? "DefaultPlacement" : placement;
    switch (format) {
    case AdFormat::Interstitial:
        d.adUnit = "interstitial";
        d.instanceName = "standin_interstitial";
        d.revenue = 0.0025;
        break;
    case AdFormat::Rewarded:
        d.adUnit = "rewarded_video";
        d.instanceName = "standin_rewarded";
        d.revenue = 0.012;
        break;
    default:
        d.adUnit = "banner";
        d.instanceName = "standin_banner";
        d.revenue = 0.0004;
        break;
    }
    Raise(Med().impression, d);
}

// The viewer is done with the advertisement `id`: early (close button) or at its end.
void Finish(uint64_t id, bool watchedToEnd) {
    MediationState& s = Med();
    // The timed close stays queued after an early close, so this has to tell shows apart. If show
    // 1 is closed early and show 2 is up when the timer of show 1 fires, the ids differ and show 2
    // stays open. A second Close in the same frame also ends here.
    if (!s.showing || s.showing->id != id) return;
    // Copied out because the slot is emptied before any handler runs: handlers then see no
    // mediation advertisement on screen and may start the next show, while the placement is still
    // needed for the reward.
    const Showing done = *s.showing;
    s.showing.reset();
    Log::Infof("mediation: ", AdStandIns::FormatName(done.format), " closed",
               watchedToEnd ? "" : " early");
    Mediation::Present(done.format, false);
    if (done.format == AdFormat::Rewarded) {
        // The reward depends on reaching the end and comes before the closed event. A rewarded
        // video closed early raises onClosed alone.
        if (watchedToEnd) Raise(s.rewarded.onRewarded, done.placement);
        Raise(Med().rewarded.onClosed);
    } else {
        Raise(s.interstitial.onClosed);
    }
}

void Open(AdFormat format, const std::string& placement) {
    MediationState& s = Med();
    const uint64_t id = s.nextShow++;
    // The slot is claimed now, not when the opening runs, so a show of the other format requested
    // in the same frame is already refused.
    s.showing = Showing{format, placement, id, World::Current().clock().realtime + s.showSeconds};
    Post(0, [format, placement, id] {
        MediationState& st = Med();
        // Skips the opening when this show has left the slot in the meantime, so no opened event
        // or impression is raised for it.
        if (!st.showing || st.showing->id != id) return;
        ++st.opened[static_cast<size_t>(format)];
        Log::Infof("mediation: ", AdStandIns::FormatName(format), " opened");
        Mediation::Present(format, true);
        if (format == AdFormat::Rewarded) {
            Raise(st.rewarded.onOpened);
        } else {
            Raise(st.interstitial.onOpened);
            Raise(Med().interstitial.onShowSucceeded);
        }
        Impression(format, placement);
    });
    // Counted from the show call, like `closesAt`, so the wait for the opening frame is part of
    // showSeconds.
    Post(s.showSeconds, [id] { Finish(id, true); });
}

} // namespace

bool AdStandIns::on() {
    return Med().on;
}
void AdStandIns::SetOn(bool on) {
    Med().on = on;
}

AdFill AdStandIns::fill(AdFormat format) {
    if (format == AdFormat::AppOpen) return AppOpenAdSdk::fill();
    return Med().fills[Slot(format)];
}

void AdStandIns::SetFill(AdFormat format, AdFill fill) {
    if (format == AdFormat::AppOpen) {
        AppOpenAdSdk::SetFill(fill);
        return;
    }
    Med().fills[Slot(format)] = fill;
    // Only NoFill takes away an advertisement that is already loaded. Fail leaves it ready,
    // because for the full-screen formats that mode is meant to surface when the advertisement is
    // shown.
    if (fill != AdFill::NoFill) return;
    switch (format) {
    case AdFormat::Interstitial:
        Med().interstitialReady = false;
        break;
    case AdFormat::Rewarded:
        Med().rewardedAvailable = false;
        break;
    default:
        Med().bannerLoaded = false;
        break;
    }
}

void AdStandIns::SetFillAll(AdFill fill) {
    for (AdFormat f :
         {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner})
        SetFill(f, fill);
}

std::optional<AdFormat> AdStandIns::ParseFormat(std::string_view text) {
    if (text == "appopen") return AdFormat::AppOpen;
    if (text == "interstitial") return AdFormat::Interstitial;
    if (text == "rewarded") return AdFormat::Rewarded;
    if (text == "banner") return AdFormat::Banner;
    return std::nullopt;
}

std::string_view AdStandIns::FormatName(AdFormat format) {
    switch (format) {
    case AdFormat::AppOpen:
        return "appopen";
    case AdFormat::Interstitial:
        return "interstitial";
    case AdFormat::Rewarded:
        return "rewarded";
    case AdFormat::Banner:
        return "banner";
    }
    return "appopen";
}

Result<std::vector<std::pair<AdFormat, AdFill>>> AdStandIns::ParseOption(std::string_view text) {
    using Settings = std::vector<std::pair<AdFormat, AdFill>>;
    Settings settings;
    // The empty list stands for "off" here; ApplyOption looks at the text again to do the actual
    // switching.
    if (text == "off") return settings;
    if (std::optional<AdFill> all = AppOpenAdSdk::ParseFill(text)) {
        for (AdFormat f :
             {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner})
            settings.emplace_back(f, *all);
        return settings;
    }
    size_t start = 0;
    // The `<=` gives an empty last item its turn, so it is rejected instead of ignored. For
    // "banner=fill," the size is 12 and the comma is at 11, so start becomes 12 and the empty item
    // fails; an empty text fails the same way. After a last item without a comma, start is size +
    // 1 and the loop ends.
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        const size_t eq = item.find('=');
        std::optional<AdFormat> format;
        std::optional<AdFill> fill;
        if (eq != std::string_view::npos) {
            format = ParseFormat(item.substr(0, eq));
            fill = AppOpenAdSdk::ParseFill(item.substr(eq + 1));
        }
        if (!format || !fill)
            return Result<Settings>::Error(
                Str("expected off, fill, nofill, fail or a list of format=mode (formats appopen, "
                    "interstitial, rewarded, banner), not '",
                    item, "'"));
        settings.emplace_back(*format, *fill);
        start = comma + 1;
    }
    return settings;
}

Status AdStandIns::ApplyOption(std::string_view text) {
    // The whole text is parsed before anything is set, so one bad item leaves all settings as they
    // were. Formats not listed keep their mode, and a format listed twice ends with its last one.
    auto settings = ParseOption(text);
    if (!settings) return Status::Error(settings.error());
    SetOn(text != "off");
    for (auto [format, fill] : settings.value())
        SetFill(format, fill);
    return {};
}

std::string AdStandIns::Describe() {
    std::ostringstream out;
    bool first = true;
    for (AdFormat f :
         {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
        out << (first ? "" : " ") << FormatName(f) << '=' << AppOpenAdSdk::FillName(fill(f));
        first = false;
    }
    return out.str();
}

std::string ImpressionData::ToString() const {
    return Str("{adNetwork: ", adNetwork, ", adUnit: ", adUnit, ", instanceName: ", instanceName,
               ", placement: ", placement, ", revenue: ", revenue, "}");
}

Mediation::InterstitialEvents& Mediation::interstitial() {
    return Med().interstitial;
}
Mediation::RewardedEvents& Mediation::rewarded() {
    return Med().rewarded;
}
Mediation::BannerEvents& Mediation::banner() {
    return Med().banner;
}
void Mediation::SetImpressionHandler(std::function<void(const ImpressionData&)> handler) {
    Med().impression = std::move(handler);
}

void Mediation::Init(const std::string& appKey, std::function<void()> onCompleted) {
    Log::Infof("mediation: initialising with app key '", appKey, "'");
    Post(0, [done = std::move(onCompleted)] {
        // Set before the callback, so code in it already sees initialized() as true. The load and
        // show calls do not check this flag.
        Med().initialized = true;
        if (done) done();
    });
}
bool Mediation::initialized() {
    return Med().initialized;
}
void Mediation::SetConsent(bool consent) {
    Med().consent = consent;
}
bool Mediation::consent() {
    return Med().consent;
}
void Mediation::ValidateIntegration() {
    Log::Info("mediation: integration of the local stand-in is valid");
}
void Mediation::OnApplicationPause(bool paused) {
    Log::Infof("mediation: application ", paused ? "paused" : "resumed");
}

void Mediation::LoadInterstitial() {
    // The mode is fixed when the load starts; changing it while the load is pending does not alter
    // this load's answer. Under Fail the load still succeeds, and ShowInterstitial reports the
    // failure.
    const AdFill fill = Med().fills[Slot(AdFormat::Interstitial)];
    Post(Med().loadSeconds, [fill] {
        if (fill == AdFill::NoFill) {
            Med().interstitialReady = false;
            Raise(Med().interstitial.onLoadFailed, AdError{kMediationErrorNoFill, "No fill."});
            return;
        }
        Med().interstitialReady = true;
        Raise(Med().interstitial.onReady);
    });
}
bool Mediation::IsInterstitialReady() {
    return Med().interstitialReady;
}
void Mediation::ShowInterstitial(const std::string& placement) {
    MediationState& s = Med();
    if (!s.interstitialReady || s.showing ||
        s.fills[Slot(AdFormat::Interstitial)] == AdFill::Fail) {
        // Must be worked out before the flag is cleared below, since it reads that flag. The first
        // reason that applies wins: not ready, then slot taken, then Fail mode.
        const std::string why = !s.interstitialReady ? "No interstitial is ready."
                                : s.showing          ? "Another advertisement is on screen."
                                                     : "The interstitial failed to show.";
        // A refused show uses up the loaded advertisement too, so another load is needed before
        // the next try.
        s.interstitialReady = false;
        Post(0, [why] {
            Raise(Med().interstitial.onShowFailed, AdError{kMediationErrorShow, why});
        });
        return;
    }
    s.interstitialReady = false;
    Open(AdFormat::Interstitial, placement);
}

void Mediation::LoadRewardedVideo() {
    const AdFill fill = Med().fills[Slot(AdFormat::Rewarded)];
    Post(Med().loadSeconds, [fill] {
        if (fill == AdFill::NoFill) {
            Med().rewardedAvailable = false;
            Raise(Med().rewarded.onUnavailable);
            return;
        }
        Med().rewardedAvailable = true;
        Raise(Med().rewarded.onAvailable);
    });
}
bool Mediation::IsRewardedVideoAvailable() {
    return Med().rewardedAvailable;
}
void Mediation::ShowRewardedVideo(const std::string& placement) {
    MediationState& s = Med();
    // Fail is read at show time, so switching to it after a successful load still makes this show
    // fail.
    if (!s.rewardedAvailable || s.showing || s.fills[Slot(AdFormat::Rewarded)] == AdFill::Fail) {
        const std::string why = !s.rewardedAvailable ? "No rewarded video is available."
                                : s.showing          ? "Another advertisement is on screen."
                                                     : "The rewarded video failed to show.";
        s.rewardedAvailable = false;
        Post(0, [why] { Raise(Med().rewarded.onShowFailed, AdError{kMediationErrorShow, why}); });
        return;
    }
    s.rewardedAvailable = false;
    Open(AdFormat::Rewarded, placement);
}

void Mediation::LoadBanner(BannerPosition position) {
    Med().bannerPosition = position;
    const AdFill fill = Med().fills[Slot(AdFormat::Banner)];
    Post(Med().loadSeconds, [fill] {
        // Fail counts as a failed load here, unlike the full-screen formats, because DisplayBanner
        // has no failure event to report it with.
        if (fill != AdFill::Fill) {
            Med().bannerLoaded = false;
            Raise(Med().banner.onLoadFailed, AdError{kMediationErrorNoFill, "No banner to show."});
            return;
        }
        Med().bannerLoaded = true;
        Raise(Med().banner.onLoaded);
        // An impression needs the banner both loaded and shown. This covers a load that finishes
        // after DisplayBanner, which covers the opposite order itself; each further load while
        // shown counts again.
        if (Med().bannerShown) Impression(AdFormat::Banner, "");
    });
}
void Mediation::DisplayBanner() {
    // Repeated calls must not queue more impressions. After HideBanner, which keeps the banner
    // loaded, displaying it again does count a new one.
    if (Med().bannerShown) return;
    Med().bannerShown = true;
    if (Med().bannerLoaded) Post(0, [] { Impression(AdFormat::Banner, ""); });
}
void Mediation::HideBanner() {
    Med().bannerShown = false;
}
void Mediation::DestroyBanner() {
    Med().bannerShown = false;
    Med().bannerLoaded = false;
}
bool Mediation::bannerLoaded() {
    return Med().bannerLoaded;
}
bool Mediation::bannerShown() {
    return Med().bannerShown;
}

std::optional<AdFormat> Mediation::showing() {
    if (!Med().showing) {
        if (AppOpenAdSdk::showing()) return AdFormat::AppOpen;
        return std::nullopt;
    }
    return Med().showing->format;
}
double Mediation::secondsLeft() {
    if (!Med().showing) return AppOpenAdSdk::secondsLeft();
    // Clamped because the closing time can pass before the queued Finish has run: with closesAt 14
    // and the clock at 14.02 the answer is 0, not -0.02.
    return std::max(0.0, Med().showing->closesAt - World::Current().clock().realtime);
}
void Mediation::Close() {
    if (!Med().showing) {
        AppOpenAdSdk::CloseShowing();
        return;
    }
    // Captured now, so the queued close applies to this show and not to one that takes the slot
    // before it runs.
    const uint64_t id = Med().showing->id;
    // Raised in a later frame, as every event of the stand-in.
    Post(0, [id] { Finish(id, false); });
}
void Mediation::Click() {
    if (!Med().showing) return;
    const AdFormat format = Med().showing->format;
    Post(0, [format] {
        if (format == AdFormat::Rewarded)
            Raise(Med().rewarded.onClicked);
        else
            Raise(Med().interstitial.onClicked);
    });
}

double Mediation::loadSeconds() {
    return Med().loadSeconds;
}
void Mediation::SetLoadSeconds(double seconds) {
    Med().loadSeconds = std::max(0.0, seconds);
}
double Mediation::showSeconds() {
    return Med().showSeconds;
}
void Mediation::SetShowSeconds(double seconds) {
    Med().showSeconds = std::max(0.0, seconds);
}
int Mediation::openedCount(AdFormat format) {
    return Med().opened[static_cast<size_t>(format)];
}

void Mediation::SetPresenter(std::function<void(AdFormat, bool)> presenter) {
    Presenter() = std::move(presenter);
}
void Mediation::Present(AdFormat format, bool shown) {
    // Calls a copy, so the presenter can be replaced while it runs.
    if (auto p = Presenter()) p(format, shown);
}

void Mediation::Reset() {
    // Clears the game's handlers, consent and counts along with the settings. A show in progress
    // is dropped without a closed event or a call to the presenter.
    Med() = MediationState{};
}

} // namespace engine
