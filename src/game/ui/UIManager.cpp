/*
 * Switches between the game's screens and decides which screen or popup gets the back action and
 * the keyboard and pad focus. ShowUI activates the screen whose entry matches and deactivates the
 * others; nothing records the choice, so BackTarget and shown read it back from which objects are
 * active. Each Update first moves the focus, then applies the interface size, then handles back
 * and pause. BackTarget is shared by the focus and the back handling, so both agree on what is
 * topmost.
 */
#include "game/ui/UIManager.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/InterfaceScale.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/audio/GameFreeze.h"
#include "game/services/PopupInternetConnect.h"
#include "game/stage/Controls.h"
#include "game/ui/BrightnessScreen.h"
#include "game/ui/ComfortSettings.h"
#include "game/ui/ContentWarning.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/LoadSceneUI.h"
#include "game/ui/PopupManager.h"
#include "game/ui/Popups.h"
#include "game/ui/SettingsRow.h"

namespace game {

// The first instance stays; a later one destroys its own object and returns before it can replace
// `ins` or mark its root as persistent.
void UIManager::Awake() {
    if (ins && ins.Get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    ins = this;
    if (m_persistentRoot) engine::DontDestroyOnLoad(m_persistentRoot.Get());
}

void UIManager::Start() {
    ShowUI(MenuUI::HomeUI);
}

bool BackPressedThisFrame() {
    using engine::GamepadButton;
    using engine::Input;
    // Esc and the pad's Back also count in PausePressedThisFrame, but East counts only here;
    // Update relies on that difference on the HUD.
    return Input::GetKeyDown(engine::Key::Escape) ||
           Input::GetGamepadButtonDown(GamepadButton::Back) ||
           Input::GetGamepadButtonDown(GamepadButton::East);
}

bool PausePressedThisFrame() {
    return Controls::Down(Action::Pause) ||
           engine::Input::GetGamepadButtonDown(engine::GamepadButton::Back);
}

// Goes from the front to the back: a modal freeze gives null, so nothing behind it reacts, then
// the quit popup, the other popups and last the screens. The first active one wins, so with
// settings open over the home screen the answer is settings. The order of the lists is therefore
// the priority.
UIControl* UIManager::BackTarget() const {
    for (Freezer modal : {Freezer::Connection, Freezer::Interstitial, Freezer::Rewarded,
                          Freezer::AppOpen, Freezer::Consent})
        if (GameFreeze::Holds(modal)) return nullptr;
    if (QuitGamePopup* quit = QuitGamePopup::shownNow.Get()) return quit;
    if (PopupManager* popups = PopupManager::ins.Get())
        for (UIControl* p :
             {popups->pausePopup.Get(), popups->itemRewardsPopup.Get(), popups->settingsPopup.Get(),
              popups->languagesPopup.Get(), popups->rateUsPopup.Get()})
            if (p && p->gameObject().activeInHierarchy()) return p;
    for (UIControl* s : Screens())
        if (s && s->gameObject().activeInHierarchy()) return s;
    return nullptr;
}

// Returns null when no object may take the focus, which makes UpdateFocus ignore the input of that
// frame.
engine::GameObject* UIManager::FocusScope() const {
    // The first start's screens read every key themselves, the one that closes them too.
    const uint64_t frame = engine::Time::frameCount();
    if (BrightnessScreen::showing() || ContentWarning::showing() ||
        BrightnessScreen::closedFrame == frame || ContentWarning::closedFrame == frame)
        return nullptr;
    // Asked before BackTarget, which returns null while Freezer::Connection is held; in the other
    // order this object could not have the focus during that freeze.
    if (engine::GameObject* lost = PopupInternetConnect::shownNow.Get();
        lost && lost->activeInHierarchy())
        return lost;
    UIControl* target = BackTarget();
    return target && target->TakesFocus() ? &target->gameObject() : nullptr;
}

void UIManager::UpdateFocus() {
    engine::ui::UiFocus& focus = engine::ui::Ui().focus();
    focus.SetScope(FocusScope());
    // Read every frame, so that a stick held through a screen change counts once.
    const engine::ui::FocusInput input = focus.ReadInput();
    // The input is already read at this point, so what arrives while a row waits for its key is
    // dropped and does not move the focus later.
    if (!focus.scope() || SettingsRow::KeysTaken()) return;
    focus.Handle(input);
}

void UIManager::UpdateInterfaceSize() {
    const int percent = ComfortSettings::interfaceSize();
    if (percent == 100 && !m_interfaceScaled) return;
    m_interfaceScaled = percent != 100;
    // The stored percentage becomes a factor: 125 gives 1.25.
    const float scale = static_cast<float>(percent) / 100;
    const std::array<UIControl*, 7> screens = Screens();
    std::vector<UIControl*> roots(screens.begin(), screens.end());
    if (PopupManager* popups = PopupManager::ins.Get())
        for (UIControl* p :
             {popups->pausePopup.Get(), popups->itemRewardsPopup.Get(), popups->settingsPopup.Get(),
              popups->languagesPopup.Get(), popups->rateUsPopup.Get()})
            roots.push_back(p);
    // The quit popup is not among PopupManager's fields, so it is added through its own
    // `shownNow`.
    if (QuitGamePopup* quit = QuitGamePopup::shownNow.Get()) roots.push_back(quit);
    for (UIControl* control : roots) {
        if (!control || !control->gameObject().activeInHierarchy()) continue;
        auto* rect = control->gameObject().GetComponent<engine::ui::RectTransform>();
        if (!rect) continue;
        // The HUD grows whole; a menu as far as its panel (or, without one, the layout's
        // reference rectangle) still fits.
        engine::Vec2 content(0);
        // Only the HUD keeps a content size of zero; other controls pass the size of their panel,
        // or 1920 by 1080 when they have no panel with a RectTransform.
        if (control->menuUI != MenuUI::GamePlay) {
            content = engine::Vec2(1920, 1080);
            if (const engine::Transform* panel = control->objectMain.Get())
                if (const auto* r = panel->gameObject().GetComponent<engine::ui::RectTransform>())
                    content = r->rect().size();
        }
        engine::ui::ApplyInterfaceScale(*rect, scale, content);
    }
}

void UIManager::Update() {
    UpdateFocus();
    UpdateInterfaceSize();
    // Back (Esc, the pad's Back and B) goes to the topmost screen; the pause action (Esc,
    // the pause key, Start) only to the HUD and the pause popup, and on the HUD the pad's
    // B is the drop action, not back.
    const bool back = BackPressedThisFrame();
    // Esc sets `back`, and with the pad's Back it sets `pause` too, while East sets `back` alone
    // and a pause key other than Esc sets `pause` alone. The tests below sort the press by these
    // two flags.
    const bool pause = PausePressedThisFrame();
    if (!back && !pause) return;
    UIControl* target = BackTarget();
    if (!target) return;
    // On the HUD a press must count as pause, so East alone stops here.
    if (target->menuUI == MenuUI::GamePlay) {
        if (!pause) return;
    } else if (target->menuPopup != PopupUI::Pause && !back) {
        // A popup or menu other than the pause popup needs `back`: the pause key alone closes the
        // pause popup but leaves the settings open.
        return;
    }
    target->Back();
}

// The order matters twice: Validate matches it by index with its own two arrays, and BackTarget
// and shown take the first active screen. Unset fields give null, which callers must test for.
std::array<UIControl*, 7> UIManager::Screens() const {
    return {introUI.Get(), homeUI.Get(), gamePlay.Get(),        loadSceneUI.Get(),
            loseUI.Get(),  winUI.Get(),  winFullChapterUI.Get()};
}

// MenuUI::None hides every screen, and a screen whose own entry is None is never shown.
void UIManager::ShowUI(MenuUI menu) {
    // A screen that stays shown is not switched off and on, so its start-up work does
    // not run again.
    for (UIControl* s : Screens())
        if (s) s->Show(menu != MenuUI::None && menu == s->menuUI);
}

// Checks that the screen in each field names the entry that ShowUI will look for; two screens
// swapped between fields are caught here. An empty field passes, and the first mismatch ends the
// check.
engine::Status UIManager::Validate() const {
    // Both arrays must keep the order of Screens(), since one index reads all three.
    const std::array<MenuUI, 7> entries{MenuUI::IntroUI,         MenuUI::HomeUI, MenuUI::GamePlay,
                                        MenuUI::LoadSceneUI,     MenuUI::LoseUI, MenuUI::WinUI,
                                        MenuUI::WinFullChapterUI};
    const std::array<const char*, 7> fields{"introUI", "homeUI", "gamePlay",        "loadSceneUI",
                                            "loseUI",  "winUI",  "winFullChapterUI"};
    const std::array<UIControl*, 7> screens = Screens();
    for (size_t i = 0; i < screens.size(); ++i)
        if (screens[i] && screens[i]->menuUI != entries[i])
            return engine::Status::Error(engine::Str(
                fields[i], ": the screen ", screens[i]->gameObject().path(), " names the entry ",
                engine::EnumName(screens[i]->menuUI), ", expected ", engine::EnumName(entries[i])));
    return {};
}

// Looks at activity in the whole hierarchy, so a screen under an inactive parent does not count,
// and the result is None when no screen is active.
MenuUI UIManager::shown() const {
    for (const UIControl* s : Screens())
        if (s && s->gameObject().activeInHierarchy()) return s->menuUI;
    return MenuUI::None;
}

void UIManager::Reflect(engine::Reflector<UIManager>& r) {
    r.Base<UIControl>();
    r.Field("m_persistentRoot", &UIManager::m_persistentRoot);
    r.Field("introUI", &UIManager::introUI);
    r.Field("homeUI", &UIManager::homeUI);
    r.Field("gamePlay", &UIManager::gamePlay);
    r.Field("loadSceneUI", &UIManager::loadSceneUI);
    r.Field("loseUI", &UIManager::loseUI);
    r.Field("winUI", &UIManager::winUI);
    r.Field("winFullChapterUI", &UIManager::winFullChapterUI);
}

} // namespace game
