#pragma once
// The two small save files: one Save record each, in a self-describing binary form of
// our own (see SaveSystem.cpp for the layout). The reader is fixed: it accepts a record
// named "Save" with the members it knows and never builds any other type from a name
// found in a file.
//
// A save file is read only when it is a regular file of at most kMaxSaveFileBytes. One
// that exists but cannot be read or decoded is kept aside as `<name>.damaged-<time>` at
// once, with one error line naming where it went, and reads as none (so the lists read
// as their defaults); if it cannot be moved aside, nothing is written over it. Text that
// is not UTF-8 is read with each bad byte replaced by U+FFFD.
//
// The order of the writes. Each file on its own is always whole (a temporary file,
// flushed, renamed over the old one), but a kill can fall between two files. So:
// - a win (GameManager::NextMap) writes the started-levels file, then the reached-maps
//   file, then flushes the preference store (Save_level_Game, Level_Continue_Game) at once;
// - a new game writes the preferences alone (the progress keys go back to map 0);
// - the chapter screen adds to the lists alone.
// The lists only grow and come first, so after a kill they may be ahead of the stored
// level, never behind it. Ahead is harmless: a reached map the stored level has not got to
// is an open chapter, continuing replays the map that was won, and winning it again
// writes nothing twice. The other way round would leave the stored level on a map the
// reached list never records, a hole no later win fills. The readers still take any mix
// of old and new files (the tests try every one): indices are checked where read
// (GameManager), the reached list always reads as holding the map a continue loads, and
// a missing entry is written by the next win.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace game {

// Far above any real list (a few maps, a few level names).
constexpr size_t kMaxSaveFileBytes = 256 * 1024;

enum class SaveType { MAP = 0, FBLEVELSTARTMAP = 1 };

class Save {
public:
    // Members in this order; none (nullopt) when the record is not built for that list.
    std::optional<std::vector<int>> mapActive;
    std::optional<std::vector<std::string>> fbLevelStartMap;

    Save() = default;
    // MAP: the reached-maps list from its file (or [0]) with idSave added once.
    Save(SaveType saveType, int idSave);
    // FBLEVELSTARTMAP: the started-levels list from its file (or [""]) with nameSave
    // added once (exact comparison).
    Save(SaveType saveType, const std::string& nameSave);

    bool operator==(const Save&) const = default;
};

class SaveSystem {
public:
    // Replaces the file at `path` with the record: a temporary file renamed over the old
    // one, so a crash leaves the old or the new record, never half of one.
    static engine::Status SaveData(const Save& data, const std::string& path);
    // The record of the file, or none. A missing file logs "Save file not found in"
    // followed by the path; a damaged or foreign file logs what is wrong with it.
    static std::optional<Save> LoadData(const std::string& path);

    // The lists of the two files: [0] and [""] when a file is absent or unreadable (the
    // reader has logged why; the next save replaces a damaged file).
    // Whether the file at `path` was kept aside as unreadable in this run (and not
    // written since): its loss is said already.
    static bool KeptAsideThisRun(const std::string& path);
    static std::vector<int> LoadMapList();
    static std::vector<std::string> LoadLevelStartList();

    // The byte form, for tests and tools.
    static std::string Encode(const Save& data);
    // `replacedText`, when given, is set when a text was not UTF-8 and was replaced.
    static engine::Result<Save> Decode(const std::string& bytes, bool* replacedText = nullptr);
};

} // namespace game
