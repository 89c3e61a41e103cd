#pragma once
// The boot loader of the first scene, "Loading". It loads "InGame" in the background
// with activation held back, fills the loading bar, chooses the interface language on
// the very first start, then lets "InGame" in: at once when there is no app-open
// advertisement to show, else when that advertisement closes.
//
// The boot never waits for an event that cannot come. Besides the ad manager's closing
// event, "InGame" is let in when the advertisement fails to open (the ad manager's
// failOpenAds), and in any case m_timeOutOpenAds seconds of real time after the
// advertisement was asked to show, whether it opened or not.
//
// A boot that cannot load "InGame" (a missing or damaged scene) says so: one error line,
// and the error panel (m_panelError, its text m_txtError) over the loading screen with
// two buttons wired in the scene, RetryLoad and QuitGame. A retry that fails says so
// again; one that succeeds lets "InGame" in as the boot would have.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneManager.h"
#include "game/persistence/PreConstsSave.h"
#include "game/util/MulticastAction.h"

namespace engine::ui {
class Image;
class Text;
} // namespace engine::ui

namespace game {

class TranslateLanguage;

class LoadingManager : public engine::Behaviour {
public:
    static inline engine::Ref<LoadingManager> ins;

    engine::Ref<TranslateLanguage> m_translatetxtLoading; // the loading caption
    engine::Ref<engine::ui::Image> m_slider;              // the bar; its fill runs 0 to 1
    float m_timeLoading = 3;                              // seconds the bar takes to fill
    // The supported languages; the index of a name is its SAVE_Languages value.
    std::vector<std::string> m_language = PreConstsSave::LanguageNames();
    engine::AsyncOperationPtr m_asyncOperation; // the background load of "InGame"
    bool m_checkShowOpenAds = false;            // the app-open decision has been taken
    float timeLoad = 0;                         // seconds counted by IEWaitLoadOpenAds
    // Real seconds an app-open advertisement may take, from the request to show it, before
    // "InGame" is let in without its closing event.
    float m_timeOutOpenAds = 10;
    engine::Ref<engine::GameObject> m_panelError; // shown when "InGame" cannot be loaded
    engine::Ref<engine::ui::Text> m_txtError;     // what failed, on that panel
    std::string m_loadError;                      // the failure shown now, or ""

    void Awake() override { ins = this; }
    // The boot, in order: the background load, the subscriptions to the ad manager, the
    // first start's language, the caption, the bar, the waiting routine.
    void Start() override;
    // The boot scene is going: the subscriptions end with it.
    void OnDisable() override;

    // Allows the background load to activate "InGame" (at the end of this frame).
    void CloseOpenAds();
    void SetSlider(float _value);
    // Fills the bar from its current amount to 1 over m_timeLoading ("InOutSine"), then
    // decides about the app-open advertisement.
    void MoveImageAnim();
    // Waits a frame, then counts time each frame and asks CheckShowOpenAds until the
    // decision about the advertisement has been taken.
    engine::Routine IEWaitLoadOpenAds();
    // The late check, for a bar slower than 4 s: shows the advertisement once one can be
    // shown, the load has reached 0.9 and 4 s have been counted.
    void CheckShowOpenAds();

    // The error panel's buttons: load "InGame" again, or leave the game.
    void RetryLoad();
    void QuitGame();

    bool sceneActivationAllowed() const;
    float loadProgress() const;

    static void Reflect(engine::Reflector<LoadingManager>& r);

private:
    // Stores the language name of a first start and its index.
    void ChooseLanguage();
    void OnBarFull();
    // Asks the ad manager to show the advertisement and starts the bound on the wait.
    void ShowOpenAd();
    engine::Routine IEWaitOpenAdsClosed(float seconds);
    void StartLoad(bool allowActivation);
    // Waits for the background load; a failed one shows the error panel.
    engine::Routine IEWatchLoad(engine::AsyncOperationPtr load);
    void Unsubscribe();

    MulticastAction::Id m_closeHandler = 0;
    MulticastAction::Id m_failHandler = 0;
    engine::Coroutine m_waitClosed;
    engine::Coroutine m_watchLoad;
};

} // namespace game
