/*
 * Tests paths as pure geometry first, then the mover that carries an object along them. The path
 * tests ask for positions at given distances, for points written in the scene and for points taken
 * from child objects. The PathRide tests start a ride with Follow, step frames at a sixtieth of a
 * second, and check where the rider is and whether the end was reported. Because speed is in units
 * per second, each expected position is simply speed times time measured along the path.
 */
#include <string>

#include "AnimFixture.h"
#include "engine/anim/PathMover.h"

namespace engine::testing {
namespace {

// The kind is put inside quotes, while the points go in as raw JSON and must be a complete array.
std::string OnePath(const std::string& kind, const std::string& points) {
    return Str(R"({"objects": [{"name": "P", "components": [{"type": "Path", "kind": ")", kind,
               R"(", "points": )", points, "}]}]}");
}

// Ten units along x, then ten along z: 20 in all, with a sharp corner at distance 10.
constexpr const char* kCorner = "[[0, 0, 0], [10, 0, 0], [10, 0, 10]]";

struct PointCase {
    const char* kind;
    const char* points;
    float distance;
    Vec3 expected;
    float length;
};

class PathPoints : public AnimTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(PathPoints, LieAtTheirDistanceAlongThePath) {
    const PointCase& tc = GetParam();
    Load(OnePath(tc.kind, tc.points));
    const Path* path = c.Get<Path>("P");
    EXPECT_NEAR(path->length(), tc.length, 1e-3f);
    ExpectNear(path->PointAtDistance(tc.distance), tc.expected);
}

// On the corner path, distance 15 uses up the first leg of 10 and goes 5 into the second, giving
// (10, 0, 5).
INSTANTIATE_TEST_SUITE_P(
    Animator, PathPoints,
    ::testing::Values(PointCase{"Linear", kCorner, 5, {5, 0, 0}, 20},
                      PointCase{"Linear", kCorner, 15, {10, 0, 5}, 20},
                      // Distances are clamped to the ends.
                      PointCase{"Linear", kCorner, -3, {0, 0, 0}, 20},
                      PointCase{"Linear", kCorner, 99, {10, 0, 10}, 20},
                      // Evenly spaced points in a line give the line itself.
                      PointCase{
                          "CatmullRom", "[[0, 0, 0], [5, 0, 0], [10, 0, 0]]", 7, {7, 0, 0}, 10}));

// Uneven spacing and a sharp turn are the hard case for a smooth curve, in both its shape and its
// pace.
TEST_F(AnimTest, ACurvedPathRunsThroughEveryPointWithoutOvershootingTheEnds) {
    Load(OnePath("CatmullRom", "[[0, 0, 0], [10, 0, 0], [10, 0, 10], [11, 0, 30]]"));
    const Path* path = c.Get<Path>("P");
    const float length = path->length();
    for (size_t i = 0; i < path->pointCount(); ++i) {
        float nearest = 1e9f;
        // The path is a little over 40 long, so 4000 steps lie about 0.01 apart, fine enough for
        // the 0.05 tolerance below.
        for (int k = 0; k <= 4000; ++k)
            nearest = std::min(
                nearest, glm::length(path->PointAtDistance(length * k / 4000) - path->GetPoint(i)));
        EXPECT_LT(nearest, 0.05f) << "point " << i;
    }
    ExpectNear(path->PointAtDistance(0), {0, 0, 0});
    ExpectNear(path->PointAtDistance(length), {11, 0, 30});
    // Travel at a steady pace: equal steps of distance are equal steps of arc.
    const float step = length / 100;
    for (int k = 0; k < 100; ++k) {
        // A chord is slightly shorter than the arc it spans in a bend, which the tolerance of 2%
        // allows for.
        const float chord =
            glm::length(path->PointAtDistance(step * (k + 1)) - path->PointAtDistance(step * k));
        ASSERT_NEAR(chord, step, step * 0.02f) << "step " << k;
    }
}

// The points are the children's world positions. With P at z = 5 the path runs from 5 to 15, so
// distance 5 is z = 10; with P at the origin it is z = 5. No frame is stepped between a move and
// the next query, so a stale cached length or point would show.
TEST_F(AnimTest, APathOfChildObjectsFollowsThemWhenTheyMove) {
    Load(
        R"({"objects": [{"name": "P", "position": [0, 0, 5], "components": [{"type": "Path", "kind": "Linear"}],
       "children": [{"name": "A"}, {"name": "B", "position": [0, 0, 10]}]}]})");
    const Path* path = c.Get<Path>("P");
    ExpectNear(path->PointAtDistance(5), {0, 0, 10});
    c.Find("P")->transform().SetPosition({0, 0, 0});
    ExpectNear(path->PointAtDistance(5), {0, 0, 5});
    c.Find("P/B")->transform().SetLocalPosition({0, 0, 20});
    EXPECT_NEAR(path->length(), 20, 1e-4f);
}

TEST_F(AnimTest, APathWithFewerThanTwoPointsFailsTheLoad) {
    Status s = c.Load(OnePath("Linear", "[[0, 0, 0]]"));
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().find("P: Path: a path needs two points or more"), std::string::npos)
        << s.error();
}

// --- the mover ----------------------------------------------------------------------------

class PathRide : public AnimTest {
protected:
    void SetUp() override {
        // The rider starts well off the path, so being placed on it is visible.
        Load(Str(R"({"objects": [
          {"name": "Slide", "components": [{"type": "Path", "kind": "Linear", "points": )",
                 kCorner, R"(}]},
          {"name": "Rider", "position": [0, 5, -5], "components": [{"type": "PathMover", "faceAlong": true}]}]})"));
        mover = c.Get<PathMover>("Rider");
        rider = &c.Find("Rider")->transform();
    }
    void Ride() {
        // Five units per second over the 20 unit corner path makes a ride of four seconds, or 240
        // frames.
        mover->Follow(c.Get<Path>("Slide"), 5, [this] { ++ends; });
    }

    PathMover* mover = nullptr;
    Transform* rider = nullptr;
    int ends = 0;
};

// After 60 frames the rider has gone 5 units, after 180 it has gone 15 and is on the second leg,
// facing along z. The last 70 bring the total to 250, just past the 240 needed.
TEST_F(PathRide, CarriesTheObjectAtItsSpeedAndReportsTheEndOnce) {
    Ride();
    ExpectNear(rider->position(), {0, 0, 0}); // put on the path at once
    c.Step(60);
    ExpectNear(rider->position(), {5, 0, 0});
    EXPECT_NEAR(AngleTo(*rider, {1, 0, 0}), 0, 0.01f);
    c.Step(120);
    ExpectNear(rider->position(), {10, 0, 5});
    EXPECT_NEAR(AngleTo(*rider, {0, 0, 1}), 0, 0.01f);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(mover->isMoving());

    c.Step(70);
    ExpectNear(rider->position(), {10, 0, 10});
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(mover->isMoving());
    // Further frames at the end of the path must not report it again.
    c.Step(60);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(mover->endCount(), 1);
}

TEST_F(PathRide, AStoppedRideEndsWhereItIsWithoutAReport) {
    Ride();
    c.Step(30);
    mover->Stop();
    const Vec3 stoppedAt = rider->position();
    // Five seconds is longer than the whole ride, so one that was still running would have
    // reported its end by now.
    c.Step(300);
    ExpectNear(rider->position(), stoppedAt);
    EXPECT_EQ(ends, 0);
}

// A vanished path counts as neither an arrival nor an error: the rider stays put and the callback
// is not called.
TEST_F(PathRide, ARideWhosePathIsDestroyedStopsSilently) {
    Ride();
    c.Step(30);
    engine::Destroy(c.Find("Slide"));
    c.Step(2); // removed at the end of the first frame
    const Vec3 stoppedAt = rider->position();
    c.Step(300);
    ExpectNear(rider->position(), stoppedAt);
    EXPECT_FALSE(mover->isMoving());
    EXPECT_EQ(ends, 0);
}

TEST_F(PathRide, TheEndCallbackMayStartTheNextRide) {
    int rides = 0;
    // The function passes itself on to the next ride, so it is captured by reference and has to
    // outlive both rides.
    std::function<void()> again = [&] {
        if (++rides < 2) mover->Follow(c.Get<Path>("Slide"), 20, again);
    };
    mover->Follow(c.Get<Path>("Slide"), 20, again);
    // At speed 20 a ride takes one second, so two need 120 frames and 150 leave room for both.
    c.Step(150);
    EXPECT_EQ(rides, 2);
    EXPECT_EQ(mover->endCount(), 2);
}

// Everything is set up from scene data here: path, speed, start and end event, with no call to
// Follow.
TEST_F(AnimTest, AMoverPlacedInTheSceneRidesItsPathFromStartAndCallsItsEndEventOnce) {
    Load(R"({"objects": [
      {"name": "Gate", "components": [{"type": "EventProbe"}]},
      {"name": "Slide", "components": [{"type": "Path", "points": [[0, 0, 0], [0, 0, 2]]}]},
      {"name": "Rider", "components": [{"type": "PathMover", "path": "Slide", "speed": 2, "playOnStart": true,
         "onEnd": [{"object": "Gate", "component": "EventProbe", "operation": "Hit"}]}]}]})");
    c.Step(30);
    // One frame covers about 0.033 units at this speed, so the wider tolerance permits a ride that
    // begins a frame early or late.
    ExpectNear(c.Find("Rider")->transform().position(), {0, 0, 1}, 0.05f);
    EXPECT_EQ(c.Get<EventProbe>("Gate")->hits, 0);
    c.Step(60);
    EXPECT_EQ(c.Get<PathMover>("Rider")->endCount(), 1);
    EXPECT_EQ(c.Get<EventProbe>("Gate")->hits, 1);
    EXPECT_EQ(c.Find("Rider")->transform().rotation(), math::Identity()); // faceAlong is off
}

} // namespace
} // namespace engine::testing
