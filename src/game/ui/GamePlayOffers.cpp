// The HUD's offers: the speed boost (a rewarded advertisement, or a granted reward, for
// 15 seconds of faster walking and flying), the rate-us prompt's countdown, and the
// ringing-phone notification that brings up the item-rewards popup.
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/audio/AudioManager.h"
#include "game/audio/GameFreeze.h"
#include "game/flow/GameController.h"
#include "game/level/MapController.h"
#include "game/persistence/PrefsSave.h"
#include "game/services/AnalyticsLog.h"
#include "game/services/ManagerAds.h"
#include "game/stage/PreConstsAnalytics.h"
#include "game/stage/PreConstsAudio.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/PopupManager.h"

namespace game {
using namespace engine;

// Without an ads manager, or with checkNotShowAds set, the boost starts at once. Otherwise it
// waits for the advertisement's callback and starts only when that reports the reward as granted.
void GamePlayUI::RewardsBoost() {
    if (AudioManager::ins) AudioManager::ins->Click();
    ManagerAds* ads = ManagerAds::ins.Get();
    if (!ads || ads->checkNotShowAds) {
        RewardsSpeedPop();
        return;
    }
    // The callback may come after the HUD is gone, so it holds a Ref and tests it before touching
    // any member.
    Ref<GamePlayUI> self = this;
    ads->ShowRewarded([self](bool granted) {
        if (!granted || !self) return;
        self->RewardsSpeedPop();
        // Sent only on the advertisement path. The stored level is an index from zero, so index 0
        // is reported as 1.
        AnalyticsLog::Send(
            Str(PreConstsAnalytics::FB_CHECK_SPEEDUP, PrefsSave::SAVE_LEVEL_GAME + 1));
    });
}

// A second reward does not add up: the running countdown is stopped and a new one starts, so 6
// seconds left become 15, not 21.
void GamePlayUI::RewardsSpeedPop() {
    if (m_routineSpeedX2) StopCoroutine(m_routineSpeedX2);
    m_routineSpeedX2 = StartCoroutine(IeRewardSpeed());
}

// Stopping the routine skips its last lines, so everything they would restore is restored here:
// both speeds, the panel and the button. Also works with no boost running, which is how
// UpdateOnShowGame uses it.
void GamePlayUI::EndBoost() {
    if (m_routineSpeedX2) StopCoroutine(m_routineSpeedX2);
    m_routineSpeedX2 = {};
    m_timeSpeed = 0;
    if (GameController::ins) {
        GameController::ins->SetSpeedPlayer(1);
        GameController::ins->SetSpeedDrone(1);
    }
    ActiveObj(m_panelSpeed.Get(), false);
    ActiveObj(m_btnRewardSpeed.Get(), true);
}

Routine GamePlayUI::IeRewardSpeed() {
    ActiveObj(m_panelSpeed.Get(), true);
    ActiveObj(m_btnRewardSpeed.Get(), false);
    if (GameController::ins) {
        GameController::ins->SetSpeedPlayer(1.5f);
        GameController::ins->SetSpeedDrone(1.5f);
    }
    m_timeSpeed = 15;
    while (m_timeSpeed > 0) {
        // Counted down before the wait, so 15 passes give 15 one-second waits and the field reads
        // 14 during the first.
        m_timeSpeed -= 1;
        co_await WaitSeconds(1);
    }
    if (GameController::ins) {
        GameController::ins->SetSpeedPlayer(1);
        GameController::ins->SetSpeedDrone(1);
    }
    ActiveObj(m_panelSpeed.Get(), false);
    ActiveObj(m_btnRewardSpeed.Get(), true);
    // Clears the handle of the finished routine, so a later RewardsSpeedPop or EndBoost has
    // nothing to stop.
    m_routineSpeedX2 = {};
}

void GamePlayUI::RateUs() {
    if (m_routineRateUs) StopCoroutine(m_routineRateUs);
    m_routineRateUs = StartCoroutine(IeRateUs());
}

Routine GamePlayUI::IeRateUs() {
    if (PrefsSave::SAVE_RateUs != 0) co_return;
    // A stored 0 means no delay was chosen yet and becomes 300 seconds. The stored value is not
    // counted down here, so each start of the routine waits the full delay again.
    if (PrefsSave::SAVE_Time_Rate_Us == 0) PrefsSave::SAVE_Time_Rate_Us = 300;
    m_timeShowPopRateUs = static_cast<float>(PrefsSave::SAVE_Time_Rate_Us);
    while (m_timeShowPopRateUs > 0) {
        m_timeShowPopRateUs -= 1;
        co_await WaitSeconds(1);
        // The count goes down in whole steps, so it meets 0 exactly, after 300 waits for the
        // default. SAVE_RateUs is read again because it may have changed during the wait.
        if (PrefsSave::SAVE_RateUs == 0 && m_timeShowPopRateUs == 0 && PopupManager::ins)
            PopupManager::ins->ShowPopup(PopupUI::RateUs);
    }
}

void GamePlayUI::ShowNotifacation() {
    if (!gameObject().activeInHierarchy()) return;
    MapController* map = GameController::ins ? GameController::ins->mapController.Get() : nullptr;
    if (!map) {
        Log::Info("HUD: a notification with no map to offer a popup; nothing shown");
        return;
    }
    // The map decides when this callback runs, so the HUD, the controller and the map are all
    // looked up again inside it.
    Ref<GamePlayUI> self = this;
    map->CheckStopCheckShowAuto([self] {
        GamePlayUI* hud = self.Get();
        if (!hud) return;
        if (GameController::ins && GameController::ins->mapController)
            GameController::ins->mapController->CheckOnchangedNamePop();
        // Frozen from here until the item-rewards popup lets go of the offer.
        GameFreeze::Hold(Freezer::Offer);
        if (AudioManager::ins)
            AudioManager::ins->PlayOther(PreConstsAudio::AUDIO_NOTIFICATIONPOPUP);
        hud->SetActiveShowNotifacation(true);
        hud->ActiveObj(hud->m_panelNotClick.Get(), true);
        Animator* anim = hud->m_animNotifacation.Get();
        if (anim) {
            anim->SetTrigger("PhoneNotification");
            // This tween is the wait for the ringing. SetUpdate(true) runs it in unscaled time; in
            // scaled time it would never complete while the offer holds the game frozen, and the
            // popup would not come.
            Tweens::Scale(anim->transform(), 1, 1.25f).SetUpdate(true).OnComplete([self] {
                GamePlayUI* h = self.Get();
                if (!h) return;
                h->ActiveObj(h->m_panelNotClick.Get(), false);
                h->SetActiveShowNotifacation(false);
                if (PopupManager::ins) PopupManager::ins->ShowPopup(PopupUI::ItemRewards);
            });
        } else {
            // Without the ringing phone the offer follows at once.
            hud->ActiveObj(hud->m_panelNotClick.Get(), false);
            if (PopupManager::ins) PopupManager::ins->ShowPopup(PopupUI::ItemRewards);
        }
    });
}

void GamePlayUI::SetActiveShowNotifacation(bool _stage) {
    if (m_animNotifacation) ActiveObj(&m_animNotifacation->gameObject(), _stage);
}

} // namespace game
