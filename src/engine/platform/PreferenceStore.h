#pragma once
// The device's key-value preference store: string keys holding a 32-bit int, a 32-bit
// float or a string. A key never written reads as 0, 0.0 or "" (or the caller's
// default). Writes change the store at once; it reaches the disk when Save() is called
// (at once) and at the end of every frame in which it changed (PreferenceFlushSystem:
// handed to the writer thread, FileWriter.h, so the frame never waits for the disk),
// always through a temporary file renamed over the old one, so a crash leaves either the
// old or the new store on disk, never a mix. Save and Open first wait for a write still on
// its way, so the file is only ever written in the order of the changes.
//
// Before each write the file there, when it was read whole or written by the store, is
// kept as `<name>.last`; a store that cannot be read is kept aside and the last version
// read back instead (one line), so a store damaged on the disk loses at most its last
// write. Reading never takes a damaged file for a fresh install. A file that cannot be read or
// parsed at all (not a regular file, too large, no permission, not a store) is kept
// aside as `<name>.damaged-<time>` before anything is written, with one error line naming
// where it went, and the store starts empty. A file with some bad entries keeps every
// entry it can read; each dropped entry is named in one line, and a copy of the file as
// it was is kept aside the same way. Bad UTF-8 in the file is replaced (one line).
//
// The store never holds a value it could not read back: the setters refuse NaN, ±inf, a
// float outside the 32-bit float range and an integer outside the 32-bit range with one
// line, keeping the old value; text that is not UTF-8 has its bad bytes replaced.
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Result.h"
#include "engine/platform/FileWriter.h"

namespace engine {

class PreferenceStore {
public:
    using Value = std::variant<int, float, std::string>;

    PreferenceStore() = default;
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;
    ~PreferenceStore();

    // Reads the store from `path` (a missing file is an empty store) and writes there.
    Status Open(const std::string& path);
    const std::string& path() const { return m_path; }

    // Each returns false when it refused the value (and logged why); the key keeps its
    // old value then.
    bool SetInt(const std::string& key, long long value);
    bool SetFloat(const std::string& key, double value);
    bool SetString(const std::string& key, std::string_view value);
    // A key holding another kind reads as the default, as the plain getters of a typed
    // store do.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    bool HasKey(const std::string& key) const { return m_values.count(key) != 0; }
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the store to disk now if it changed since the last write. While a file that
    // could not be read is still in the way (it could not be moved aside), nothing is
    // written over it: each Save tries to move it aside first.
    Status Save();
    // The same, off the caller's thread: the store's bytes go to FileWriter::Shared(), and
    // `done` is called once with the write's status (at once when nothing changed or the
    // unreadable file must be moved aside first, which is done here). A failed write
    // leaves the store changed, so the next save tries again.
    void SaveLater(FileWriter::Done done);
    // The file that could not be read and is kept aside, or "".
    const std::string& keptAside() const { return m_keptAside; }
    bool dirty() const { return m_dirty; }
    // The file could not be read at the last Open: the store holds its last good version
    // or the defaults, and may lag behind what other files of the game show.
    bool restored() const { return m_restored; }
    size_t size() const { return m_values.size(); }

private:
    void Set(const std::string& key, Value value);
    void ReadEntries(const std::string& bytes);
    // `<path>.last`: the store as it was before its last write.
    std::string LastGoodPath() const;
    // Reads the last good version after the store could not be (`why`); one line either way.
    bool ReadLastGood(const std::string& why);
    Status SetAsideAndReadLastGood(const std::string& why);
    void KeepLastGood();
    bool m_lastGood = false; // the file at m_path was read whole or written by this store
    bool m_restored = false;
    std::string Encode() const;
    int m_inFlight = 0; // writes handed to the writer and not yet delivered
    std::string m_path;
    std::string m_keptAside;
    bool m_blocked = false; // an unreadable file could not be moved aside yet
    std::map<std::string, Value> m_values;
    bool m_dirty = false;
};

// The one store of the running game (tests may open their own).
class PlayerPrefs {
public:
    static PreferenceStore& store();
    static Status Open(const std::string& path) { return store().Open(path); }
    static bool SetInt(const std::string& key, long long value) {
        return store().SetInt(key, value);
    }
    static bool SetFloat(const std::string& key, double value) {
        return store().SetFloat(key, value);
    }
    static bool SetString(const std::string& key, std::string_view value) {
        return store().SetString(key, value);
    }
    static int GetInt(const std::string& key, int d = 0) { return store().GetInt(key, d); }
    static float GetFloat(const std::string& key, float d = 0) { return store().GetFloat(key, d); }
    static std::string GetString(const std::string& key, const std::string& d = "") {
        return store().GetString(key, d);
    }
    static bool HasKey(const std::string& key) { return store().HasKey(key); }
    static void DeleteKey(const std::string& key) { store().DeleteKey(key); }
    static void DeleteAll() { store().DeleteAll(); }
    // Writes now if changed. A failure is logged once; while it goes on failing (the flush
    // retries every frame) nothing more is logged, and one line says when it works again.
    static void Save();
    // The same without waiting for the disk: the store, if changed, goes to the writer
    // thread at once (FileWriter.h); a failure is reported as by Save when it comes back
    // at a frame's end. What the game saves during a frame goes this way.
    static void SaveSoon();
};

// The largest preference file read: far above any real store, small enough to read at once.
constexpr size_t kMaxPreferenceFileBytes = 1 << 20;

// Writes `bytes` to `path` through a temporary file in the same folder that is flushed
// to the disk and renamed over the old file. The temporary file is created exclusively
// under a unique name (CreateTempBeside), so a link planted beside `path` is never
// followed; a link at `path` itself is replaced by the rename, never written through.
Status WriteFileAtomically(const std::string& path, const std::string& bytes);

class World;
// Makes the world write the game's store at the end of every frame in which it changed.
void EnablePreferenceFlush(World& world);

} // namespace engine
