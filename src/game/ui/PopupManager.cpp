#include "game/ui/PopupManager.h"

namespace game {

std::array<UIControl*, 5> PopupManager::Popups() const {
    return {pausePopup.Get(), itemRewardsPopup.Get(), settingsPopup.Get(), languagesPopup.Get(),
            rateUsPopup.Get()};
}

void PopupManager::ShowPopup(PopupUI menu) {
    for (UIControl* p : Popups())
        if (p) p->Show(menu == p->menuPopup);
}

PopupUI PopupManager::shown() const {
    for (const UIControl* p : Popups())
        if (p && p->gameObject().activeInHierarchy()) return p->menuPopup;
    return PopupUI::None;
}

void PopupManager::Reflect(engine::Reflector<PopupManager>& r) {
    r.Field("pausePopup", &PopupManager::pausePopup);
    r.Field("itemRewardsPopup", &PopupManager::itemRewardsPopup);
    r.Field("settingsPopup", &PopupManager::settingsPopup);
    r.Field("languagesPopup", &PopupManager::languagesPopup);
    r.Field("rateUsPopup", &PopupManager::rateUsPopup);
    r.Op("ShowPopup", &PopupManager::ShowPopup);
}

} // namespace game
