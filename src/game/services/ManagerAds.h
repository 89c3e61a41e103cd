#pragma once
// The advertising manager. It lives in the boot scene, survives every scene load, and is
// the only caller of the advertising SDKs. This much of it serves the app-open
// advertisement the boot loader shows: loading it (with timed retries), showing it, and
// telling its subscribers when it closed or could not open.
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "game/util/MulticastAction.h"

namespace engine {
class AppOpenAd;
}

namespace game {

class ManagerAds : public engine::Behaviour {
public:
    // The newest manager; there is no duplicate check, the boot scene is loaded once.
    static inline engine::Ref<ManagerAds> ins;

    std::string _adUnitId;     // the app-open ad unit, a setting of the scene
    int screenOrientation = 1; // passed with every app-open load
    // Advertisement-free mode: nothing is loaded or shown.
    bool checkNotShowAds = false;
    int countLoadOpenAds = 0; // timed retries of the current failure series

    std::shared_ptr<engine::AppOpenAd> appOpenAd; // the loaded ad, or none
    // Raised when an app-open ad closes (after the next one is requested). The boot
    // loader adds its handler at its start and removes it when it goes.
    MulticastAction closeOpenAds;
    // Raised when an app-open ad that was asked to show fails to open full screen, so a
    // caller waiting for closeOpenAds knows that none will come for it.
    MulticastAction failOpenAds;
    engine::Coroutine m_corReLoadOpenAds;

    void Awake() override;
    // Starts the app-open SDK and loads the first ad (nothing in advertisement-free mode).
    void Start() override;
    void OnDestroy() override;

    // Destroys any loaded ad and requests a new one.
    void LoadAppOpenAd();
    // Shows the loaded ad when it can be shown; otherwise logs and loads one.
    void ShowAppOpenAd();
    bool IsAdAvailable() const;
    // Restarts the reload routine.
    void ReLoadAdOpen();
    // 2 s of real time, then another load while the series has had 10 retries or fewer;
    // after that the series ends and the count starts again from 0.
    engine::Routine IELoadOpenAds();

    static void Reflect(engine::Reflector<ManagerAds>& r);

private:
    void OnAppOpenLoaded(std::shared_ptr<engine::AppOpenAd> ad);
};

} // namespace game
