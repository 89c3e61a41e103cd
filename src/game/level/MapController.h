#pragma once
// What is particular to one map: its start and checkpoint points for the player and the
// drone, the drone's teleport points, the counters of its countable items, the cameras'
// far clip, and its reward popups. One per map scene, on the map's root object.
//
// Indices come from the map's own data and volumes; one outside its list (a counter, a
// checkpoint, a teleport point) is a scene fault: one error line, and the call does
// nothing (a query reads 0 or false).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneEvent.h"
#include "engine/core/World.h"

namespace game {

struct CheckpointRecord;
class Items;
class BoxActiveLightOnOff;

struct ItemsInMap {
    std::string name;
    int numberCurrent = 0;  // how many of this kind the player carries now
    std::string spriteItem; // sprite name the HUD shows
    static void Reflect(engine::Reflector<ItemsInMap>& r) {
        r.Field("name", &ItemsInMap::name);
        r.Field("numberCurrent", &ItemsInMap::numberCurrent);
        r.Field("spriteItem", &ItemsInMap::spriteItem);
    }
};

struct NamePopupMapShow {
    std::string namePop;
    bool canShowPop = false; // may be offered now
    bool showFirst = false;  // was offered once already
    static void Reflect(engine::Reflector<NamePopupMapShow>& r) {
        r.Field("namePop", &NamePopupMapShow::namePop);
        r.Field("canShowPop", &NamePopupMapShow::canShowPop);
        r.Field("showFirst", &NamePopupMapShow::showFirst);
    }
};

class MapController : public engine::Behaviour {
public:
    static inline engine::Ref<MapController> ins;
    // What the map hands on to others, set by them when they start: the ad manager's
    // stop of its automatic popup timer, and the reward popup's preparation of the
    // popup to offer (key, wait to show). Unset, the step logs one line instead.
    static inline std::function<void()> stopCheckShowAdsAuto;
    static inline std::function<void(const std::string&, bool)> namePrepareShow;

    std::vector<ItemsInMap> itemsInMaps;
    std::vector<NamePopupMapShow> lstNamePopupMapShow;
    std::vector<engine::Ref<engine::Transform>> m_lstPosTeleportDrone;
    std::vector<engine::Ref<engine::Transform>> arrSpawnPlayerAgain;
    engine::Ref<engine::Transform> spawnPlayer;
    std::vector<engine::Ref<engine::Transform>>
        arrSpawnDroneAgain; // same length and order as the player's
    engine::Ref<engine::Transform> spawnDrone;
    engine::Ref<Items> candy; // the map's candy machine; the candies' reward popup reaches it
    float m_farPlayer = 200;  // far clip of the player's and the drone's cameras on this map
    int m_vtSpawnPlayerAgainAndDrone = 0;
    int m_vtTeleportDrone = 0;
    // The dark room's light volume: the item-rewards popup calls its OnChangedPopDontFall
    // when the darkness reward was watched. None on a map without one.
    engine::Ref<BoxActiveLightOnOff> boxChangePopupDontFall;

    void Awake() override { ins = this; }
    void Start() override;
    void OnDisable() override;

    // canShowPop of every entry with this key (exact match); an unknown key changes nothing.
    void SetShowPop(const std::string& _namePop, bool _stage);
    // The last entry with this key; false when there is none.
    bool GetCanShowPop(const std::string& _namePop) const;
    bool GetShowPopFirst(int _number) const;
    // With no popup left to offer, stops the ad manager's automatic timer; otherwise
    // `_acShow`, if given.
    void CheckStopCheckShowAuto(std::function<void()> _acShow);
    // The popup to offer next: the first showable one not yet offered, in list order;
    // once all were offered, one of the showable ones at random. None showable: nothing.
    void CheckOnchangedNamePop();
    // The drone to teleport point m_vtTeleportDrone, looking along the point's yaw.
    void TeleportDrone();
    void PickItem(int _vtItem);
    void ReleaseItem(int _vtItem);
    int NumberCurrentItems(int _vtItem) const;
    bool CheckReleaseItemNumber(int _vtItem) const;
    int CountItemPickInMap() const { return static_cast<int>(itemsInMaps.size()); }
    void SetVtSpawnPlayerAgainAndDrone(int _vt);
    int GetVtSpawnPlayerAgainAndDrone() const { return m_vtSpawnPlayerAgainAndDrone; }
    void SetVtTeleportDrone(int _vt);
    int GetVtTeleportDrone() const { return m_vtTeleportDrone; }
    void ActiveObj(engine::GameObject* _obj, bool _stage);
    // For scene events, which pass one argument: ActiveObj(_obj, false) and (_obj, true).
    void HideObj(engine::GameObject* _obj) { ActiveObj(_obj, false); }
    void ShowObj(engine::GameObject* _obj) { ActiveObj(_obj, true); }

    // The checkpoints crossed on this map since it was loaded, in crossing order (a
    // continue starts with the stored ones).
    const std::vector<int>& CrossedCheckpoints() const { return m_crossedCheckpoints; }
    // A checkpoint volume was crossed: the index becomes current and the map's standing
    // is stored for a later continue (CheckpointSave).
    void CrossCheckpoint(int _vt);
    // The fingerprint of this map's checkpoints (their volumes' paths and indices, the
    // checkpoint pairs and the item slots): a stored record written for another layout
    // does not fit the map.
    std::string CheckpointLayout() const;
    // Puts the map as a continue from `record` finds it: for each checkpoint crossed, in
    // order, its volume is spent, the next one armed and its onRestore run; the item
    // counters and the checkpoint index are the record's. A record that does not fit the
    // map (another layout, an index with no volume) changes nothing: one line, false.
    bool RestoreCheckpoint(const CheckpointRecord& record);

    engine::Status Validate() const override;
    static void Reflect(engine::Reflector<MapController>& r);

private:
    ItemsInMap* Item(int index);
    const ItemsInMap* Item(int index) const;
    void Offer(const std::string& key);
    class SpawnAgainPlayer* CheckpointVolume(int index) const;

    std::vector<int> m_crossedCheckpoints;
};

// A checkpoint volume: when the player enters, the map's checkpoint index becomes
// m_vtSpawn (a bad index is refused with one line), the volume switches itself off (it
// fires once) and arms the next one, and the map's standing is stored for a continue.
//
// onRestore is the room data of a continue: the calls that put what lies between the
// previous checkpoint and this one in its done state (spent volumes off, doors open,
// shots seen, offers withdrawn), for a map loaded fresh whose player comes back here.
// They run once the map has started, before the player is placed, in the order the
// checkpoints were crossed; they must not start shots, speech or routines that wait.
class SpawnAgainPlayer final : public engine::Behaviour {
public:
    int m_vtSpawn = 0;
    engine::Ref<engine::GameObject> m_objNext;
    engine::SceneEvent onRestore;

    void OnTriggerEnter(engine::Collider& other) override;
    // Spent as a crossing spends it, without storing anything, then onRestore.
    void Restore();
    engine::Status Validate() const override { return onRestore.CheckStaticArguments(); }
    static void Reflect(engine::Reflector<SpawnAgainPlayer>& r) {
        r.Field("m_vtSpawn", &SpawnAgainPlayer::m_vtSpawn);
        r.Field("m_objNext", &SpawnAgainPlayer::m_objNext);
        r.Field("onRestore", &SpawnAgainPlayer::onRestore);
    }
};

} // namespace game
