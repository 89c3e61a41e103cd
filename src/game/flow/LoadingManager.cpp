/*
 * Runs the boot as a race between a held-back load of "InGame" and one decision about the app-open
 * advertisement. Start begins the load, subscribes, then sets off the bar and a per-frame check;
 * whichever decides first, OnBarFull or CheckShowOpenAds, sets m_checkShowOpenAds and so shuts the
 * other out. The closing event, the failure event, the time limit and the case without an
 * advertisement end in CloseOpenAds, which raises allowSceneActivation on the current load. The
 * time limit reads that flag too, and RetryLoad carries it over to the new load.
 */
#include "game/flow/LoadingManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/localisation/TranslateLanguage.h"
#include "game/persistence/PreConstsSave.h"
#include "game/persistence/PrefsSave.h"
#include "game/services/ManagerAds.h"

namespace game {
using namespace engine;

namespace {
constexpr const char* kInGameScene = "InGame";
// The point at which a background load held back for activation stops.
constexpr float kLoadHeld = 0.9f;
// Measured on timeLoad, not on the bar: with m_timeLoading at 3 the bar fills and decides first;
// at 6 the late check can act from about 4 s on.
constexpr float kLateCheckSeconds = 4;
} // namespace

void LoadingManager::Start() {
    if (m_panelError) m_panelError->SetActive(false);
    // Comes before the subscriptions because CloseOpenAds does nothing while m_asyncOperation is
    // null: an event arriving before the load exists would be lost.
    StartLoad(false);

    // The handlers hold a Ref and look it up on each call, so an event that comes after the loader
    // is gone does nothing.
    Ref<LoadingManager> self = this;
    if (ManagerAds* ads = ManagerAds::ins.Get()) {
        m_closeHandler = ads->closeOpenAds.Add([self] {
            if (LoadingManager* m = self.Get()) m->CloseOpenAds();
        });
        m_failHandler = ads->failOpenAds.Add([self] {
            if (LoadingManager* m = self.Get()) {
                Log::Info("boot: the app-open ad did not open; letting the game in");
                m->CloseOpenAds();
            }
        });
    }

    ChooseLanguage();
    if (m_translatetxtLoading) m_translatetxtLoading->Change();
    MoveImageAnim();
    StartCoroutine(IEWaitLoadOpenAds());
}

// Fills in a name only when none is stored: the device's language if m_language lists it, else
// "English". The index is looked up again on every boot, so it follows a reordered list; with the
// default list "Spanish" gives 3. A stored name the list lacks leaves SAVE_Languages as it was.
void LoadingManager::ChooseLanguage() {
    if (std::string(PrefsSave::SAVE_Name_Languages).empty()) {
        const std::string device(
            PreConstsSave::ToCountryCode(static_cast<int>(Application::systemLanguage())));
        const bool supported =
            std::find(m_language.begin(), m_language.end(), device) != m_language.end();
        PrefsSave::SAVE_Name_Languages = supported ? device : std::string("English");
    }
    const std::string stored = PrefsSave::SAVE_Name_Languages;
    for (size_t i = 0; i < m_language.size(); ++i)
        if (m_language[i] == stored) PrefsSave::SAVE_Languages = static_cast<int>(i);
}

void LoadingManager::OnDisable() {
    Unsubscribe();
}

void LoadingManager::Unsubscribe() {
    if (ManagerAds* ads = ManagerAds::ins.Get()) {
        ads->closeOpenAds.Remove(m_closeHandler);
        ads->failOpenAds.Remove(m_failHandler);
    }
    m_closeHandler = m_failHandler = 0;
}

// Several paths may call this for one load; the first raises the flag and later calls return at
// once. The flag also goes up on a failed load, so a later retry enters without asking about the
// advertisement again.
void LoadingManager::CloseOpenAds() {
    if (!m_asyncOperation || m_asyncOperation->allowSceneActivation) return;
    m_asyncOperation->allowSceneActivation = true;
    // A load that failed has said so on screen; nothing is let in.
    if (!m_asyncOperation->failed) Log::Infof("boot: letting '", kInGameScene, "' in");
}

void LoadingManager::StartLoad(bool allowActivation) {
    m_asyncOperation = SceneManager::LoadSceneAsync(kInGameScene);
    m_asyncOperation->allowSceneActivation = allowActivation;
    // Stops the previous watcher so that one routine at a time reports on a load, the newest.
    if (m_watchLoad) StopCoroutine(m_watchLoad);
    m_watchLoad = StartCoroutine(IEWatchLoad(m_asyncOperation));
}

// Keeps its own pointer to the load, so it judges the operation it was started for even after
// m_asyncOperation has been replaced.
Routine LoadingManager::IEWatchLoad(AsyncOperationPtr load) {
    co_await load;
    if (!load->failed) co_return;
    // The scene reader has logged the reason in detail; this is what the player sees.
    m_loadError = Str("The game could not be loaded ('", kInGameScene,
                      "' is missing or damaged). Retry, or quit and reinstall.");
    Log::Errorf("boot: '", kInGameScene, "' could not be loaded; offering to retry or quit");
    if (m_txtError) m_txtError->SetText(m_loadError);
    if (m_panelError) m_panelError->SetActive(true);
}

void LoadingManager::RetryLoad() {
    // Once a retry has begun, m_asyncOperation is the new load, which has not failed, so a second
    // press of the button does not start another.
    if (!m_asyncOperation || !m_asyncOperation->failed) return;
    Log::Infof("boot: loading '", kInGameScene, "' again");
    m_loadError.clear();
    if (m_panelError) m_panelError->SetActive(false);
    // The decision about the advertisement stands: a load that would have been let in
    // goes in as soon as it is read.
    StartLoad(m_asyncOperation->allowSceneActivation);
}

void LoadingManager::QuitGame() {
    Log::Info("boot: quitting at the player's request");
    Application::Quit();
}

void LoadingManager::SetSlider(float _value) {
    if (m_slider) m_slider->SetFillAmount(_value);
}

void LoadingManager::MoveImageAnim() {
    // The bar is a filled picture. A scene file cannot say so yet: the image's "type"
    // key is read as the component's type, so its fill kind is set here.
    if (m_slider) m_slider->SetType(ui::ImageType::Filled);
    Ref<ui::Image> bar = m_slider;
    Ref<LoadingManager> self = this;
    // The end of this tween drives the boot on: CheckShowOpenAds acts only when there is an
    // advertisement, so without OnBarFull a boot with none would wait for good.
    Tweens::Fill(
        bar.Get(), [bar] { return bar ? bar->fillAmount() : 0.0f; },
        [bar](float v) {
            if (bar) bar->SetFillAmount(v);
        },
        1, m_timeLoading)
        .SetEase(Ease::InOutSine)
        .OnComplete([self] {
            if (LoadingManager* m = self.Get()) m->OnBarFull();
        });
}

void LoadingManager::OnBarFull() {
    // The late check may have asked for the advertisement already; a second decision
    // would show it twice or let the game in while it is on screen.
    if (m_checkShowOpenAds) return;
    ManagerAds* ads = ManagerAds::ins.Get();
    if (!ads || !ads->IsAdAvailable() || ads->checkNotShowAds)
        CloseOpenAds();
    else
        ShowOpenAd();
    // Set on both branches; this also ends the loop in IEWaitLoadOpenAds.
    m_checkShowOpenAds = true;
}

Routine LoadingManager::IEWaitLoadOpenAds() {
    co_await NextFrame();
    while (!m_checkShowOpenAds) {
        timeLoad += Time::deltaTime();
        CheckShowOpenAds();
        co_await NextFrame();
    }
}

void LoadingManager::CheckShowOpenAds() {
    if (m_checkShowOpenAds) return;
    ManagerAds* ads = ManagerAds::ins.Get();
    // Asked again each frame, so an advertisement that becomes available at 5 s is shown then, if
    // the bar has not filled before.
    if (ads && ads->IsAdAvailable() && loadProgress() >= kLoadHeld &&
        timeLoad >= kLateCheckSeconds) {
        ShowOpenAd();
        m_checkShowOpenAds = true;
    }
}

void LoadingManager::ShowOpenAd() {
    ManagerAds* ads = ManagerAds::ins.Get();
    if (!ads) {
        CloseOpenAds();
        return;
    }
    // If the request fails at once, the failure handler may let the game in before the wait below
    // starts; the routine then finds the flag raised and does nothing.
    ads->ShowAppOpenAd();
    if (m_waitClosed) StopCoroutine(m_waitClosed);
    m_waitClosed = StartCoroutine(IEWaitOpenAdsClosed(m_timeOutOpenAds));
}

Routine LoadingManager::IEWaitOpenAdsClosed(float seconds) {
    // Real time: an advertisement on screen may freeze the game's own clock.
    co_await WaitRealtime(seconds);
    // With a limit of 10 s and a closing event at 6 s, the flag is already up here and nothing is
    // logged.
    if (!sceneActivationAllowed()) {
        Log::Infof("boot: the app-open ad has not closed after ", seconds,
                   " s; letting the game in");
        CloseOpenAds();
    }
}

bool LoadingManager::sceneActivationAllowed() const {
    return m_asyncOperation && m_asyncOperation->allowSceneActivation;
}

// Follows the current load, so the value starts over after a retry; it is 0 before Start.
float LoadingManager::loadProgress() const {
    return m_asyncOperation ? m_asyncOperation->progress : 0.0f;
}

void LoadingManager::Reflect(Reflector<LoadingManager>& r) {
    r.Field("m_translatetxtLoading", &LoadingManager::m_translatetxtLoading);
    r.Field("m_slider", &LoadingManager::m_slider);
    r.Field("m_timeLoading", &LoadingManager::m_timeLoading);
    r.Field("m_language", &LoadingManager::m_language);
    r.Field("m_checkShowOpenAds", &LoadingManager::m_checkShowOpenAds);
    r.Field("timeLoad", &LoadingManager::timeLoad);
    r.Field("m_timeOutOpenAds", &LoadingManager::m_timeOutOpenAds);
    r.Field("m_panelError", &LoadingManager::m_panelError);
    r.Field("m_txtError", &LoadingManager::m_txtError);
    r.Field("m_loadError", &LoadingManager::m_loadError);
    r.Op("RetryLoad", &LoadingManager::RetryLoad);
    r.Op("QuitGame", &LoadingManager::QuitGame);
    r.ReadOnly("sceneActivationAllowed", &LoadingManager::sceneActivationAllowed);
    r.ReadOnly("loadProgress", &LoadingManager::loadProgress);
    r.Op("CloseOpenAds", &LoadingManager::CloseOpenAds);
    r.Op("SetSlider", &LoadingManager::SetSlider);
    r.Op("MoveImageAnim", &LoadingManager::MoveImageAnim);
    r.Op("CheckShowOpenAds", &LoadingManager::CheckShowOpenAds);
}

} // namespace game
