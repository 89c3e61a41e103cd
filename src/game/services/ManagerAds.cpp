#include "game/services/ManagerAds.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/sdk/AppOpenAd.h"

namespace game {
using namespace engine;

void ManagerAds::Awake() {
    ins = this;
    DontDestroyOnLoad(&gameObject());
}

void ManagerAds::Start() {
    if (checkNotShowAds) return;
    // The rest of the start-up (consent, the mediation formats) belongs to the formats
    // that are not built yet; the app-open ad needs only its SDK.
    AppOpenAdSdk::Initialize([] { Log::Info("ads: app-open SDK initialised"); });
    LoadAppOpenAd();
}

void ManagerAds::OnDestroy() {
    if (appOpenAd) appOpenAd->Destroy();
    appOpenAd.reset();
}

void ManagerAds::LoadAppOpenAd() {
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
    countLoadOpenAds = 0;
    if (appOpenAd) appOpenAd->Destroy();
    appOpenAd = std::move(ad);
    Ref<ManagerAds> self = this;
    appOpenAd->OnAdPaid = [](int64_t valueMicros, const std::string& currency) {
        Log::Infof("ads: app-open ad paid ", valueMicros, " micros ", currency);
    };
    appOpenAd->OnAdImpressionRecorded = [] { Log::Info("ads: app-open ad impression recorded"); };
    appOpenAd->OnAdClicked = [] { Log::Info("ads: app-open ad clicked"); };
    appOpenAd->OnAdFullScreenContentOpened = [] {
        Log::Info("ads: app-open ad opened full screen");
    };
    appOpenAd->OnAdFullScreenContentClosed = [self] {
        Log::Info("ads: app-open ad closed");
        ManagerAds* m = self.Get();
        if (!m) return;
        m->LoadAppOpenAd();
        m->closeOpenAds.Invoke();
    };
    appOpenAd->OnAdFullScreenContentFailed = [self](const AdError& error) {
        Log::Errorf("ads: app-open ad failed to open full screen: ", error.message);
        ManagerAds* m = self.Get();
        if (!m) return;
        m->LoadAppOpenAd();
        m->failOpenAds.Invoke();
    };
}

void ManagerAds::ShowAppOpenAd() {
    if (IsAdAvailable()) {
        appOpenAd->Show();
        return;
    }
    Log::Info("ads: app-open ad not ready; loading one");
    LoadAppOpenAd();
}

bool ManagerAds::IsAdAvailable() const {
    return appOpenAd && appOpenAd->CanShowAd();
}

void ManagerAds::ReLoadAdOpen() {
    if (m_corReLoadOpenAds) StopCoroutine(m_corReLoadOpenAds);
    m_corReLoadOpenAds = StartCoroutine(IELoadOpenAds());
}

Routine ManagerAds::IELoadOpenAds() {
    co_await WaitRealtime(2);
    if (countLoadOpenAds <= 10) {
        ++countLoadOpenAds;
        LoadAppOpenAd();
    } else {
        countLoadOpenAds = 0;
        Log::Error(
            "ads: app-open ad still not loaded after 11 retries; waiting for the next request");
    }
}

void ManagerAds::Reflect(Reflector<ManagerAds>& r) {
    r.Field("_adUnitId", &ManagerAds::_adUnitId);
    r.Field("screenOrientation", &ManagerAds::screenOrientation);
    r.Field("checkNotShowAds", &ManagerAds::checkNotShowAds);
    r.Field("countLoadOpenAds", &ManagerAds::countLoadOpenAds);
    r.ReadOnly("appOpenAdAvailable", &ManagerAds::IsAdAvailable);
    r.Op("LoadAppOpenAd", &ManagerAds::LoadAppOpenAd);
    r.Op("ShowAppOpenAd", &ManagerAds::ShowAppOpenAd);
    r.Op("ReLoadAdOpen", &ManagerAds::ReLoadAdOpen);
}

} // namespace game
