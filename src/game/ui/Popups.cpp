#include "game/ui/Popups.h"

#include "engine/core/Time.h"
#include "game/audio/AudioManager.h"
#include "game/services/ManagerAds.h"
#include "game/ui/UIManager.h"

namespace game {

void PausePopup::BackToHome() {
    engine::Time::SetTimeScale(1);
    gameObject().SetActive(false);
    if (AudioManager* audio = AudioManager::ins.Get()) audio->Click();
    if (ManagerAds::ins) ManagerAds::ins->ShowInterstitial0s();
    if (AudioManager* audio = AudioManager::ins.Get()) {
        audio->StopAllSound();
        audio->StopAllSoundSpeech();
    }
    if (UIManager::ins) UIManager::ins->ShowUI(MenuUI::HomeUI);
}

void PausePopup::Reflect(engine::Reflector<PausePopup>& r) {
    r.Base<UIControl>();
    r.Op("BackToHome", &PausePopup::BackToHome);
}

} // namespace game
