#pragma once
// Where a map in progress stands: the checkpoint the player crossed last, kept beside the
// per-map progress so that a continue (after a quit, a crash or a power cut) comes back
// there instead of at the map's start.
//
// One small JSON file, `checkpoint.json` in the data folder, replaced atomically at each
// checkpoint crossing (a kill leaves the old record or the new one, never half of one).
// It holds the map, the checkpoints crossed on it in the order they were crossed (the
// last is the current one), the countable items carried and the things picked up, whether
// the drone was found (the remote and the batteries) and broken, the state of the map's
// reward offers, and the map's layout as a fingerprint: a map whose checkpoints, item
// slots or offers changed since the record was written no longer fits it.
//
// What each room behind a checkpoint looks like once done is not here: it is the map's
// own data, on its checkpoint volumes (SpawnAgainPlayer::onRestore).
//
// A folder written before checkpoints were stored has no such file: its continue starts
// at the map's start, as it always did. A file that cannot be read or decoded is kept
// aside as `<name>.damaged-<time>` with one line, and reads as none.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Result.h"

namespace game {

struct CheckpointRecord {
    static constexpr int kVersion = 1;

    int map = 0;                 // map index, as Level_Continue_Game counts (0 is Map1)
    std::vector<int> crossed;    // checkpoint indices in crossing order; never empty
    std::vector<int> items;      // MapController::itemsInMaps[i].numberCurrent
    int remote = 0;              // SAVE_PICK_REMOTECONTROL when the record was written
    int batteries = 0;           // SAVE_PICK_BATTERIES when the record was written
    bool droneBroken = false;    // the drone was broken at the crossing
    // The map's reward offers in its list's order: may be offered now, offered once.
    std::vector<std::pair<bool, bool>> popups;
    // The things picked and put away (Items objects hidden by then), by path in the map.
    std::vector<std::string> spentItems;
    std::string layout;          // fingerprint of the map's checkpoints (MapController)

    int current() const { return crossed.back(); }
    bool operator==(const CheckpointRecord&) const = default;
};

class CheckpointSave {
public:
    // Far above any real record (a few indices and counters).
    static constexpr size_t kMaxFileBytes = 16 * 1024;

    static std::string Path();

    static std::string Encode(const CheckpointRecord& record);
    // Refuses anything but a record this version wrote: the wrong shape, negative
    // indices or counts, an empty crossing list.
    static engine::Result<CheckpointRecord> Decode(const std::string& bytes);

    // Replaces the stored record (a temporary file renamed over the old one).
    static engine::Status Store(const CheckpointRecord& record);
    // The same off the frame: the writer thread replaces the file (engine/platform/
    // FileWriter.h, in order with the other files written that way), and `done` is
    // called once with the status, on the frame's thread at a later frame's end.
    static void StoreSoon(const CheckpointRecord& record,
                          std::function<void(const engine::Status&)> done);
    // The stored record, or none: quiet when there is none, one line when the file is
    // damaged (and kept aside). A record still on its way is waited for.
    static std::optional<CheckpointRecord> Load();
    // Forgets the stored record: a new game, a chapter chosen from the list, a won map
    // (after any record still on its way has landed, so none comes back).
    static void Clear();
};

} // namespace game
