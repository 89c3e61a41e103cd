/*
 * Keeps the state of one map: item counters, popup offers, the current checkpoint and the drone's
 * teleport point, with indices checked before use. When the player enters a SpawnAgainPlayer
 * volume, it passes its index to CrossCheckpoint, which gathers the map's standing into a record
 * and hands it over to be stored. RestoreCheckpoint goes the other way: it checks such a record
 * against the map, then applies it and replays the crossed volumes in order. The two must stay
 * matched, since counters and offers are stored by position and CheckpointLayout decides whether a
 * record still fits.
 */
#include "game/level/MapController.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "game/drone/DroneController.h"
#include "game/drone/DroneMovement.h"
#include "game/drone/SetCamDrone.h"
#include "game/items/Items.h"
#include "game/level/LightEffects.h"
#include "game/persistence/CheckpointSave.h"
#include "game/persistence/PrefsSave.h"
#include "game/player/SetCamPlayer.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

namespace {

// The things under `go`, active or not, in the order GetComponentsInChildren<Items> finds
// them. Only behaviours can be things: the general lookup's type check of every component
// of the map (a dynamic_cast each) took half a frame at each checkpoint crossing.
void CollectItems(const GameObject& go, std::vector<Behaviour*>& behaviours,
                  std::vector<Items*>& out) {
    // One buffer serves the whole recursion and AppendComponents adds to its end, so it has to be
    // emptied for each object.
    behaviours.clear();
    go.AppendComponents<Behaviour>(behaviours);
    for (Behaviour* b : behaviours)
        if (auto* item = dynamic_cast<Items*>(b)) out.push_back(item);
    // The children come only after the loop over behaviours has finished, because each call clears
    // the shared buffer.
    for (Transform* child : go.transform().children())
        CollectItems(child->gameObject(), behaviours, out);
}

// Includes the map's root object and lists a parent's things before those of its children.
std::vector<Items*> ItemsUnder(const GameObject& map) {
    std::vector<Behaviour*> behaviours;
    std::vector<Items*> out;
    CollectItems(map, behaviours, out);
    return out;
}

} // namespace

// The same far clip goes to both cameras, and a camera that is not there is skipped.
void MapController::Start() {
    if (!stage::TheFlow()) return;
    if (stage::TheFlow()->PlayerView())
        stage::TheFlow()->PlayerView()->SetFarClipPlanePlayer(m_farPlayer);
    if (stage::TheFlow()->DroneView())
        stage::TheFlow()->DroneView()->SetFarClipPlaneDrone(m_farPlayer);
}

void MapController::OnDisable() {
    // A carrying volume must not take the player down with the map.
    if (stage::TheFlow()) stage::TheFlow()->SetParentDefaultPlayer();
}

void MapController::SetShowPop(const std::string& _namePop, bool _stage) {
    for (auto& p : lstNamePopupMapShow)
        if (p.namePop == _namePop) p.canShowPop = _stage;
}

bool MapController::GetCanShowPop(const std::string& _namePop) const {
    bool can = false;
    for (const auto& p : lstNamePopupMapShow)
        if (p.namePop == _namePop) can = p.canShowPop;
    return can;
}

// Takes a position in the list, not a key, and answers whether that popup was already offered, not
// whether it may be offered now.
bool MapController::GetShowPopFirst(int _number) const {
    if (_number < 0 || _number >= static_cast<int>(lstNamePopupMapShow.size())) {
        Log::Errorf("map popup ", _number, " does not exist");
        return false;
    }
    return lstNamePopupMapShow[_number].showFirst;
}

void MapController::CheckStopCheckShowAuto(std::function<void()> _acShow) {
    const bool any = std::any_of(lstNamePopupMapShow.begin(), lstNamePopupMapShow.end(),
                                 [](const NamePopupMapShow& p) { return p.canShowPop; });
    if (any) {
        if (_acShow) _acShow();
        return;
    }
    if (stopCheckShowAdsAuto)
        stopCheckShowAdsAuto();
    else
        Log::Infof("map '", gameObject().name, "': no popup left, and no automatic timer to stop");
}

// With A showable and already offered, B hidden and C showable but new, the call offers C. The
// next call finds A and C both offered and picks one of them at random.
void MapController::CheckOnchangedNamePop() {
    std::vector<const NamePopupMapShow*> offeredBefore;
    for (auto& p : lstNamePopupMapShow) {
        if (!p.canShowPop) continue;
        if (!p.showFirst) {
            // Marked before the offer goes out, so the entry counts as offered even when no reward
            // popup is there to take it.
            p.showFirst = true;
            return Offer(p.namePop);
        }
        offeredBefore.push_back(&p);
    }
    if (offeredBefore.empty()) return;
    // The pick is used as an index, so with three candidates it has to be 0, 1 or 2; the upper
    // bound passed is the count itself.
    const int pick = Random::Range(0, static_cast<int>(offeredBefore.size()));
    Offer(offeredBefore[pick]->namePop);
}

// The second argument asks the receiver to wait before showing, so choosing a popup here does not
// put it on screen at once.
void MapController::Offer(const std::string& key) {
    if (namePrepareShow)
        namePrepareShow(key, true);
    else
        Log::Infof("map '", gameObject().name, "': popup ", key,
                   " chosen, no reward popup to take it");
}

void MapController::TeleportDrone() {
    const int i = m_vtTeleportDrone;
    // Checked here too, although the setter checks it: the field is reflected and may hold a value
    // that never went through the setter. An empty entry in the list is refused as well.
    if (i < 0 || i >= static_cast<int>(m_lstPosTeleportDrone.size()) || !m_lstPosTeleportDrone[i]) {
        Log::Errorf("map '", gameObject().name, "' has no drone teleport point ", i);
        return;
    }
    stage::Flow* flow = stage::TheFlow();
    if (!flow) return;
    const Transform& point = *m_lstPosTeleportDrone[i];
    // Only the yaw is taken, so a tilted point does not tilt the view. A yaw of 90 gives the
    // camera (0, 90) with no pitch.
    const float yaw = point.eulerAngles().y;
    if (flow->DroneView())
        flow->DroneView()->SetRotCamDrone(Vec2(0, yaw), math::Euler(Vec3(0, yaw, 0)));
    if (flow->DroneControl()) flow->DroneControl()->SetPosDrone(point.position());
}

// A refused index leaves the current checkpoint in place, which is how CrossCheckpoint notices the
// refusal. Only the player's list is measured; Validate demands that the drone's has the same
// length.
void MapController::SetVtSpawnPlayerAgainAndDrone(int _vt) {
    if (_vt < 0 || _vt >= static_cast<int>(arrSpawnPlayerAgain.size())) {
        Log::Errorf("map '", gameObject().name, "' has no checkpoint ", _vt, " (it has ",
                    arrSpawnPlayerAgain.size(), ")");
        return;
    }
    m_vtSpawnPlayerAgainAndDrone = _vt;
}

void MapController::SetVtTeleportDrone(int _vt) {
    if (_vt < 0 || _vt >= static_cast<int>(m_lstPosTeleportDrone.size())) {
        Log::Errorf("map '", gameObject().name, "' has no drone teleport point ", _vt, " (it has ",
                    m_lstPosTeleportDrone.size(), ")");
        return;
    }
    m_vtTeleportDrone = _vt;
}

const ItemsInMap* MapController::Item(int index) const {
    if (index < 0 || index >= static_cast<int>(itemsInMaps.size())) {
        Log::Errorf("map item kind ", index, " does not exist on '", gameObject().name, "'");
        return nullptr;
    }
    return &itemsInMaps[index];
}

// Shares the range check and error line of the const version. Casting const away is allowed
// because this object is not const here.
ItemsInMap* MapController::Item(int index) {
    return const_cast<ItemsInMap*>(std::as_const(*this).Item(index));
}

void MapController::PickItem(int _vtItem) {
    if (ItemsInMap* i = Item(_vtItem)) ++i->numberCurrent;
}
// There is no floor: releasing at 0 gives -1, which CheckReleaseItemNumber reads as none left and
// CrossCheckpoint stores as 0.
void MapController::ReleaseItem(int _vtItem) {
    if (ItemsInMap* i = Item(_vtItem)) --i->numberCurrent;
}
int MapController::NumberCurrentItems(int _vtItem) const {
    const ItemsInMap* i = Item(_vtItem);
    return i ? i->numberCurrent : 0;
}
bool MapController::CheckReleaseItemNumber(int _vtItem) const {
    return NumberCurrentItems(_vtItem) > 0;
}

void MapController::ActiveObj(GameObject* _obj, bool _stage) {
    if (_obj) _obj->SetActive(_stage);
}

// One checkpoint index picks from both lists, so a shorter one would leave some checkpoints
// without a partner.
Status MapController::Validate() const {
    if (arrSpawnPlayerAgain.size() != arrSpawnDroneAgain.size())
        return Status::Error(
            "arrSpawnPlayerAgain and arrSpawnDroneAgain must have the same length");
    return {};
}

// m_crossedCheckpoints is left out: it starts empty with each loaded map and is filled by
// crossings or by RestoreCheckpoint.
void MapController::Reflect(Reflector<MapController>& r) {
    r.Field("candy", &MapController::candy);
    r.Field("itemsInMaps", &MapController::itemsInMaps);
    r.Field("lstNamePopupMapShow", &MapController::lstNamePopupMapShow);
    r.Field("m_lstPosTeleportDrone", &MapController::m_lstPosTeleportDrone);
    r.Field("arrSpawnPlayerAgain", &MapController::arrSpawnPlayerAgain);
    r.Field("spawnPlayer", &MapController::spawnPlayer);
    r.Field("arrSpawnDroneAgain", &MapController::arrSpawnDroneAgain);
    r.Field("spawnDrone", &MapController::spawnDrone);
    r.Field("m_farPlayer", &MapController::m_farPlayer);
    r.Field("m_vtSpawnPlayerAgainAndDrone", &MapController::m_vtSpawnPlayerAgainAndDrone);
    r.Field("m_vtTeleportDrone", &MapController::m_vtTeleportDrone);
    r.Field("boxChangePopupDontFall", &MapController::boxChangePopupDontFall);
    r.Op("PickItem", &MapController::PickItem);
    r.Op("ReleaseItem", &MapController::ReleaseItem);
    r.Op("SetVtSpawnPlayerAgainAndDrone", &MapController::SetVtSpawnPlayerAgainAndDrone);
    r.Op("SetVtTeleportDrone", &MapController::SetVtTeleportDrone);
    r.Op("TeleportDrone", &MapController::TeleportDrone);
    r.Op("CheckOnchangedNamePop", &MapController::CheckOnchangedNamePop);
    r.Op("CrossCheckpoint", &MapController::CrossCheckpoint);
    r.Op("HideObj", &MapController::HideObj);
    r.Op("ShowObj", &MapController::ShowObj);
}

// Makes the index current first and gathers the record afterwards, so a refused index stores
// nothing.
void MapController::CrossCheckpoint(int _vt) {
    SetVtSpawnPlayerAgainAndDrone(_vt);
    if (m_vtSpawnPlayerAgainAndDrone != _vt) return; // refused, with its line
    m_crossedCheckpoints.push_back(_vt);

    CheckpointRecord record;
    // The map being played is the one a continue loads (a new game, a chapter and a win
    // all set it before the map loads); a continue checks it against the maps there are.
    record.map = std::max<int>(PrefsSave::LEVEL_CONTINUE_GAME, 0);
    // The whole crossing history is stored, not just the latest index, because RestoreCheckpoint
    // replays every volume in it.
    record.crossed = m_crossedCheckpoints;
    for (const ItemsInMap& item : itemsInMaps)
        record.items.push_back(std::max(item.numberCurrent, 0));
    record.remote = std::max<int>(PrefsSave::SAVE_PICK_REMOTECONTROL, 0);
    record.batteries = std::max<int>(PrefsSave::SAVE_PICK_BATTERIES, 0);
    // With no flow or no drone the record says the drone is not broken.
    const DroneMovement* drone = stage::TheFlow() ? stage::TheFlow()->Drone() : nullptr;
    record.droneBroken = drone && drone->m_checkDroneBroken;
    // Each pair holds canShowPop first and showFirst second, in list order; RestoreCheckpoint
    // unpacks them by the same positions.
    for (const NamePopupMapShow& p : lstNamePopupMapShow)
        record.popups.emplace_back(p.canShowPop, p.showFirst);
    for (const Items* item : ItemsUnder(gameObject()))
        // Picked and put away: hidden and spent. A thing not yet shown is hidden too, but
        // still selectable, and its room brings it out as it would.
        if (!item->gameObject().activeSelf() && item->gameObject().tag == "Untagged")
            record.spentItems.push_back(item->gameObject().path());
    record.layout = CheckpointLayout();
    // Off the frame (a crossing is a trigger's callback): the writer thread stores it.
    CheckpointSave::StoreSoon(record, [vt = _vt](const Status& s) {
        // The result may arrive after this call has returned, so the callback holds its own copy
        // of the index and no pointer to the map.
        if (!s) Log::Errorf("checkpoint ", vt, " not stored for a continue: ", s.error());
    });
}

// Passing true brings in inactive volumes, which matters because a crossed volume has switched
// itself off. If two volumes share an index, the first one found is used.
SpawnAgainPlayer* MapController::CheckpointVolume(int index) const {
    for (SpawnAgainPlayer* s : gameObject().GetComponentsInChildren<SpawnAgainPlayer>(true))
        if (s->m_vtSpawn == index) return s;
    return nullptr;
}

// Builds one text from the list sizes, the offer keys and the volumes, then hashes it. Paths of
// things are not part of it, which is why RestoreCheckpoint has to cope with a spent item it
// cannot find.
std::string MapController::CheckpointLayout() const {
    std::vector<std::string> volumes;
    for (const SpawnAgainPlayer* s : gameObject().GetComponentsInChildren<SpawnAgainPlayer>(true))
        volumes.push_back(Str(s->gameObject().path(), "=", s->m_vtSpawn));
    // Sorted so that merely reordering volumes in the hierarchy does not change the result. The
    // offer keys below keep their list order on purpose, since records match offers by position.
    std::sort(volumes.begin(), volumes.end());
    std::string text = Str("pairs ", arrSpawnPlayerAgain.size(), " ", arrSpawnDroneAgain.size(),
                           " items ", itemsInMaps.size(), " offers");
    for (const NamePopupMapShow& p : lstNamePopupMapShow)
        text += " " + p.namePop;
    for (const std::string& v : volumes)
        text += ";" + v;
    // FNV-1a: a change of layout is all this has to notice.
    uint64_t h = 1469598103934665603ull;
    // The multiplication wraps around at 64 bits, which is well defined for an unsigned type.
    for (unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    // Room for 16 digits and the terminating zero. The format pads with zeros, so a hash of 0xab
    // becomes 00000000000000ab and the length is always the same.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return hex;
}

// Works in two stages: everything that can refuse the record comes first and only collects
// pointers, and the map is changed after that. A new check belongs in the first stage, or a
// refusal would leave the map half restored.
bool MapController::RestoreCheckpoint(const CheckpointRecord& record) {
    const std::string& name = gameObject().name;
    if (record.layout != CheckpointLayout()) {
        Log::Errorf("the stored checkpoint was written for another layout of map '", name,
                    "'; starting the map from its beginning");
        return false;
    }
    // The loop that copies the counters runs over the map's list and reads the record at the same
    // index, so the lengths must agree.
    if (record.items.size() != itemsInMaps.size()) {
        Log::Errorf("the stored checkpoint has ", record.items.size(), " item counters, map '",
                    name, "' has ", itemsInMaps.size(), "; starting the map from its beginning");
        return false;
    }
    std::vector<SpawnAgainPlayer*> volumes;
    for (int index : record.crossed) {
        SpawnAgainPlayer* volume = CheckpointVolume(index);
        // The index must have a volume and also fall inside both spawn lists, as the player and
        // the drone are each placed from their own.
        if (!volume || index >= static_cast<int>(arrSpawnPlayerAgain.size()) ||
            index >= static_cast<int>(arrSpawnDroneAgain.size())) {
            Log::Errorf("the stored checkpoint ", index, " is not a checkpoint of map '", name,
                        "'; starting the map from its beginning");
            return false;
        }
        volumes.push_back(volume);
    }
    if (record.popups.size() != lstNamePopupMapShow.size()) {
        Log::Errorf("the stored checkpoint has ", record.popups.size(), " offers, map '", name,
                    "' has ", lstNamePopupMapShow.size(), "; starting the map from its beginning");
        return false;
    }
    std::vector<Items*> spent;
    const std::vector<Items*> items = ItemsUnder(gameObject());
    for (const std::string& path : record.spentItems) {
        Items* found = nullptr;
        // The search runs on after a match, so if two things share a path the last one is taken.
        for (Items* item : items)
            if (item->gameObject().path() == path) found = item;
        // A thing the map no longer has is no reason to lose the checkpoint.
        if (!found)
            Log::Errorf("the stored checkpoint names '", path, "', which map '", name,
                        "' does not have; left as it is");
        else
            spent.push_back(found);
    }
    PrefsSave::SAVE_PICK_REMOTECONTROL = record.remote;
    PrefsSave::SAVE_PICK_BATTERIES = record.batteries;
    for (size_t i = 0; i < itemsInMaps.size(); ++i)
        itemsInMaps[i].numberCurrent = record.items[i];
    for (size_t i = 0; i < lstNamePopupMapShow.size(); ++i)
        std::tie(lstNamePopupMapShow[i].canShowPop, lstNamePopupMapShow[i].showFirst) =
            record.popups[i];
    // Leaves the same two marks, inactive and "Untagged", that CrossCheckpoint looks for, so the
    // next crossing lists these things as spent again.
    for (Items* item : spent) {
        item->gameObject().tag = "Untagged";
        item->gameObject().SetActive(false);
    }
    // Comes after the counters, offers and items, so that the onRestore calls have the last word
    // over them. Crossing order matters: if volume 1 arms 2 and 2 arms 3, replaying 1 then 2
    // leaves only 3 on, while the reverse would switch 2 back on.
    for (SpawnAgainPlayer* volume : volumes)
        volume->Restore();
    // Taking over the history lets the next crossing extend it: after a continue with 0 and 1,
    // crossing 2 stores 0, 1, 2.
    m_crossedCheckpoints = record.crossed;
    m_vtSpawnPlayerAgainAndDrone = record.current();
    return true;
}

// The volume is spent and the next one armed even when there is no map to tell or the map refuses
// the index, so the chain of volumes goes on.
void SpawnAgainPlayer::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player")) return;
    if (stage::TheFlow() && stage::TheFlow()->Map())
        stage::TheFlow()->Map()->CrossCheckpoint(m_vtSpawn);
    gameObject().SetActive(false);
    if (m_objNext) m_objNext->SetActive(true);
}

// Repeats the two switching steps of OnTriggerEnter without calling CrossCheckpoint, which would
// add to the history and store a new record. A change to how a crossing spends its volume has to
// be made in both places.
void SpawnAgainPlayer::Restore() {
    gameObject().SetActive(false);
    if (m_objNext) m_objNext->SetActive(true);
    // Runs last, so the restore calls find this volume already off and the next one armed, and may
    // change either.
    onRestore.Invoke();
}

} // namespace game
