/*
 * Switches between the full screens held in seven slots. Awake registers one manager in ins, Start
 * opens the home screen, and later calls to ShowUI pass every filled slot its new state. Which
 * screen is shown is not stored: shown() reads it back from the objects' active state.
 */
#include "game/ui/UIManager.h"

#include "game/ui/GamePlayUI.h"
#include "game/ui/LoadSceneUI.h"

namespace game {

void UIManager::Awake() {
    // A second manager removes itself and returns early, so ins and the root already kept stay as
    // they are.
    if (ins && ins.Get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    ins = this;
    // The base Awake is not called: the root given here is kept across loads instead of this
    // object.
    if (m_persistentRoot) engine::DontDestroyOnLoad(m_persistentRoot.Get());
}

void UIManager::Start() {
    ShowUI(MenuUI::HomeUI);
}

// Validate pairs its two arrays with this one by index, so all three must keep the same order.
std::array<UIControl*, 7> UIManager::Screens() const {
    return {introUI.Get(), homeUI.Get(), gamePlay.Get(),        loadSceneUI.Get(),
            loseUI.Get(),  winUI.Get(),  winFullChapterUI.Get()};
}

// Going from WinUI to HomeUI, home is switched on before win is switched off, because slots are
// visited in order.
void UIManager::ShowUI(MenuUI menu) {
    // A screen that stays shown is not switched off and on, so its start-up work does
    // not run again.
    for (UIControl* s : Screens())
        if (s) s->Show(menu != MenuUI::None && menu == s->menuUI);
}

engine::Status UIManager::Validate() const {
    const std::array<MenuUI, 7> entries{MenuUI::IntroUI,         MenuUI::HomeUI, MenuUI::GamePlay,
                                        MenuUI::LoadSceneUI,     MenuUI::LoseUI, MenuUI::WinUI,
                                        MenuUI::WinFullChapterUI};
    const std::array<const char*, 7> fields{"introUI", "homeUI", "gamePlay",        "loadSceneUI",
                                            "loseUI",  "winUI",  "winFullChapterUI"};
    const std::array<UIControl*, 7> screens = Screens();
    // Empty slots pass, and the first mismatch ends the check.
    for (size_t i = 0; i < screens.size(); ++i)
        if (screens[i] && screens[i]->menuUI != entries[i])
            return engine::Status::Error(engine::Str(
                fields[i], ": the screen ", screens[i]->gameObject().path(), " names the entry ",
                engine::EnumName(screens[i]->menuUI), ", expected ", engine::EnumName(entries[i])));
    return {};
}

MenuUI UIManager::shown() const {
    // A screen under an inactive parent does not count. If two are active, the earlier slot wins.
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
