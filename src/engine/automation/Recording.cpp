/*
 * Records a run as a text script beside a log of changed fields and an end state, then plays it
 * back and checks that the state comes out the same. Recorder gathers input events and command
 * lines, and once per frame appends them with the frame's step; when a new second begins it adds a
 * checksum from StateChecksum. Replayer::Open reads the header, then BeginFrame runs lines up to
 * the next frame line, EndFrame checks the frame number and checksums, and Finish compares the end
 * states. Both sides use the InputFeed listener: the Recorder to listen, the Replayer to block
 * live input.
 */
#include "engine/automation/Recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/automation/Automation.h"
#include "engine/core/FileAccess.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/PreferenceStore.h"

namespace engine {
namespace {

// Not owned. Start sets it once the header is written; Finish and the destructor clear it, but
// only if it still points at themselves. The wrapped script commands reach the recorder through
// it.
Recorder* g_active = nullptr;
Replayer* g_replaying = nullptr;

// Doubles with 17 significant digits and floats with 9 ("%.17g", "%.9g") read back bit
// for bit.
char* WriteNum(char* at, char* end, double v) {
    // Only the end pointer is kept and the error code dropped, so the caller's buffer must be
    // large enough. A double with 17 digits takes at most 24 characters
    // ("-1.2345678901234567e-308"), and no terminating zero is written.
    return std::to_chars(at, end, v, std::chars_format::general, 17).ptr;
}
char* WriteNum(char* at, char* end, float v) {
    return std::to_chars(at, end, static_cast<double>(v), std::chars_format::general, 9).ptr;
}
std::string Num(float v) {
    char b[32];
    return std::string(b, WriteNum(b, b + sizeof b, v));
}

// The words of a line appended where they go, without a stream or strings of their own
// (a line or more every frame): numbers as Num writes them.
struct LineOut {
    // A reference to the caller's string: each << appends straight to it, so a LineOut must not
    // outlive that string.
    std::string& text;
    LineOut& operator<<(std::string_view s) {
        text += s;
        return *this;
    }
    LineOut& operator<<(int v) {
        // The longest int, "-2147483648", is 11 characters, so to_chars cannot run out of room
        // here.
        char b[16];
        text.append(b, std::to_chars(b, b + sizeof b, v).ptr);
        return *this;
    }
    LineOut& operator<<(float v) {
        char b[32];
        text.append(b, WriteNum(b, b + sizeof b, v));
        return *this;
    }
};

// The inverse of ParseInput: each form written here must be one that it accepts, or the recording
// stops at that line on replay. Button 0 held becomes "input button 0 down". Floats go out with 9
// digits and so come back as the same float after ParseInput reads them as double and narrows
// them.
void AppendInputLine(std::string& text, const InputFeedEvent& e) {
    using K = InputFeedEvent::Kind;
    LineOut out{text};
    switch (e.kind) {
    case K::Key:
        out << "input key " << KeyName(e.key) << (e.held ? " down" : " up");
        break;
    case K::PressKey:
        out << "input key " << KeyName(e.key) << " press";
        break;
    case K::Mouse:
        out << "input mouse " << e.position.x << " " << e.position.y;
        break;
    case K::MouseButton:
        out << "input button " << e.index << (e.held ? " down" : " up");
        break;
    case K::FingerDown:
        out << "input finger down " << e.index << " " << e.position.x << " " << e.position.y;
        break;
    case K::FingerMove:
        out << "input finger move " << e.index << " " << e.position.x << " " << e.position.y;
        break;
    case K::FingerUp:
        out << "input finger up " << e.index;
        break;
    case K::ScreenSize:
        out << "input screen " << e.position.x << " " << e.position.y;
        break;
    case K::ReleaseAll:
        out << "input release";
        break;
    case K::MouseDelta:
        out << "input look " << e.position.x << " " << e.position.y;
        break;
    case K::PadConnected:
        out << "input pad " << (e.held ? "on" : "off");
        break;
    case K::PadButton:
        out << "input pad button " << e.index << (e.held ? " down" : " up");
        break;
    case K::PadAxis:
        out << "input pad axis " << e.index << " " << e.position.x;
        break;
    case K::Device:
        out << "input device " << e.index;
        break;
    default:
        out << "input release";
        break;
    }
    out << "\n";
}

// Whole writes, retried when interrupted: a line is never left half written by us.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // An interrupted write has written nothing, so the same bytes are tried again. A short
        // write is not an error either: done moves on by n and the next call starts at the first
        // byte not yet written. A return of 0 counts as failure, since looping on it might never
        // end.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Takes the running hash as its start, so hashing in pieces equals hashing the whole: Fnv(Fnv(h,
// "Root"), "/A") is Fnv(h, "Root/A"). The checksum walk, HashedState and the lookup of removed
// fields all depend on this to get the same key from differently built text.
uint64_t Fnv(uint64_t h, std::string_view text) {
    for (unsigned char ch : text) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    return h;
}
constexpr uint64_t kFnvBasis = 1469598103934665603ull;

Result<double> Number(const std::string& text) {
    char* end = nullptr;
    // strtod leaves errno alone on success, so an old ERANGE would otherwise make a good number
    // fail.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // Each test catches something the others miss: "" parses nothing yet ends on the terminator,
    // "12abc" leaves end on 'a', "1e400" sets ERANGE, and "inf" or "nan" parse well but are not
    // finite.
    if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
        return Result<double>::Error(Str("'", ClipForMessage(text), "' is not a number"));
    return v;
}

// A frame number or a seed: decimal digits only (strtoull would take "-50" as
// 18446744073709551566), within 64 bits.
std::optional<uint64_t> Count(const std::string& text) {
    // The largest 64-bit value, 18446744073709551615, has 20 digits, so longer text is refused at
    // once. 99999999999999999999 also has 20 and passes here; strtoull then reports it with ERANGE
    // below.
    if (text.empty() || text.size() > 20 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE) return std::nullopt;
    return v;
}

// The steps a recorded frame may have run with: a frame of a millionth of a second up to
// a minute-long stall. Anything else (0, a negative step, 1e-300, 1e300) is no recording
// of ours.
constexpr double kMinFrameStep = 1e-6;
constexpr double kMaxFrameStep = 60;

Result<int> WholeNumber(const std::string& text) {
    Result<double> v = Number(text);
    if (!v) return v.status();
    // The 1e9 limit keeps the cast below within int, whose largest value is 2147483647; casting a
    // double outside the range would be undefined. "3.0" and "1e3" pass as 3 and 1000, while "3.5"
    // is refused.
    if (v.value() != std::floor(v.value()) || std::fabs(v.value()) > 1e9)
        return Result<int>::Error(Str("'", ClipForMessage(text), "' is not a whole number"));
    return static_cast<int>(v.value());
}

// An `input` line back into the call it records.
Result<InputFeedEvent> ParseInput(const std::vector<ScriptWord>& a) {
    using K = InputFeedEvent::Kind;
    using R = Result<InputFeedEvent>;
    const char* usage = "usage: input key <Name> down|up|press | mouse <x> <y> | button <b> "
                        "down|up | finger down|move <id> <x> <y> | finger up <id> | screen <w> "
                        "<h> | release | look <dx> <dy> | pad on|off | pad button <b> down|up "
                        "| pad axis <a> <v> | device <d>";
    InputFeedEvent e;
    if (a.empty()) return R::Error(usage);
    const std::string& what = a[0].text;
    // Reads words i and i + 1 without a bounds check, so callers test a.size() first. The x error
    // is reported before the y one.
    auto xy = [&a](size_t i, Vec2& p) -> Status {
        Result<double> x = Number(a[i].text), y = Number(a[i + 1].text);
        if (!x) return x.status();
        if (!y) return y.status();
        p = Vec2(static_cast<float>(x.value()), static_cast<float>(y.value()));
        return {};
    };
    if (what == "key" && a.size() == 3) {
        e.key = KeyFromName(a[1].text);
        if (e.key == Key::None)
            return R::Error(Str("no key named '", ClipForMessage(a[1].text), "'"));
        const std::string& how = a[2].text;
        // "down" and "up" set only held and leave e.kind as InputFeedEvent starts it, so that
        // default has to remain the key kind.
        if (how == "press")
            e.kind = K::PressKey;
        else if (how == "down" || how == "up")
            e.held = how == "down";
        else
            return R::Error(usage);
        return e;
    }
    if (what == "mouse" && a.size() == 3) {
        e.kind = K::Mouse;
        if (Status s = xy(1, e.position); !s) return s;
        return e;
    }
    if (what == "screen" && a.size() == 3) {
        e.kind = K::ScreenSize;
        if (Status s = xy(1, e.position); !s) return s;
        return e;
    }
    if (what == "button" && a.size() == 3 && (a[2].text == "down" || a[2].text == "up")) {
        Result<int> b = WholeNumber(a[1].text);
        if (!b) return b.status();
        e.kind = K::MouseButton;
        e.index = b.value();
        e.held = a[2].text == "down";
        return e;
    }
    if (what == "finger" && a.size() >= 3) {
        // The id is the third word in all the finger forms, so it is read before they are told
        // apart: "finger up 3" has 3 words, "finger down 3 10 20" has 5 with the position from
        // word 3 on.
        Result<int> id = WholeNumber(a[2].text);
        if (!id) return id.status();
        e.index = id.value();
        if (a[1].text == "up" && a.size() == 3) {
            e.kind = K::FingerUp;
            return e;
        }
        if ((a[1].text == "down" || a[1].text == "move") && a.size() == 5) {
            e.kind = a[1].text == "down" ? K::FingerDown : K::FingerMove;
            if (Status s = xy(3, e.position); !s) return s;
            return e;
        }
        return R::Error(usage);
    }
    if (what == "release" && a.size() == 1) {
        e.kind = K::ReleaseAll;
        return e;
    }
    if (what == "look" && a.size() == 3) {
        e.kind = K::MouseDelta;
        if (Status s = xy(1, e.position); !s) return s;
        return e;
    }
    if (what == "pad" && a.size() == 2 && (a[1].text == "on" || a[1].text == "off")) {
        e.kind = K::PadConnected;
        e.held = a[1].text == "on";
        return e;
    }
    if (what == "pad" && a.size() == 4 && a[1].text == "button" &&
        (a[3].text == "down" || a[3].text == "up")) {
        Result<int> b = WholeNumber(a[2].text);
        if (!b) return b.status();
        e.kind = K::PadButton;
        e.index = b.value();
        e.held = a[3].text == "down";
        return e;
    }
    if (what == "pad" && a.size() == 4 && a[1].text == "axis") {
        Result<int> i = WholeNumber(a[2].text);
        Result<double> v = Number(a[3].text);
        if (!i) return i.status();
        if (!v) return v.status();
        e.kind = K::PadAxis;
        e.index = i.value();
        // An axis has one value; it travels in position.x, which is also where AppendInputLine
        // takes it from.
        e.position = Vec2(static_cast<float>(v.value()), 0);
        return e;
    }
    if (what == "device" && a.size() == 2) {
        Result<int> d = WholeNumber(a[1].text);
        if (!d) return d.status();
        e.kind = K::Device;
        e.index = d.value();
        return e;
    }
    return R::Error(usage);
}

// The script commands a recording keeps: those that change the state. Their query forms
// (`active X`, `pref K`, `scene`, `timescale`, `ads`) only print and are left out.
bool ChangesState(const std::string& command, size_t argCount) {
    // argCount leaves out the command word itself: "pref K V" has 2 and is kept, "pref K" has 1
    // and is not.
    if (command == "set" || command == "call" || command == "device") return true;
    if (command == "active" || command == "pref") return argCount >= 2;
    if (command == "scene" || command == "timescale" || command == "ads") return argCount >= 1;
    // A command added to the wrapped names in InstallRecordingCommands needs a case above as well.
    // Without one it ends up here, and its line never reaches the recording.
    return false;
}

} // namespace

// The suffix is added to the whole name, extension included: "run.txt" gives "run.txt.fields".
// Recorder and Replayer both find the file through this function, so the name has one definition.
std::string RecordingFieldsPath(const std::string& recording) {
    return recording + ".fields";
}
std::string RecordingStatePath(const std::string& recording) {
    return recording + ".state.json";
}

// Takes the dump over and keeps it, because the entries point at keys and values inside m_dump. It
// must not change while they are in use. The top-level fields get an empty owner, so their keys
// read just "scene", "frame" and "time", the same names Compute writes.
HashedState::HashedState(Json dump) : m_dump(std::move(dump)) {
    const uint32_t top = AddOwner("");
    for (const char* field : {"scene", "frame", "time"})
        if (auto it = m_dump.find(field); it != m_dump.end()) {
            // An entry stores a pointer to a std::string name, so these names must live as long as
            // any HashedState; hence static. The search below has no end test: it stops because
            // the loop's three literals are the same three words.
            static const std::string names[] = {"scene", "frame", "time"};
            const std::string* name = &names[0];
            while (*name != field)
                ++name;
            m_entries.push_back(
                {Fnv(m_ownerHashes[top], *name), std::hash<Json>{}(*it), top, name, &*it});
        }
    if (auto objects = m_dump.find("objects"); objects != m_dump.end())
        for (const Json& root : *objects)
            Walk(root, "");
    m_seen.clear();
}

uint32_t HashedState::AddOwner(std::string text) {
    // The hash is taken before the text is moved away on the next line. Both vectors grow
    // together, so the index returned is good for either one.
    m_ownerHashes.push_back(Fnv(kFnvBasis, text));
    m_owners.push_back(std::move(text));
    return static_cast<uint32_t>(m_owners.size() - 1);
}

// Flattens one object and its subtree into entries. Two children named "Enemy" under "Root" become
// "Root/Enemy" and "Root/Enemy#2", and a field of the second one's component reads
// "Root/Enemy#2:Transform.localScale". StateChecksum::Walk must build the same names, since
// FirstDifference matches the two by key text.
void HashedState::Walk(const Json& object, const std::string& parent) {
    // A name repeated in the same place gets "#2", "#3"...: every key is unique.
    auto unique = [this](std::string key) {
        // Counts the name before any suffix is added, so a third repeat finds the count at 2 and
        // becomes "#3".
        const int n = ++m_seen[Fnv(kFnvBasis, key)];
        if (n > 1) key += Str("#", n);
        return key;
    };
    static const std::string kUnnamed = "?";
    auto nameIt = object.find("name");
    const std::string& name = nameIt != object.end() && nameIt->is_string()
                                  ? nameIt->get_ref<const std::string&>()
                                  : kUnnamed;
    const std::string path = unique(parent.empty() ? name : parent + "/" + name);
    // UINT32_MAX means no owner yet. The "<path>:" owner is added at the first field found, so an
    // object with only a name, components and children adds none.
    uint32_t owner = UINT32_MAX;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.key() == "name" || it.key() == "components" || it.key() == "children") continue;
        if (owner == UINT32_MAX) owner = AddOwner(path + ":");
        m_entries.push_back(
            {Fnv(m_ownerHashes[owner], it.key()), std::hash<Json>{}(*it), owner, &it.key(), &*it});
    }
    if (auto comps = object.find("components"); comps != object.end()) {
        for (const Json& c : *comps) {
            auto typeIt = c.find("type");
            const std::string& type = typeIt != c.end() && typeIt->is_string()
                                          ? typeIt->get_ref<const std::string&>()
                                          : kUnnamed;
            // Components are numbered through the same counter as objects; the ':' in the key
            // keeps the two apart in ordinary names. The final '.' comes after any number, giving
            // "<path>:<type>#2.".
            const uint32_t comp = AddOwner(unique(path + ":" + type) + ".");
            for (auto it = c.begin(); it != c.end(); ++it)
                if (it.key() != "type")
                    m_entries.push_back({Fnv(m_ownerHashes[comp], it.key()), std::hash<Json>{}(*it),
                                         comp, &it.key(), &*it});
        }
    }
    if (auto children = object.find("children"); children != object.end())
        for (const Json& child : *children)
            Walk(child, path);
}

// Returns how often this key has been seen in the current pass, this time included, so 1 means the
// name is new. An open-addressed table: probing starts at a slot taken from the key and steps on
// to the next until it meets the key or a free slot.
int StateChecksum::Count(uint64_t key) {
    if (key == 0) key = 1; // 0 marks a free slot
    auto slot = [this](uint64_t k) -> Seen& {
        const size_t mask = m_seen.size() - 1;
        for (size_t i = (k ^ (k >> 31)) & mask;; i = (i + 1) & mask)
            if (m_seen[i].key == k || m_seen[i].key == 0) return m_seen[i];
    };
    // At least half the slots stay free, which is what ends the probing loop. With 1024 slots the
    // 513th key gives 1026 > 1024 and the table doubles to 2048. Sizes stay powers of two, as the
    // mask requires. The test has to come before slot(), which cannot work on the empty table of
    // the first call.
    if ((m_seenUsed + 1) * 2 > m_seen.size()) {
        std::vector<Seen> old = std::exchange(m_seen, {});
        m_seen.resize(std::max<size_t>(1024, old.size() * 2));
        for (const Seen& s : old)
            if (s.key) slot(s.key) = s;
    }
    Seen& s = slot(key);
    if (s.key == 0) {
        s.key = key;
        ++m_seenUsed;
    }
    return ++s.count;
}

// A reference to another object is written as that object's path, since an address would differ
// from run to run. No target becomes JSON null.
Json StateChecksum::Paths::WriteObject(const GameObject* target) {
    return target ? Json(PathOf(*target)) : Json(nullptr);
}

Result<GameObject*> StateChecksum::Paths::ReadObject(const Json& value) {
    return LiveRefs().ReadObject(value);
}

const std::string& StateChecksum::Paths::PathOf(const GameObject& go) {
    // Keyed by address, so an entry is good for one pass only: Compute clears the cache first, or
    // a renamed or moved object would keep its old path. Parents are filled in by the recursion,
    // and siblings then share them.
    auto [it, added] = m_paths.try_emplace(&go);
    if (added) {
        // GameObject::path(): the names from the root down, no "#2" where repeated.
        const Transform* parent = go.transform().parent();
        std::string path = parent ? PathOf(parent->gameObject()) + "/" + go.name : go.name;
        it = m_paths.find(&go); // the map may have grown meanwhile
        it->second = std::move(path);
    }
    return it->second;
}

// One JSON writer for all the values of a checksum, appending to its lines: a value's
// text is what Json::dump() gives, without a writer, a buffer and a string of its own.
struct StateChecksum::Writer {
    explicit Writer(std::string& text)
        : lines(text), json(nlohmann::detail::output_adapter<char, std::string>(text), ' ') {}
    // Neither indented nor escaped to ASCII, as Json::dump() does by default. The text matters and
    // not just the value: FirstDifference compares recorded and replayed values as strings.
    void Value(const Json& value) { json.dump(value, false, false, 0); }
    std::string& lines;
    nlohmann::detail::serializer<Json> json;
};

// Hashes the scene name, frame number, time and each object under the roots. With lines given it
// also appends the fields that changed since the last call. Use one instance either with lines on
// each call or with none, as Recorder and Replayer do: a call without lines still updates what is
// known, so a later call with lines would leave those changes out.
uint64_t StateChecksum::Compute(const World& world, std::string* lines) {
    // Walk stamps each object it meets with this number. Whatever still carries an older one at
    // the end was not met in this pass.
    ++m_pass;
    m_walked = 0;
    m_refs.Clear();
    std::fill(m_seen.begin(), m_seen.end(), Seen{});
    m_seenUsed = 0;
    const Clock& clock = world.clock();
    const std::string& scene = world.activeScene().name;
    uint64_t h = HashText(kFnvBasis, scene);
    h = HashMix(h, clock.frameCount);
    h = HashNumber(h, clock.time);
    if (lines)
        *lines += Str("scene\t", Json(scene).dump(), "\nframe\t", clock.frameCount, "\ntime\t",
                      Json(clock.time).dump(), "\n");
    std::optional<Writer> out;
    if (lines) out.emplace(*lines);
    for (const GameObject* root : world.roots()) {
        m_path.clear();
        // A root has no parent, so both its path hash and its pose start from the basis. m_path is
        // emptied first so that no '/' is put before the name.
        h = HashMix(h, Walk(*root, kFnvBasis, kFnvBasis, out ? &*out : nullptr));
    }
    m_order.resize(m_walked); // the entries past it may go now
    for (auto it = m_known.begin(); it != m_known.end();) {
        // An older stamp means that nothing has this path any more: the object was destroyed,
        // renamed or moved elsewhere. Its text keys were never kept, so its fields are recorded as
        // gone by key hash, in the form "-", a tab, then "#" and 16 hex digits. ApplyFieldsUpTo
        // looks them up by that hash.
        if (it->second.pass == m_pass) {
            ++it;
            continue;
        }
        if (lines)
            for (uint64_t key : it->second.keys)
                *lines += Str("-\t#", ChecksumText(key), "\n");
        it = m_known.erase(it);
    }
    return h;
}

namespace {

template <class V> uint64_t HashOf(const V& v) {
    return FieldCodec<V>::Hash(v, kFnvBasis);
}

// The transform's fields from its local values, without working out the world ones: those
// hash as the pose of the whole chain of parents (the same locals up the chain give the
// same world values), so a child's world fields count as changed when a parent moved.
// Which of these each field is, found by its name once rather than at every object.
enum class TransformPart : uint8_t { LocalPosition, LocalRotation, LocalScale, World, Other };

// The result runs parallel to the fields: out[i] says how fields[i] is hashed. Euler angles share
// the rotation's part because both follow from the one stored rotation.
std::vector<TransformPart> FindTransformParts(const std::vector<FieldInfo>& fields) {
    std::vector<TransformPart> out;
    for (const FieldInfo& f : fields) {
        if (f.name == "localPosition")
            out.push_back(TransformPart::LocalPosition);
        else if (f.name == "localRotation" || f.name == "localEulerAngles")
            out.push_back(TransformPart::LocalRotation);
        else if (f.name == "localScale")
            out.push_back(TransformPart::LocalScale);
        else if (f.name == "position" || f.name == "eulerAngles" || f.name == "forward")
            out.push_back(TransformPart::World);
        else
            out.push_back(TransformPart::Other);
    }
    return out;
}

const std::vector<TransformPart>& TransformParts(const std::vector<FieldInfo>& fields) {
    // A type has one list of fields: the Transform's parts are found once.
    static const std::vector<FieldInfo>* const known = &fields;
    static const std::vector<TransformPart> parts = FindTransformParts(fields);
    if (&fields == known) return parts;
    // For a list other than the first one. The vector is reused, so the reference returned is good
    // only until the next such call on this thread.
    thread_local std::vector<TransformPart> other;
    other = FindTransformParts(fields);
    return other;
}

uint64_t TransformFieldHash(const Transform& t, const FieldInfo& f, TransformPart part,
                            uint64_t pose, RefContext& refs) {
    switch (part) {
    case TransformPart::LocalPosition:
        return HashOf(t.localPosition());
    case TransformPart::LocalRotation:
        return HashOf(t.localRotation());
    case TransformPart::LocalScale:
        return HashOf(t.localScale());
    case TransformPart::World:
        // The name is mixed in so that "position" and "forward" get different hashes from the same
        // pose.
        return HashText(pose, f.name);
    case TransformPart::Other:
        break;
    }
    // A field without a hash function of its own is written out as JSON and that is hashed, which
    // is slower but covers any type.
    return f.hash ? f.hash(&t, kFnvBasis) : std::hash<Json>{}(f.write(&t, refs));
}

} // namespace

// Returns the hash of the object and its subtree. The path is kept twice in step, as text in
// m_path and as a hash in path, so that the text is there when lines are written while lookups
// need only the number. m_path is one buffer shared by the whole recursion.
uint64_t StateChecksum::Walk(const GameObject& go, uint64_t parentHash, uint64_t parentPose,
                             Writer* out) {
    // The path as FlattenState names it: "<parent>/<name>", "#2", "#3"... where repeated.
    uint64_t path = parentHash;
    if (!m_path.empty()) {
        m_path += '/';
        path = Fnv(path, "/");
    }
    m_path += go.name;
    path = Fnv(path, go.name);
    if (const int n = Count(path); n > 1) {
        const std::string suffix = Str("#", n);
        m_path += suffix;
        path = Fnv(path, suffix);
    }
    const size_t pathEnd = m_path.size();

    // A hash per field, in the order WriteObject names them; the layout (the path, the
    // components and their field counts) on its own.
    m_fields.clear();
    // These four go in the order activeInHierarchy, activeSelf, layer, tag. WriteObject counts
    // through m_fields by position, so a change of order here needs the same change there.
    m_fields.push_back(HashMix(kFnvBasis, go.activeInHierarchy() ? 1 : 0));
    m_fields.push_back(HashMix(kFnvBasis, go.activeSelf() ? 1 : 0));
    m_fields.push_back(HashMix(kFnvBasis, static_cast<uint64_t>(go.layer)));
    m_fields.push_back(HashText(kFnvBasis, go.tag));
    uint64_t layout = path;
    const Transform& transform = go.transform();
    const size_t at = m_walked++;
    if (at == m_order.size()) m_order.emplace_back(0, nullptr);
    // m_order remembers which entry was met at each position of the last walk. While the scene
    // keeps its order this test succeeds and the map lookup is saved. A new slot holds {0,
    // nullptr}, so the null test is needed for a path whose hash happens to be 0.
    if (m_order[at].first != path || !m_order[at].second)
        m_order[at] = {path, &m_known[path]}; // the map's entries stay where they are
    Known& known = *m_order[at].second;
    // Unmoved since the last call (the same transform at the same version): the pose and
    // the transform's field hashes are the ones kept.
    const bool unmoved = known.transform == &transform &&
                         known.poseVersion == transform.worldVersion() && known.pass != 0;
    if (!unmoved) {
        // Only the transform's address and version are compared, not parentPose. This therefore
        // depends on worldVersion() changing when a parent moves as well; otherwise a child would
        // keep an outdated pose.
        known.transform = &transform;
        known.poseVersion = transform.worldVersion();
        // The parent's pose is part of the child's, so moving a root changes the pose of its
        // descendants, and with it the hashes of their world fields, even though their local
        // values stay the same.
        known.pose = HashMix(HashMix(HashMix(parentPose, HashOf(transform.localPosition())),
                                     HashOf(transform.localRotation())),
                             HashOf(transform.localScale()));
        // Emptied so that the size test in the component loop below finds a mismatch and works the
        // hashes out again.
        known.transformFields.clear();
    }
    const uint64_t pose = known.pose;
    m_repeats.clear();
    const auto& components = go.components();
    const uint64_t ownerBase = Fnv(path, ":");
    for (size_t ci = 0; ci < components.size(); ++ci) {
        const Component* c = components[ci].get();
        const TypeInfo& info = c->type();
        const std::string& type = info.name;
        const uint64_t owner = Fnv(ownerBase, type);
        // A type repeated on the object is "#2", "#3"...: its key can only be shared with
        // the object's earlier components (the object's path is unique already).
        int n = 1;
        // Counts earlier components of the same type, so three of one type get 1, 2 and 3. Names
        // are compared too, because two TypeInfo objects with the same name would give the same
        // key.
        for (size_t k = 0; k < ci; ++k)
            if (&components[k]->type() == &info || components[k]->type().name == type) ++n;
        const std::vector<FieldInfo>& fields = info.fields;
        // Type, repeat number and field count all go in, so adding or removing a component gives
        // another layout. Only with an equal layout does position i in the old and new field lists
        // mean the same field.
        layout = HashMix(HashMix(HashMix(layout, owner), static_cast<uint64_t>(n)), fields.size());
        if (c == &transform) {
            if (known.transformFields.size() != fields.size()) {
                const std::vector<TransformPart>& parts = TransformParts(fields);
                known.transformFields.clear();
                for (size_t i = 0; i < fields.size(); ++i)
                    known.transformFields.push_back(
                        TransformFieldHash(transform, fields[i], parts[i], pose, m_refs));
            }
            m_fields.insert(m_fields.end(), known.transformFields.begin(),
                            known.transformFields.end());
        } else {
            for (const FieldInfo& f : fields)
                m_fields.push_back(f.hash ? f.hash(c, kFnvBasis)
                                          : std::hash<Json>{}(f.write(c, m_refs)));
        }
        // Kept for WriteObject, which needs the same "#2" numbers for its keys.
        m_repeats.push_back(n);
    }
    uint64_t h = layout;
    for (uint64_t f : m_fields)
        h = HashMix(h, f);
    if (out) {
        // Fresh: not written before (its keys unknown) or its components changed.
        const bool fresh = known.keys.empty() || known.layout != layout;
        if (fresh || known.hash != h) WriteObject(go, known, fresh, *out);
    }
    // The order matters: WriteObject compares the new m_fields with the old known.fields, so these
    // are updated only after it. They must also be set before the children are walked, since each
    // child refills m_fields. At this point h covers this object alone, so a change in a child
    // does not make its parent be written again.
    known.hash = h;
    known.layout = layout;
    known.pass = m_pass;
    known.fields.swap(m_fields);
    for (const Transform* t : go.transform().children()) {
        // The previous child left its own path at the end of the shared buffer; cutting back to
        // pathEnd gives each child this object's path to start from.
        m_path.resize(pathEnd);
        h = HashMix(h, Walk(t->gameObject(), path, pose, out));
    }
    return h;
}

// Appends "key, tab, value" lines for one object. It must run while m_path, m_fields and m_repeats
// still belong to that object, that is, before Walk goes on to the children.
void StateChecksum::WriteObject(const GameObject& go, Known& known, bool fresh, Writer& out) {
    std::string& lines = out.lines;
    // Fresh: every field, with its key; else the fields whose hash changed.
    std::vector<uint64_t> keys;
    std::string key;
    size_t index = 0;
    // The value comes as a function and is called only once the field is known to be written, so
    // unchanged fields cost no JSON.
    auto add = [&](std::string_view owner, const std::string& field, auto value) {
        // Counted up before the test, so that skipped fields move the position on too and index
        // stays in step with m_fields.
        const size_t i = index++;
        if (!fresh && known.fields[i] == m_fields[i]) return;
        key.assign(owner);
        key += field;
        lines += key;
        lines += '\t';
        out.Value(value());
        lines += '\n';
        // Collected only when fresh: with an unchanged layout the keys are the ones already known.
        if (fresh) keys.push_back(Fnv(kFnvBasis, key));
    };
    // With the dump's names, the object's own ones in its (sorted) order.
    const std::string owner = m_path + ":";
    static const std::string kTop[] = {"activeInHierarchy", "activeSelf", "layer", "tag"};
    add(owner, kTop[0], [&] { return Json(go.activeInHierarchy()); });
    add(owner, kTop[1], [&] { return Json(go.activeSelf()); });
    add(owner, kTop[2], [&] { return Json(Layers::LayerToName(go.layer)); });
    add(owner, kTop[3], [&] { return Json(go.tag); });
    std::string name;
    for (size_t i = 0; i < go.components().size(); ++i) {
        const Component& c = *go.components()[i];
        // "<path>:<Component>." or "<path>:<Component>#2."...
        name = owner;
        name += c.type().name;
        if (m_repeats[i] > 1) name += Str("#", m_repeats[i]);
        name += '.';
        for (const FieldInfo& f : c.type().fields) {
            if (f.name == "type") {
                // The walk hashed this field like the others, so its place has to be passed over
                // or all later fields would be compared one position off.
                ++index; // the dump's "type" is the component's
                continue;
            }
            add(name, f.name, [&] { return f.write(&c, m_refs); });
        }
    }
    if (!fresh) return;
    // The fields it had and has no more (a component that went).
    std::sort(keys.begin(), keys.end());
    std::sort(known.keys.begin(), known.keys.end());
    std::vector<uint64_t> gone;
    // set_difference needs both lists sorted. If the known keys are {A, B, C} and the new ones {A,
    // C}, it gives B, which is written as gone. For an object written the first time the known
    // list is empty, and nothing is.
    std::set_difference(known.keys.begin(), known.keys.end(), keys.begin(), keys.end(),
                        std::back_inserter(gone));
    for (uint64_t k : gone)
        lines += Str("-\t#", ChecksumText(k), "\n");
    known.keys = std::move(keys);
}

std::vector<StateEntry> FlattenState(const Json& dump) {
    const HashedState state(dump);
    std::vector<StateEntry> out;
    out.reserve(state.entries().size());
    for (const HashedState::Entry& e : state.entries())
        out.push_back({state.KeyText(e), state.ValueText(e)});
    return out;
}

std::string ChecksumText(uint64_t checksum) {
    char b[20];
    // Padded to 16 lower-case digits: 255 gives "00000000000000ff". The width and case must not
    // vary, because replay compares checksums and removed keys as text.
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(checksum));
    return b;
}

// Gives a message for the first field that differs, or an empty string when both states are equal.
// Replayed fields are checked first, in the order of the dump; only then does it look for recorded
// fields that the replay lacks.
std::string FirstDifference(const std::vector<StateEntry>& replayed,
                            const std::unordered_map<std::string, std::string>& recorded) {
    std::unordered_map<std::string, const std::string*> mine;
    for (const StateEntry& e : replayed) {
        mine.emplace(e.key, &e.value);
        auto it = recorded.find(e.key);
        if (it == recorded.end())
            return Str(e.key, ": not in the recording, replayed ", ClipForMessage(e.value));
        if (it->second != e.value)
            return Str(e.key, ": recorded ", ClipForMessage(it->second), ", replayed ",
                       ClipForMessage(e.value));
    }
    // What the recording had and the replay has not: the first in key order, so that the
    // message does not depend on the map's order.
    const std::string* missing = nullptr;
    for (const auto& [key, value] : recorded)
        if (!mine.count(key) && (!missing || key < *missing)) missing = &key;
    if (missing)
        return Str(*missing, ": recorded ", ClipForMessage(recorded.at(*missing)),
                   ", not in the replay");
    return {};
}

// --- Recorder ---

Recorder::~Recorder() {
    if (g_active == this) {
        g_active = nullptr;
        InputFeed::SetListener(nullptr);
    }
    // Still open only if Finish did not run. Lines not yet written are dropped then and no end
    // state is saved, which Replayer::Finish reports as a recording cut short.
    if (m_fd >= 0) ::close(m_fd);
    if (m_fieldsFd >= 0) ::close(m_fieldsFd);
}

Recorder* Recorder::Active() {
    return g_active;
}

Status Recorder::Start(World& world, const std::string& path,
                       const std::vector<std::string>& header) {
    if (recording()) return Status::Error("a recording is already being written");
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    m_fd = ::open(path.c_str(), flags, 0644);
    if (m_fd < 0)
        return Status::Error(Str("cannot write the recording ", path, ": ", std::strerror(errno)));
    m_fieldsFd = ::open(RecordingFieldsPath(path).c_str(), flags, 0644);
    if (m_fieldsFd < 0) {
        // Taken before the close below, which may change errno.
        const std::string why = std::strerror(errno);
        ::close(m_fd);
        m_fd = -1;
        return Status::Error(Str("cannot write ", RecordingFieldsPath(path), ": ", why));
    }
    // An end state left by an older recording under this name would pass for this one's.
    std::remove(RecordingStatePath(path).c_str());
    m_path = path;
    std::string text = Str("# A recorded run: game --replay ", path, " plays it again.\n",
                           "replay ", kRecordingVersion, "\n");
    // The header follows the "replay" line because Replayer::Open refuses any command that comes
    // before it.
    for (const std::string& line : header)
        text += line + "\n";
    const Vec2 screen = Input::screenSize();
    text += Str("input screen ", Num(screen.x), " ", Num(screen.y), "\n");
    if (!WriteAll(m_fd, text)) return Status::Error(Str("cannot write the recording ", path));
    // Checksums come when a new whole second begins. Starting at 3.7 stores 3, so the first is
    // written at the end of the first frame whose time has reached 4.
    m_lastSecond = std::floor(world.clock().unscaledTime);
    g_active = this;
    InputFeed::SetListener(this);
    return {};
}

bool Recorder::OnInputFeed(const InputFeedEvent& event) {
    AppendInputLine(m_pending, event);
    // True lets the event through: recording only listens. The Replayer's gate uses the same
    // return value to hold events back.
    return true;
}

void Recorder::RecordCommand(const std::string& line) {
    if (!recording()) return;
    // Commands and input events share m_pending, so the file keeps the order in which they came.
    m_pending += line;
    m_pending += '\n';
}

void Recorder::RequestCopy(std::string path) {
    // Only noted here; EndFrame makes the copy after writing its lines, so the copy ends on a
    // whole frame. A second request before then replaces the first, and an empty path means none.
    m_copyTo = std::move(path);
}

void Recorder::Run(Phase phase, World& world) {
    if (!recording()) return;
    if (phase == Phase::FrameStart) {
        // Input was turned into this frame's view just before: what came until now is
        // this frame's; what comes from here on is the next one's.
        m_frame += m_pending;
        m_pending.clear();
    } else if (phase == Phase::EndOfFrame) {
        EndFrame(world);
    }
}

void Recorder::EndFrame(World& world) {
    const Clock& c = world.clock();
    // Every frame: appended in place, without a stream or a string of its own.
    char line[64];
    char* end = line + sizeof line;
    char* at = std::copy_n("frame ", 6, line);
    at = std::to_chars(at, end, c.frameCount).ptr;
    *at++ = ' ';
    // end - 1 keeps a place for the newline. The longest line is 6 + 20 + 1 + 24 + 1 = 52
    // characters, which fits in the 64.
    at = WriteNum(at, end - 1, c.realDeltaTime);
    *at++ = '\n';
    m_frame.append(line, at);
    std::string fieldLines;
    const double second = std::floor(c.unscaledTime);
    // At most one checksum per frame, however long the frame took: going from 4.9 to 7.2 writes
    // one and stores 7, so the next is due at 8.
    if (second > m_lastSecond) {
        m_lastSecond = second;
        Checkpoint(world, fieldLines);
    }
    // The fields first: a checksum in the script always has its fields beside it.
    if (!fieldLines.empty() && !WriteAll(m_fieldsFd, fieldLines))
        Log::Error(Str("recording: cannot write ", RecordingFieldsPath(m_path)));
    if (!WriteAll(m_fd, m_frame)) Log::Error(Str("recording: cannot write ", m_path));
    m_frame.clear();
    if (!m_copyTo.empty()) {
        // Cleared before the copy is tried, so a failed copy is logged once and not tried again
        // each frame.
        const std::string to = std::exchange(m_copyTo, std::string());
        if (Status s = WriteCopy(world, to); !s)
            Log::Error(Str("recording: ", s.error()));
        else
            Log::Info(Str("recording: saved a copy of this run as ", to));
    }
}

void Recorder::Checkpoint(const World& world, std::string& fieldLines) {
    const uint64_t frame = world.clock().frameCount;
    // "@ 120" opens the block of fields for frame 120; Replayer::Open attaches the lines that
    // follow to that number.
    fieldLines = Str("@ ", frame, "\n");
    const uint64_t checksum = m_checksum.Compute(world, &fieldLines);
    // Added after the frame line that EndFrame has just put in m_frame, since Replayer::EndFrame
    // looks for checksums right behind the frame it ran.
    m_frame += Str("checksum ", frame, " ", ChecksumText(checksum), "\n");
}

Status Recorder::WriteCopy(const World& world, const std::string& path) {
    auto copy = [](const std::string& from, const std::string& to) -> Status {
        Result<std::string> bytes = ReadFileBytes(from, file_limits::kRecording);
        if (!bytes) return bytes.status();
        return WriteFileAtomically(to, bytes.value());
    };
    // Copied from the files on disk, which already hold this frame because EndFrame writes its
    // lines before calling here.
    if (Status s = copy(m_path, path); !s) return s;
    if (Status s = copy(RecordingFieldsPath(m_path), RecordingFieldsPath(path)); !s) return s;
    return WriteFileAtomically(RecordingStatePath(path), DumpState(world).dump(2) + "\n");
}

Status Recorder::Finish(World& world) {
    if (!recording()) return {};
    Status result;
    // m_pending may hold commands that came after the last FrameStart. They end up behind the last
    // frame line, and Replayer::Finish runs them before it compares the end states.
    if (!WriteAll(m_fd, m_frame + m_pending))
        result = Status::Error(Str("cannot write the recording ", m_path));
    m_frame.clear();
    m_pending.clear();
    ::close(m_fd);
    ::close(m_fieldsFd);
    m_fd = m_fieldsFd = -1;
    if (g_active == this) {
        g_active = nullptr;
        InputFeed::SetListener(nullptr);
    }
    // The end state is written even when the lines could not be, but the first error is the one
    // returned.
    if (Status s = WriteFileAtomically(RecordingStatePath(m_path), DumpState(world).dump(2) + "\n");
        !s && result)
        result = s;
    return result;
}

// --- Commands ---

void InstallRecordingCommands() {
    // Once: a second call would wrap the wrappers and write each line twice.
    static bool installed = false;
    if (installed) return;
    installed = true;
    // A recording run as a plain script: inputs feed, frames pass at the runner's step.
    Automation::RegisterCommand("input", [](CommandContext& c) -> Status {
        Result<InputFeedEvent> e = ParseInput(c.args());
        if (!e) return e.status();
        InputFeed::Apply(e.value());
        return {};
    });
    Automation::RegisterCommand("frame", [](CommandContext& c) -> Status {
        if (c.args().size() != 2) return Status::Error("usage: frame <number> <seconds>");
        // The recorded number and seconds are not used here; only Replayer::BeginFrame gives a
        // frame its recorded step.
        c.WaitFrames(1);
        return {};
    });
    Automation::RegisterCommand("checksum", [](CommandContext& c) -> Status {
        if (c.args().size() != 2) return Status::Error("usage: checksum <frame> <hex>");
        // Accepted without comparing anything, so that a recording can run as a plain script,
        // where the steps may differ from the recorded ones.
        return {};
    });
    Automation::RegisterCommand("replay", [](CommandContext& c) -> Status {
        if (c.args().size() != 1 || c.args()[0].text != std::to_string(kRecordingVersion))
            return Status::Error(Str("usage: replay ", kRecordingVersion));
        return {};
    });
    Automation::RegisterCommand("seed", [](CommandContext& c) -> Status {
        if (c.args().size() != 1) return Status::Error("usage: seed <number>");
        const std::string& t = c.args()[0].text;
        const std::optional<uint64_t> v = Count(t);
        if (!v)
            return Status::Error(Str("'", ClipForMessage(t), "' is not a seed (0 to ", UINT64_MAX, ")"));
        Random::InitState(*v);
        return {};
    });
    // The state-changing commands write themselves into a recording as they run.
    for (const char* name :
         {"set", "call", "active", "scene", "timescale", "pref", "device", "ads"}) {
        const CommandHandler* found = Automation::FindCommand(name);
        // A command not yet registered is passed over without a message, and the flag above rules
        // out a later try. The commands named here must therefore be registered before this
        // function runs.
        if (!found) continue;
        // A copy, because registering the wrapper under the same name replaces the handler that
        // found points to.
        CommandHandler inner = *found;
        Automation::RegisterCommand(name, [inner, command = std::string(name)](CommandContext& c) {
            // Recorded before the handler runs, so the line stands ahead of any input the handler
            // itself feeds, and it is kept even if the handler fails.
            if (Recorder* r = Recorder::Active(); r && ChangesState(command, c.args().size()))
                r->RecordCommand(c.lineText());
            return inner(c);
        });
    }
}

// --- Replayer ---

// Lets through only the calls the replay makes.
class Replayer::Gate final : public InputFeedListener {
public:
    // Closed except during the one Apply call in RunLine, so live keys and mouse cannot disturb
    // the replay.
    bool open = false;
    bool OnInputFeed(const InputFeedEvent&) override { return open; }
};

// What a recorded command sees during a replay: its waits are dropped, since the frames
// it waited for are in the recording.
class Replayer::Context final : public CommandContext {
public:
    Context(World& world, std::string where, std::string text, std::vector<ScriptWord> args)
        : m_world(world), m_where(std::move(where)), m_text(std::move(text)),
          m_args(std::move(args)) {}
    World& world() override { return m_world; }
    const std::string& lineText() const override { return m_text; }
    const std::vector<ScriptWord>& args() const override { return m_args; }
    std::ostream& out() override { return m_out; }
    std::string where() const override { return m_where; }
    void WaitFrames(int) override {}
    void WaitSeconds(double) override {}
    void WaitUntil(std::function<bool()>, int, std::string) override {}
    // The follow-up is dropped, not run later: a command that finishes its work in Then does only
    // its first part during a replay.
    void Then(std::function<Status(CommandContext&)>) override {}
    void EndScript() override {}
    // Kept rather than returned, as a handler can report this and still return success. RunLine
    // checks it after the call; a later message replaces an earlier one.
    void ExpectationFailed(std::string message) override { failure = std::move(message); }
    std::string failure;

private:
    World& m_world;
    std::string m_where, m_text;
    std::vector<ScriptWord> m_args;
    std::ostringstream m_out;
};

Replayer::~Replayer() {
    if (g_replaying == this) g_replaying = nullptr;
    InputFeed::SetListener(nullptr);
}

Replayer* Replayer::Active() {
    return g_replaying;
}

Result<std::unique_ptr<Replayer>> Replayer::Open(const std::string& path) {
    using R = Result<std::unique_ptr<Replayer>>;
    Result<std::string> text = ReadFileBytes(path, file_limits::kRecording);
    if (!text) return R::Error(Str("the recording: ", text.error()));
    std::unique_ptr<Replayer> r(new Replayer());
    r->m_path = path;
    std::istringstream in(std::move(text.value()));
    for (std::string line; std::getline(in, line);)
        r->m_lines.push_back(std::move(line));

    // The header: up to the first line that belongs to a frame.
    bool versioned = false;
    for (; r->m_next < r->m_lines.size(); ++r->m_next) {
        const std::string where = Str(path, ":", r->m_next + 1);
        Result<std::vector<ScriptWord>> split = SplitScriptLine(r->m_lines[r->m_next]);
        if (!split) return R::Error(Str(where, ": ", split.error()));
        const std::vector<ScriptWord>& w = split.value();
        // The '#' line that Recorder::Start writes first must come back without words here, or it
        // would be refused below as a line before "replay".
        if (w.empty()) continue;
        const std::string& cmd = w[0].text;
        RecordingHeader& h = r->m_header;
        if (cmd == "replay") {
            if (w.size() != 2 || w[1].text != std::to_string(kRecordingVersion))
                return R::Error(Str(where, ": a recording of another version (this game reads ",
                                    kRecordingVersion, ")"));
            versioned = true;
        } else if (!versioned) {
            return R::Error(
                Str(where, ": not a recording (it starts with 'replay ", kRecordingVersion, "')"));
        } else if (cmd == "seed" && w.size() == 2) {
            const std::optional<uint64_t> v = Count(w[1].text);
            if (!v)
                return R::Error(Str(where, ": '", ClipForMessage(w[1].text), "' is not a seed (0 to ",
                                    UINT64_MAX, ")"));
            h.seed = *v;
        } else if (cmd == "scene" && w.size() == 2 && h.scene.empty()) {
            h.scene = w[1].text;
        } else if (cmd == "device" && w.size() == 3 && w[1].text == "language") {
            h.deviceLanguage = w[2].text;
        } else if (cmd == "device" && w.size() == 3 && w[1].text == "network" &&
                   (w[2].text == "on" || w[2].text == "off")) {
            h.network = w[2].text == "on";
        } else if (cmd == "ads" && w.size() == 3) {
            h.ads.emplace_back(w[1].text, w[2].text);
        } else if (cmd == "input" && w.size() == 4 && w[1].text == "screen" && !h.screen) {
            Result<double> x = Number(w[2].text), y = Number(w[3].text);
            if (!x || !y) return R::Error(Str(where, ": usage: input screen <w> <h>"));
            h.screen = Vec2(static_cast<float>(x.value()), static_cast<float>(y.value()));
        } else {
            // The first line that fits no header form ends the header, and m_next stays on it for
            // BeginFrame to run. That includes a second "scene" or "input screen" line, which
            // belongs to the run and not to its start.
            break;
        }
    }
    if (!versioned) return R::Error(Str(path, ": not a recording (it is empty)"));

    // The fields beside it, when the recording has them.
    FileRead fieldsFile = ReadRegularFile(RecordingFieldsPath(path), file_limits::kRecording);
    // A missing field file is allowed: checksums still work, but a mismatch cannot name the field.
    // Any other read failure stops the replay.
    if (fieldsFile.state != FileRead::State::Read && fieldsFile.state != FileRead::State::Missing)
        return R::Error(fieldsFile.error);
    std::istringstream fields(std::move(fieldsFile.bytes));
    if (fieldsFile.state == FileRead::State::Read) {
        r->m_haveFields = true;
        for (std::string line; std::getline(fields, line);) {
            if (line.rfind("@ ", 0) == 0) {
                r->m_fieldChanges.emplace_back(std::strtoull(line.c_str() + 2, nullptr, 10),
                                               std::vector<FieldChange>());
                continue;
            }
            const size_t tab = line.find('\t');
            // A line without a tab, such as one cut off at the end of the file, is skipped, and so
            // is a line ahead of the first "@".
            if (tab == std::string::npos || r->m_fieldChanges.empty()) continue;
            FieldChange change;
            if (line.compare(0, tab, "-") == 0) {
                // A removed field: the key becomes "#" plus the hash and value stays unset, which
                // is how ApplyFieldsUpTo tells it from a change.
                change.key = line.substr(tab + 1);
            } else {
                change.key = line.substr(0, tab);
                change.value = line.substr(tab + 1);
            }
            r->m_fieldChanges.back().second.push_back(std::move(change));
        }
    }
    // Done last, so that a recording refused above never closes the gate on live input.
    r->m_gate = std::make_unique<Gate>();
    InputFeed::SetListener(r->m_gate.get());
    g_replaying = r.get();
    return r;
}

void Replayer::Fail(int code, std::string message) {
    // The first failure is kept, since later ones usually follow from it. Exit code 0 stands for
    // no failure, so code must not be 0.
    if (m_exitCode != 0) return;
    m_exitCode = code;
    m_failure = std::move(message);
}

Status Replayer::RunLine(World& world, size_t index) {
    Result<std::vector<ScriptWord>> split = SplitScriptLine(m_lines[index]);
    if (!split) return split.status();
    std::vector<ScriptWord>& w = split.value();
    if (w.empty()) return {};
    const std::string cmd = w[0].text;
    std::vector<ScriptWord> args(w.begin() + 1, w.end());
    if (cmd == "input") {
        Result<InputFeedEvent> e = ParseInput(args);
        if (!e) return e.status();
        // Input is applied here rather than through the "input" command, so the gate is open for
        // exactly this call.
        m_gate->open = true;
        InputFeed::Apply(e.value());
        m_gate->open = false;
        return {};
    }
    if (cmd == "seed") {
        // A seed in the middle of a run reseeds there, as under --script.
        const CommandHandler* h = Automation::FindCommand("seed");
        if (!h) return {};
        Context c(world, Str(m_path, ":", index + 1), m_lines[index], std::move(args));
        return (*h)(c);
    }
    const CommandHandler* handler = Automation::FindCommand(cmd);
    if (!handler) return Status::Error(Str("unknown command '", ClipForMessage(cmd), "'"));
    Context c(world, Str(m_path, ":", index + 1), m_lines[index], std::move(args));
    if (Status s = (*handler)(c); !s) return Status::Error(Str(cmd, ": ", s.error()));
    if (!c.failure.empty()) return Status::Error(c.failure);
    return {};
}

// Runs the lines ahead of the next "frame" line and returns that frame's step. An empty result
// means either the end of the recording or a failure; m_exitCode tells which.
std::optional<double> Replayer::BeginFrame(World& world) {
    while (m_exitCode == 0 && m_next < m_lines.size()) {
        const size_t index = m_next++;
        Result<std::vector<ScriptWord>> split = SplitScriptLine(m_lines[index]);
        if (split && !split->empty() && split->front().text == "frame") {
            const std::vector<ScriptWord>& w = split.value();
            const std::optional<uint64_t> n = w.size() == 3 ? Count(w[1].text) : std::nullopt;
            Result<double> step = w.size() == 3 ? Number(w[2].text) : Result<double>::Error("");
            if (w.size() != 3 || !n || !step) {
                Fail(kScriptError,
                     Str(m_path, ":", index + 1, ": usage: frame <number> <seconds>"));
                return std::nullopt;
            }
            const uint64_t number = n.value_or(0);
            // Written as a negated range so that a NaN would be refused too, where two plain
            // comparisons would let it pass.
            if (!(step.value() >= kMinFrameStep && step.value() <= kMaxFrameStep)) {
                Fail(kScriptError, Str(m_path, ":", index + 1, ": frame ", number, ": a step of ",
                                       w[2].text, " s is not one a frame runs (", kMinFrameStep,
                                       " to ", kMaxFrameStep, " s)"));
                return std::nullopt;
            }
            m_frameExpected = number;
            return step.value();
        }
        // EndFrame has already used the checksums right behind a frame; one standing anywhere else
        // is passed over.
        if (split && !split->empty() && split->front().text == "checksum") continue;
        if (Status s = RunLine(world, index); !s) {
            Fail(kScriptError, Str(m_path, ":", index + 1, ": ", s.error()));
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// The recording holds only changes, so blocks must be applied in order and none left out. This is
// called only on a mismatch and then catches up: with blocks for 60, 120 and 180, a mismatch at
// 120 applies the first two.
void Replayer::ApplyFieldsUpTo(uint64_t frame) {
    for (;
         m_fieldsApplied < m_fieldChanges.size() && m_fieldChanges[m_fieldsApplied].first <= frame;
         ++m_fieldsApplied)
        for (const FieldChange& c : m_fieldChanges[m_fieldsApplied].second) {
            if (c.value) {
                m_recordedFields[c.key] = *c.value;
            } else if (c.key.rfind('#', 0) == 0) {
                // A field that went, named by the hash of its key.
                for (auto it = m_recordedFields.begin(); it != m_recordedFields.end(); ++it)
                    if (ChecksumText(Fnv(kFnvBasis, it->first)) == c.key.substr(1)) {
                        // The loop has to end here, as the erased iterator can no longer be
                        // advanced.
                        m_recordedFields.erase(it);
                        break;
                    }
            }
        }
}

bool Replayer::EndFrame(World& world) {
    ++m_framesRun;
    const uint64_t frame = world.clock().frameCount;
    // Checked before the checksums: if the numbers are out of step, comparing states would only
    // give a misleading difference.
    if (m_frameExpected && *m_frameExpected != frame) {
        Fail(kScriptExpectFailed,
             Str("replay: frame ", frame, " ran where the recording has frame ", *m_frameExpected));
        return false;
    }
    // The checksums written after this frame.
    while (m_next < m_lines.size()) {
        Result<std::vector<ScriptWord>> split = SplitScriptLine(m_lines[m_next]);
        // Any other line stays unread, for BeginFrame or Finish to run.
        if (!split || split->empty() || split->front().text != "checksum") break;
        const std::vector<ScriptWord>& w = split.value();
        const std::string where = Str(m_path, ":", m_next + 1);
        ++m_next;
        if (w.size() != 3) {
            Fail(kScriptError, Str(where, ": usage: checksum <frame> <hex>"));
            return false;
        }
        // No lines are asked for, so a matching frame costs just the walk and its hashes.
        if (ChecksumText(m_checksum.Compute(world)) == w[2].text) continue;
        // Naming the field costs a dump, here only.
        std::string difference;
        if (m_haveFields) {
            ApplyFieldsUpTo(frame);
            difference = FirstDifference(FlattenState(DumpState(world)), m_recordedFields);
            if (difference.empty())
                difference = "the state's checksum differs, though every field reads the same";
        } else {
            difference = "the state's checksum differs (no field record beside the recording)";
        }
        Fail(kScriptExpectFailed,
             Str("replay: frame ", frame, " differs from the recording: ", difference));
        return false;
    }
    return m_exitCode == 0;
}

int Replayer::Finish(World& world, std::ostream& out, std::ostream& err) {
    // Commands written after the last frame (the script's last lines).
    while (m_exitCode == 0 && m_next < m_lines.size()) {
        const size_t index = m_next++;
        if (Status s = RunLine(world, index); !s)
            Fail(kScriptError, Str(m_path, ":", index + 1, ": ", s.error()));
    }
    if (m_exitCode == 0) {
        const std::string statePath = RecordingStatePath(m_path);
        // Recorder::Start removes an old end state and Finish writes the new one last, so its
        // absence means the run never got that far. That counts as success, because the checksums
        // up to there have matched.
        if (IsMissing(statePath)) {
            out << "replay: " << m_framesRun << " frames; the recording has no end state (it "
                << "was cut short), so the replay ends at its last whole frame" << std::endl;
            return 0;
        }
        // Through the one reader and the JSON boundary: a FIFO, a huge file or a document
        // nested past the limit is one line, never a hang or a stack overflow.
        Result<Json> recorded = ReadJsonFile(statePath, file_limits::kRecording);
        if (!recorded) {
            Fail(kScriptError, Str("replay: ", recorded.error()));
        } else {
            std::unordered_map<std::string, std::string> fields;
            for (StateEntry& e : FlattenState(recorded.value()))
                fields.emplace(std::move(e.key), std::move(e.value));
            // Both dumps go through FlattenState, so the two sides use the same key names and
            // value text.
            const std::string difference = FirstDifference(FlattenState(DumpState(world)), fields);
            if (!difference.empty())
                Fail(kScriptExpectFailed,
                     Str("replay: the end state (frame ", world.clock().frameCount,
                         ") differs from the recording: ", difference));
        }
    }
    if (m_exitCode != 0) {
        err << ClipForMessage(m_failure, 3 * kQuoteLimit) << std::endl;
        return m_exitCode;
    }
    out << "replay: " << m_framesRun << " frames; the end state equals the recording's"
        << std::endl;
    return 0;
}

} // namespace engine
