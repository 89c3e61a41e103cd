#include "game/flow/GameManager.h"

#include <algorithm>
#include <filesystem>

#include "engine/render/QualitySettings.h"
#include "game/persistence/PrefsSave.h"
#include "game/persistence/SaveSystem.h"
#include "game/services/AnalyticsLog.h"
#include "game/services/ManagerAds.h"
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

int GameManager::ClampToMaps(int index) const {
    return std::clamp(index, 0, std::max(0, mapMax - 1));
}
int GameManager::LevelIndex() const {
    return ClampToMaps(PrefsSave::SAVE_LEVEL_GAME);
}
int GameManager::ContinueLevelIndex() const {
    return ClampToMaps(PrefsSave::LEVEL_CONTINUE_GAME);
}

void GameManager::NextMap(const std::function<void()>& _updateNextMap) {
    // A stored index past the last map (an older install with more maps, a hand-edited
    // store) counts as the last map: the sequence stops there and never stores more.
    const int level = LevelIndex();
    Send(Level("WIN_LEVEL_", level + 1));
    if (level >= mapMax - 1) {
        // The last map was won: the chapter is complete and nothing more is loaded.
        if (UIManager::ins && UIManager::ins->winFullChapterUI)
            UIManager::ins->winFullChapterUI->ShowUI();
        return;
    }
    PrefsSave::SAVE_LEVEL_GAME = level + 1;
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
    if (ManagerAds::ins) ManagerAds::ins->CheckShowAdsAuto();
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
