#include "engine/platform/PreferenceStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/FileAccess.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/StoredFile.h"

namespace engine {

Status WriteFileAtomically(const std::string& path, const std::string& bytes) {
    // A new file of a unique name: nothing planted beside the target is written through.
    std::string temp;
    const int fd = CreateTempBeside(path, temp);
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
    // A write still on its way lands before the file is read (or another one opened).
    if (m_inFlight > 0) FileWriter::Shared().Flush();
    m_path = path;
    m_values.clear();
    m_dirty = false;
    m_blocked = false;
    m_keptAside.clear();
    m_lastGood = false;
    m_restored = false;
    StoredFile file = ReadStoredFile(path, kMaxPreferenceFileBytes);
    switch (file.state) {
    case StoredFile::State::Missing:
        return {}; // a fresh install
    case StoredFile::State::Refused:
    case StoredFile::State::Unreadable:
        return SetAsideAndReadLastGood(file.error);
    case StoredFile::State::Read:
        break;
    }
    const bool utf8 = IsValidUtf8(file.bytes);
    const std::string text = utf8 ? file.bytes : ReplaceInvalidUtf8(file.bytes);
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return SetAsideAndReadLastGood(Str(path, " is not a preference file"));
    if (!utf8) {
        // Read with replacements; the file as it was is kept, as for dropped entries.
        const Result<std::string> copy = KeepCopyAside(path, file.bytes);
        Log::Errorf("preferences ", path, ": bytes that are not UTF-8 replaced; ",
                    copy ? "the file as it was is kept as " + copy.value()
                         : "no copy of the file kept (" + copy.error() + ")");
        ReadEntries(text);
        m_dirty = true; // written back valid, the damaged bytes kept in the copy
        return {};
    }
    const size_t before = doc.size();
    ReadEntries(file.bytes);
    m_lastGood = m_values.size() == before;
    if (m_values.size() != before) {
        // The entries that were dropped are still in the copy.
        const Result<std::string> copy = KeepCopyAside(path, file.bytes);
        if (copy)
            Log::Errorf("preferences ", path, ": the file as it was is kept as ", copy.value());
        else
            Log::Errorf("preferences ", path, ": no copy of the file kept (", copy.error(), ")");
    }
    return {};
}

namespace {
// The value of one stored entry, or why it cannot be read back.
Result<PreferenceStore::Value> ReadEntry(const nlohmann::json& v) {
    using R = Result<PreferenceStore::Value>;
    // Each key is stored with its kind: {"key": {"i": 1}}, {"f": 0.5} or {"s": "text"}.
    if (!v.is_object() || v.size() != 1) return R::Error("not an {\"i\"|\"f\"|\"s\": value} entry");
    // The size check above guarantees exactly one member, so begin() can be read.
    const auto entry = v.begin();
    const std::string& kind = entry.key();
    const nlohmann::json& x = entry.value();
    if (kind == "i") {
        // Large unsigned numbers must be caught before the signed conversion below:
        // 18446744073709551615 would turn into -1 there and pass the range check.
        if (x.is_number_unsigned() && x.get<uint64_t>() > uint64_t(INT32_MAX))
            return R::Error("an integer outside the 32-bit range");
        if (!x.is_number_integer()) return R::Error("an integer entry without an integer");
        const int64_t i = x.get<int64_t>();
        if (i < INT32_MIN || i > INT32_MAX) return R::Error("an integer outside the 32-bit range");
        return PreferenceStore::Value(static_cast<int>(i));
    }
    if (kind == "f") {
        // A whole number is accepted too, so {"f": 1} reads as 1.0.
        if (!x.is_number()) return R::Error("a float entry without a number");
        const double d = x.get<double>();
        // 1e39 is finite as a double but past the largest float, about 3.4e38, and converting it
        // would be undefined.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            return R::Error("a float outside the 32-bit float range");
        return PreferenceStore::Value(static_cast<float>(d));
    }
    if (kind == "s") {
        if (!x.is_string()) return R::Error("a string entry without a string");
        return PreferenceStore::Value(x.get<std::string>());
    }
    return R::Error(Str("an entry of unknown kind '", kind, "'"));
}
} // namespace

// Parses the text again and does not check its shape: the caller must already know that it is a
// JSON object, since it.key() works only on objects.
void PreferenceStore::ReadEntries(const std::string& bytes) {
    const nlohmann::json doc = nlohmann::json::parse(bytes, nullptr, false);
    constexpr size_t kNamed = 10; // lines naming dropped entries; past that, a count
    size_t dropped = 0;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        Result<Value> value = ReadEntry(it.value());
        if (value) {
            m_values[it.key()] = std::move(value.value());
            continue;
        }
        // With 13 bad entries, ten are named and the line after the loop reports 3 more. Long keys
        // are cut to 200 bytes to keep the lines short.
        if (++dropped <= kNamed)
            Log::Errorf("preferences ", m_path, ": entry '", it.key().substr(0, 200),
                        "' dropped: ", value.error());
    }
    if (dropped > kNamed)
        Log::Errorf("preferences ", m_path, ": ", dropped - kNamed, " more entries dropped");
}

std::string PreferenceStore::LastGoodPath() const {
    return m_path + ".last";
}

bool PreferenceStore::ReadLastGood(const std::string& why) {
    const std::string last = LastGoodPath();
    StoredFile file = ReadStoredFile(last, kMaxPreferenceFileBytes);
    if (file.state == StoredFile::State::Missing) return false;
    const nlohmann::json doc = file.state == StoredFile::State::Read && IsValidUtf8(file.bytes)
                                   ? nlohmann::json::parse(file.bytes, nullptr, false)
                                   : nlohmann::json();
    if (!doc.is_object()) {
        Log::Errorf("preferences: ", why, ", and the last good version ", last,
                    " cannot be read either; starting from defaults");
        return false;
    }
    m_values.clear();
    ReadEntries(file.bytes);
    m_dirty = true; // the store is written back at once from the last good version
    Log::Errorf("preferences: ", why, "; read back the last good version ", last,
                " (at most its last write is lost)");
    return true;
}

Status PreferenceStore::SetAsideAndReadLastGood(const std::string& why) {
    m_restored = true;
    Result<std::string> aside = KeepAside(m_path);
    if (!aside) {
        m_blocked = true;
        Log::Errorf("preferences: ", why, "; ", aside.error(),
                    ": starting from defaults, and the file will not be written over");
        return Status::Error(why);
    }
    m_keptAside = aside.value();
    const std::string line = Str(why, "; kept aside as ", m_keptAside);
    if (!ReadLastGood(line) && IsMissing(LastGoodPath()))
        Log::Errorf("preferences: ", line, "; starting from defaults");
    return Status::Error(why);
}

// The setters all end here. The new value replaces one of another kind, and the store becomes
// dirty even if the value is the same.
void PreferenceStore::Set(const std::string& key, Value value) {
    m_values[IsValidUtf8(key) ? key : ReplaceInvalidUtf8(key)] = std::move(value);
    m_dirty = true;
}

// The wide parameter lets an oversized value arrive whole and be refused: 3000000000 is reported
// here instead of being squeezed into an int by the call.
bool PreferenceStore::SetInt(const std::string& key, long long value) {
    if (value < INT32_MIN || value > INT32_MAX) {
        Log::Errorf("preferences: ", key, " := ", value,
                    " refused: outside the 32-bit integer range; it keeps ", GetInt(key));
        return false;
    }
    Set(key, static_cast<int>(value));
    return true;
}

bool PreferenceStore::SetFloat(const std::string& key, double value) {
    // The isfinite test is needed for NaN, which compares false with everything and would slip
    // through the range test alone.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        Log::Errorf("preferences: ", key, " := ", value, " refused: not a 32-bit float; it keeps ",
                    GetFloat(key));
        return false;
    }
    Set(key, static_cast<float>(value));
    return true;
}

bool PreferenceStore::SetString(const std::string& key, std::string_view value) {
    if (IsValidUtf8(value)) {
        Set(key, std::string(value));
    } else {
        Log::Errorf("preferences: ", ReplaceInvalidUtf8(key),
                    ": bytes that are not UTF-8 replaced in the value");
        Set(key, ReplaceInvalidUtf8(value));
    }
    return true;
}

// Kinds are not converted: a key stored as float 2.0 gives defaultValue here, not 2.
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
    // erase returns how many keys it removed, so deleting an absent key causes no write.
    if (m_values.erase(key)) m_dirty = true;
}

void PreferenceStore::DeleteAll() {
    m_values.clear();
    m_dirty = true;
}

std::string PreferenceStore::Encode() const {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : m_values) {
        if (std::holds_alternative<int>(value))
            doc[key] = {{"i", std::get<int>(value)}};
        else if (std::holds_alternative<float>(value))
            doc[key] = {{"f", std::get<float>(value)}};
        else
            doc[key] = {{"s", std::get<std::string>(value)}};
    }
    // Every text in the store is valid UTF-8 already; replacing is the last guard.
    return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

PreferenceStore::~PreferenceStore() {
    // Its completions reach into it: they are delivered before it goes.
    if (m_inFlight > 0) FileWriter::Shared().Flush();
}

Status PreferenceStore::Save() {
    // A write handed to the writer lands first: the two never race for the file.
    if (m_inFlight > 0) FileWriter::Shared().Flush();
    if (!m_dirty || m_path.empty()) return {};
    if (m_blocked) {
        Result<std::string> aside = KeepAside(m_path);
        if (!aside)
            return Status::Error(Str("preferences not written: ", m_path,
                                     " could not be read and cannot be moved aside (",
                                     aside.error(), ")"));
        m_keptAside = aside.value();
        m_blocked = false;
        Log::Errorf("preferences: the unreadable ", m_path, " is now kept aside as ", m_keptAside);
    }
    // The file there was read whole or written by this store: it becomes the last good
    // version (a second name for the same bytes, no copy) before the new one replaces it,
    // so a store damaged on the disk loses at most its last write.
    if (m_lastGood) KeepLastGood();
    Status s = WriteFileAtomically(m_path, Encode());
    if (s) {
        m_dirty = false;
        m_lastGood = true;
    }
    return s;
}

void PreferenceStore::KeepLastGood() {
    // A second name for the file there, renamed over the old last version: link() never
    // follows or replaces what is planted at the temporary name (it is removed first, a
    // link removed is not its target), and rename() replaces a name, never writes through
    // it. The file at the path is whole whenever this runs (every write replaces it by a
    // rename), even with a write of the writer thread on its way.
    const std::string last = LastGoodPath();
    const std::string temp = last + ".tmp";
    ::unlink(temp.c_str());
    if (::link(m_path.c_str(), temp.c_str()) != 0) return;
    if (::rename(temp.c_str(), last.c_str()) != 0) ::unlink(temp.c_str());
}

void PreferenceStore::SaveLater(FileWriter::Done done) {
    if (!m_dirty || m_path.empty()) {
        if (done) done(Status{});
        return;
    }
    if (m_blocked) {
        // Moving the unreadable file aside happens here, at once (it is rare).
        const Status s = Save();
        if (done) done(s);
        return;
    }
    if (m_lastGood) KeepLastGood();
    m_dirty = false;
    ++m_inFlight;
    FileWriter::Shared().Write(m_path, Encode(),
                               [this, path = m_path, done = std::move(done)](const Status& s) {
                                   --m_inFlight;
                                   // Not on the disk: the next flush tries again.
                                   if (!s && path == m_path) m_dirty = true;
                                   if (s && path == m_path) m_lastGood = true;
                                   if (done) done(s);
                               });
}

PreferenceStore& PlayerPrefs::store() {
    static PreferenceStore store;
    return store;
}

namespace {
FailureReport& PreferenceFailures() {
    static FailureReport report;
    return report;
}
} // namespace

void PlayerPrefs::Save() {
    (void)PreferenceFailures().Note(store().Save(), "preferences");
}

void PlayerPrefs::SaveSoon() {
    store().SaveLater([](const Status& s) { (void)PreferenceFailures().Note(s, "preferences"); });
}

namespace {
// The frame's flush hands the store to the writer thread: the frame does not wait for the
// disk. A flush's result comes back (and is reported) at a later frame's end.
class PreferenceFlushSystem final : public System {
public:
    void Run(Phase, World&) override {
        FileWriter::Shared().Deliver();
        if (PlayerPrefs::store().dirty()) PlayerPrefs::SaveSoon();
    }
    FrameCost cost() const override { return FrameCost::Storage; }
    uint32_t phases() const override { return PhaseBit(Phase::EndOfFrame); }
};
} // namespace

void EnablePreferenceFlush(World& world) {
    world.GetSystem<PreferenceFlushSystem>();
}

} // namespace engine
