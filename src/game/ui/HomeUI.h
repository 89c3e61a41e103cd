#pragma once
// The home screen, the first screen of the in-game scene: a new game (through the story
// intro), continue, the chapter list, the settings and language panels, and quit.
#include <string>
#include <vector>

#include "game/ui/UIControl.h"

namespace game {

class ChooseChapter;

class HomeUI : public UIControl {
public:
    std::vector<engine::Ref<ChooseChapter>> m_lstChooseChapter; // entry i has idChapter i
    // The four panels; exactly one is shown.
    engine::Ref<engine::GameObject> m_mainHome;
    engine::Ref<engine::GameObject> m_mainSettings;
    engine::Ref<engine::GameObject> m_mainLanguages;
    engine::Ref<engine::GameObject> m_mainQuit;
    // The chapter list, a panel of the home screen opened over the main one.
    engine::Ref<engine::GameObject> m_mainChapters;
    bool savemap = false; // carried; no operation uses it

    void Start() override { UpdateSettingsSound(); }
    void OnEnable() override;
    void OnDisable() override;
    void Show(bool value) override { UIControl::Show(value); }

    // First run: FIRSTGAME = 1, SAVESENDITIVITY = 0.5 and the camera factor 2; later
    // runs: camera factor = SAVESENDITIVITY x 0.9 + 1.5.
    void UpdateSettingsSound();
    void PlayGame();
    void LoadGame();
    // The start-of-play bookkeeping shared by new game and continue.
    void CheckNamePopStartGame(const std::string& _fbLevel);
    void ShowQuitGame();
    void HideQuitGame();
    void QuitGame();
    void BtnShowSettings();
    void BtnHideSettings();
    void BtnShowLanguages();
    void BtnHideLanguages();
    void BtnShowChapters();
    void BtnHideChapters();
    // The settings popup over the home screen.
    void ShowSettings();
    void ToolsLevel(int level);
    // The panels' back buttons; on the main panel, the quit prompt.
    bool Back() override;

    // A screen names its own entry.
    engine::Status Validate() const override;
    static void Reflect(engine::Reflector<HomeUI>& r);

private:
    void ShowPanel(engine::GameObject* panel);
};

// The start-of-play bookkeeping of the home screen and the chapter list: click, the
// HUD's item slots, the automatic ad timer, "PLAY_LEVEL_00" + n and, once per install,
// "START_LEVEL_00" + start. `playLevel` and `startLevel` are counted from 1.
void StartPlayBookkeeping(int playLevel, int startLevel);

} // namespace game
