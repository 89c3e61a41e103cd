#pragma once
// The screen switcher: exactly one full screen is shown at a time.
#include <array>

#include "game/ui/UIControl.h"

namespace game {

class GamePlayUI;
class LoadSceneUI;

// Esc, the pad's back button or its B button went down this frame.
bool BackPressedThisFrame();
// The pause action (Esc, its remappable key, the pad's Start) or the pad's back button
// went down this frame: what pauses the game and resumes it. The pad's B is not among
// them, as it drops what is carried while playing.
bool PausePressedThisFrame();

class UIManager : public UIControl {
public:
    static inline engine::Ref<UIManager> ins;

    engine::Ref<engine::GameObject> m_persistentRoot; // the canvas root, kept across loads
    engine::Ref<UIControl> introUI;
    engine::Ref<UIControl> homeUI;
    engine::Ref<GamePlayUI> gamePlay;
    engine::Ref<LoadSceneUI> loadSceneUI;
    engine::Ref<UIControl> loseUI;
    engine::Ref<UIControl> winUI;
    engine::Ref<UIControl> winFullChapterUI;

    void Awake() override;
    void Start() override;
    // The back action (Esc, the pad's back or B button; Start, too, on the HUD and the
    // pause popup) goes to the topmost of: the quit popup, the popup shown, the screen
    // shown. Nothing takes it while the connection popup, an advertisement or the
    // consent form is up: those close only by their own buttons.
    void Update() override;
    // The screen or popup the back action would go to now, or none.
    UIControl* BackTarget() const;
    // What the keyboard and pad focus moves over (engine UiFocus): nothing while the first
    // start's brightness screen or content warning shows (and in the frame it closes),
    // the connection popup while it is up, else the back target when it takes the focus,
    // else nothing (the HUD, the intro, an advertisement or the consent form). The arrows, Tab,
    // Enter and Space, the pad's cross, stick and A drive it; a settings row waiting for a key
    // takes the keys instead.
    engine::GameObject* FocusScope() const;
    // Show(menu == entry) on each screen, in the order intro, home, gameplay, transition
    // panel, lose, win, chapter complete; None hides them all.
    void ShowUI(MenuUI menu);
    // The entry whose screen is shown now (None when none is).
    MenuUI shown() const;

    // Each screen slot that is set must hold a screen naming that slot's entry, so that
    // every entry shows its own screen and None shows none.
    engine::Status Validate() const override;

    static void Reflect(engine::Reflector<UIManager>& r);

private:
    void UpdateFocus();
    // The interface size (ComfortSettings) on every screen and popup root.
    void UpdateInterfaceSize();
    bool m_interfaceScaled = false;
    // The seven screens in switching order.
    std::array<UIControl*, 7> Screens() const;
};

} // namespace game
