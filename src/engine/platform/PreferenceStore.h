#pragma once
// The device's key-value preference store: string keys holding a 32-bit int, a 32-bit
// float or a string. A key never written reads as 0, 0.0 or "" (or the caller's
// default). Writes change the store at once; it reaches the disk when Save() is called
// and at the end of every frame in which it changed (PreferenceFlushSystem), always
// through a temporary file renamed over the old one, so a crash leaves either the old
// or the new store on disk, never a mix. A damaged file reads as an empty store with
// one error line, and the next flush replaces it.
#include <map>
#include <string>
#include <variant>

#include "engine/core/Result.h"

namespace engine {

class PreferenceStore {
public:
    using Value = std::variant<int, float, std::string>;

    // Reads the store from `path` (a missing file is an empty store) and writes there.
    Status Open(const std::string& path);
    const std::string& path() const { return m_path; }

    void SetInt(const std::string& key, int value) { Set(key, value); }
    void SetFloat(const std::string& key, float value) { Set(key, value); }
    void SetString(const std::string& key, const std::string& value) { Set(key, value); }
    // A key holding another kind reads as the default, as the plain getters of a typed
    // store do.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    bool HasKey(const std::string& key) const { return m_values.count(key) != 0; }
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the store to disk now if it changed since the last write.
    Status Save();
    bool dirty() const { return m_dirty; }
    size_t size() const { return m_values.size(); }

private:
    void Set(const std::string& key, Value value);
    std::string m_path;
    std::map<std::string, Value> m_values;
    bool m_dirty = false;
};

// The one store of the running game (tests may open their own).
class PlayerPrefs {
public:
    static PreferenceStore& store();
    static Status Open(const std::string& path) { return store().Open(path); }
    static void SetInt(const std::string& key, int value) { store().SetInt(key, value); }
    static void SetFloat(const std::string& key, float value) { store().SetFloat(key, value); }
    static void SetString(const std::string& key, const std::string& value) {
        store().SetString(key, value);
    }
    static int GetInt(const std::string& key, int d = 0) { return store().GetInt(key, d); }
    static float GetFloat(const std::string& key, float d = 0) { return store().GetFloat(key, d); }
    static std::string GetString(const std::string& key, const std::string& d = "") {
        return store().GetString(key, d);
    }
    static bool HasKey(const std::string& key) { return store().HasKey(key); }
    static void DeleteKey(const std::string& key) { store().DeleteKey(key); }
    static void DeleteAll() { store().DeleteAll(); }
    static void Save();
};

// Writes `bytes` to `path` through a temporary file in the same folder that is flushed
// to the disk and renamed over the old file.
Status WriteFileAtomically(const std::string& path, const std::string& bytes);

class World;
// Makes the world write the game's store at the end of every frame in which it changed.
void EnablePreferenceFlush(World& world);

} // namespace engine
