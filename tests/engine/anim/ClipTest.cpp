#include <string>
#include <vector>

#include "AnimFixture.h"

namespace engine::testing {
namespace {

// Frames of 0.25 s land on keys and half-way between them.
constexpr double kQuarter = 0.25;

constexpr const char* kSwing = R"({"objects": [{"name": "Figure", "components": [
  {"type": "Animator", "states": [{"name": "Swing", "clip": "Swing"}, {"name": "Reach", "clip": "Reach"},
                                  {"name": "Still"}],
   "clips": [
     {"name": "Swing", "loop": true, "length": 1, "curves": [
       {"path": "Arm", "property": "LocalRotation", "keys": [[0, 0, 0, 0], [0.5, 0, 90, 0], [1, 0, 0, 0]]},
       {"path": "Arm", "property": "LocalPosition", "keys": [[0, 0, 0, 0], [1, 2, 0, 0]]},
       {"path": "Arm/Hand", "property": "LocalRotation", "keys": [[0, 0, 0, 0], [1, 0, 360, 0]]},
       {"path": "Arm/Hand", "property": "LocalScale", "keys": [[0.5, 1, 1, 1], [0.75, 2, 2, 2]]}]},
     {"name": "Reach", "curves": [
       {"path": "Arm", "property": "LocalPosition", "keys": [[0, 0, 0, 0], [1, 2, 0, 0]]}]}]}],
  "children": [{"name": "Arm", "position": [0, 1, 0], "children": [{"name": "Hand"}]}]}]})";

struct SampleCase {
    const char* state;
    int quarters; // frames of 0.25 s since the state began
    float armYaw;
    float armX;
    float handYaw;
    float handScale;
};

class ClipSampling : public AnimTest, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(ClipSampling, GivesKeysAtTheirTimesAndStraightLinesBetween) {
    const SampleCase& tc = GetParam();
    Load(kSwing);
    c.Get<Animator>("Figure")->Play(tc.state);
    c.Step(tc.quarters, kQuarter);
    const Transform& arm = c.Find("Figure/Arm")->transform();
    const Transform& hand = c.Find("Figure/Arm/Hand")->transform();
    EXPECT_NEAR(math::Angle(arm.localRotation(), math::Euler(0, tc.armYaw, 0)), 0, 1e-2f);
    EXPECT_NEAR(arm.localPosition().x, tc.armX, 1e-4f);
    EXPECT_NEAR(math::Angle(hand.localRotation(), math::Euler(0, tc.handYaw, 0)), 0, 1e-2f);
    EXPECT_NEAR(hand.localScale().x, tc.handScale, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Animator, ClipSampling,
    ::testing::Values(
        // Between keys, and Euler keys 0 -> 360 turning the whole way round.
        SampleCase{"Swing", 1, 45, 0.5f, 90, 1},
        // On a key; the scale curve holds its first value before its first key.
        SampleCase{"Swing", 2, 90, 1, 180, 1}, SampleCase{"Swing", 3, 45, 1.5f, 270, 2},
        // A looping clip wraps: the end of a pass is the start of the next.
        SampleCase{"Swing", 4, 0, 0, 0, 1}, SampleCase{"Swing", 5, 45, 0.5f, 90, 1},
        // A clip that does not loop holds its last key; parts it does not animate stay at
        // rest (the arm's rest is at (0, 1, 0) unrotated, the hand unscaled).
        SampleCase{"Reach", 2, 0, 1, 0, 1}, SampleCase{"Reach", 6, 0, 2, 0, 1}));

TEST_F(AnimTest, AStateWithoutAClipPutsEveryAnimatedPartBackAtRest) {
    Load(kSwing);
    Animator* a = c.Get<Animator>("Figure");
    c.Step(1, kQuarter);
    a->Play("Still");
    c.Step(1, kQuarter);
    const Transform& arm = c.Find("Figure/Arm")->transform();
    ExpectNear(arm.localPosition(), {0, 1, 0});
    EXPECT_EQ(arm.localRotation(), math::Identity());
    ExpectNear(c.Find("Figure/Arm/Hand")->transform().localScale(), {1, 1, 1});
}

TEST_F(AnimTest, ATransitionWithADurationCrossFadesFromThePoseOnScreen) {
    Load(R"({"objects": [{"name": "Figure", "components": [
  {"type": "Animator", "states": [{"name": "A", "clip": "A"}, {"name": "B", "clip": "B"}],
   "transitions": [{"trigger": "Go", "to": "B", "duration": 0.5}],
   "clips": [
     {"name": "A", "loop": true, "length": 1, "curves": [{"path": "Arm", "property": "LocalPosition", "keys": [[0, 0, 0, 0]]}]},
     {"name": "B", "loop": true, "length": 1, "curves": [{"path": "Arm", "property": "LocalPosition", "keys": [[0, 1, 0, 0]]}]}]}],
  "children": [{"name": "Arm"}]}]})");
    const Transform& arm = c.Find("Figure/Arm")->transform();
    c.Step(1, kQuarter);
    c.Get<Animator>("Figure")->SetTrigger("Go");
    c.Step(1, kQuarter);
    EXPECT_NEAR(arm.localPosition().x, 0.5f, 1e-4f);
    c.Step(1, kQuarter);
    EXPECT_NEAR(arm.localPosition().x, 1, 1e-4f);
}

TEST(AnimationCurve, SamplesAKeylessOrSingleKeyCurveSafely) {
    AnimationCurve one;
    one.keys = {{0.5f, Vec3(3)}};
    EXPECT_EQ(one.Sample(0), Vec3(3));
    EXPECT_EQ(one.Sample(9), Vec3(3));
    // Two keys at the same time: a step, the later key from that time on.
    AnimationCurve step;
    step.keys = {{0, Vec3(0)}, {1, Vec3(1)}, {1, Vec3(5)}, {2, Vec3(5)}};
    EXPECT_EQ(step.Sample(0.5f), Vec3(0.5f));
    EXPECT_EQ(step.Sample(1), Vec3(5));
}

// --- events -----------------------------------------------------------------------------

constexpr const char* kEvents = R"({"objects": [{"name": "Needle", "components": [
  {"type": "EventProbe"},
  {"type": "Animator", "states": [{"name": "Loop", "clip": "Loop"}, {"name": "Once", "clip": "Once"},
                                  {"name": "Fast", "clip": "Fast"}],
   "clips": [
     {"name": "Loop", "loop": true, "length": 1,
      "events": [{"time": 0, "function": "Begin"}, {"time": 0.5, "function": "Hit"}]},
     {"name": "Once", "length": 1,
      "events": [{"time": 0.5, "function": "Hit"}, {"time": 1, "function": "Rewards", "parameter": -3}]},
     {"name": "Fast", "loop": true, "length": 0.1, "events": [{"time": 0.05, "function": "Hit"}]}]}]}]})";

struct EventCase {
    const char* state;
    int frames;
    double frameSeconds;
    int begins;
    int hits;
    std::vector<float> rewards;
};

class AnimationEvents : public AnimTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AnimationEvents, FireOncePerPassOverTheirTime) {
    const EventCase& tc = GetParam();
    Load(kEvents);
    c.Get<Animator>("Needle")->Play(tc.state);
    c.Step(tc.frames, tc.frameSeconds);
    const EventProbe* probe = c.Get<EventProbe>("Needle");
    EXPECT_EQ(probe->begins, tc.begins);
    EXPECT_EQ(probe->hits, tc.hits);
    EXPECT_EQ(probe->rewards, tc.rewards);
}

constexpr double kFrame = SceneTestContext::kFrame;
INSTANTIATE_TEST_SUITE_P(
    Animator, AnimationEvents,
    ::testing::Values(
        // The event at 0 fires as the state is entered, then at every wrap.
        EventCase{"Loop", 29, kFrame, 1, 0, {}},  // 0.48 s
        EventCase{"Loop", 31, kFrame, 1, 1, {}},  // 0.52 s
        EventCase{"Loop", 170, kFrame, 3, 3, {}}, // 2.83 s: passes 0, 1 and 2
        // A clip that does not loop fires each event once, however long it holds.
        EventCase{"Once", 200, kFrame, 0, 1, {-3}},
        // Frames longer than a pass fire the event once for each pass they cover.
        EventCase{"Fast", 3, 0.3, 0, 9, {}}));

TEST_F(AnimTest, EnteringAStateAgainStartsANewPassOfItsEvents) {
    Load(kEvents);
    Animator* a = c.Get<Animator>("Needle");
    a->Play("Once");
    c.Step(90);
    a->Play("Once");
    c.Step(90);
    EXPECT_EQ(c.Get<EventProbe>("Needle")->hits, 2);
    EXPECT_EQ(c.Get<EventProbe>("Needle")->rewards, (std::vector<float>{-3, -3}));
}

} // namespace
} // namespace engine::testing
