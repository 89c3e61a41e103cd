/*
 * Walks the loaded scenes and prefabs and turns each broken reference in their data into one line
 * of text: an index past its list, a key without an entry, a volume without its collider.
 * AddGameAssetsChecks registers one callback that runs the checks in turn; they find components
 * with All or EachOf. Map indices are written straight to the result, while the other checks share
 * one Faults object, which drops a scene's repeat of a prefab's fault. That works only if prefabs
 * are visited before scenes, so the callback sorts the files first.
 */
#include "game/flow/SceneChecks.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneCheck.h"
#include "engine/physics/Collider.h"
#include "game/audio/AudioManager.h"
#include "game/drone/DroneVolumes.h"
#include "game/flow/GameManager.h"
#include "game/flow/PreConstsPopup.h"
#include "game/items/ButtonDoor.h"
#include "game/items/Door.h"
#include "game/items/Items.h"
#include "game/level/LightEffects.h"
#include "game/level/MapController.h"
#include "game/level/MoveVolumes.h"
#include "game/level/PopupVolumes.h"
#include "game/localisation/Localization.h"
#include "game/stage/PreConstsAudio.h"
#include "game/stage/PreConstsTextSpeech.h"
#include "game/stage/SceneCheckKit.h"
#include "game/ui/GamePlaySpeech.h"
#include "game/ui/GamePlayUI.h"

namespace game {
namespace {

using namespace engine;

// Goes depth first, an object's own components before its children's. The dynamic_cast also
// accepts types derived from T, and the pointers collected are borrowed from the file's objects.
template <typename T> void Each(const GameObject& go, std::vector<const T*>& out) {
    for (const auto& c : go.components())
        if (const T* t = dynamic_cast<const T*>(c.get())) out.push_back(t);
    for (const Transform* child : go.transform().children())
        Each(child->gameObject(), out);
}

// The same walk as Each for types this code cannot name: the registered test decides what matches,
// so the results stay plain Component pointers.
void EachOf(const GameObject& go, stage::ComponentTest is, std::vector<const Component*>& out) {
    for (const auto& c : go.components())
        if (is(*c)) out.push_back(c.get());
    for (const Transform* child : go.transform().children())
        EachOf(child->gameObject(), is, out);
}

// Gathers from every root in file order, which keeps the order of the reported lines stable from
// run to run.
template <typename T> std::vector<const T*> All(const CheckedFile& file) {
    std::vector<const T*> out;
    for (const GameObject* root : file.roots)
        Each(*root, out);
    return out;
}

// Ends in a dot so that the caller can append the field name directly.
std::string Where(const CheckedFile& file, const Component& c) {
    return Str(file.path, ": ", c.gameObject().path(), ": ", c.type().name, ".");
}

// A fault of an object that a scene has from a placed prefab is the prefab's: it is
// reported once, against the prefab file, unless the scene's own data (an override)
// makes it differ. Faults are kept as the object's path below the prefab's root (the
// root's own as "/<root name>", met again where a placement keeps the name) and the rest
// of the line.
class Faults {
public:
    // `rest` must carry the whole fault without the file's path, because it is compared as text: a
    // scene override that changes a reported value gives a different text and so a line of its
    // own.
    void Add(const CheckedFile& file, const GameObject& go, const std::string& rest) {
        const std::string path = go.path();
        if (!file.scene) {
            // The tail keeps its leading slash so that only whole names match: "Door/Handle" is
            // kept as "/Handle", which ends "Map/Door/Handle" but not "Map/BigHandle". A root
            // without a slash, "Door", is kept as "/Door".
            const size_t slash = path.find('/');
            m_inPrefabs.insert(
                {slash == std::string::npos ? "/" + path : path.substr(slash), rest});
        } else {
            for (const auto& [tail, text] : m_inPrefabs)
                if (text == rest && !tail.empty() && path.size() > tail.size() &&
                    path.compare(path.size() - tail.size(), tail.size(), tail) == 0)
                    return;
        }
        // Prefab faults come here too, after being remembered above; only a scene fault with a
        // match has returned by now.
        m_lines.push_back(Str(file.path, ": ", path, ": ", rest));
    }
    // For faults that belong to no object in a scene or prefab; these are not compared with the
    // remembered ones.
    void AddLine(std::string line) { m_lines.push_back(std::move(line)); }
    std::vector<std::string>& lines() { return m_lines; }

private:
    std::set<std::pair<std::string, std::string>> m_inPrefabs;
    std::vector<std::string> m_lines;
};

// Leaves out the file and object path, unlike Where: Faults::Add puts them in front itself, and
// the text has to be equal for a prefab and its placed copy.
std::string Field(const Component& c, const char* field) {
    return Str(c.type().name, ".", field);
}

// An index into one of the map's lists of `size` entries.
void CheckIndex(std::vector<std::string>& faults, const CheckedFile& file, const Component& c,
                const char* field, int index, size_t size, const char* list) {
    // The sign is tested before the cast to an unsigned type. Size 3 accepts 0 to 2; size 0
    // accepts nothing, so a caller that allows an empty list has to allow for it before calling.
    if (index >= 0 && static_cast<size_t>(index) < size) return;
    faults.push_back(Str(Where(file, c), field, ": index ", index, " is out of range of the map's ",
                         list, " (", size, " entries)"));
}

// Measures the indices stored in the map controller, volumes and items against the lists of the
// one MapController in the file.
void CheckMapIndices(const CheckedFile& file, std::vector<std::string>& faults) {
    std::vector<const MapController*> maps = All<MapController>(file);
    if (maps.size() != 1) return; // indices are only meaningful within one map
    const MapController& map = *maps.front();
    // An empty checkpoint list counts as one entry here, so a map without checkpoints may keep
    // index 0, while index 1 is still reported.
    CheckIndex(faults, file, map, "m_vtSpawnPlayerAgainAndDrone", map.m_vtSpawnPlayerAgainAndDrone,
               std::max<size_t>(map.arrSpawnPlayerAgain.size(), 1), "checkpoints");
    // A map without teleport points is not asked about its own index.
    if (!map.m_lstPosTeleportDrone.empty())
        CheckIndex(faults, file, map, "m_vtTeleportDrone", map.m_vtTeleportDrone,
                   map.m_lstPosTeleportDrone.size(), "teleport points");
    // No allowance for an empty list here, unlike the map's own index: a respawn volume in a map
    // without checkpoints is reported even at index 0.
    for (const SpawnAgainPlayer* s : All<SpawnAgainPlayer>(file))
        CheckIndex(faults, file, *s, "m_vtSpawn", s->m_vtSpawn, map.arrSpawnPlayerAgain.size(),
                   "checkpoints");
    // Also without an allowance: such a volume needs a teleport point to refer to.
    for (const BoxOnChangedLocationDrone* b : All<BoxOnChangedLocationDrone>(file))
        CheckIndex(faults, file, *b, "m_vtTeleportDrone", b->m_vtTeleportDrone,
                   map.m_lstPosTeleportDrone.size(), "teleport points");
    // idNumber is held against the counters for this one item type only; other items may carry any
    // value.
    for (const Items* item : All<Items>(file))
        if (item->typeItem == TypeItem::ITEMNUMBER)
            CheckIndex(faults, file, *item, "idNumber", item->idNumber, map.itemsInMaps.size(),
                       "counters");
}

// The HUD's start items: one entry per level the game manager counts, and each entry's
// slots within the HUD's slots and its own lists of numbers and sprites.
void CheckStartItems(const std::vector<const CheckedFile*>& files, Faults& faults) {
    // Stays -1 when no file holds a GameManager, which turns off the comparison of entries with
    // levels below. With several managers the largest mapMax counts.
    int levels = -1;
    for (const CheckedFile* file : files)
        for (const GameManager* manager : All<GameManager>(*file))
            levels = std::max(levels, manager->mapMax);
    for (const CheckedFile* file : files)
        for (const GamePlayUI* hud : All<GamePlayUI>(*file)) {
            const std::string field = Field(*hud, "m_lstItemStartInMap");
            const int entries = static_cast<int>(hud->m_lstItemStartInMap.size());
            // Entries are indexed from 0, so the first level without one has the number of entries
            // as its index: 1 entry for 2 levels reports level index 1.
            if (levels >= 0 && entries < levels)
                faults.Add(*file, hud->gameObject(),
                           Str(field, ": ", entries, " entries for the game's ", levels,
                               " levels: level index ", entries, " is out of range"));
            for (int i = 0; i < entries; ++i) {
                const ItemStartInMap& e = hud->m_lstItemStartInMap[i];
                // A negative count becomes 0 for the unsigned comparison and would pass it, hence
                // the separate test for a negative countItem below.
                const size_t count = static_cast<size_t>(std::max(e.countItem, 0));
                // A slot needs a HUD object, a number and a sprite, so the shortest of the three
                // lists is the limit: with 4 objects, 5 numbers and 3 sprites, a countItem of 3
                // passes and 4 is reported.
                const size_t shortest = std::min(
                    {hud->m_lstObjItems.size(), e.lstNumberStart.size(), e.lstSpriteItem.size()});
                if (e.countItem < 0 || count > shortest)
                    faults.Add(*file, hud->gameObject(),
                               Str(field, ".", i, ".countItem: ", e.countItem,
                                   " slots, but the HUD has ", hud->m_lstObjItems.size(),
                                   " and the entry ", e.lstNumberStart.size(), " numbers and ",
                                   e.lstSpriteItem.size(), " sprites"));
            }
        }
}

// An empty key counts as known: a field left blank is not a fault.
bool Known(const std::string& key, const std::set<std::string>& entries) {
    return key.empty() || entries.count(key) > 0;
}

// The common form of the popup, sound and text checks; `what` names the kind of key in the line.
void CheckKey(Faults& faults, const CheckedFile& file, const Component& c, const char* field,
              const std::string& key, const std::set<std::string>& entries, const char* what) {
    if (!Known(key, entries))
        faults.Add(file, c.gameObject(),
                   Str(Field(c, field), ": ", what, " '", key, "' has no entry"));
}

// The valid keys are those in PreConstsPopup::ALL, so a popup key added there has to be in that
// array too, or its use in a map is reported. The set holds strings, so keys compare by content
// and not by pointer.
void CheckPopupKeys(const CheckedFile& file, Faults& faults) {
    const std::set<std::string> known(PreConstsPopup::ALL.begin(), PreConstsPopup::ALL.end());
    auto check = [&](const Component& c, const char* field, const std::string& key) {
        CheckKey(faults, file, c, field, key, known, "popup key");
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
        for (const std::string& key : b->m_lstNamePopStart)
            check(*b, "m_lstNamePopStart", key);
        for (const std::string& key : b->m_lstNamePopStop)
            check(*b, "m_lstNamePopStop", key);
    }
}

// Takes all files at once because the catalogue may sit in a different file from the objects that
// use it: the names are gathered completely before the first key is checked.
void CheckSoundKeys(const std::vector<const CheckedFile*>& files, Faults& faults) {
    std::set<std::string> catalogue;
    std::string catalogueFile;
    for (const CheckedFile* file : files)
        for (const AudioManager* audio : All<AudioManager>(*file)) {
            for (const Sound& s : audio->sounds)
                catalogue.insert(s.name);
            // The first file with an AudioManager stands for the catalogue in the lines below,
            // though the names of all of them are merged.
            if (catalogueFile.empty()) catalogueFile = file->path;
        }
    // Without a catalogue every non-empty key would be reported, so one line replaces them all.
    if (catalogueFile.empty()) {
        faults.AddLine("no scene or prefab holds the audio manager's catalogue of sounds");
        return;
    }
    // These keys are constants of the code and sit on no object, so a missing one is reported
    // against the catalogue's file.
    for (const char* key : PreConstsAudio::ALL)
        if (!Known(key, catalogue))
            faults.AddLine(
                Str(catalogueFile, ": AudioManager.sounds: sound key '", key, "' has no entry"));
    for (const CheckedFile* each : files) {
        const CheckedFile& file = *each;
        auto check = [&](const Component& c, const char* field, const std::string& key) {
            CheckKey(faults, file, c, field, key, catalogue, "sound key");
        };
        for (const Door* d : All<Door>(file))
            check(*d, "nameSound", d->nameSound);
        for (const ButtonDoor* b : All<ButtonDoor>(file)) {
            check(*b, "m_nameSoundBtn", b->m_nameSoundBtn);
            check(*b, "m_nameSoundOpenDoor", b->m_nameSoundOpenDoor);
        }
        for (const BoxMoveObjPosition* b : All<BoxMoveObjPosition>(file))
            check(*b, "m_nameSound", b->m_nameSound);
    }
}

void CheckTextKeys(const std::string& assetsDir, const std::vector<const CheckedFile*>& files,
                   Faults& faults) {
    const std::string textsFile = assetsDir + "/localisation/texts.json";
    Result<Json> texts = ReadJsonFile(textsFile);
    // The tests run left to right: the value is read only after a successful load, and "terms"
    // only once it is known to exist.
    if (!texts || !texts.value().contains("terms") || !texts.value()["terms"].is_object()) {
        // The reader's error is added only when reading failed; a file that was read but has no
        // such table gets the plain line.
        faults.AddLine(
            Str(textsFile, ": no table of terms", texts ? std::string() : ": " + texts.error()));
        return;
    }
    // Only the names of the terms are collected; their contents are not looked at.
    std::set<std::string> terms;
    for (auto it = texts.value()["terms"].begin(); it != texts.value()["terms"].end(); ++it)
        terms.insert(it.key());
    // Speech keys are stored without their "Speech/" prefix, which the table's terms carry, so it
    // is added before the lookup.
    for (const char* key : PreConstsTextSpeech::kAll)
        if (!Known(Str("Speech/", key), terms))
            faults.AddLine(Str(textsFile, ": text key 'Speech/", key, "' has no entry"));
    for (const CheckedFile* each : files) {
        const CheckedFile& file = *each;
        for (const Localize* l : All<Localize>(file))
            CheckKey(faults, file, *l, "term", l->term, terms, "text key");
        // An empty nameText has to be skipped here: with the prefix it becomes "Speech/", which
        // Known would no longer take for a blank field.
        for (const GamePlaySpeech* s : All<GamePlaySpeech>(file))
            for (const TextSpeech& t : s->m_lstTextSpeech)
                if (!t.nameText.empty())
                    CheckKey(faults, file, *s, "m_lstTextSpeech", Str("Speech/", t.nameText), terms,
                             "text key");
    }
}

// The volume types each folder named when it registered them (stage::CheckAsVolume), in
// their order.
void CheckAllVolumes(const CheckedFile& file, Faults& faults) {
    for (const stage::VolumeCheck& check : stage::VolumeChecks()) {
        std::vector<const Component*> volumes;
        for (const GameObject* root : file.roots)
            EachOf(*root, check.is, volumes);
        // The collider is looked up on the volume's own object.
        for (const Component* v : volumes)
            if (!v->gameObject().GetComponent<BoxCollider>())
                faults.Add(file, v->gameObject(),
                           Str(v->type().name, ": a volume without its box collider"));
    }
}

} // namespace

// `assetsDir` is captured by value, so the callback does not depend on the caller's string
// outliving this call.
void AddGameAssetsChecks(const std::string& assetsDir) {
    AddAssetsCheck(
        [assetsDir](const std::vector<CheckedFile>& files, std::vector<std::string>& lines) {
            // Prefabs are left out.
            for (const CheckedFile& file : files)
                if (file.scene) CheckMapIndices(file, lines);
            // Prefabs first, so that a scene's copy of a prefab's fault is known as such.
            std::vector<const CheckedFile*> order;
            // Holds pointers into `files`, used only within this callback.
            for (const CheckedFile& file : files)
                if (!file.scene) order.push_back(&file);
            for (const CheckedFile& file : files)
                if (file.scene) order.push_back(&file);
            // One object for all the checks below, since it has to remember the prefab faults
            // until the scenes are reached.
            Faults faults;
            CheckStartItems(order, faults);
            for (const CheckedFile* file : order) {
                CheckPopupKeys(*file, faults);
                CheckAllVolumes(*file, faults);
            }
            // Called once with the whole list, unlike the per-file checks above; it still meets
            // prefabs before scenes because it follows `order`.
            CheckSoundKeys(order, faults);
            CheckTextKeys(assetsDir, order, faults);
            lines.insert(lines.end(), faults.lines().begin(), faults.lines().end());
        });
}

} // namespace game
