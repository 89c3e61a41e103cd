#include "game/ui/PopupManager.h"

namespace game {

void PopupManager::ShowPopup(PopupUI menu) {
    UIControl* popups[] = {pausePopup.Get(), itemRewardsPopup.Get(), settingsPopup.Get(), languagesPopup.Get(),
                           rateUsPopup.Get()};
    for (UIControl* p : popups)
        if (p) p->Show(menu == p->menuPopup);
}

PopupUI PopupManager::shown() const {
    const UIControl* popups[] = {pausePopup.Get(), itemRewardsPopup.Get(), settingsPopup.Get(),
                                 languagesPopup.Get(), rateUsPopup.Get()};
    for (const UIControl* p : popups)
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
