#pragma once
// The advertising manager. It lives in the boot scene, survives every scene load, and is
// the only caller of the advertising SDKs: the mediation formats (interstitial, rewarded
// video, banner), the app-open advertisement the boot loader shows, the automatic timer
// that leads to the HUD's reward notification, and impression revenue forwarded to the
// attribution and analytics services.
//
// Callers ask for an interstitial with an optional callback, or for a rewarded video with
// a callback that receives true when the reward is granted. At most one of each is
// pending: a new request replaces the old without calling it. A request that cannot be
// served now (nothing loaded) asks for the next advertisement and gives no callback, so
// the caller's reward simply does not happen.
//
// Time while an advertisement is up: each full-screen format holds a freeze of its own
// (GameFreeze) from its opening to its close, sounds paused, so a paused game stays
// paused after it and a game frozen by something else meanwhile stays frozen. One
// full-screen advertisement at a time: no app-open ad comes over another one.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "game/stage/Stage.h"
#include "game/util/MulticastAction.h"

namespace engine {
class AppOpenAd;
struct ConsentError;
enum class AppState;
struct ImpressionData;
} // namespace engine

namespace game {

enum class BannerPosition { TOP, BOTTOM };

class ManagerAds : public engine::Behaviour, public stage::Ads {
public:
    // The newest manager; there is no duplicate check, the boot scene is loaded once.
    static inline engine::Ref<ManagerAds> ins;

    // Mediation app keys per platform: settings of the scene.
    std::string appKeyAndroid;
    std::string appKeyIOS;
    std::string appKeyUnexpected = "unexpected_platform"; // not used
    bool enableTestMode = false;                          // not used
    bool autoStartBanner = true;                          // not used
    BannerPosition bannerPosition = BannerPosition::BOTTOM;
    std::string appKey; // the key in use; appKeyAndroid from the start on
    // When true, interstitial requests skip the advertisement and call back at once.
    bool interstitialIsCountingDown = false;
    std::string show_interstitial_ads_interval = "show_interstitial_ads_interval"; // not used
    bool receivedRewardComplete = false; // the current rewarded video granted its reward
    std::function<void()> OnInterstitialClosed;
    std::function<void(bool)> OnCompleteRewardMethod;
    bool checkShowFull = false; // not used
    float timePlayGame = 0;     // not used
    engine::Coroutine m_corCheckShowAds;
    float timeShowAdsInGame = 0; // seconds left of the automatic countdown; 0 when idle
    float timeShowAds = 10;      // length of the automatic countdown (remote configuration)
    // Advertisement-free mode: nothing is loaded or shown, the automatic timer never
    // runs, and every rewarded action grants its reward without asking this manager.
    bool checkNotShowAds = false;
    // Whether closing an interstitial is followed by an app-open advertisement (set when
    // the player clicked it).
    bool m_canShowOpenAdWhenShowQC = true;
    int countLoadRewardVideo = 0; // retries per run, never reset
    int countLoadInterside = 0;
    int countLoadBanner = 0;

    // The app-open advertisement.
    std::string _adUnitId;                        // the app-open ad unit, a setting of the scene
    int screenOrientation = 1;                    // passed with every app-open load
    int countLoadOpenAds = 0;                     // timed retries of the current failure series
    std::shared_ptr<engine::AppOpenAd> appOpenAd; // the loaded ad, or none
    // Raised when an app-open ad closes (after the next one is requested). The boot
    // loader adds its handler at its start and removes it when it goes.
    MulticastAction closeOpenAds;
    // Raised when an app-open ad that was asked to show fails to open full screen, so a
    // caller waiting for closeOpenAds knows that none will come for it.
    MulticastAction failOpenAds;
    engine::Coroutine m_corReLoadOpenAds;
    float timeRecallCMP = 0; // seconds between consent rechecks (remote configuration)
    engine::Coroutine m_corCheckShowCMP;

    void Awake() override;
    // Starts the analytics and social stand-ins.
    void OnEnable() override;
    // appKey, then the SDKs and the first advertisements of every format (nothing in
    // advertisement-free mode).
    void Start() override;
    void OnDestroy() override;

    // The SDKs and their subscriptions, in order: app-open, mediation (with consent
    // `isConsent`), banner (loaded, then hidden), interstitial, rewarded video.
    void InitLoadAds(bool isConsent);
    // The first advertisements: app-open, banner, rewarded video, interstitial.
    void InitLoadingAds();

    // An interstitial, restarting the automatic timer.
    void ShowInterstitial(std::function<void()> callback = nullptr);
    // An interstitial, leaving the automatic timer alone.
    void ShowInterstitial0s(std::function<void()> callback = nullptr);
    void ShowRewarded(std::function<void(bool)> callback);
    void CompleteInterstitial();
    void CompleteRewardedVideo(bool canAction);

    // (Re)starts the automatic countdown of timeShowAds seconds of scaled time, at whose
    // end the HUD shows its notification.
    void CheckShowAdsAuto() override;
    void StopCheckShowAdsAuto() override;
    bool AdsOff() const override { return checkNotShowAds; }
    bool CountdownRunning() const override { return timeShowAdsInGame > 0; }
    engine::Routine IeCheckShowAdsAuto();

    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void LoadBanner();
    void LoadInterstitial();
    void LoadRewardedAd();

    // Destroys any loaded app-open ad and requests a new one.
    void LoadAppOpenAd();
    // Shows the loaded app-open ad when it can be shown; otherwise logs and loads one.
    void ShowAppOpenAd();
    bool IsAdAvailable() const;
    // Restarts the app-open reload routine.
    void ReLoadAdOpen();
    // 2 s of real time, then another load while the series has had 10 retries or fewer;
    // after that the series ends and the count starts again from 0.
    engine::Routine IELoadOpenAds();

    // Foreground and background from the app-open SDK's notifier: coming back to the app
    // shows the app-open ad, except in the boot scene "Loading" (the boot loader shows its
    // own there).
    void OnAppStateChanged(engine::AppState state);

    // Consent. A stored string counts as consent when it holds "2878" or is longer than
    // three characters (the consent SDK's own rule). Desktop builds read the stand-in's
    // native preferences, as phones read theirs.
    static bool ConsentStringAllows(const std::string& consent);
    bool isCMPConsent() const;
    // At start: the SDKs with consent false; with stored consent the advertisements
    // start at once, otherwise after a consent update (and its form, if required).
    void StarCMP();
    void ResetCMP();
    // A failed update or form counts as no consent: advertising starts, but never on a
    // consent that was not given.
    void OnConsentInfoUpdated(const engine::ConsentError* consentError);
    // (Re)starts the periodic recheck during play; StopCheckShowCMP ends it.
    void CheckShowCMP();
    void StopCheckShowCMP();
    // The interval of the recheck: timeRecallCMP, or the offline default when it is 0 or
    // less (an online start whose remote fetch failed), never a check every frame.
    float RecallInterval() const;
    engine::Routine IeCheckShowCMP();

    // Impression revenue: attribution, the "ad_impression" event, the debug log.
    void ImpressionDataReadyEvent(const engine::ImpressionData& data);
    // Leaving and coming back to the app, forwarded to the mediation SDK.
    void OnApplicationPause(bool isPaused);

    static void Reflect(engine::Reflector<ManagerAds>& r);

private:
    void RequestInterstitial(std::function<void()> callback, bool restartTimer);
    void OnAppOpenLoaded(std::shared_ptr<engine::AppOpenAd> ad);
    void SubscribeMediation();
};

} // namespace game

template <> struct engine::EnumNames<game::BannerPosition> {
    static constexpr std::array kNames{"TOP", "BOTTOM"};
};
