/*
 * Gives screens and popups their shared behaviour: surviving scene loads, switching their object
 * on or off, and passing a request to show themselves on to UIManager or PopupManager, which
 * choose by the entry named here. Without such a manager the request does nothing.
 */
#include "game/ui/UIControl.h"

#include "game/ui/PopupManager.h"
#include "game/ui/UIManager.h"

namespace game {

void UIControl::Awake() {
    engine::DontDestroyOnLoad(&gameObject());
}

void UIControl::Show(bool value) {
    gameObject().SetActive(value);
}

void UIControl::ShowUI() {
    if (UIManager::ins) UIManager::ins->ShowUI(menuUI);
}

void UIControl::ShowPopup() {
    if (PopupManager::ins) PopupManager::ins->ShowPopup(menuPopup);
}

// Returns an empty Status when the entry matches, otherwise an error that names both the expected
// and the actual entry. It reports only and corrects nothing.
engine::Status UIControl::RequireScreen(MenuUI entry) const {
    if (menuUI == entry) return {};
    return engine::Status::Error(engine::Str("menuUI: this screen's entry is ",
                                             engine::EnumName(entry), ", not ",
                                             engine::EnumName(menuUI)));
}

engine::Status UIControl::RequirePopup(PopupUI entry) const {
    if (menuPopup == entry) return {};
    return engine::Status::Error(engine::Str("menuPopup: this popup's entry is ",
                                             engine::EnumName(entry), ", not ",
                                             engine::EnumName(menuPopup)));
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
