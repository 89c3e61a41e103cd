#pragma once
// The persistent keeper of progress through the maps: sets the frame pacing once,
// advances the stored level when a map is won (NextMap), and records the reached maps and
// the level-start events already sent in their two save files.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/StoredFile.h"

namespace game {

struct ItemMap {
    std::string name;
    std::string spriteItem; // sprite name
    static void Reflect(engine::Reflector<ItemMap>& r) {
        r.Field("name", &ItemMap::name);
        r.Field("spriteItem", &ItemMap::spriteItem);
    }
};

class GameManager : public engine::Behaviour {
public:
    static inline engine::Ref<GameManager> ins;

    std::vector<ItemMap> m_lstItemMap; // editor list; nothing reads it
    int mapMax = 2;
    std::map<std::string, int> m_reportedIndices; // stored keys out of range, said once
    int m_mapContinue = 0;           // map (from 0) chosen last on the home or chapter screen
    float rotationCamPlayerData = 0; // look-speed figure the screens write; nothing reads it

    void Awake() override;
    // After a damaged preference store was read back (PreferenceStore::restored): the
    // furthest of the store's continue map and the reached-maps file wins, with one line.
    void ReconcileProgress();
    void Start() override;

    // After a win: the events, the progress keys, the save files, then `_updateNextMap`
    // (which loads the next map) unless the last map was won.
    void NextMap(const std::function<void()>& _updateNextMap);
    // Adds `idMap` to the reached maps; an index outside 0 .. mapMax - 1 is refused with
    // one line (CheckMapIndex), the file left as it was.
    void SaveMap(int idMap);
    // Ok for a map index within 0 .. mapMax - 1, else the line that refuses it.
    engine::Status CheckMapIndex(int idMap) const;
    // The reached maps, checked: each index within 0 .. mapMax - 1 (one past the range reads
    // as the nearest end, one line), each once, starting with 0, holding the map a continue
    // loads; an empty list reads [0].
    std::vector<int> LoadMap() const;
    void SaveFbLevelStartMap(const std::string& nameMap);
    std::vector<std::string> LoadFbLevelStartMap() const;
    void SetMapContinue(int _numberMap) {
        if (CheckMapIndex(_numberMap)) m_mapContinue = _numberMap;
    }
    int GetMapContinue() const { return m_mapContinue; }
    void SetValueRotCamPlayer(float _value) { rotationCamPlayerData = _value; }
    // A stored map index (Level_Continue_Game, Save_level_Game) as it may be used: within
    // 0 .. mapMax - 1 of the running GameManager (0 .. a large bound without one). A value
    // outside reads as the nearest end of that range, with one line naming the key.
    static int CheckedMapIndex(const char* key, int stored);
    static int ContinueMapIndex();
    static int PlayedMapIndex();

    static void Reflect(engine::Reflector<GameManager>& r);

private:
    // A save file that cannot be written says so once until it can be again.
    engine::FailureReport m_mapsReport;
    engine::FailureReport m_levelsReport;
};

} // namespace game
