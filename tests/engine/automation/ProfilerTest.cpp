/*
 * Checks the figures a profiling run produces, from the arithmetic up to a whole run. The first
 * tests feed known input to the pieces: percentiles, the map that names the room under a position,
 * and the parsing of process files. A hand-made report then goes through both the text table and
 * the JSON, so the two can be compared on the same numbers. Last, a Profiler observes a real world
 * while the player is moved between floors, and its report must put each frame in the right room.
 */
#include <gtest/gtest.h>

#include "engine/automation/Profiler.h"
#include "engine/physics/PhysicsTypes.h"
#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

// Nearest rank takes the value at position ceil(fraction * count) of the sorted list, so the
// result is one of the values and can be compared exactly. With ten values 0.9 gives rank 9, while
// 0.91 gives 9.1 and so rank 10. A fraction of 0 still takes the first rank.
TEST(Percentile, IsTheNearestRankOfTheValues) {
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) // unsorted on purpose
        hundred.push_back(i);
    const std::vector<double> ten{7, 1, 9, 3, 5, 2, 8, 4, 10, 6};
    struct Case {
        // References: both vectors have to outlive the table.
        const std::vector<double>& values;
        double fraction, expected;
    } cases[] = {
        {hundred, 0.5, 50}, {hundred, 0.99, 99}, {hundred, 1.0, 100}, {hundred, 0.0, 1},
        {ten, 0.5, 5},      {ten, 0.99, 10},     {ten, 0.9, 9},       {ten, 0.91, 10},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Percentile(k.values, k.fraction), k.expected)
            << k.values.size() << " values at " << k.fraction;
    // With no values there is no rank to take, and the answer is 0.
    EXPECT_EQ(Percentile({}, 0.99), 0);
    EXPECT_EQ(Percentile({4.5}, 0.99), 4.5);
}

TEST(RoomMap, FindsTheRoomOfTheFloorUnderTheFeet) {
    // Two rooms side by side on the ground floor; a third above the first one's far end,
    // on floor 6, its floor slab 1 thick; the second room's raised step.
    const RoomMap map({
        {"M/Hall", {-8, -1, -8}, {8, 0, 8}},
        {"M/Corridor", {-1.5f, -1, 8}, {1.5f, 0, 28}},
        {"M/Upper", {-6, 5, 4}, {6, 6, 14}},
        {"M/Corridor", {-1, 0, 20}, {1, 0.3f, 22}},
    });
    struct Case {
        Vec3 feet;
        const char* room;
    } cases[] = {
        {{0, 0.1f, 0}, "M/Hall"},
        {{0, 0.1f, 10}, "M/Corridor"},    // under the upper floor, on the corridor's
        {{0, 6.1f, 10}, "M/Upper"},       // the same x, z on the upper floor
        {{0, 4.0f, 10}, "M/Corridor"},    // riding up a lift: not yet on the upper floor
        {{0, 5.7f, 10}, "M/Upper"},       // within a step of its top
        {{0, 0.1f, 21}, "M/Corridor"},    // on the step
        {{8, 0.1f, 8}, "M/Hall"},         // on the hall's very edge
        {{0, -0.2f, 8}, "M/Corridor"},    // where two floors meet, the smaller one
        {{20, 0.1f, 0}, ""},              // beside every floor
        {{0, -3.0f, 0}, ""},              // fallen below the floor
    };
    for (const Case& k : cases)
        EXPECT_EQ(map.Locate(k.feet), k.room)
            << "feet at " << k.feet.x << ", " << k.feet.y << ", " << k.feet.z;
    // A map without floors places nobody in a room.
    EXPECT_EQ(RoomMap().Locate({0, 0, 0}), "");
}

TEST(ProcFiles, ReadThePeakMemoryAndTheStartTime) {
    const std::string status = "Name:\tgame\nVmPeak:\t  300000 kB\nVmHWM:\t   54321 kB\n"
                               "VmRSS:\t   50000 kB\nThreads:\t1\n";
    EXPECT_EQ(StatusKilobytes(status, "VmHWM"), 54321);
    EXPECT_EQ(StatusKilobytes(status, "VmRSS"), 50000);
    // VmHW is a prefix of VmHWM, so a plain text search would wrongly find it.
    EXPECT_EQ(StatusKilobytes(status, "VmHW"), std::nullopt) << "a key is matched whole";
    EXPECT_EQ(StatusKilobytes(status, "Threads"), std::nullopt) << "no kB unit";
    EXPECT_EQ(StatusKilobytes("", "VmHWM"), std::nullopt);

    // A command name may hold spaces and parentheses; the fields count from the last ')'.
    const std::string stat = "4242 (my (odd) game) R 1 4242 4242 0 -1 4194304 100 0 0 0 5 1 0 0 "
                             "20 0 1 0 987654 1000000 500";
    // The start time is the 20th field after the last ')', counting the state letter R as the
    // first. Counting from the first ')' would land inside the command name.
    EXPECT_EQ(StartTicksFromStat(stat), 987654u);
    // Well formed as far as it goes, but it ends after four fields.
    EXPECT_EQ(StartTicksFromStat("4242 (game) R 1 2 3"), std::nullopt);
    EXPECT_EQ(StartTicksFromStat("no parentheses"), std::nullopt);
    // These two ask the running test process, so just a lower bound can be checked.
    EXPECT_GT(PeakResidentKilobytes(), 0);
    EXPECT_GE(SecondsSinceProcessStart(), 0);
}

// Times are in seconds and memory in kilobytes, while the table prints milliseconds and megabytes.
// The figures agree with each other: 1200 frames plus 1 and 2 load frames make 1203, and 52 * 1024
// + 512 kB is 52.5 MB.
ProfileReport SmallReport() {
    ProfileReport r;
    r.frames = 1203;
    r.startToFirstFrame = 0.1874;
    r.peakResidentKb = 52 * 1024 + 512;
    RoomFigures hall;
    hall.room = "Map1/StartHall";
    hall.frames = 1200;
    hall.loadFrames = 1;
    hall.p50 = 0.0001;
    hall.p99 = 0.00025;
    hall.max = 0.0042;
    hall.slowestFrame = 77;
    // The two parts set below sum to 3.8 ms of this 4.2 ms, which leaves 0.4 ms for "other".
    hall.slowest.total = 0.0042;
    hall.slowest[FrameCost::Physics] = 0.0030;
    hall.slowest[FrameCost::Render] = 0.0008;
    hall.peakResidentKb = 41 * 1024;
    // A room seen in load frames alone: it has no frame times, and so no slowest frame to break
    // down.
    RoomFigures empty;
    empty.room = "Map2";
    empty.loadFrames = 2;
    r.rooms = {hall, empty};
    r.loads = {{"Map2", 0.010, 0.0005, 0.040}};
    return r;
}

// Whole rows are matched, so the column widths are part of what is tested. A change to the layout
// means changing these strings.
TEST(ProfileReport, TheTableShowsEachRoomAndLoadOnOneLine) {
    const std::string table = FormatProfileTable(SmallReport());
    EXPECT_NE(table.find("profile: 1203 frames; start to first frame 187 ms; peak resident 52.5 MB"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("Map1/StartHall    1200   0.100   0.250   4.200     41.0  #77: physics "
                         "3.00, render 0.80, other 0.40; 1 load frame apart\n"),
              std::string::npos)
        << table;
    // With no counted frames the row shows zeros and goes straight to the load frames, here in the
    // plural.
    EXPECT_NE(table.find("Map2                 0   0.000   0.000   0.000      0.0  2 load frames apart\n"),
              std::string::npos)
        << table;
    // The last column is the sum of the three phases: 10.0 + 0.5 + 40.0 = 50.5 ms.
    EXPECT_NE(table.find("Map2            10.0        0.5        40.0      50.5\n"), std::string::npos)
        << table;
}

TEST(ProfileReport, TheJsonHoldsTheSameFiguresInMilliseconds) {
    const Json j = ProfileJson(SmallReport());
    EXPECT_EQ(j["frames"], 1203);
    // Turning seconds into milliseconds can leave a rounding error, hence a tolerance here and
    // exact comparison for the counts.
    EXPECT_NEAR(j["startToFirstFrameMs"].get<double>(), 187.4, 1e-9);
    EXPECT_EQ(j["peakResidentKb"], 52 * 1024 + 512);
    ASSERT_EQ(j["rooms"].size(), 2u);
    const Json& hall = j["rooms"][0];
    EXPECT_EQ(hall["room"], "Map1/StartHall");
    EXPECT_EQ(hall["frames"], 1200);
    EXPECT_NEAR(hall["p99Ms"].get<double>(), 0.25, 1e-9);
    EXPECT_EQ(hall["slowestFrame"]["frame"], 77);
    EXPECT_NEAR(hall["slowestFrame"]["partsMs"]["physics"].get<double>(), 3.0, 1e-9);
    EXPECT_NEAR(hall["slowestFrame"]["partsMs"]["other"].get<double>(), 0.4, 1e-9)
        << "what no part timed is the frame's other time";
    // The report sets just two parts, yet the JSON has an entry for each kind of cost, zero or
    // not.
    EXPECT_EQ(hall["slowestFrame"]["partsMs"].size(), kFrameCostCount);
    EXPECT_NEAR(j["loads"][0]["totalMs"].get<double>(), 50.5, 1e-9);

    // A report that was given no start time says so, as null in the JSON and "unknown" in the
    // table, instead of passing off a number as measured.
    ProfileReport unknown;
    EXPECT_TRUE(ProfileJson(unknown)["startToFirstFrameMs"].is_null());
    EXPECT_NE(FormatProfileTable(unknown).find("start to first frame unknown"), std::string::npos);
}

// A map of two rooms, each a floor on the Ground layer with a wall and a trigger volume
// that are not floors; a floor outside the rooms.
constexpr const char* kMap = R"({"objects": [
  {"name": "Map1", "children": [
    {"name": "Rooms", "children": [
      {"name": "Hall", "children": [
        {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [16, 1, 16]}]},
        {"name": "Wall", "position": [0, 1.5, 8.5],
         "components": [{"type": "BoxCollider", "size": [16, 4, 1]}]},
        {"name": "Volume", "layer": "Ground", "position": [0, 1, 12],
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}]}]},
      {"name": "Corridor", "position": [0, 0, 18], "children": [
        {"name": "Floor", "layer": "Ground", "position": [0, -0.5, 0], "scale": [3, 1, 20],
         "components": [{"type": "BoxCollider"}]}]}]},
    {"name": "Yard", "layer": "Ground", "position": [40, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]}]},
  {"name": "Player", "position": [0, 0.1, 0]}]})";

// The scenes are just made available here; each test decides when to load them. The physics types
// are registered first because the map is built of BoxColliders.
class ProfilerRooms : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPhysicsTypes();
        c.AddScene("Menu", R"({"objects": [{"name": "Canvas"}]})");
        c.AddScene("Map1", kMap);
    }
    SceneTestContext c;
};

TEST_F(ProfilerRooms, TheFloorsOfAMapAreItsRoomsGroundBoxes) {
    ASSERT_TRUE(c.world.LoadSceneNow("Map1"));
    const RoomMap map = RoomMap::FromWorld(c.world);
    // Four things must stay out: the two walls of the test are the layer, the trigger flag and the
    // place in the tree. Wall is not on Ground, Volume is a trigger, and Yard lies outside Rooms.
    ASSERT_EQ(map.floors().size(), 2u);
    EXPECT_EQ(map.floors()[0].room, "Map1/Hall");
    EXPECT_EQ(map.floors()[1].room, "Map1/Corridor");
    // In world space, with the room's offset and the floor's scale.
    EXPECT_NEAR(map.floors()[1].min.z, 8, 1e-4);
    // The corridor is centred on z = 18 and scaled to 20 long, so it runs from 8 to 28.
    EXPECT_NEAR(map.floors()[1].max.z, 28, 1e-4);
    EXPECT_NEAR(map.floors()[1].max.y, 0, 1e-4);
    EXPECT_EQ(map.Locate({0, 0.1f, 12}), "Map1/Corridor") << "the trigger volume is not a floor";
}

// The steps add up to 3 + 1 + 4 + 2 + 3 + 1 = 14 frames. The hall gets 4 + 1 = 5 over two visits
// and the corridor 2 + 3 = 5; the load frame is kept out of the hall's five so that its cost does
// not distort the frame times.
TEST_F(ProfilerRooms, FramesCountToTheRoomThePlayerStandsInAndLoadFramesApart) {
    Profiler profiler({"Player"});
    // Set before the first load, so that the loading of Menu is recorded too.
    c.world.SetFrameObserver(&profiler);
    ASSERT_TRUE(c.world.LoadSceneNow("Menu"));
    c.Step(3);
    // This load waits for the next step, unlike LoadSceneNow above, which runs outside a frame and
    // so leaves Menu with no load frames.
    SceneManager::LoadScene("Map1");
    c.Step(1); // carries the load: a frame apart, of the room it ends in
    const auto moveTo = [&](Vec3 p) { c.Find("Player")->transform().SetPosition(p); };
    c.Step(4); // in the hall
    moveTo({0, 0.1f, 18});
    c.Step(2);
    moveTo({0, -5, 60}); // off every floor: still the corridor
    c.Step(3);
    moveTo({0, 0.1f, 0});
    c.Step(1);
    const ProfileReport r = profiler.Finish();
    EXPECT_EQ(r.frames, 14);
    // Rooms are listed in the order they were first entered, and returning to the hall adds to its
    // entry instead of making a fourth. Menu has no floors, so its frames go under the scene's
    // name.
    ASSERT_EQ(r.rooms.size(), 3u);
    struct Expected {
        const char* room;
        int frames, loadFrames;
    } expected[] = {{"Menu", 3, 0}, {"Map1/Hall", 5, 1}, {"Map1/Corridor", 5, 0}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r.rooms[i].room, expected[i].room);
        EXPECT_EQ(r.rooms[i].frames, expected[i].frames) << expected[i].room;
        EXPECT_EQ(r.rooms[i].loadFrames, expected[i].loadFrames) << expected[i].room;
        EXPECT_GT(r.rooms[i].peakResidentKb, 0) << expected[i].room;
        // Timings differ from run to run, so just their order is checked.
        EXPECT_LE(r.rooms[i].p50, r.rooms[i].p99);
        EXPECT_LE(r.rooms[i].p99, r.rooms[i].max);
        EXPECT_GT(r.rooms[i].slowestFrame, 0u);
    }
    ASSERT_EQ(r.loads.size(), 2u);
    EXPECT_EQ(r.loads[0].scene, "Menu");
    EXPECT_EQ(r.loads[1].scene, "Map1");
    EXPECT_GE(r.startToFirstFrame, 0);
}

} // namespace
} // namespace engine::testing
