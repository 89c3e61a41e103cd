/*
 * Turns Save records into checksummed bytes and back, and looks after the save files around that.
 * Writing goes from SaveData through Encode to an atomic write; reading goes from LoadRecord to
 * Decode, and a file that is there but unusable goes to SetAside. Two sets of paths, kept for the
 * whole run, join the two sides: Blocked makes SaveData retry the move before it writes, and
 * KeptAside silences the not-found message of a later load. The Save constructors read the stored
 * list and add an entry in memory only, so the caller must still pass the record to SaveData.
 */
#include "game/persistence/SaveSystem.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/StoredFile.h"
#include "game/persistence/PreConstsSave.h"

namespace game {
using engine::Str;
namespace {

// Layout, all integers little-endian:
//   "LLSV" u8 version(1)
//   str type name ("Save")  u16 member count
//   per member: str name, u8 type (1 = list of int32, 2 = list of string),
//               u8 present (0 = none, 1 = a list), then u32 count and the values
//               (int32, or str for strings)
//   u32 checksum (FNV-1a of every byte before it)
// where str = u32 byte length + UTF-8 bytes.
constexpr char kMagic[4] = {'L', 'L', 'S', 'V'};
constexpr uint8_t kVersion = 1;
constexpr uint8_t kIntList = 1;
constexpr uint8_t kStringList = 2;

// `length` lets Decode hash everything except the four checksum bytes at the end. The cast to
// uint8_t matters where char is signed: a byte of 0x80 or more would otherwise be sign-extended
// and change the hash.
uint32_t Checksum(const std::string& bytes, size_t length) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < length; ++i)
        h = (h ^ static_cast<uint8_t>(bytes[i])) * 16777619u;
    return h;
}

// Appends to one growing string, low byte first whatever the machine's own byte order: U16(0x0102)
// gives 02 01.
class Writer {
public:
    void U8(uint8_t v) { out.push_back(static_cast<char>(v)); }
    void U16(uint16_t v) {
        for (int i = 0; i < 2; ++i)
            U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void Text(const std::string& s) {
        U32(static_cast<uint32_t>(s.size()));
        out += s;
    }
    std::string out;
};

// Reads back what Writer wrote and returns false rather than pass m_end. It keeps a reference, so
// the string must outlive it, and `end` must not exceed its size. After a failed read the position
// may already have moved, so the caller has to give up.
class Reader {
public:
    explicit Reader(const std::string& bytes, size_t end) : m_bytes(bytes), m_end(end) {}
    bool U8(uint8_t& v) {
        if (m_pos + 1 > m_end) return false;
        v = static_cast<uint8_t>(m_bytes[m_pos++]);
        return true;
    }
    bool U16(uint16_t& v) {
        uint8_t a, b;
        if (!U8(a) || !U8(b)) return false;
        v = static_cast<uint16_t>(a | (b << 8));
        return true;
    }
    bool U32(uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t b;
            if (!U8(b)) return false;
            v |= static_cast<uint32_t>(b) << (8 * i);
        }
        return true;
    }
    bool Text(std::string& s) {
        uint32_t n;
        // Compared by subtraction because m_pos never passes m_end, whereas m_pos + n could wrap
        // where size_t is 32 bits.
        if (!U32(n) || n > m_end - m_pos)
            return false; // a damaged length cannot ask for more than is left
        s.assign(m_bytes, m_pos, n);
        m_pos += n;
        return true;
    }
    size_t remaining() const { return m_end - m_pos; }

private:
    const std::string& m_bytes;
    size_t m_end;
    size_t m_pos = 0;
};

template <class T> bool Contains(const std::vector<T>& list, const T& v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

} // namespace

// A list that is none still gets its name, type and a present byte of 0, so a default Save encodes
// to 55 bytes; with mapActive = [0] it is 63, four more for the count and four for the value.
std::string SaveSystem::Encode(const Save& data) {
    Writer w;
    w.out.append(kMagic, 4);
    w.U8(kVersion);
    w.Text("Save");
    // Must equal the number of members written below: Decode loops this many times and rejects
    // leftover bytes.
    w.U16(2);
    w.Text("mapActive");
    w.U8(kIntList);
    w.U8(data.mapActive ? 1 : 0);
    if (data.mapActive) {
        w.U32(static_cast<uint32_t>(data.mapActive->size()));
        for (int v : *data.mapActive)
            w.U32(static_cast<uint32_t>(v));
    }
    w.Text("fbLevelStartMap");
    w.U8(kStringList);
    w.U8(data.fbLevelStartMap ? 1 : 0);
    if (data.fbLevelStartMap) {
        w.U32(static_cast<uint32_t>(data.fbLevelStartMap->size()));
        for (const auto& s : *data.fbLevelStartMap)
            w.Text(s);
    }
    // The hash is taken before U32 appends to the same string, so it does not cover itself.
    w.U32(Checksum(w.out, w.out.size()));
    return w.out;
}

// Checks the magic and checksum first, then version, type name and members. The record is built in
// a local, so an error never hands back a half-filled one.
engine::Result<Save> SaveSystem::Decode(const std::string& bytes, bool* replacedText) {
    using R = engine::Result<Save>;
    // Nine bytes hold the magic, the version and the checksum; a shorter input would make the
    // subtraction below wrap or leave no version to read.
    if (bytes.size() < 4 + 1 + 4 || bytes.compare(0, 4, kMagic, 4) != 0)
        return R::Error("not a save file");
    const size_t body = bytes.size() - 4;
    uint32_t stored = 0;
    for (int i = 0; i < 4; ++i)
        stored |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[body + i])) << (8 * i);
    if (stored != Checksum(bytes, body))
        return R::Error("the file is truncated or damaged (checksum)");
    Reader r(bytes, body);
    uint8_t magic;
    // Only steps over the magic, which was compared above; the size check guarantees that these
    // reads succeed.
    for (int i = 0; i < 4; ++i)
        r.U8(magic);
    uint8_t version;
    if (!r.U8(version) || version != kVersion) return R::Error("unknown save file version");
    std::string typeName;
    uint16_t members;
    if (!r.Text(typeName) || !r.U16(members)) return R::Error("the file is truncated");
    if (typeName != "Save") return R::Error("the file holds a '" + typeName + "', not a Save");
    Save out;
    for (uint16_t m = 0; m < members; ++m) {
        std::string name;
        uint8_t type, present;
        if (!r.Text(name) || !r.U8(type) || !r.U8(present))
            return R::Error("the file is truncated");
        // An unknown type is an error even for an unknown name, because the size of its values is
        // not known and they could not be stepped over.
        if (type != kIntList && type != kStringList)
            return R::Error("unknown member type in " + name);
        // Name and type must both match: a "mapActive" stored as strings is read through and
        // dropped.
        const bool known = (name == "mapActive" && type == kIntList) ||
                           (name == "fbLevelStartMap" && type == kStringList);
        // No count follows an absent list, so the next byte already belongs to the next member.
        if (!present) continue;
        uint32_t count;
        // Every value takes at least four bytes, so a count above the bytes left is impossible.
        // This bounds the loop early; the reads inside it catch counts that are only slightly too
        // large.
        if (!r.U32(count) || count > r.remaining()) return R::Error("the file is truncated");
        std::vector<int> ints;
        std::vector<std::string> strings;
        for (uint32_t i = 0; i < count; ++i) {
            if (type == kIntList) {
                uint32_t v;
                if (!r.U32(v)) return R::Error("the file is truncated");
                // The cast undoes the one in Encode: -1 is stored as FF FF FF FF and comes back as
                // -1.
                ints.push_back(static_cast<int32_t>(v));
            } else {
                std::string s;
                if (!r.Text(s)) return R::Error("the file is truncated");
                if (!engine::IsValidUtf8(s)) {
                    s = engine::ReplaceInvalidUtf8(s);
                    // Only ever set to true, so the caller has to start it at false.
                    if (replacedText) *replacedText = true;
                }
                strings.push_back(std::move(s));
            }
        }
        // A member this reader does not know is skipped, as a self-describing format allows.
        if (!known) continue;
        // If a file names the same member twice, the later list replaces the earlier one.
        if (type == kIntList)
            out.mapActive = std::move(ints);
        else
            out.fbLevelStartMap = std::move(strings);
    }
    if (r.remaining() != 0) return R::Error("trailing bytes after the record");
    return out;
}

namespace {
// Save files that could not be read and could not be moved aside either: nothing is
// written over them until they are out of the way.
std::set<std::string>& Blocked() {
    static std::set<std::string> paths;
    return paths;
}

// Save files kept aside in this run: their absence afterwards is already said.
std::set<std::string>& KeptAside() {
    static std::set<std::string> paths;
    return paths;
}

// Keeps an unusable save file aside, with the one line that says why and where it went.
void SetAside(const std::string& path, const std::string& why) {
    // Success lifts the block and failure sets it, so SaveData's check reflects the latest attempt
    // for this path.
    engine::Result<std::string> aside = engine::KeepAside(path);
    if (aside) {
        Blocked().erase(path);
        KeptAside().insert(path);
        engine::Log::Errorf("save file ", path, " cannot be read (", why, "); kept aside as ",
                            aside.value());
    } else {
        Blocked().insert(path);
        engine::Log::Errorf("save file ", path, " cannot be read (", why, "); ", aside.error(),
                            ", so it will not be written over");
    }
}

// The record of the file; a missing file is logged only when `quietWhenMissing` is false.
std::optional<Save> LoadRecord(const std::string& path, bool quietWhenMissing) {
    engine::StoredFile file = engine::ReadStoredFile(path, kMaxSaveFileBytes);
    switch (file.state) {
    case engine::StoredFile::State::Missing:
        // A file moved aside earlier in this run is expected to be missing and its error line is
        // already out, so it is not reported again.
        if (!quietWhenMissing && !KeptAside().count(path))
            engine::Log::Error("Save file not found in " + path);
        return std::nullopt;
    case engine::StoredFile::State::Refused:
    case engine::StoredFile::State::Unreadable:
        SetAside(path, file.error);
        return std::nullopt;
    case engine::StoredFile::State::Read:
        break;
    }
    bool replaced = false;
    engine::Result<Save> save = SaveSystem::Decode(file.bytes, &replaced);
    if (!save) {
        SetAside(path, save.error());
        return std::nullopt;
    }
    if (replaced)
        engine::Log::Errorf("save file ", path, ": text that is not UTF-8 read with replacements");
    return save.value();
}
} // namespace

engine::Status SaveSystem::SaveData(const Save& data, const std::string& path) {
    // The obstacle may have gone since the failed load, so each save tries the move once more
    // before refusing.
    if (Blocked().count(path)) {
        engine::Result<std::string> aside = engine::KeepAside(path);
        // symlink_status does not follow links, so a link with a missing target still counts as
        // something at the path. If nothing is there, the failed move does not matter and the
        // write goes ahead.
        if (!aside && std::filesystem::exists(std::filesystem::symlink_status(path)))
            return engine::Status::Error(Str("save file ", path,
                                             " not written: the unreadable file "
                                             "there cannot be moved aside (",
                                             aside.error(), ")"));
        Blocked().erase(path);
        if (aside) engine::Log::Errorf("save file ", path, " is now kept aside as ", aside.value());
    }
    engine::Status written = engine::WriteFileAtomically(path, Encode(data));
    // Once a new file is in place, a later disappearance is news again and should be logged.
    if (written) KeptAside().erase(path);
    return written;
}

bool SaveSystem::KeptAsideThisRun(const std::string& path) {
    return KeptAside().count(path) != 0;
}

std::optional<Save> SaveSystem::LoadData(const std::string& path) {
    return LoadRecord(path, false);
}

namespace {
// The list in the file, or nothing when the file is absent or unreadable (the reader
// has logged why); the callers fall back to their one-element default.
template <class T>
std::optional<std::vector<T>> ReadList(const std::string& path,
                                       std::optional<std::vector<T>> Save::*member) {
    // Falls back only when the member is none. A stored list with a count of 0 comes back empty,
    // not as the default.
    std::optional<Save> s = LoadRecord(path, true);
    if (!s || !((*s).*member)) return std::nullopt;
    return (*s).*member;
}
} // namespace

std::vector<int> SaveSystem::LoadMapList() {
    return ReadList<int>(PreConstsSave::Path_SAVE_MAP(), &Save::mapActive)
        .value_or(std::vector<int>{0});
}

std::vector<std::string> SaveSystem::LoadLevelStartList() {
    return ReadList<std::string>(PreConstsSave::Path_SAVE_FB_LEVEL_START_MAP(),
                                 &Save::fbLevelStartMap)
        .value_or(std::vector<std::string>{""});
}

Save::Save(SaveType saveType, int idSave) {
    // Another save type leaves both lists as none, without touching the disk.
    if (saveType != SaveType::MAP) return;
    // With [0, 1] stored, an id of 3 gives [0, 1, 3] and an id of 1 leaves the list as it is; with
    // no file, an id of 2 gives [0, 2].
    mapActive = SaveSystem::LoadMapList();
    if (!Contains(*mapActive, idSave)) mapActive->push_back(idSave);
}

Save::Save(SaveType saveType, const std::string& nameSave) {
    if (saveType != SaveType::FBLEVELSTARTMAP) return;
    fbLevelStartMap = SaveSystem::LoadLevelStartList();
    if (!Contains(*fbLevelStartMap, nameSave)) fbLevelStartMap->push_back(nameSave);
}

} // namespace game
