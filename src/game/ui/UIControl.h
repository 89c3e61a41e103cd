#pragma once
// The base of every screen and popup: it knows its own entry in both enumerations and
// asks the right switcher to show it.
#include <array>

#include "engine/core/World.h"

namespace game {

enum class MenuUI { None, IntroUI, HomeUI, GamePlay, LoadSceneUI, LoseUI, WinUI, WinFullChapterUI };
enum class PopupUI { None, Pause, ItemRewards, Settings, QuitGame, Languages, RateUs };

class UIControl : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> objectMain; // the inner panel popups animate
    MenuUI menuUI = MenuUI::None;
    PopupUI menuPopup = PopupUI::None;

    // Every screen and popup outlives scene loads with the canvas.
    void Awake() override;
    // Activates or deactivates the object this sits on.
    virtual void Show(bool value);
    void ShowUI();
    void ShowPopup();
    // The back action (Esc, the pad's back button) while this is the topmost screen or
    // popup: what its own back or close button does. False when it has none, and the
    // action then does nothing.
    virtual bool Back() { return false; }
    // Whether the keyboard and pad focus (engine UiFocus) moves over this screen's
    // buttons while it is the topmost; screens that read their keys themselves (the
    // intro, the HUD) and those without buttons say no.
    virtual bool TakesFocus() const { return true; }

protected:
    // For the screen and popup classes' Validate: the entry this class must name. A
    // screen or popup left at None would be shown by ShowUI(None) or ShowPopup(None).
    engine::Status RequireScreen(MenuUI entry) const;
    engine::Status RequirePopup(PopupUI entry) const;

public:
    static void Reflect(engine::Reflector<UIControl>& r);
};

} // namespace game

template <> struct engine::EnumNames<game::MenuUI> {
    static constexpr std::array kNames{"None",        "IntroUI", "HomeUI", "GamePlay",
                                       "LoadSceneUI", "LoseUI",  "WinUI",  "WinFullChapterUI"};
};
template <> struct engine::EnumNames<game::PopupUI> {
    static constexpr std::array kNames{"None",     "Pause",     "ItemRewards", "Settings",
                                       "QuitGame", "Languages", "RateUs"};
};
