#include "game/flow/GameManager.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/platform/PreferenceStore.h"

#include "engine/render/QualitySettings.h"
#include "game/persistence/CheckpointSave.h"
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

void GameManager::ReconcileProgress() {
    // Only a store read back from its last good version (or reset) lags: otherwise a
    // continue map below the furthest reached is the player's own choice of chapter.
    if (!engine::PlayerPrefs::store().restored()) return;
    const int last = std::max(mapMax - 1, 0);
    int furthest = 0;
    for (int v : SaveSystem::LoadMapList())
        if (v >= 0 && v <= last) furthest = std::max(furthest, v);
    if (PrefsSave::LEVEL_CONTINUE_GAME >= furthest) return;
    engine::Log::Errorf("the preferences continue at map ", PrefsSave::LEVEL_CONTINUE_GAME.get(),
                        " but ", PreConstsSave::Path_SAVE_MAP(), " has reached map ", furthest,
                        "; continuing at map ", furthest);
    PrefsSave::LEVEL_CONTINUE_GAME = furthest;
    if (PrefsSave::SAVE_LEVEL_GAME < furthest) PrefsSave::SAVE_LEVEL_GAME = furthest;
}

void GameManager::Start() {
    ReconcileProgress();
    // Vertical sync on; the 60 fps pacing holds where a driver refuses it.
    engine::QualitySettings::SetVSyncCount(1);
    engine::QualitySettings::SetLodBias(0.5f);
    engine::QualitySettings::SetTargetFrameRate(60);
}

int GameManager::CheckedMapIndex(const char* key, int stored) {
    // Without a GameManager the bound only keeps "+ 1" from overflowing.
    const int last = ins ? std::max(ins->mapMax - 1, 0) : 1 << 20;
    const int index = std::clamp(stored, 0, last);
    // Read at every use: the same stored value is said once by the running GameManager.
    bool said = false;
    if (index != stored && ins) {
        auto [it, fresh] = ins->m_reportedIndices.try_emplace(key, stored);
        said = !fresh && it->second == stored;
        it->second = stored;
    }
    if (index != stored && !said)
        engine::Log::Errorf("stored ", key, " = ", stored, " is not a map index (0 to ", last,
                            "); reading it as ", index);
    return index;
}

int GameManager::ContinueMapIndex() {
    return CheckedMapIndex(PreConstsSave::LEVEL_CONTINUE_GAME, PrefsSave::LEVEL_CONTINUE_GAME);
}

int GameManager::PlayedMapIndex() {
    return CheckedMapIndex(PreConstsSave::SAVE_LEVEL_GAME, PrefsSave::SAVE_LEVEL_GAME);
}

// The order of the writes of a win is fixed (see SaveSystem.h): the two save files
// first, then the preference flush at once.
void GameManager::NextMap(const std::function<void()>& _updateNextMap) {
    const int played = PlayedMapIndex();
    // A won map is continued from its successor's start (or not at all): its checkpoint
    // goes first, so a kill in what follows cannot bring the player back into it.
    CheckpointSave::Clear();
    Send(Level("WIN_LEVEL_", played + 1));
    if (played == mapMax - 1) {
        // The last map was won: the chapter is complete and nothing more is loaded.
        if (UIManager::ins && UIManager::ins->winFullChapterUI)
            UIManager::ins->winFullChapterUI->ShowUI();
        return;
    }
    PrefsSave::SAVE_LEVEL_GAME = played + 1;
    PrefsSave::LEVEL_CONTINUE_GAME = played + 1;
    const int continued = played + 1;
    const int next = continued + 1;
    const std::string start = Level("START_LEVEL_", next);
    const std::vector<std::string> started = LoadFbLevelStartMap();
    if (std::find(started.begin(), started.end(), start) == started.end()) {
        SaveFbLevelStartMap(start);
        Send(start);
    }
    // The file as it stands: LoadMap reads the continued map as reached already.
    const std::vector<int> reached = SaveSystem::LoadMapList();
    if (std::find(reached.begin(), reached.end(), continued) == reached.end()) SaveMap(continued);
    // After the lists (written above), off the frame: the writer keeps that order.
    engine::PlayerPrefs::SaveSoon();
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

engine::Status GameManager::CheckMapIndex(int idMap) const {
    if (idMap >= 0 && idMap < mapMax) return {};
    return engine::Status::Error(
        engine::Str("map ", idMap, " is not one of the maps (0 to ", mapMax - 1, ")"));
}

void GameManager::SaveMap(int idMap) {
    if (engine::Status s = CheckMapIndex(idMap); !s) {
        engine::Log::Errorf("the reached maps keep what they hold: ", s.error());
        return;
    }
    (void)m_mapsReport.Note(
        SaveSystem::SaveData(Save(SaveType::MAP, idMap), PreConstsSave::Path_SAVE_MAP()),
        PreConstsSave::Path_SAVE_MAP());
}

std::vector<int> GameManager::LoadMap() const {
    const std::vector<int> stored = SaveSystem::LoadMapList();
    const int last = std::max(mapMax - 1, 0);
    std::vector<int> list{0};
    for (int v : stored) {
        const int index = std::clamp(v, 0, last);
        if (std::find(list.begin(), list.end(), index) == list.end()) list.push_back(index);
    }
    // The map a continue loads has been reached, even when a kill fell between the
    // preference flush and the list's write (see SaveSystem.h for why that is rare).
    const int continued = std::clamp(static_cast<int>(PrefsSave::LEVEL_CONTINUE_GAME), 0, last);
    if (std::find(list.begin(), list.end(), continued) == list.end()) list.push_back(continued);
    // Not said for a file kept aside as unreadable: that line said it was lost.
    if (list != stored && !SaveSystem::KeptAsideThisRun(PreConstsSave::Path_SAVE_MAP()))
        engine::Log::Errorf("the reached-maps list ", engine::Json(stored).dump(),
                            " is not a list of map indices (0 to ", last,
                            ", each once, from 0, with the stored level's); reading it as ",
                            engine::Json(list).dump());
    return list;
}

void GameManager::SaveFbLevelStartMap(const std::string& nameMap) {
    (void)m_levelsReport.Note(SaveSystem::SaveData(Save(SaveType::FBLEVELSTARTMAP, nameMap),
                                                   PreConstsSave::Path_SAVE_FB_LEVEL_START_MAP()),
                              PreConstsSave::Path_SAVE_FB_LEVEL_START_MAP());
}

std::vector<std::string> GameManager::LoadFbLevelStartMap() const {
    return SaveSystem::LoadLevelStartList();
}

void GameManager::Reflect(engine::Reflector<GameManager>& r) {
    r.Field("m_lstItemMap", &GameManager::m_lstItemMap);
    r.Field("mapMax", &GameManager::mapMax);
    r.Field("m_mapContinue", &GameManager::m_mapContinue);
    r.Field("rotationCamPlayerData", &GameManager::rotationCamPlayerData);
    r.Op("SaveMap", &GameManager::SaveMap, &GameManager::CheckMapIndex);
    r.Op("SaveFbLevelStartMap", &GameManager::SaveFbLevelStartMap);
    r.Op("SetMapContinue", &GameManager::SetMapContinue, &GameManager::CheckMapIndex);
}

} // namespace game
