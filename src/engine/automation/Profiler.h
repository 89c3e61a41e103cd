#pragma once
// Whole-run figures of a game run (game --profile FILE): frame times per room, where the
// slowest frame of each room went, the peak resident memory, each scene load step by
// step, and the time from the process's start to the end of its first frame.
//
// Rooms: a map scene holds its rooms under <root>/<rooms folder>/<Room>, and a room's
// floors are the solid box colliders on the ground layer under it (both named by the
// project: ProjectNames, "world" in project.json; this game's are "Rooms" and "Ground",
// assets/scenes/README.md). The player
// is in the room whose floor is under its feet. Where no floor is (a pit, a corridor that
// belongs to no room) the frames count to the room last entered; in a scene without
// rooms (the menus) to the scene's name.
//
// Frames that carried a scene load are kept out of their room's frame times (their cost
// is the load's, reported with the loads) and counted apart.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameCosts.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace engine {

class GameObject;
class World;

// The nearest-rank percentile: the smallest value with at least `fraction` of all values
// at or below it (0.5 is the median, 0.99 the 99th percentile). 0 for no values.
double Percentile(std::vector<double> values, double fraction);

// A floor of a room: a world-space box.
struct RoomFloor {
    std::string room;
    Vec3 min{0}, max{0};
};

class RoomMap {
public:
    // How far the top of a floor may be above the feet and still be stood on (a step, the
    // body's skin, a floor's slight overlap with the next).
    static constexpr float kStepAbove = 0.5f;

    RoomMap() = default;
    explicit RoomMap(std::vector<RoomFloor> floors) : m_floors(std::move(floors)) {}
    // The floors of the active scene's rooms: "<root>/<Room>" for each <root>/Rooms/<Room>.
    static RoomMap FromWorld(const World& world);

    // The room of the floor the feet stand on: of the floors whose footprint (x, z) holds
    // the feet and whose top is at most kStepAbove over them, the highest; on equal tops the
    // smaller footprint. Empty when none is under the feet.
    std::string Locate(const Vec3& feet) const;
    bool empty() const { return m_floors.empty(); }
    const std::vector<RoomFloor>& floors() const { return m_floors; }

private:
    std::vector<RoomFloor> m_floors;
};

// A "Key:   1234 kB" line's number from /proc/self/status text; nothing when absent.
std::optional<int64_t> StatusKilobytes(std::string_view status, std::string_view key);
// The process's start (field 22 of /proc/self/stat, clock ticks after boot); nothing when
// the text does not parse. The command name in parentheses may hold spaces and ')'.
std::optional<uint64_t> StartTicksFromStat(std::string_view stat);

struct RoomFigures {
    std::string room;
    int frames = 0;                   // frames counted (load frames left out)
    int loadFrames = 0;               // frames in this room that carried a scene load
    double p50 = 0, p99 = 0, max = 0; // seconds
    uint64_t slowestFrame = 0;        // its frame number (Time.frameCount)
    FrameCosts slowest;               // where that frame went
    FrameCosts mean;                  // where an average frame of the room went
    int64_t peakResidentKb = 0;       // the process's peak so far, read while in the room
};

struct ProfileReport {
    int frames = 0;
    double startToFirstFrame = -1; // seconds; < 0 when unknown
    int64_t peakResidentKb = 0;
    std::vector<RoomFigures> rooms; // in the order first entered
    std::vector<SceneLoadTiming> loads;
};

// The report as a table for people, and as JSON (milliseconds, kilobytes).
std::string FormatProfileTable(const ProfileReport& report);
Json ProfileJson(const ProfileReport& report);
// The parts of a frame that took any time, slowest first, with what no part timed added
// to "other": "physics 1.20, behaviours 0.40, render 0.05" (milliseconds).
std::string FormatFrameParts(const FrameCosts& costs);

class Profiler final : public FrameObserver {
public:
    struct Options {
        // The object the rooms are found for (an automation address, "@PlayerMovement").
        std::string player;
    };
    explicit Profiler(Options options);

    void OnFrame(World& world, const FrameCosts& costs) override;
    void OnSceneLoad(World& world, const SceneLoadTiming& timing) override;

    // Reads the peak resident memory once more and gathers the figures.
    ProfileReport Finish();

private:
    struct Room {
        std::string name;
        std::vector<double> times;
        int loadFrames = 0;
        double slowestTotal = -1;
        uint64_t slowestFrame = 0;
        FrameCosts slowest;
        FrameCosts sums; // of the counted frames
        int64_t peakKb = 0;
    };
    Room& RoomNamed(const std::string& name);
    std::string CurrentRoom(World& world);
    void SampleMemory();

    Options m_options;
    std::vector<Room> m_rooms;
    size_t m_current = SIZE_MAX;
    std::vector<SceneLoadTiming> m_loads;
    int m_frames = 0;
    double m_startToFirstFrame = -1;
    int m_sceneHandle = 0;
    RoomMap m_map;
    Ref<GameObject> m_player;
    std::string m_lastRoom; // the room last stood in, in this scene
};

// The process's peak resident memory (VmHWM) in kB; 0 when it cannot be read.
int64_t PeakResidentKilobytes();
// Seconds since this process started; < 0 when unknown. Clock-tick resolution (10 ms).
double SecondsSinceProcessStart();

} // namespace engine
