/*
 * Watches connectivity through a chain of single checks: one that finds a network schedules the
 * next, and one that finds none ends the chain, freezes the game and raises the popup.
 * BtnReconnect then releases the freeze and starts the chain again. m_routineCheck holds the
 * pending check, which CheckInternet replaces, so a new request restarts the wait instead of
 * adding a second chain.
 */
#include "game/services/PopupInternetConnect.h"

#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "game/audio/AudioManager.h"
#include "game/audio/GameFreeze.h"
#include "game/services/AnalyticsLog.h"
#include "game/stage/PreConstsAnalytics.h"
#include "game/stage/PreConstsAudio.h"

namespace game {
using namespace engine;

namespace {
bool Reachable() {
    return Application::internetReachability() != NetworkReachability::NotReachable;
}
bool InInit() {
    return SceneManager::GetActiveScene().name == "Init";
}
} // namespace

void PopupInternetConnect::Awake() {
    DontDestroyOnLoad(&gameObject());
}

void PopupInternetConnect::Start() {
    StartCoroutine(IECheckLogInternet());
    CheckInternet(0);
}

Routine PopupInternetConnect::IECheckLogInternet() {
    co_await WaitSeconds(1);
    AnalyticsLog::Send(Reachable() ? PreConstsAnalytics::FB_CHECK_CONNECT_INTERNET_TRUE
                                   : PreConstsAnalytics::FB_CHECK_CONNECT_INTERNET_FALSE);
}

void PopupInternetConnect::CheckInternet(float _timeCheckInternet) {
    if (m_routineCheck) StopCoroutine(m_routineCheck);
    m_routineCheck = StartCoroutine(IECheckInternet(_timeCheckInternet));
}

Routine PopupInternetConnect::IECheckInternet(float t) {
    co_await WaitRealtime(t);
    // Emptied before CheckInternet is called below, which would otherwise stop the very coroutine
    // it is called from. It also makes watching() false once the popup is up.
    m_routineCheck = {};
    if (Reachable()) {
        CheckInternet(5);
        co_return;
    }
    // The report waits in a coroutine of its own, so its half second delays neither the popup nor
    // the freeze.
    StartCoroutine(IEShowPopLost());
    ActivePopupInternetConnect(true);
    // Read before the hold below, whose own freeze would otherwise be taken for an earlier one.
    if (Time::timeScale() == 0) m_checkAudio = true;
    // A hold of its own: whatever froze the game before (an advertisement, the pause)
    // may let go meanwhile, and the game stays frozen until the reconnect.
    GameFreeze::Hold(Freezer::Connection, !InInit());
    if (!InInit())
        if (AudioManager* audio = AudioManager::ins.Get())
            audio->PlayOther(PreConstsAudio::AUDIO_NOTIFICATIONPOPUP);
}

Routine PopupInternetConnect::IEShowPopLost() {
    co_await WaitRealtime(0.5);
    AnalyticsLog::Send(PreConstsAnalytics::FB_SHOW_POPUP_CONNECTION_LOST);
}

void PopupInternetConnect::BtnReconnect() {
    AudioManager* audio = AudioManager::ins.Get();
    // Still offline: popup and freeze stay and no check is scheduled, so the player has to press
    // again.
    if (!Reachable()) {
        if (!InInit() && audio) audio->PlayOther(PreConstsAudio::AUDIO_WRONG);
        return;
    }
    // Time and sounds run again only when nothing else holds the game.
    GameFreeze::Release(Freezer::Connection);
    if (!InInit() && audio) audio->Click();
    AnalyticsLog::Send(PreConstsAnalytics::FB_CLICK_BUTTON_RECONNECT_WHEN_INTERNET_TRUE);
    m_checkAudio = false;
    ActivePopupInternetConnect(false);
    // The failed check scheduled no successor; without this call the watch would end at the first
    // lost connection.
    CheckInternet(5);
}

void PopupInternetConnect::ActivePopupInternetConnect(bool _stage) {
    if (m_popInternetConnect) m_popInternetConnect->SetActive(_stage);
    // Hiding clears shownNow only while it still names this popup, so another one registered since
    // keeps the focus.
    if (_stage)
        shownNow = m_popInternetConnect;
    else if (shownNow.Get() == m_popInternetConnect.Get())
        shownNow = {};
}

void PopupInternetConnect::Reflect(Reflector<PopupInternetConnect>& r) {
    r.Field("m_popInternetConnect", &PopupInternetConnect::m_popInternetConnect);
    r.Field("checkMang", &PopupInternetConnect::checkMang);
    r.Field("m_checkAudio", &PopupInternetConnect::m_checkAudio);
    r.ReadOnly("watching", &PopupInternetConnect::watching);
    r.Op("BtnReconnect", &PopupInternetConnect::BtnReconnect);
    r.Op("CheckInternet", &PopupInternetConnect::CheckInternet);
    r.Op("ActivePopupInternetConnect", &PopupInternetConnect::ActivePopupInternetConnect);
}

} // namespace game
