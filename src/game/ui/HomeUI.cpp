/*
 * Runs the home screen: it switches between panels, plays the menu music and starts or continues
 * play. The panel buttons and Back go through ShowPanel, which turns one panel on and the others
 * off. PlayGame and LoadGame first choose the screen or map, then both report the start through
 * CheckNamePopStartGame and StartPlayBookkeeping. The managers are reached through their ins
 * references, tested before use, so an absent one skips its own step.
 */
#include "game/ui/HomeUI.h"

#include <algorithm>

#include "engine/platform/Application.h"
#include "game/audio/AudioManager.h"
#include "game/flow/GameController.h"
#include "game/flow/GameManager.h"
#include "game/persistence/PrefsSave.h"
#include "game/services/AnalyticsLog.h"
#include "game/services/ManagerAds.h"
#include "game/ui/ChooseChapter.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/PopupManager.h"
#include "game/ui/UIManager.h"

namespace game {
using namespace engine;

namespace {
void Click() {
    if (AudioManager::ins) AudioManager::ins->Click();
}
void ShowScreen(MenuUI menu) {
    if (UIManager::ins) UIManager::ins->ShowUI(menu);
}
// The two zeros are a fixed prefix, not padding: 3 gives "003" and 12 gives "0012".
std::string Level(const std::string& prefix, int n) {
    return prefix + "00" + std::to_string(n);
}
} // namespace

void StartPlayBookkeeping(int playLevel, int startLevel) {
    Click();
    if (UIManager::ins && UIManager::ins->gamePlay) UIManager::ins->gamePlay->UpdateItemFirst();
    if (ManagerAds::ins) ManagerAds::ins->CheckShowAdsAuto();
    AnalyticsLog::Send(Level("PLAY_LEVEL_", playLevel));
    const std::string start = Level("START_LEVEL_", startLevel);
    GameManager* progress = GameManager::ins.Get();
    // Without the manager there is no list of started levels to check, so the play event has gone
    // out but no start event follows.
    if (!progress) return;
    const std::vector<std::string> started = progress->LoadFbLevelStartMap();
    if (std::find(started.begin(), started.end(), start) != started.end()) return;
    // Recorded before sending, so a later start of the same level returns at the search above.
    progress->SaveFbLevelStartMap(start);
    AnalyticsLog::Send(start);
}

void HomeUI::UpdateSettingsSound() {
    GameManager* progress = GameManager::ins.Get();
    // The first run sets the factor to 2 directly, while the stored 0.5 gives 0.5 x 0.9 + 1.5 =
    // 1.95 on the next run.
    if (PrefsSave::FIRSTGAME == 0) {
        PrefsSave::FIRSTGAME = 1;
        PrefsSave::SAVESENDITIVITY = 0.5f;
        if (progress) progress->SetValueRotCamPlayer(2);
        return;
    }
    if (progress) progress->SetValueRotCamPlayer(PrefsSave::SAVESENDITIVITY * 0.9f + 1.5f);
}

void HomeUI::OnEnable() {
    ShowPanel(m_mainHome.Get());
    if (AudioManager* audio = AudioManager::ins.Get()) {
        audio->StopBackGroundIngame();
        audio->PlayBackGround();
    }
    if (!GameManager::ins) return;
    // The ids come from the saved maps and index the chapter list, so one outside the list is
    // skipped, as is an empty entry.
    for (int id : GameManager::ins->LoadMap())
        if (id >= 0 && id < static_cast<int>(m_lstChooseChapter.size()))
            if (ChooseChapter* entry = m_lstChooseChapter[id].Get()) entry->ShowUnlocked();
}

void HomeUI::OnDisable() {
    if (AudioManager* audio = AudioManager::ins.Get()) audio->StopBackGround();
}

void HomeUI::ShowPanel(GameObject* panel) {
    // Null entries are skipped before the comparison, so passing a null panel hides all five.
    for (GameObject* p : {m_mainHome.Get(), m_mainSettings.Get(), m_mainLanguages.Get(),
                          m_mainQuit.Get(), m_mainChapters.Get()})
        if (p) p->SetActive(p == panel);
}

void HomeUI::PlayGame() {
    // Cleared before the screen changes and the bookkeeping runs, so both already see the new
    // game's level 0.
    PrefsSave::LEVEL_CONTINUE_GAME = 0;
    ShowScreen(MenuUI::IntroUI);
    CheckNamePopStartGame("PLAY_LEVEL_START_");
    if (GameManager::ins) GameManager::ins->SetMapContinue(0);
}

void HomeUI::LoadGame() {
    // A map left part-way goes on at its last checkpoint, with no intro.
    if (GameController::ins && GameController::ins->ContinueAtCheckpoint()) {
    } else if (PrefsSave::LEVEL_CONTINUE_GAME != 0) {
        // Only a stored level other than 0 is loaded here; 0 means no later map was reached, so
        // play begins with the intro as in a new game.
        if (GameController::ins) GameController::ins->LoadGame();
    } else {
        ShowScreen(MenuUI::IntroUI);
    }
    CheckNamePopStartGame("PLAY_LEVEL_CONTINUE_");
}

void HomeUI::CheckNamePopStartGame(const std::string& _fbLevel) {
    // The level that play starts at, read as the map it loads (an index past the last
    // map reads as the last map).
    const int level = GameManager::ContinueMapIndex();
    // The index counts from 0 and the event names from 1: index 0 with "PLAY_LEVEL_START_" sends
    // "PLAY_LEVEL_START_001", and the bookkeeping then sends "PLAY_LEVEL_001".
    AnalyticsLog::Send(Level(_fbLevel, level + 1));
    StartPlayBookkeeping(level + 1, level + 1);
}

void HomeUI::ShowQuitGame() {
    Click();
    ShowPanel(m_mainQuit.Get());
}
void HomeUI::HideQuitGame() {
    Click();
    ShowPanel(m_mainHome.Get());
}
void HomeUI::QuitGame() {
    Application::Quit();
}
void HomeUI::BtnShowSettings() {
    Click();
    ShowPanel(m_mainSettings.Get());
}
void HomeUI::BtnHideSettings() {
    Click();
    ShowPanel(m_mainHome.Get());
}
void HomeUI::BtnShowLanguages() {
    Click();
    ShowPanel(m_mainLanguages.Get());
}
void HomeUI::BtnHideLanguages() {
    Click();
    ShowPanel(m_mainHome.Get());
}
void HomeUI::BtnShowChapters() {
    Click();
    ShowPanel(m_mainChapters.Get());
}
void HomeUI::BtnHideChapters() {
    Click();
    ShowPanel(m_mainHome.Get());
}
void HomeUI::ShowSettings() {
    Click();
    // The popup opens without a call to ShowPanel, so the panel beneath stays as it was.
    if (PopupManager::ins && PopupManager::ins->settingsPopup)
        PopupManager::ins->settingsPopup->ShowPopup();
}
bool HomeUI::Back() {
    // An unset panel counts as not shown, so Back moves on to the next test.
    auto shows = [](const Ref<GameObject>& p) { return p && p->activeSelf(); };
    if (shows(m_mainQuit))
        HideQuitGame();
    else if (shows(m_mainSettings))
        BtnHideSettings();
    else if (shows(m_mainLanguages))
        BtnHideLanguages();
    else if (shows(m_mainChapters))
        BtnHideChapters();
    else
        ShowQuitGame();
    // Every branch has acted by now, either closing a panel or opening the quit prompt, so the
    // press is always reported as handled.
    return true;
}

void HomeUI::ToolsLevel(int level) {
    PrefsSave::SAVE_LEVEL_GAME = level;
}

Status HomeUI::Validate() const {
    return RequireScreen(MenuUI::HomeUI);
}

void HomeUI::Reflect(Reflector<HomeUI>& r) {
    // Fields and operations are registered under names given as strings, so renaming a member in
    // C++ does not change its registered name.
    r.Base<UIControl>();
    r.Field("m_lstChooseChapter", &HomeUI::m_lstChooseChapter);
    r.Field("m_mainHome", &HomeUI::m_mainHome);
    r.Field("m_mainSettings", &HomeUI::m_mainSettings);
    r.Field("m_mainLanguages", &HomeUI::m_mainLanguages);
    r.Field("m_mainQuit", &HomeUI::m_mainQuit);
    r.Field("m_mainChapters", &HomeUI::m_mainChapters);
    r.Field("savemap", &HomeUI::savemap);
    r.Op("PlayGame", &HomeUI::PlayGame);
    r.Op("LoadGame", &HomeUI::LoadGame);
    r.Op("ShowQuitGame", &HomeUI::ShowQuitGame);
    r.Op("HideQuitGame", &HomeUI::HideQuitGame);
    r.Op("QuitGame", &HomeUI::QuitGame);
    r.Op("BtnShowSettings", &HomeUI::BtnShowSettings);
    r.Op("BtnHideSettings", &HomeUI::BtnHideSettings);
    r.Op("BtnShowLanguages", &HomeUI::BtnShowLanguages);
    r.Op("BtnHideLanguages", &HomeUI::BtnHideLanguages);
    r.Op("BtnShowChapters", &HomeUI::BtnShowChapters);
    r.Op("BtnHideChapters", &HomeUI::BtnHideChapters);
    r.Op("ShowSettings", &HomeUI::ShowSettings);
    r.Op("ToolsLevel", &HomeUI::ToolsLevel);
}

} // namespace game
