#include "game/ui/ResultScreens.h"

#include "game/audio/AudioManager.h"
#include "game/flow/GameController.h"
#include "game/flow/MapController.h"
#include "game/services/ManagerAds.h"
#include "game/ui/UIManager.h"

namespace game {
namespace {
void Click() {
    if (AudioManager::ins) AudioManager::ins->Click();
}
void InterstitialThenHome() {
    if (ManagerAds::ins) ManagerAds::ins->ShowInterstitial0s();
    if (UIManager::ins) UIManager::ins->ShowUI(MenuUI::HomeUI);
}
} // namespace

void LoseUI::NoThanks() {
    Click();
    // The map goes dark before the advertisement comes.
    if (GameController::ins && GameController::ins->mapController)
        GameController::ins->mapController->gameObject().SetActive(false);
    InterstitialThenHome();
}

void LoseUI::Reflect(engine::Reflector<LoseUI>& r) {
    r.Base<UIControl>();
    r.Op("NoThanks", &LoseUI::NoThanks);
}

void WinFullChapterUI::NoThanks() {
    Click();
    InterstitialThenHome();
}

void WinFullChapterUI::Reflect(engine::Reflector<WinFullChapterUI>& r) {
    r.Base<UIControl>();
    r.Op("NoThanks", &WinFullChapterUI::NoThanks);
}

} // namespace game
