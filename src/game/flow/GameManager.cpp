#include "game/flow/GameManager.h"

#include <algorithm>
#include <filesystem>

#include "engine/render/QualitySettings.h"
#include "game/persistence/PrefsSave.h"
#include "game/persistence/SaveSystem.h"
#include "game/services/AnalyticsLog.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/UIManager.h"

namespace game {
namespace {
void Send(const std::string& name) {
    if (AnalyticsLog::ins) AnalyticsLog::ins->LogEvent(name);
}
// "00" then the number in plain decimal: 1 gives "001", 12 gives "0012".
std::string Level(const char* prefix, int n) {
    return std::string(prefix) + "00" + std::to_string(n);
}
} // namespace

void GameManager::Awake() {
    if (ins && ins.Get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    ins = this;
    engine::DontDestroyOnLoad(&gameObject());
}

void GameManager::Start() {
    engine::QualitySettings::SetVSyncCount(0);
    engine::QualitySettings::SetLodBias(0.5f);
    engine::QualitySettings::SetTargetFrameRate(60);
}

void GameManager::NextMap(const std::function<void()>& _updateNextMap) {
    Send(Level("WIN_LEVEL_", PrefsSave::SAVE_LEVEL_GAME + 1));
    if (PrefsSave::SAVE_LEVEL_GAME == mapMax - 1) {
        // The last map was won: the chapter is complete and nothing more is loaded.
        if (UIManager::ins && UIManager::ins->winFullChapterUI)
            UIManager::ins->winFullChapterUI->ShowUI();
        return;
    }
    PrefsSave::SAVE_LEVEL_GAME = PrefsSave::SAVE_LEVEL_GAME + 1;
    PrefsSave::LEVEL_CONTINUE_GAME = PrefsSave::SAVE_LEVEL_GAME.get();
    const int next = PrefsSave::LEVEL_CONTINUE_GAME + 1;
    const std::string start = Level("START_LEVEL_", next);
    const std::vector<std::string> started = LoadFbLevelStartMap();
    if (std::find(started.begin(), started.end(), start) == started.end()) {
        SaveFbLevelStartMap(start);
        Send(start);
    }
    const std::vector<int> reached = LoadMap();
    if (std::find(reached.begin(), reached.end(), PrefsSave::LEVEL_CONTINUE_GAME.get()) ==
        reached.end())
        SaveMap(PrefsSave::LEVEL_CONTINUE_GAME);
    Send(Level("PLAY_LEVEL_", next));
    Send(Level("PLAY_LEVEL_WHEN_WIN_", next));
    if (_updateNextMap) _updateNextMap();
    if (UIManager::ins && UIManager::ins->gamePlay) {
        GamePlayUI& hud = *UIManager::ins->gamePlay;
        hud.ActivePanelWhite(false);
        hud.ActivePanelBlack(false);
        hud.UpdateItemFirst();
        hud.SetActivePanelStartGame();
        hud.ActiveUIGame(true);
    }
    // The ad manager's automatic reward timer restarts here once the ad manager exists.
}

void GameManager::SaveMap(int idMap) {
    if (engine::Status s =
            SaveSystem::SaveData(Save(SaveType::MAP, idMap), PreConstsSave::Path_SAVE_MAP());
        !s)
        engine::Log::Error(s.error());
}

std::vector<int> GameManager::LoadMap() const {
    return SaveSystem::LoadMapList();
}

void GameManager::SaveFbLevelStartMap(const std::string& nameMap) {
    if (engine::Status s = SaveSystem::SaveData(Save(SaveType::FBLEVELSTARTMAP, nameMap),
                                                PreConstsSave::Path_SAVE_FB_LEVEL_START_MAP());
        !s)
        engine::Log::Error(s.error());
}

std::vector<std::string> GameManager::LoadFbLevelStartMap() const {
    return SaveSystem::LoadLevelStartList();
}

void GameManager::Reflect(engine::Reflector<GameManager>& r) {
    r.Field("m_lstItemMap", &GameManager::m_lstItemMap);
    r.Field("mapMax", &GameManager::mapMax);
    r.Field("m_mapContinue", &GameManager::m_mapContinue);
    r.Field("rotationCamPlayerData", &GameManager::rotationCamPlayerData);
    r.Op("SaveMap", &GameManager::SaveMap);
    r.Op("SaveFbLevelStartMap", &GameManager::SaveFbLevelStartMap);
    r.Op("SetMapContinue", &GameManager::SetMapContinue);
}

} // namespace game
