/*
 * Runs the game's advertising: interstitial, rewarded, banner and app-open ads, and the consent
 * they are requested under. Start reads the stored consent, sets up the SDKs and then loads the
 * formats, either at once or after the consent form. Callbacks that need the manager reach it
 * through a handle, because it may be gone by then; they freeze and release the game around
 * full-screen ads, request the next ad and run the caller's stored callback. Two coroutine timers
 * run beside this, one for the ad notification and one for asking for consent again.
 */
#include "game/services/ManagerAds.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/AppOpenAd.h"
#include "engine/sdk/AppState.h"
#include "engine/sdk/Consent.h"
#include "engine/sdk/Mediation.h"
#include "engine/sdk/RemoteConfig.h"
#include "game/audio/AudioManager.h"
#include "game/audio/GameFreeze.h"
#include "game/level/MapController.h"
#include "game/services/AnalyticsLog.h"
#include "game/services/ConfigRemote.h"
#include "game/stage/PreConstsAnalytics.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/UIManager.h"

namespace game {
using namespace engine;

namespace {

void ShowHudNotification() {
    GamePlayUI* hud = UIManager::ins ? UIManager::ins->gamePlay.Get() : nullptr;
    if (!hud) {
        Log::Info("ads: the automatic timer ended with no HUD to notify");
        return;
    }
    hud->ShowNotifacation();
}

// Whether a full-screen advertisement of any format is up: one at a time.
bool FullScreenAdShowing() {
    // Either sign is enough, the SDK's own state or a freeze still held, so an ad whose closing
    // has not been handled yet still counts as showing.
    return Mediation::showing().has_value() || AppOpenAdSdk::showing() ||
           GameFreeze::Holds(Freezer::Interstitial) || GameFreeze::Holds(Freezer::Rewarded) ||
           GameFreeze::Holds(Freezer::AppOpen);
}

} // namespace

void ManagerAds::Awake() {
    ins = this;
    // A run without advertising (the windowed desktop game's default) is the
    // advertisement-free mode, whatever the scene says.
    if (!AdStandIns::on()) checkNotShowAds = true;
    // Ad and consent callbacks can arrive after a scene change, so the manager has to outlive the
    // scene that brought it.
    DontDestroyOnLoad(&gameObject());
    // The map controller stops the automatic timer when its map has no popup left.
    Ref<ManagerAds> self = this;
    // The hook is static and can outlast this object, which is why it captures a handle and not
    // `this`.
    MapController::stopCheckShowAdsAuto = [self] {
        if (ManagerAds* m = self.Get()) m->StopCheckShowAdsAuto();
    };
}

void ManagerAds::OnEnable() {
    // The analytics stand-in has no dependencies to fix; the social stand-in is always
    // initialised, so it reports the app's activation at once.
    Log::Info("analytics: collection enabled");
    Log::Info("social: app activation reported");
}

void ManagerAds::Start() {
    // Has to come before StarCMP, whose InitLoadAds passes appKey to the mediation SDK.
    appKey = appKeyAndroid;
    // In the advertisement-free mode the start ends here: no consent request is made and no SDK is
    // initialised.
    if (checkNotShowAds) return;
    StarCMP();
}

void ManagerAds::OnDestroy() {
    // Only the manager that `ins` names clears the hook, so the end of an older one does not
    // remove the hook a newer one has installed.
    if (MapController::stopCheckShowAdsAuto && ins.Get() == this)
        MapController::stopCheckShowAdsAuto = nullptr;
    AppStateEventNotifier::Unsubscribe();
    if (appOpenAd) appOpenAd->Destroy();
    appOpenAd.reset();
    // Assigning empty tables drops the handlers that SubscribeMediation installed.
    Mediation::interstitial() = {};
    Mediation::rewarded() = {};
    Mediation::banner() = {};
    Mediation::SetImpressionHandler(nullptr);
}

void ManagerAds::InitLoadAds(bool isConsent) {
    Ref<ManagerAds> owner = this;
    AppOpenAdSdk::Initialize([owner] {
        Log::Info("ads: app-open SDK initialised");
        if (!owner) return;
        // App state changes lead to app-open ads, so the subscription waits until that SDK reports
        // that it is initialised.
        AppStateEventNotifier::Subscribe([owner](AppState state) {
            if (ManagerAds* m = owner.Get()) m->OnAppStateChanged(state);
        });
    });
    Mediation::ValidateIntegration();
    Mediation::Init(appKey, [] { Log::Info("ads: mediation SDK initialised"); });
    Ref<ManagerAds> self = this;
    Mediation::SetImpressionHandler([self](const ImpressionData& data) {
        if (ManagerAds* m = self.Get()) m->ImpressionDataReadyEvent(data);
    });
    Mediation::SetConsent(isConsent);
    // The handlers go in before the first load requests below, so that no early result finds an
    // empty table.
    SubscribeMediation();
    LoadBanner();
    HideBanner();
    LoadInterstitial();
    LoadRewardedAd();
}

void ManagerAds::SubscribeMediation() {
    Ref<ManagerAds> self = this;
    // Turns a handler that takes the manager as its first argument into one the SDK can call, and
    // makes it do nothing once the manager is gone. The wrapper copies both the handle and the
    // handler, because it lives on after this method returns.
    auto with = [self](auto&& fn) {
        return [self, fn](auto&&... args) {
            if (ManagerAds* m = self.Get()) fn(*m, args...);
        };
    };

    Mediation::BannerEvents& banner = Mediation::banner();
    banner.onLoaded = [] { Log::Info("ads: banner loaded"); };
    banner.onLoadFailed = with([](ManagerAds& m, const AdError& e) {
        Log::Errorf("ads: banner failed to load: ", e.message);
        // Counting from 0, the test passes for 0 to 10, which gives 11 retries; the next failure
        // is only logged. A banner that loads does not reset the count.
        if (m.countLoadBanner <= 10) {
            ++m.countLoadBanner;
            m.LoadBanner();
        }
    });
    banner.onClicked = [] { Log::Info("ads: banner clicked"); };
    banner.onScreenPresented = [] { Log::Info("ads: banner screen presented"); };
    banner.onScreenDismissed = [] { Log::Info("ads: banner screen dismissed"); };
    banner.onLeftApplication = [] { Log::Info("ads: banner left the application"); };

    Mediation::InterstitialEvents& inter = Mediation::interstitial();
    inter.onReady = [] { Log::Info("ads: interstitial ready"); };
    inter.onLoadFailed = with([](ManagerAds& m, const AdError& e) {
        Log::Errorf("ads: interstitial failed to load: ", e.message);
        // The same limit as for the banner, with its own counter: 11 retries counting from 0.
        if (m.countLoadInterside <= 10) {
            ++m.countLoadInterside;
            m.LoadInterstitial();
        }
    });
    inter.onOpened = [] {
        Log::Info("ads: interstitial opened");
        GameFreeze::Hold(Freezer::Interstitial);
    };
    // A click lets an app-open ad follow when this interstitial closes; RequestInterstitial clears
    // the flag again before the next show.
    inter.onClicked = with([](ManagerAds& m) { m.m_canShowOpenAdWhenShowQC = true; });
    inter.onShowSucceeded = [] {
        AnalyticsLog::Send(PreConstsAnalytics::FB_ADS_INTER_SHOWSUCCEEDED);
    };
    inter.onShowFailed = [](const AdError& e) {
        // Nothing opened, so the game was not frozen. Logged only: the next interstitial
        // is asked for when one is next wanted (or by the load-failure retries).
        Log::Errorf("ads: interstitial failed to show: ", e.message);
    };
    inter.onClosed = with([](ManagerAds& m) {
        // The release has to come first: ShowAppOpenAd below refuses to show anything while the
        // interstitial's freeze is held. The next interstitial is requested before the caller's
        // callback runs.
        GameFreeze::Release(Freezer::Interstitial);
        m.LoadInterstitial();
        m.CompleteInterstitial();
        if (m.m_canShowOpenAdWhenShowQC) m.ShowAppOpenAd();
    });

    Mediation::RewardedEvents& rewarded = Mediation::rewarded();
    rewarded.onOpened = [] {
        Log::Info("ads: rewarded video opened");
        GameFreeze::Hold(Freezer::Rewarded);
    };
    rewarded.onClosed = with([](ManagerAds& m) {
        GameFreeze::Release(Freezer::Rewarded);
        m.LoadRewardedAd();
        // A video closed without its reward answers the caller with false. After a reward the
        // caller already has its true, and the flag keeps this line from acting.
        if (!m.receivedRewardComplete) m.CompleteRewardedVideo(false);
    });
    rewarded.onAvailable = [] { Log::Info("ads: rewarded video available"); };
    rewarded.onUnavailable = [] { Log::Info("ads: rewarded video unavailable"); };
    rewarded.onShowFailed = with([](ManagerAds& m, const AdError& e) {
        Log::Errorf("ads: rewarded video failed to show: ", e.message);
        if (m.countLoadRewardVideo <= 10) {
            ++m.countLoadRewardVideo;
            m.LoadRewardedAd();
        }
    });
    rewarded.onRewarded = with([](ManagerAds& m, const std::string& placement) {
        Log::Infof("ads: rewarded video granted its reward (", placement, ")");
        m.receivedRewardComplete = true;
        m.CompleteRewardedVideo(true);
    });
    rewarded.onClicked = [] { Log::Info("ads: rewarded video clicked"); };
}

// Each outcome of the consent flow calls this after SetConsent, so these requests go out with the
// player's answer in place.
void ManagerAds::InitLoadingAds() {
    LoadAppOpenAd();
    LoadBanner();
    LoadRewardedAd();
    LoadInterstitial();
}

void ManagerAds::ShowInterstitial(std::function<void()> callback) {
    RequestInterstitial(std::move(callback), true);
}

// The same request, but the automatic timer is left alone, so the time until the next notification
// does not change.
void ManagerAds::ShowInterstitial0s(std::function<void()> callback) {
    RequestInterstitial(std::move(callback), false);
}

// The callback runs when a shown interstitial closes, or at once while interstitialIsCountingDown
// is set. With advertising off or no ad ready it is not run, so a caller must not count on it to
// continue.
void ManagerAds::RequestInterstitial(std::function<void()> callback, bool restartTimer) {
    if (checkNotShowAds) {
        if (restartTimer) CheckShowAdsAuto();
        return;
    }
    Log::Infof("ads: interstitial requested, counting down ",
               interstitialIsCountingDown ? "true" : "false");
    if (interstitialIsCountingDown) {
        OnInterstitialClosed = std::move(callback);
        CompleteInterstitial();
        return;
    }
    // Restarted before the ready check, so a request that finds no ad also begins a new countdown.
    if (restartTimer) CheckShowAdsAuto();
    if (!Mediation::IsInterstitialReady()) {
        Log::Info("ads: no interstitial ready; loading one");
        LoadInterstitial();
        return;
    }
    OnInterstitialClosed = std::move(callback);
    // Cleared for each show, so a click on an earlier interstitial does not bring an app-open ad
    // after this one.
    m_canShowOpenAdWhenShowQC = false;
    Mediation::ShowInterstitial();
    AnalyticsLog::Send(PreConstsAnalytics::FB_INTER_AD_SHOW);
}

void ManagerAds::ShowRewarded(std::function<void(bool)> callback) {
    OnCompleteRewardMethod = std::move(callback);
    // Cleared before the show, so that onClosed judges this video and not the one before it.
    receivedRewardComplete = false;
    if (!Mediation::IsRewardedVideoAvailable()) {
        Log::Info("ads: no rewarded video available; loading one");
        LoadRewardedAd();
        return;
    }
    if (!checkNotShowAds) Mediation::ShowRewardedVideo();
    AnalyticsLog::Send(PreConstsAnalytics::FB_VIDEO_REWARD_AD_SHOW);
}

void ManagerAds::CompleteInterstitial() {
    // The callback is moved out and the member emptied before the call. It therefore runs once at
    // most, and it may itself request another interstitial and store a new callback without that
    // one being wiped here. The explicit nullptr is needed because a moved-from std::function is
    // not guaranteed to be empty.
    std::function<void()> done = std::move(OnInterstitialClosed);
    OnInterstitialClosed = nullptr;
    if (done) done();
}

void ManagerAds::CompleteRewardedVideo(bool canAction) {
    // Taken out before the call for the same reason as in CompleteInterstitial. `canAction` tells
    // the caller whether the reward was earned.
    std::function<void(bool)> done = std::move(OnCompleteRewardMethod);
    OnCompleteRewardMethod = nullptr;
    if (done) done(canAction);
}

void ManagerAds::CheckShowAdsAuto() {
    if (m_corCheckShowAds) {
        timeShowAdsInGame = 0;
        // The old countdown must end before a new one starts; two of them would both lower
        // timeShowAdsInGame and halve the wait.
        StopCoroutine(m_corCheckShowAds);
    }
    m_corCheckShowAds = StartCoroutine(IeCheckShowAdsAuto());
}

void ManagerAds::StopCheckShowAdsAuto() {
    if (m_corCheckShowAds) StopCoroutine(m_corCheckShowAds);
    m_corCheckShowAds = {};
    timeShowAdsInGame = 0;
}

Routine ManagerAds::IeCheckShowAdsAuto() {
    if (checkNotShowAds) co_return;
    // The length is copied once, at the start. With timeShowAds at 2.5 the count goes 1.5, 0.5,
    // -0.5, so the notification comes once, after the third second. At 0 the loop is not entered
    // and nothing is notified.
    timeShowAdsInGame = timeShowAds;
    while (timeShowAdsInGame > 0) {
        co_await WaitSeconds(1);
        timeShowAdsInGame -= 1;
        if (timeShowAdsInGame <= 0) ShowHudNotification();
    }
}

void ManagerAds::ShowBanner() {
    Mediation::DisplayBanner();
}
void ManagerAds::HideBanner() {
    Mediation::HideBanner();
}
void ManagerAds::DestroyBanner() {
    Mediation::DestroyBanner();
}
void ManagerAds::LoadBanner() {
    if (checkNotShowAds) return;
    // Two enums share this name, the setting's with TOP and the engine's with Top, hence the
    // engine:: prefix. Any setting other than TOP puts the banner at the bottom.
    Mediation::LoadBanner(bannerPosition == BannerPosition::TOP ? engine::BannerPosition::Top
                                                                : engine::BannerPosition::Bottom);
}
void ManagerAds::LoadInterstitial() {
    Mediation::LoadInterstitial();
}
void ManagerAds::LoadRewardedAd() {
    Mediation::LoadRewardedVideo();
}

void ManagerAds::ImpressionDataReadyEvent(const ImpressionData& data) {
    // One impression goes to two receivers, attribution here and analytics below, with the same
    // revenue and currency. Change both together, or their totals will no longer agree.
    AdRevenueRecord record;
    record.source = Attribution::kRevenueSourceMediation;
    record.revenue = data.revenue;
    record.currency = "USD";
    record.adNetwork = data.adNetwork;
    record.adUnit = data.adUnit;
    record.placement = data.placement;
    Attribution::TrackAdRevenue(record);
    Analytics::LogEvent("ad_impression", {{"ad_platform", "standin_mediation"},
                                          {"ad_source", data.adNetwork},
                                          {"ad_unit_name", data.adUnit},
                                          {"ad_format", data.instanceName},
                                          {"currency", "USD"},
                                          {"value", data.revenue}});
    Log::Infof("ads: impression ", data.ToString());
}

void ManagerAds::OnApplicationPause(bool isPaused) {
    Log::Infof("ads: application ", isPaused ? "paused" : "resumed");
    Mediation::OnApplicationPause(isPaused);
}

void ManagerAds::LoadAppOpenAd() {
    // The current ad is given up before the new request, so IsAdAvailable is false until the next
    // one has loaded. In the advertisement-free mode the old ad is dropped and nothing replaces
    // it.
    if (appOpenAd) {
        appOpenAd->Destroy();
        appOpenAd.reset();
    }
    if (checkNotShowAds) return;
    Ref<ManagerAds> self = this;
    AppOpenAd::Load(
        _adUnitId, screenOrientation, [self](std::shared_ptr<AppOpenAd> ad, const AdError* error) {
            ManagerAds* m = self.Get();
            if (!m) {
                // With the manager gone nobody would take over the loaded ad, so it is destroyed
                // here.
                if (ad) ad->Destroy();
                return;
            }
            if (!ad || error) {
                Log::Errorf("ads: app-open ad failed to load: ", error ? error->message : "no ad");
                m->ReLoadAdOpen();
                return;
            }
            m->OnAppOpenLoaded(std::move(ad));
        });
}

void ManagerAds::OnAppOpenLoaded(std::shared_ptr<AppOpenAd> ad) {
    // A successful load gives the next series of failures its full number of retries.
    countLoadOpenAds = 0;
    // Two loads can be under way at once; the one that finishes last replaces the other, which has
    // to be destroyed first.
    if (appOpenAd) appOpenAd->Destroy();
    appOpenAd = std::move(ad);
    // The ad stores these handlers, so they capture the manager's handle and not the ad's shared
    // pointer, which would make the ad keep itself alive.
    Ref<ManagerAds> self = this;
    appOpenAd->OnAdPaid = [](int64_t valueMicros, const std::string& currency) {
        Log::Infof("ads: app-open ad paid ", valueMicros, " micros ", currency);
    };
    appOpenAd->OnAdImpressionRecorded = [] { Log::Info("ads: app-open ad impression recorded"); };
    appOpenAd->OnAdClicked = [] { Log::Info("ads: app-open ad clicked"); };
    appOpenAd->OnAdFullScreenContentOpened = [] {
        Log::Info("ads: app-open ad opened full screen");
        // In play the game waits under it; the boot loader's bar runs on.
        if (SceneManager::GetActiveScene().name != "Loading") GameFreeze::Hold(Freezer::AppOpen);
    };
    appOpenAd->OnAdFullScreenContentClosed = [self] {
        Log::Info("ads: app-open ad closed");
        // Released before the manager is looked up, so the game goes on even if the manager no
        // longer exists.
        GameFreeze::Release(Freezer::AppOpen);
        ManagerAds* m = self.Get();
        if (!m) return;
        // This gives up the ad the manager holds, normally the one whose handler is running, so
        // the next line works from the local `m` and not from the captured handle.
        m->LoadAppOpenAd();
        m->closeOpenAds.Invoke();
    };
    appOpenAd->OnAdFullScreenContentFailed = [self](const AdError& error) {
        Log::Errorf("ads: app-open ad failed to open full screen: ", error.message);
        GameFreeze::Release(Freezer::AppOpen);
        ManagerAds* m = self.Get();
        if (!m) return;
        // The replacement is requested before the listeners hear of the failure, just as after a
        // normal close.
        m->LoadAppOpenAd();
        m->failOpenAds.Invoke();
    };
}

void ManagerAds::ShowAppOpenAd() {
    if (FullScreenAdShowing()) {
        Log::Info("ads: an advertisement is already on screen; no app-open ad over it");
        return;
    }
    if (IsAdAvailable()) {
        appOpenAd->Show();
        return;
    }
    // The ad loaded here is not shown when it arrives; it waits for the next call. An ad that is
    // held but can no longer be shown is replaced in the same way.
    Log::Info("ads: app-open ad not ready; loading one");
    LoadAppOpenAd();
}

bool ManagerAds::IsAdAvailable() const {
    return appOpenAd && appOpenAd->CanShowAd();
}

void ManagerAds::ReLoadAdOpen() {
    // One retry waits at a time; a further failure starts the two seconds again.
    if (m_corReLoadOpenAds) StopCoroutine(m_corReLoadOpenAds);
    m_corReLoadOpenAds = StartCoroutine(IELoadOpenAds());
}

Routine ManagerAds::IELoadOpenAds() {
    co_await WaitRealtime(2);
    // Counting from 0, failures find the counter at 0 to 10 and retry 11 times, two real seconds
    // after each failure. The twelfth failure finds 11, gives up and sets the counter to 0, so a
    // later request starts a new series.
    if (countLoadOpenAds <= 10) {
        ++countLoadOpenAds;
        LoadAppOpenAd();
    } else {
        countLoadOpenAds = 0;
        Log::Error(
            "ads: app-open ad still not loaded after 11 retries; waiting for the next request");
    }
}

void ManagerAds::OnAppStateChanged(AppState state) {
    Log::Infof("ads: app state ", state == AppState::Foreground ? "Foreground" : "Background");
    // Mediation hears of both states in any scene; the returns below hold back only the app-open
    // ad.
    OnApplicationPause(state == AppState::Background);
    if (state != AppState::Foreground) return;
    if (SceneManager::GetActiveScene().name == "Loading") return;
    ShowAppOpenAd();
}

bool ManagerAds::ConsentStringAllows(const std::string& consent) {
    // Four characters are enough to pass: "1~2" has three and reads as no consent, while "1~20"
    // has four and is accepted.
    return consent.find("2878") != std::string::npos || consent.size() > 3;
}

bool ManagerAds::isCMPConsent() const {
    // Read afresh on each call, so an answer stored by the consent form is seen without a restart.
    const std::string consent = NativePreferences::GetString(Consent::kAddtlConsentKey);
    Log::Infof("consent: stored string '", consent, "'");
    return ConsentStringAllows(consent);
}

void ManagerAds::StarCMP() {
    const bool consent = isCMPConsent();
    Log::Infof("consent: stored consent ", consent ? "true" : "false");
    // The SDKs start without consent whatever was stored. A stored consent is set just after this,
    // before InitLoadingAds requests the formats.
    InitLoadAds(false);
    if (consent) {
        Mediation::SetConsent(true);
        InitLoadingAds();
        return;
    }
    ResetCMP();
}

void ManagerAds::ResetCMP() {
    Consent::Reset();
    ConsentRequestParameters request;
    request.tagForUnderAgeOfConsent = false;
    Ref<ManagerAds> self = this;
    // The answer comes later through OnConsentInfoUpdated; until then the consent set earlier
    // stays in force.
    Consent::RequestInfoUpdate(request, [self](const ConsentError* error) {
        if (ManagerAds* m = self.Get()) m->OnConsentInfoUpdated(error);
    });
}

void ManagerAds::OnConsentInfoUpdated(const ConsentError* consentError) {
    if (consentError) {
        Log::Errorf("consent: update failed: ", consentError->message,
                    "; advertising starts without consent");
        Mediation::SetConsent(false);
        InitLoadingAds();
        return;
    }
    // Held while the form is loaded and shown. The callback releases it before it looks at the
    // manager or the error, because an early return ahead of the release would leave the game
    // frozen.
    GameFreeze::Hold(Freezer::Consent);
    Ref<ManagerAds> self = this;
    Consent::LoadAndShowFormIfRequired([self](const ConsentError* formError) {
        ManagerAds* m = self.Get();
        GameFreeze::Release(Freezer::Consent);
        if (!m) return;
        if (formError) {
            Log::Errorf("consent: form failed: ", formError->message,
                        "; advertising starts without consent");
            Mediation::SetConsent(false);
            m->InitLoadingAds();
            return;
        }
        // Both must agree: the consent SDK allows ad requests, and the stored string passes
        // ConsentStringAllows.
        const bool consent = Consent::CanRequestAds() && m->isCMPConsent();
        Mediation::SetConsent(consent);
        m->InitLoadingAds();
    });
}

void ManagerAds::CheckShowCMP() {
    // Ends a wait already under way, so repeated calls start the interval again and do not add up.
    StopCheckShowCMP();
    m_corCheckShowCMP = StartCoroutine(IeCheckShowCMP());
}

void ManagerAds::StopCheckShowCMP() {
    if (m_corCheckShowCMP) StopCoroutine(m_corCheckShowCMP);
    m_corCheckShowCMP = {};
}

float ManagerAds::RecallInterval() const {
    // A value of 45 gives 45 seconds, while 0 or less falls back to the offline 120. Without this,
    // an unset interval would ask again with no wait at all.
    return timeRecallCMP > 0 ? timeRecallCMP : ConfigRemote::kOfflineTimeRecallCMP;
}

Routine ManagerAds::IeCheckShowCMP() {
    co_await WaitSeconds(RecallInterval());
    // The wait is over, so the handle is emptied first. Otherwise CheckShowCMP below would,
    // through StopCheckShowCMP, stop the very routine that is running.
    m_corCheckShowCMP = {};
    if (Consent::CanRequestAds() && !isCMPConsent()) {
        ResetCMP();
        // Each round starts a new routine, which repeats the request until consent is stored or
        // ads may not be requested.
        CheckShowCMP();
    }
}

void ManagerAds::Reflect(Reflector<ManagerAds>& r) {
    r.Field("appKeyAndroid", &ManagerAds::appKeyAndroid);
    r.Field("appKeyIOS", &ManagerAds::appKeyIOS);
    r.Field("appKeyUnexpected", &ManagerAds::appKeyUnexpected);
    r.Field("enableTestMode", &ManagerAds::enableTestMode);
    r.Field("autoStartBanner", &ManagerAds::autoStartBanner);
    r.Field("bannerPosition", &ManagerAds::bannerPosition);
    r.Field("appKey", &ManagerAds::appKey);
    r.Field("interstitialIsCountingDown", &ManagerAds::interstitialIsCountingDown);
    r.Field("receivedRewardComplete", &ManagerAds::receivedRewardComplete);
    r.Field("timeShowAdsInGame", &ManagerAds::timeShowAdsInGame);
    r.Field("timeShowAds", &ManagerAds::timeShowAds);
    r.Field("checkNotShowAds", &ManagerAds::checkNotShowAds);
    r.Field("m_canShowOpenAdWhenShowQC", &ManagerAds::m_canShowOpenAdWhenShowQC);
    r.Field("countLoadRewardVideo", &ManagerAds::countLoadRewardVideo);
    r.Field("countLoadInterside", &ManagerAds::countLoadInterside);
    r.Field("countLoadBanner", &ManagerAds::countLoadBanner);
    r.Field("_adUnitId", &ManagerAds::_adUnitId);
    r.Field("screenOrientation", &ManagerAds::screenOrientation);
    r.Field("countLoadOpenAds", &ManagerAds::countLoadOpenAds);
    r.Field("timeRecallCMP", &ManagerAds::timeRecallCMP);
    // Computed by a method on each read, with no field behind it, so it is registered as
    // read-only.
    r.ReadOnly("appOpenAdAvailable", &ManagerAds::IsAdAvailable);
    r.Op("LoadAppOpenAd", &ManagerAds::LoadAppOpenAd);
    r.Op("ShowAppOpenAd", &ManagerAds::ShowAppOpenAd);
    r.Op("ReLoadAdOpen", &ManagerAds::ReLoadAdOpen);
    r.Op("CheckShowAdsAuto", &ManagerAds::CheckShowAdsAuto);
    r.Op("StopCheckShowAdsAuto", &ManagerAds::StopCheckShowAdsAuto);
    r.Op("CheckShowCMP", &ManagerAds::CheckShowCMP);
    r.Op("StopCheckShowCMP", &ManagerAds::StopCheckShowCMP);
    r.Op("ResetCMP", &ManagerAds::ResetCMP);
    r.Op("ShowBanner", &ManagerAds::ShowBanner);
    r.Op("HideBanner", &ManagerAds::HideBanner);
    r.Op("DestroyBanner", &ManagerAds::DestroyBanner);
}

} // namespace game
