#pragma once
// The three result screens as their own classes. This much of them is the advertising
// moment each leaves by (giving up and continuing show an interstitial on the way home);
// their start-up sounds, events, the revive and the reward needle come with the result
// screens themselves.
#include "game/ui/UIControl.h"

namespace game {

class LoseUI : public UIControl {
public:
    void Show(bool value) override { UIControl::Show(value); }
    // Give up: click, the map goes dark, an interstitial (no callback), the home screen.
    void NoThanks();
    engine::Status Validate() const override { return RequireScreen(MenuUI::LoseUI); }
    static void Reflect(engine::Reflector<LoseUI>& r);
};

class WinUI : public UIControl {
public:
    void Show(bool value) override { UIControl::Show(value); }
    engine::Status Validate() const override { return RequireScreen(MenuUI::WinUI); }
    static void Reflect(engine::Reflector<WinUI>& r) { r.Base<UIControl>(); }
};

class WinFullChapterUI : public UIControl {
public:
    // Continue: click, an interstitial (no callback), the home screen.
    void NoThanks();
    engine::Status Validate() const override { return RequireScreen(MenuUI::WinFullChapterUI); }
    static void Reflect(engine::Reflector<WinFullChapterUI>& r);
};

} // namespace game
