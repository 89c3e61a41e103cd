/*
 * Turns a checkpoint record into JSON text and back, and keeps it in a single file under the data
 * folder. Store and StoreSoon both write what Encode gives; Load passes the bytes it reads to
 * Decode, which returns a record only when every member has the right shape. StoreSoon queues its
 * write on the shared FileWriter, so Store, Load and Clear flush that queue first if anything is
 * pending. Without this a queued record could land after them and undo their effect, or be missed
 * by Load.
 */
#include "game/persistence/CheckpointSave.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/StoredFile.h"
#include "game/persistence/PreConstsSave.h"

namespace game {
namespace {
using engine::Json;
using engine::Result;

// A non-negative int member; none when absent, of another kind or out of range.
std::optional<int> Count(const Json& j, const char* key) {
    const auto it = j.find(key);
    // A number written with a fraction, such as 3.0, is not an integer here and is refused.
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    // The value is taken as 64 bits and checked before it is narrowed: 3000000000 would not fit an
    // int, but is refused by the range test first.
    const int64_t v = it->get<int64_t>();
    if (v < 0 || v > 1'000'000) return std::nullopt;
    return static_cast<int>(v);
}

// One bad element refuses the whole list. An empty array is a valid result, so a caller that needs
// at least one element has to check for itself.
std::optional<std::vector<int>> Counts(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return std::nullopt;
    std::vector<int> out;
    for (const Json& v : *it) {
        if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 1'000'000)
            return std::nullopt;
        out.push_back(static_cast<int>(v.get<int64_t>()));
    }
    return out;
}
} // namespace

std::string CheckpointSave::Path() {
    return PreConstsSave::persistentDataPath() + "/checkpoint.json";
}

std::string CheckpointSave::Encode(const CheckpointRecord& r) {
    // "popups" starts as an explicit empty array, so a record without offers still writes a list;
    // Decode refuses anything else. The member names here must match those Decode looks up.
    Json j = {{"version", CheckpointRecord::kVersion},
              {"map", r.map},
              {"crossed", r.crossed},
              {"items", r.items},
              {"remote", r.remote},
              {"batteries", r.batteries},
              {"droneBroken", r.droneBroken},
              {"popups", Json::array()},
              {"spentItems", r.spentItems},
              {"layout", r.layout}};
    // Each offer becomes a two-element array, so (true, false) is written as [true, false].
    for (const auto& [can, first] : r.popups) j["popups"].push_back({can, first});
    return j.dump(1) + "\n";
}

Result<CheckpointRecord> CheckpointSave::Decode(const std::string& bytes) {
    // With exceptions turned off, broken text gives a discarded value, which the next line turns
    // into an error.
    const Json j = Json::parse(bytes, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return Result<CheckpointRecord>::Error("not a JSON object");
    const std::optional<int> version = Count(j, "version");
    // An absent or malformed version is an empty optional, which never equals the number, so it is
    // refused here too.
    if (version != CheckpointRecord::kVersion)
        return Result<CheckpointRecord>::Error(
            engine::Str("version is not ", CheckpointRecord::kVersion));
    CheckpointRecord r;
    const std::optional<int> map = Count(j, "map");
    const std::optional<std::vector<int>> crossed = Counts(j, "crossed");
    const std::optional<std::vector<int>> items = Counts(j, "items");
    const std::optional<int> remote = Count(j, "remote");
    const std::optional<int> batteries = Count(j, "batteries");
    const auto broken = j.find("droneBroken");
    const auto layout = j.find("layout");
    if (!map) return Result<CheckpointRecord>::Error("\"map\" is not a map index");
    // An empty list is refused because CheckpointRecord::current() takes the last element without
    // checking.
    if (!crossed || crossed->empty())
        return Result<CheckpointRecord>::Error("\"crossed\" is not a list of checkpoint indices");
    if (!items) return Result<CheckpointRecord>::Error("\"items\" is not a list of counts");
    if (!remote || !batteries)
        return Result<CheckpointRecord>::Error("\"remote\" and \"batteries\" must be counts");
    if (broken == j.end() || !broken->is_boolean())
        return Result<CheckpointRecord>::Error("\"droneBroken\" is not true or false");
    if (layout == j.end() || !layout->is_string())
        return Result<CheckpointRecord>::Error("\"layout\" is not a text");
    const auto popups = j.find("popups");
    if (popups == j.end() || !popups->is_array())
        return Result<CheckpointRecord>::Error("\"popups\" is not a list");
    for (const Json& p : *popups) {
        // The tests run left to right: the size must be known to be 2 before p[0] and p[1] are
        // read.
        if (!p.is_array() || p.size() != 2 || !p[0].is_boolean() || !p[1].is_boolean())
            return Result<CheckpointRecord>::Error("\"popups\" holds a pair that is not two truth values");
        r.popups.emplace_back(p[0].get<bool>(), p[1].get<bool>());
    }
    const auto spent = j.find("spentItems");
    if (spent == j.end() || !spent->is_array())
        return Result<CheckpointRecord>::Error("\"spentItems\" is not a list");
    for (const Json& p : *spent) {
        if (!p.is_string()) return Result<CheckpointRecord>::Error("\"spentItems\" holds a non-text");
        r.spentItems.push_back(p.get<std::string>());
    }
    // The optionals and iterators are dereferenced only from here on, after the checks above have
    // returned for each one that is empty or of the wrong kind.
    r.map = *map;
    r.crossed = *crossed;
    r.items = *items;
    r.remote = *remote;
    r.batteries = *batteries;
    r.droneBroken = broken->get<bool>();
    r.layout = layout->get<std::string>();
    return r;
}

engine::Status CheckpointSave::Store(const CheckpointRecord& record) {
    // An older record still queued by StoreSoon would otherwise be written after this one and
    // replace it.
    if (engine::FileWriter::Shared().pending() > 0) engine::FileWriter::Shared().Flush();
    return engine::WriteFileAtomically(Path(), Encode(record));
}

void CheckpointSave::StoreSoon(const CheckpointRecord& record,
                               std::function<void(const engine::Status&)> done) {
    // The record is encoded before the write is queued, so the caller may change it as soon as
    // this returns.
    engine::FileWriter::Shared().Write(Path(), Encode(record), std::move(done));
}

std::optional<CheckpointRecord> CheckpointSave::Load() {
    if (engine::FileWriter::Shared().pending() > 0) engine::FileWriter::Shared().Flush();
    const std::string path = Path();
    engine::StoredFile file = engine::ReadStoredFile(path, kMaxFileBytes);
    std::string why;
    // A missing file returns quietly. A file that could not be read and one that Decode refused
    // both leave the switch with `why` set and go on to be put aside.
    switch (file.state) {
    case engine::StoredFile::State::Missing:
        return std::nullopt;
    case engine::StoredFile::State::Refused:
    case engine::StoredFile::State::Unreadable:
        why = file.error;
        break;
    case engine::StoredFile::State::Read: {
        Result<CheckpointRecord> r = Decode(file.bytes);
        if (r) return r.value();
        why = r.error();
        break;
    }
    }
    // Both outcomes end in no record; a failure to put the file aside only changes the log line.
    const Result<std::string> aside = engine::KeepAside(path);
    if (aside)
        engine::Log::Errorf("checkpoint file ", path, " cannot be read (", why,
                            "); kept aside as ", aside.value(), "; continuing at the map's start");
    else
        engine::Log::Errorf("checkpoint file ", path, " cannot be read (", why, "); ",
                            aside.error(), "; continuing at the map's start");
    return std::nullopt;
}

void CheckpointSave::Clear() {
    if (engine::FileWriter::Shared().pending() > 0) engine::FileWriter::Shared().Flush();
    std::error_code ec;
    const std::string path = Path();
    // remove() also returns false when there was no file, but then leaves `ec` clear, so clearing
    // twice logs nothing.
    if (!std::filesystem::remove(path, ec) && ec)
        engine::Log::Errorf("checkpoint file ", path, " cannot be removed (", ec.message(), ")");
}

} // namespace game
