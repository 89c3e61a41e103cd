#include "game/ui/UIControl.h"

#include "game/ui/PopupManager.h"
#include "game/ui/UIManager.h"

namespace game {

void UIControl::Awake() { engine::DontDestroyOnLoad(&gameObject()); }

void UIControl::Show(bool value) { gameObject().SetActive(value); }

void UIControl::ShowUI() {
    if (UIManager::ins) UIManager::ins->ShowUI(menuUI);
}

void UIControl::ShowPopup() {
    if (PopupManager::ins) PopupManager::ins->ShowPopup(menuPopup);
}

void UIControl::Reflect(engine::Reflector<UIControl>& r) {
    r.Field("objectMain", &UIControl::objectMain);
    r.Field("menuUI", &UIControl::menuUI);
    r.Field("menuPopup", &UIControl::menuPopup);
    r.Op("Show", &UIControl::Show);
    r.Op("ShowUI", &UIControl::ShowUI);
    r.Op("ShowPopup", &UIControl::ShowPopup);
}

} // namespace game
