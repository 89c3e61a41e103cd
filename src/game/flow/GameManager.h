#pragma once
// The persistent keeper of progress through the maps: sets the frame pacing once,
// advances the stored level when a map is won (NextMap), and records the reached maps and
// the level-start events already sent in their two save files.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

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
    int m_mapContinue = 0;           // map (from 0) chosen last on the home or chapter screen
    float rotationCamPlayerData = 0; // look-speed figure the screens write; nothing reads it

    void Awake() override;
    void Start() override;

    // After a win: the events, the progress keys, the save files, then `_updateNextMap`
    // (which loads the next map) unless the last map was won.
    void NextMap(const std::function<void()>& _updateNextMap);
    void SaveMap(int idMap);
    std::vector<int> LoadMap() const;
    void SaveFbLevelStartMap(const std::string& nameMap);
    std::vector<std::string> LoadFbLevelStartMap() const;
    void SetMapContinue(int _numberMap) { m_mapContinue = _numberMap; }
    int GetMapContinue() const { return m_mapContinue; }
    void SetValueRotCamPlayer(float _value) { rotationCamPlayerData = _value; }
    // The stored level index (SAVE_LEVEL_GAME) and continue index (LEVEL_CONTINUE_GAME)
    // as maps that exist: an index past the last map reads as the last map, a negative
    // one as the first.
    int LevelIndex() const;
    int ContinueLevelIndex() const;
    int ClampToMaps(int index) const;

    static void Reflect(engine::Reflector<GameManager>& r);
};

} // namespace game
