/*
 * Gathers frame costs room by room during a run and turns them into a report, as a table or as
 * JSON. OnFrame finds the player's room, using a floor map rebuilt when the active scene changes,
 * and adds the frame to that room's samples; scene load timings are stored beside them. Finish
 * derives percentiles, means and peaks from what was stored. RoomNamed sets m_current and
 * SampleMemory books the memory peak to it, so the order of those two calls matters. Times stay in
 * seconds until they are printed.
 */
#include "engine/automation/Profiler.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include "engine/automation/ObjectAddress.h"
#include "engine/core/FileAccess.h"
#include "engine/core/Layers.h"
#include "engine/core/ProjectNames.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {

// How often the peak resident memory is read besides each change of room: reading
// /proc/self/status costs some microseconds, too much for every frame.
constexpr int kMemoryEveryFrames = 60;

std::string ReadWholeFile(const char* path) {
    return ReadRegularFile(path, 1 << 16).bytes;
}

double Ms(double seconds) {
    return seconds * 1e3;
}

std::string Fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// Text as wide as the column or wider is returned uncut. The early return also keeps the unsigned
// subtraction below from wrapping round. `right` puts the fill in front, which lines numbers up at
// their last digit.
std::string Pad(std::string text, size_t width, bool right) {
    if (text.size() >= width) return text;
    const std::string fill(width - text.size(), ' ');
    return right ? fill + text : text + fill;
}

// What no part timed: the frame's own bookkeeping between parts.
double Untimed(const FrameCosts& costs) {
    double parts = 0;
    for (double s : costs.seconds)
        parts += s;
    // Rounding can bring the sum of the parts slightly above the total; the clamp keeps the
    // remainder from lowering "other".
    return std::max(0.0, costs.total - parts);
}

// Goes depth first and gives each floor the label of the room it started from. An inactive object
// ends its whole branch, while an active one on another layer is still searched for ground below
// it.
void CollectFloors(const GameObject& go, const std::string& room, int ground,
                   std::vector<RoomFloor>& out) {
    if (!go.activeInHierarchy()) return;
    if (go.layer == ground)
        for (BoxCollider* box : go.GetComponents<BoxCollider>())
            if (box->enabled() && !box->isTrigger()) {
                // The corners are copied, so a floor that moves later keeps the box it had when
                // the map was built.
                const Bounds b = box->bounds();
                out.push_back({room, b.min(), b.max()});
            }
    for (Transform* child : go.transform().children())
        CollectFloors(child->gameObject(), room, ground, out);
}

} // namespace

// Takes its own copy of the values because nth_element reorders them; the caller's samples stay in
// frame order.
double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // The rank is counted from 1; a tiny allowance keeps 0.99 x 100 from rounding to 100.0001.
    const auto rank =
        static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size()) - 1e-9));
    // Turns the rank into an index: 100 values at 0.99 have rank 99 and index 98. With fewer than
    // 100 values the rank at 0.99 is the last one, so p99 equals the maximum. Fraction 0 gives
    // rank 0, which is taken as the smallest value.
    const size_t index = std::min(values.size() - 1, rank == 0 ? 0 : rank - 1);
    // Puts only the value at `index` where a full sort would, which is enough here and takes
    // linear time on average.
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(index),
                     values.end());
    return values[index];
}

RoomMap RoomMap::FromWorld(const World& world) {
    std::vector<RoomFloor> floors;
    const ProjectNames& names = ProjectNamed();
    const int ground = names.groundLayer.empty() ? -1 : Layers::NameToLayer(names.groundLayer);
    // Without a ground layer or a rooms folder the map is empty, and CurrentRoom then books frames
    // to the scene's name.
    if (ground < 0 || names.roomsFolder.empty()) return RoomMap{};
    const int scene = world.activeScene().handle;
    for (const GameObject* root : world.roots()) {
        if (root->sceneHandle() != scene) continue;
        for (Transform* child : root->transform().children()) {
            // Just the direct children of a root are compared. The loops go on after a match, so
            // several roots of the scene can each add rooms; the root's name in the label keeps
            // equal room names under different roots apart.
            if (child->gameObject().name != names.roomsFolder) continue;
            for (Transform* room : child->children())
                CollectFloors(room->gameObject(), root->name + "/" + room->gameObject().name,
                              ground, floors);
        }
    }
    return RoomMap(std::move(floors));
}

std::string RoomMap::Locate(const Vec3& feet) const {
    const RoomFloor* best = nullptr;
    float bestArea = 0;
    for (const RoomFloor& f : m_floors) {
        // Edges count as inside, so feet on the border of two adjoining floors match both, and
        // height and then area decide.
        if (feet.x < f.min.x || feet.x > f.max.x || feet.z < f.min.z || feet.z > f.max.z) continue;
        // With the feet at y = 1 a top at 1.5 still counts and one at 1.6 does not. There is no
        // limit downwards, so a player in the air stays in the room of the floor below.
        if (f.max.y > feet.y + kStepAbove) continue;
        const float area = (f.max.x - f.min.x) * (f.max.z - f.min.z);
        // The comparisons are strict: of floors equal in both height and area the first in the
        // list is kept.
        if (!best || f.max.y > best->max.y || (f.max.y == best->max.y && area < bestArea)) {
            best = &f;
            bestArea = area;
        }
    }
    return best ? best->room : std::string();
}

std::optional<int64_t> StatusKilobytes(std::string_view status, std::string_view key) {
    size_t at = 0;
    while (at < status.size()) {
        size_t end = status.find('\n', at);
        if (end == std::string_view::npos) end = status.size();
        const std::string_view line = status.substr(at, end - at);
        at = end + 1;
        // The ':' must follow the key at once, so a longer key that merely begins with it does not
        // match. The size test comes first to keep line[key.size()] in range.
        if (line.size() <= key.size() || line.substr(0, key.size()) != key ||
            line[key.size()] != ':')
            continue;
        long long kb = 0;
        char unit[8] = {};
        // sscanf needs a terminating zero, which a string_view into the middle of the text does
        // not have.
        const std::string rest(line.substr(key.size() + 1));
        if (std::sscanf(rest.c_str(), " %lld %7s", &kb, unit) == 2 &&
            std::string_view(unit) == "kB")
            return static_cast<int64_t>(kb);
        // The first line with the key decides: if its value is not a number followed by kB, no
        // later line is tried.
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<uint64_t> StartTicksFromStat(std::string_view stat) {
    // Searching from the end passes over any ')' inside the name: "7 (a) b) S 1" goes on at " S
    // 1", where S is field 3.
    const size_t close = stat.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    // After the command: field 3 (state) onwards; the start time is field 22.
    std::istringstream in{std::string(stat.substr(close + 1))};
    std::string field;
    for (int n = 3; n <= 22; ++n) {
        if (!(in >> field)) return std::nullopt;
        if (n == 22) {
            // stoull would throw on text without a number and accept a sign, so only plain digits
            // are let through.
            if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos)
                return std::nullopt;
            return std::stoull(field);
        }
    }
    return std::nullopt;
}

int64_t PeakResidentKilobytes() {
    return StatusKilobytes(ReadWholeFile("/proc/self/status"), "VmHWM").value_or(0);
}

double SecondsSinceProcessStart() {
    const std::optional<uint64_t> ticks = StartTicksFromStat(ReadWholeFile("/proc/self/stat"));
    const long perSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    // The start ticks count from boot, so the clock has to as well; CLOCK_BOOTTIME includes time
    // the machine was suspended, which CLOCK_MONOTONIC leaves out on Linux.
    if (!ticks || perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    const double sinceBoot =
        static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    // At 100 ticks per second a start tick of 5000 is 50 s after boot, so 52.5 s since boot gives
    // 2.5. The clamp keeps rounding from giving a negative result, which would read as unknown.
    return std::max(0.0, sinceBoot - static_cast<double>(*ticks) / static_cast<double>(perSecond));
}

std::string FormatFrameParts(const FrameCosts& costs) {
    std::vector<std::pair<double, const char*>> parts;
    for (size_t i = 0; i < kFrameCostCount; ++i) {
        double s = costs.seconds[i];
        if (static_cast<FrameCost>(i) == FrameCost::Other) s += Untimed(costs);
        // Half of the last printed digit: a smaller part would show as 0.00 and is dropped.
        if (Ms(s) >= 0.005) parts.emplace_back(s, FrameCostName(static_cast<FrameCost>(i)));
    }
    // Stable, so parts of equal cost keep the order of the FrameCost values.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::string out;
    for (const auto& [seconds, name] : parts)
        out += Str(out.empty() ? "" : ", ", name, " ", Fixed(Ms(seconds), 2));
    return out.empty() ? "-" : out;
}

std::string FormatProfileTable(const ProfileReport& r) {
    std::ostringstream out;
    out << "profile: " << r.frames << " frames; start to first frame "
        << (r.startToFirstFrame < 0 ? std::string("unknown")
                                    : Fixed(Ms(r.startToFirstFrame), 0) + " ms")
        << "; peak resident " << Fixed(static_cast<double>(r.peakResidentKb) / 1024.0, 1)
        << " MB\n";
    // The length of the heading "room", the least this column can be.
    size_t width = 4;
    for (const RoomFigures& room : r.rooms)
        width = std::max(width, room.room.size());
    out << Pad("room", width, false) << "  frames  p50 ms  p99 ms  max ms  peak MB  "
        << "slowest frame (ms by part)\n";
    for (const RoomFigures& room : r.rooms) {
        // The widths 6 and 7 are the lengths of the headings above ("frames", "p50 ms", "peak
        // MB"); a changed heading needs its number changed here.
        out << Pad(room.room, width, false) << "  " << Pad(std::to_string(room.frames), 6, true)
            << "  " << Pad(Fixed(Ms(room.p50), 3), 6, true) << "  "
            << Pad(Fixed(Ms(room.p99), 3), 6, true) << "  " << Pad(Fixed(Ms(room.max), 3), 6, true)
            << "  " << Pad(Fixed(static_cast<double>(room.peakResidentKb) / 1024.0, 1), 7, true)
            << "  ";
        // A room seen only in load frames has no slowest frame, so its row shows just the count of
        // load frames.
        if (room.frames > 0)
            out << "#" << room.slowestFrame << ": " << FormatFrameParts(room.slowest);
        if (room.loadFrames > 0)
            out << (room.frames > 0 ? "; " : "") << room.loadFrames << " load frame"
                << (room.loadFrames == 1 ? "" : "s") << " apart";
        out << "\n";
    }
    if (!r.loads.empty()) {
        size_t sceneWidth = 10;
        for (const SceneLoadTiming& load : r.loads)
            sceneWidth = std::max(sceneWidth, load.scene.size());
        out << Pad("scene load", sceneWidth, false)
            << "  stage ms  commit ms  systems ms  total ms\n";
        for (const SceneLoadTiming& load : r.loads)
            out << Pad(load.scene, sceneWidth, false) << "  "
                << Pad(Fixed(Ms(load.stageSeconds), 1), 8, true) << "  "
                << Pad(Fixed(Ms(load.commitSeconds), 1), 9, true) << "  "
                << Pad(Fixed(Ms(load.systemsSeconds), 1), 10, true) << "  "
                << Pad(Fixed(Ms(load.total()), 1), 8, true) << "\n";
    }
    return out.str();
}

Json ProfileJson(const ProfileReport& r) {
    Json rooms = Json::array();
    for (const RoomFigures& room : r.rooms) {
        Json parts = Json::object();
        for (size_t i = 0; i < kFrameCostCount; ++i) {
            double s = room.slowest.seconds[i];
            // The untimed rest goes to Other as in FormatFrameParts, but small parts are kept, so
            // each room has the same keys.
            if (static_cast<FrameCost>(i) == FrameCost::Other) s += Untimed(room.slowest);
            parts[FrameCostName(static_cast<FrameCost>(i))] = Ms(s);
        }
        Json mean = Json::object();
        for (size_t i = 0; i < kFrameCostCount; ++i) {
            double s = room.mean.seconds[i];
            // The mean has an averaged total as well as averaged parts, so its untimed rest is
            // worked out just as for a single frame.
            if (static_cast<FrameCost>(i) == FrameCost::Other) s += Untimed(room.mean);
            mean[FrameCostName(static_cast<FrameCost>(i))] = Ms(s);
        }
        rooms.push_back({{"room", room.room},
                         {"meanPartsMs", mean},
                         {"frames", room.frames},
                         {"loadFrames", room.loadFrames},
                         {"p50Ms", Ms(room.p50)},
                         {"p99Ms", Ms(room.p99)},
                         {"maxMs", Ms(room.max)},
                         {"peakResidentKb", room.peakResidentKb},
                         {"slowestFrame",
                          {{"frame", room.slowestFrame},
                           {"totalMs", Ms(room.slowest.total)},
                           {"partsMs", parts}}}});
    }
    Json loads = Json::array();
    for (const SceneLoadTiming& load : r.loads)
        loads.push_back({{"scene", load.scene},
                         {"stageMs", Ms(load.stageSeconds)},
                         {"commitMs", Ms(load.commitSeconds)},
                         {"systemsMs", Ms(load.systemsSeconds)},
                         {"totalMs", Ms(load.total())}});
    return {{"frames", r.frames},
            {"startToFirstFrameMs",
             r.startToFirstFrame < 0 ? Json(nullptr) : Json(Ms(r.startToFirstFrame))},
            {"peakResidentKb", r.peakResidentKb},
            {"rooms", rooms},
            {"loads", loads}};
}

// --- Profiler -------------------------------------------------------------------------

Profiler::Profiler(Options options) : m_options(std::move(options)) {}

// Finds the room or appends it, and in both cases makes it the current one. The reference points
// into m_rooms and may dangle once another room is appended, so it is fetched anew for each frame.
Profiler::Room& Profiler::RoomNamed(const std::string& name) {
    for (size_t i = 0; i < m_rooms.size(); ++i)
        if (m_rooms[i].name == name) {
            m_current = i;
            return m_rooms[i];
        }
    m_rooms.emplace_back().name = name;
    m_current = m_rooms.size() - 1;
    return m_rooms.back();
}

std::string Profiler::CurrentRoom(World& world) {
    const Scene scene = world.activeScene();
    // The map is built once per scene handle, from the floors active at that moment. Player and
    // last room are dropped with it, so a room of the old scene is not reported in the new one.
    if (scene.handle != m_sceneHandle) {
        // The rooms of another scene do not carry over.
        m_sceneHandle = scene.handle;
        m_map = RoomMap::FromWorld(world);
        m_player = nullptr;
        m_lastRoom.clear();
    }
    const std::string sceneRoom = scene.name.empty() ? std::string("(no scene)") : scene.name;
    // Leaves before the search for the player, which would otherwise be repeated after each frame.
    if (m_map.empty() || m_options.player.empty()) return sceneRoom;
    // Looked for after each frame until found (outside the timed frame): a map's player
    // may wake a few frames after the map.
    if (!m_player)
        if (Result<GameObject*> found = ResolveObject(world, m_options.player); found)
            m_player = found.value();
    if (m_player)
        if (std::string room = m_map.Locate(m_player->transform().position()); !room.empty())
            m_lastRoom = std::move(room);
    // In a map with rooms, frames before the player is found or first stands on a floor still
    // count to the scene.
    return m_lastRoom.empty() ? sceneRoom : m_lastRoom;
}

// m_current is SIZE_MAX until the first room exists, and the bound check makes a call before then
// do nothing, as when Finish runs without any frame.
void Profiler::SampleMemory() {
    if (m_current < m_rooms.size())
        m_rooms[m_current].peakKb = std::max(m_rooms[m_current].peakKb, PeakResidentKilobytes());
}

void Profiler::OnFrame(World& world, const FrameCosts& costs) {
    if (m_frames++ == 0) m_startToFirstFrame = SecondsSinceProcessStart();
    const size_t before = m_current;
    const std::string name = CurrentRoom(world);
    // CurrentRoom leaves m_current alone, so this reading still goes to the room being left. After
    // RoomNamed it would be booked to the new one.
    if (before < m_rooms.size() && m_rooms[before].name != name) SampleMemory();
    Room& room = RoomNamed(name);
    // A newly entered room gets a reading at once, so even a stay of one frame has a peak. `room`
    // stays valid because SampleMemory adds no rooms.
    if (m_current != before || m_frames % kMemoryEveryFrames == 0) SampleMemory();
    // Placed after the room change and the memory reading, so a load frame takes part in those and
    // in m_frames, but not in the times, sums or slowest frame.
    if (costs.loadedScene) {
        ++room.loadFrames;
        return;
    }
    room.times.push_back(costs.total);
    room.sums.total += costs.total;
    for (size_t i = 0; i < kFrameCostCount; ++i)
        room.sums.seconds[i] += costs.seconds[i];
    // slowestTotal starts at -1, so the first counted frame is taken even at a cost of 0; of equal
    // frames the earliest stays.
    if (costs.total > room.slowestTotal) {
        room.slowestTotal = costs.total;
        room.slowestFrame = world.clock().frameCount;
        room.slowest = costs;
    }
}

void Profiler::OnSceneLoad(World&, const SceneLoadTiming& timing) {
    m_loads.push_back(timing);
}

ProfileReport Profiler::Finish() {
    // Brings the last room's peak up to date, since its latest reading may be up to 59 frames old.
    SampleMemory();
    ProfileReport r;
    r.frames = m_frames;
    r.startToFirstFrame = m_startToFirstFrame;
    r.peakResidentKb = PeakResidentKilobytes();
    r.loads = m_loads;
    for (const Room& room : m_rooms) {
        RoomFigures f;
        f.room = room.name;
        f.frames = static_cast<int>(room.times.size());
        f.loadFrames = room.loadFrames;
        f.p50 = Percentile(room.times, 0.5);
        f.p99 = Percentile(room.times, 0.99);
        f.max = room.times.empty() ? 0 : *std::max_element(room.times.begin(), room.times.end());
        f.slowestFrame = room.slowestFrame;
        f.slowest = room.slowest;
        // Guards the division: a room with load frames only stays in the report, with zero times
        // and a default mean.
        if (!room.times.empty()) {
            const double n = static_cast<double>(room.times.size());
            f.mean.total = room.sums.total / n;
            for (size_t i = 0; i < kFrameCostCount; ++i)
                f.mean.seconds[i] = room.sums.seconds[i] / n;
        }
        f.peakResidentKb = room.peakKb;
        r.rooms.push_back(std::move(f));
    }
    return r;
}

} // namespace engine
