#pragma once
// The popups of the popup switcher and the quit popup as their own classes, each naming
// its own entry (a popup left at None is a scene error). This much of them is the entry
// and the pause popup's way home, an advertising moment; the rest of their behaviour
// (their animations, the freeze, the settings, the ratings, the reward offers) comes
// with the popups themselves. The language popup is the localisation's.
#include "game/ui/UIControl.h"

namespace game {

class PausePopup : public UIControl {
public:
    void Show(bool value) override { UIControl::Show(value); }
    // Home: time runs again, the popup goes, click, an interstitial (no callback), the
    // effects and speech stop, the home screen.
    void BackToHome();
    engine::Status Validate() const override { return RequirePopup(PopupUI::Pause); }
    static void Reflect(engine::Reflector<PausePopup>& r);
};

class ItemRewardsPopup : public UIControl {
public:
    engine::Status Validate() const override { return RequirePopup(PopupUI::ItemRewards); }
    static void Reflect(engine::Reflector<ItemRewardsPopup>& r) { r.Base<UIControl>(); }
};

class SettingsPopup : public UIControl {
public:
    void Show(bool value) override { UIControl::Show(value); }
    engine::Status Validate() const override { return RequirePopup(PopupUI::Settings); }
    static void Reflect(engine::Reflector<SettingsPopup>& r) { r.Base<UIControl>(); }
};

class QuitGamePopup : public UIControl {
public:
    engine::Status Validate() const override { return RequirePopup(PopupUI::QuitGame); }
    static void Reflect(engine::Reflector<QuitGamePopup>& r) { r.Base<UIControl>(); }
};

class RateUsPopup : public UIControl {
public:
    void Show(bool value) override { UIControl::Show(value); }
    engine::Status Validate() const override { return RequirePopup(PopupUI::RateUs); }
    static void Reflect(engine::Reflector<RateUsPopup>& r) { r.Base<UIControl>(); }
};

} // namespace game
