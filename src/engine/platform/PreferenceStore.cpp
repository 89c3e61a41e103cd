#include "engine/platform/PreferenceStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Status WriteFileAtomically(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Status::Error(Str("cannot write ", temp, ": ", std::strerror(errno)));
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return Status::Error(Str("cannot write ", temp, ": ", why));
        }
        written += static_cast<size_t>(n);
    }
    // The data must be on the disk before the rename makes it the file.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(temp.c_str());
        return Status::Error(Str("cannot flush ", temp, ": ", why));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(temp.c_str());
        return Status::Error(Str("cannot replace ", path, ": ", why));
    }
    // The rename lives in the folder's entries: flushing the folder makes it survive a
    // power cut too. The file is whole either way, so a failure here is not one.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

Status PreferenceStore::Open(const std::string& path) {
    m_path = path;
    m_values.clear();
    m_dirty = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return {}; // a fresh install
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    // Each key is stored with its kind: {"key": {"i": 1}}, {"f": 0.5} or {"s": "text"}.
    auto bad = [&](const std::string& why) {
        m_values.clear();
        Log::Errorf("preferences ", path, " are damaged (", why, "); starting from defaults");
        return Status::Error(Str("preferences ", path, ": ", why));
    };
    if (doc.is_discarded() || !doc.is_object()) return bad("not a preference file");
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& v = it.value();
        if (!v.is_object() || v.size() != 1) return bad(Str("bad entry for ", it.key()));
        if (v.contains("i") && v["i"].is_number_integer())
            m_values[it.key()] = v["i"].get<int>();
        else if (v.contains("f") && v["f"].is_number())
            m_values[it.key()] = v["f"].get<float>();
        else if (v.contains("s") && v["s"].is_string())
            m_values[it.key()] = v["s"].get<std::string>();
        else
            return bad(Str("bad entry for ", it.key()));
    }
    return {};
}

void PreferenceStore::Set(const std::string& key, Value value) {
    m_values[key] = std::move(value);
    m_dirty = true;
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = m_values.find(key);
    return it != m_values.end() && std::holds_alternative<int>(it->second)
               ? std::get<int>(it->second)
               : defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = m_values.find(key);
    return it != m_values.end() && std::holds_alternative<float>(it->second)
               ? std::get<float>(it->second)
               : defaultValue;
}

std::string PreferenceStore::GetString(const std::string& key,
                                       const std::string& defaultValue) const {
    auto it = m_values.find(key);
    return it != m_values.end() && std::holds_alternative<std::string>(it->second)
               ? std::get<std::string>(it->second)
               : defaultValue;
}

void PreferenceStore::DeleteKey(const std::string& key) {
    if (m_values.erase(key)) m_dirty = true;
}

void PreferenceStore::DeleteAll() {
    m_values.clear();
    m_dirty = true;
}

Status PreferenceStore::Save() {
    if (!m_dirty || m_path.empty()) return {};
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : m_values) {
        if (std::holds_alternative<int>(value))
            doc[key] = {{"i", std::get<int>(value)}};
        else if (std::holds_alternative<float>(value))
            doc[key] = {{"f", std::get<float>(value)}};
        else
            doc[key] = {{"s", std::get<std::string>(value)}};
    }
    Status s = WriteFileAtomically(m_path, doc.dump(1));
    if (s) m_dirty = false;
    return s;
}

PreferenceStore& PlayerPrefs::store() {
    static PreferenceStore store;
    return store;
}

void PlayerPrefs::Save() {
    if (Status s = store().Save(); !s) Log::Error(s.error());
}

namespace {
class PreferenceFlushSystem final : public System {
public:
    void Run(Phase, World&) override {
        if (PlayerPrefs::store().dirty()) PlayerPrefs::Save();
    }
    uint32_t phases() const override { return PhaseBit(Phase::EndOfFrame); }
};
} // namespace

void EnablePreferenceFlush(World& world) {
    world.GetSystem<PreferenceFlushSystem>();
}

} // namespace engine
