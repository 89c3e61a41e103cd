#include "game/flow/SceneChecks.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneCheck.h"
#include "engine/physics/Collider.h"
#include "game/audio/AudioManager.h"
#include "game/audio/PreConstsAudio.h"
#include "game/creatures/BoxScrimletOneAttackPlayer.h"
#include "game/drone/DroneVolumes.h"
#include "game/drone/ObstacleUseDrone.h"
#include "game/flow/MapController.h"
#include "game/flow/PreConstsPopup.h"
#include "game/items/ButtonDoor.h"
#include "game/items/Door.h"
#include "game/items/Items.h"
#include "game/level/LightEffects.h"
#include "game/level/MoveVolumes.h"
#include "game/level/PopupVolumes.h"
#include "game/localisation/Localization.h"
#include "game/ui/GamePlaySpeech.h"
#include "game/ui/PreConstsTextSpeech.h"

namespace game {
namespace {

using namespace engine;

template <typename T> void Each(const GameObject& go, std::vector<const T*>& out) {
    for (const auto& c : go.components())
        if (const T* t = dynamic_cast<const T*>(c.get())) out.push_back(t);
    for (const Transform* child : go.transform().children())
        Each(child->gameObject(), out);
}

template <typename T> std::vector<const T*> All(const CheckedFile& file) {
    std::vector<const T*> out;
    for (const GameObject* root : file.roots)
        Each(*root, out);
    return out;
}

std::string Where(const CheckedFile& file, const Component& c) {
    return Str(file.path, ": ", c.gameObject().path(), ": ", c.type().name, ".");
}

// An index into one of the map's lists of `size` entries.
void CheckIndex(std::vector<std::string>& faults, const CheckedFile& file, const Component& c,
                const char* field, int index, size_t size, const char* list) {
    if (index >= 0 && static_cast<size_t>(index) < size) return;
    faults.push_back(Str(Where(file, c), field, ": index ", index, " is out of range of the map's ",
                         list, " (", size, " entries)"));
}

void CheckMapIndices(const CheckedFile& file, std::vector<std::string>& faults) {
    std::vector<const MapController*> maps = All<MapController>(file);
    if (maps.size() != 1) return; // indices are only meaningful within one map
    const MapController& map = *maps.front();
    CheckIndex(faults, file, map, "m_vtSpawnPlayerAgainAndDrone", map.m_vtSpawnPlayerAgainAndDrone,
               std::max<size_t>(map.arrSpawnPlayerAgain.size(), 1), "checkpoints");
    if (!map.m_lstPosTeleportDrone.empty())
        CheckIndex(faults, file, map, "m_vtTeleportDrone", map.m_vtTeleportDrone,
                   map.m_lstPosTeleportDrone.size(), "teleport points");
    for (const SpawnAgainPlayer* s : All<SpawnAgainPlayer>(file))
        CheckIndex(faults, file, *s, "m_vtSpawn", s->m_vtSpawn, map.arrSpawnPlayerAgain.size(),
                   "checkpoints");
    for (const BoxOnChangedLocationDrone* b : All<BoxOnChangedLocationDrone>(file))
        CheckIndex(faults, file, *b, "m_vtTeleportDrone", b->m_vtTeleportDrone,
                   map.m_lstPosTeleportDrone.size(), "teleport points");
    for (const Items* item : All<Items>(file))
        if (item->typeItem == TypeItem::ITEMNUMBER)
            CheckIndex(faults, file, *item, "idNumber", item->idNumber, map.itemsInMaps.size(),
                       "counters");
}

void CheckKey(std::vector<std::string>& faults, const std::string& where, const std::string& key,
              const std::set<std::string>& entries, const char* what) {
    if (key.empty() || entries.count(key)) return;
    faults.push_back(Str(where, ": ", what, " '", key, "' has no entry"));
}

void CheckPopupKeys(const CheckedFile& file, std::vector<std::string>& faults) {
    const std::set<std::string> known(PreConstsPopup::ALL.begin(), PreConstsPopup::ALL.end());
    auto check = [&](const Component& c, const char* field, const std::string& key) {
        CheckKey(faults, Where(file, c) + field, key, known, "popup key");
    };
    for (const MapController* m : All<MapController>(file))
        for (const NamePopupMapShow& p : m->lstNamePopupMapShow)
            check(*m, "lstNamePopupMapShow", p.namePop);
    for (const BoxColliderSetNameShowPop* b : All<BoxColliderSetNameShowPop>(file))
        check(*b, "m_namePop", b->m_namePop);
    for (const BoxColliderShowPop* b : All<BoxColliderShowPop>(file)) {
        check(*b, "m_namePopShow", b->m_namePopShow);
        check(*b, "m_namePopStop", b->m_namePopStop);
    }
    for (const ShowPopColliderTrigger* b : All<ShowPopColliderTrigger>(file))
        check(*b, "m_namePop", b->m_namePop);
    for (const ButtonDoor* b : All<ButtonDoor>(file)) {
        for (const std::string& key : b->m_lstNamePopStart) check(*b, "m_lstNamePopStart", key);
        for (const std::string& key : b->m_lstNamePopStop) check(*b, "m_lstNamePopStop", key);
    }
}

void CheckSoundKeys(const std::vector<CheckedFile>& files, std::vector<std::string>& faults) {
    std::set<std::string> catalogue;
    std::string catalogueFile;
    for (const CheckedFile& file : files)
        for (const AudioManager* audio : All<AudioManager>(file)) {
            for (const Sound& s : audio->sounds) catalogue.insert(s.name);
            if (catalogueFile.empty()) catalogueFile = file.path;
        }
    if (catalogueFile.empty()) {
        faults.push_back("no scene holds the audio manager's catalogue of sounds");
        return;
    }
    for (const char* key : PreConstsAudio::ALL)
        CheckKey(faults, Str(catalogueFile, ": AudioManager.sounds"), key, catalogue,
                 "sound key");
    for (const CheckedFile& file : files) {
        auto check = [&](const Component& c, const char* field, const std::string& key) {
            CheckKey(faults, Where(file, c) + field, key, catalogue, "sound key");
        };
        for (const Door* d : All<Door>(file)) check(*d, "nameSound", d->nameSound);
        for (const ButtonDoor* b : All<ButtonDoor>(file)) {
            check(*b, "m_nameSoundBtn", b->m_nameSoundBtn);
            check(*b, "m_nameSoundOpenDoor", b->m_nameSoundOpenDoor);
        }
        for (const BoxMoveObjPosition* b : All<BoxMoveObjPosition>(file))
            check(*b, "m_nameSound", b->m_nameSound);
    }
}

void CheckTextKeys(const std::string& assetsDir, const std::vector<CheckedFile>& files,
                   std::vector<std::string>& faults) {
    const std::string textsFile = assetsDir + "/localisation/texts.json";
    Result<Json> texts = ReadJsonFile(textsFile);
    if (!texts || !texts.value().contains("terms") || !texts.value()["terms"].is_object()) {
        faults.push_back(Str(textsFile, ": no table of terms",
                             texts ? std::string() : ": " + texts.error()));
        return;
    }
    std::set<std::string> terms;
    for (auto it = texts.value()["terms"].begin(); it != texts.value()["terms"].end(); ++it)
        terms.insert(it.key());
    for (const char* key : PreConstsTextSpeech::kAll)
        CheckKey(faults, textsFile, Str("Speech/", key), terms, "text key");
    for (const CheckedFile& file : files) {
        for (const Localize* l : All<Localize>(file))
            CheckKey(faults, Where(file, *l) + "term", l->term, terms, "text key");
        for (const GamePlaySpeech* s : All<GamePlaySpeech>(file))
            for (const TextSpeech& t : s->m_lstTextSpeech)
                if (!t.nameText.empty())
                    CheckKey(faults, Where(file, *s) + "m_lstTextSpeech",
                             Str("Speech/", t.nameText), terms, "text key");
    }
}

// The volumes that act through their own box collider.
template <typename T>
void CheckVolumes(const CheckedFile& file, std::vector<std::string>& faults) {
    for (const T* v : All<T>(file))
        if (!v->gameObject().template GetComponent<BoxCollider>())
            faults.push_back(Str(file.path, ": ", v->gameObject().path(), ": ", v->type().name,
                                 ": a volume without its box collider"));
}

void CheckAllVolumes(const CheckedFile& file, std::vector<std::string>& faults) {
    CheckVolumes<BoxColliderSetNameShowPop>(file, faults);
    CheckVolumes<BoxColliderShowPop>(file, faults);
    CheckVolumes<BoxPlayAudioSpeech>(file, faults);
    CheckVolumes<BoxMoveObjPosition>(file, faults);
    CheckVolumes<BoxMoveElevatorEndMap>(file, faults);
    CheckVolumes<BoxActiveLightOnOff>(file, faults);
    CheckVolumes<BoxFlickerLight>(file, faults);
    CheckVolumes<ObstacleUseDrone>(file, faults);
    CheckVolumes<BoxChangeDroneBroken>(file, faults);
    CheckVolumes<BoxScrimletOneAttackPlayer>(file, faults);
}

} // namespace

void AddGameAssetsChecks(const std::string& assetsDir) {
    AddAssetsCheck([assetsDir](const std::vector<CheckedFile>& files,
                               std::vector<std::string>& faults) {
        for (const CheckedFile& file : files) {
            if (file.scene) CheckMapIndices(file, faults);
            CheckPopupKeys(file, faults);
            CheckAllVolumes(file, faults);
        }
        CheckSoundKeys(files, faults);
        CheckTextKeys(assetsDir, files, faults);
    });
}

} // namespace game
