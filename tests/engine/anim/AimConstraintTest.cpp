#include <cmath>
#include <string>

#include "AnimFixture.h"
#include "engine/anim/MultiAimConstraint.h"
#include "engine/anim/RigBuilder.h"

namespace engine::testing {
namespace {

// A creature facing +Z whose head aims at a target 90 degrees to its right. The head
// may be animated: `headYaw` is the yaw its idle clip holds it at.
std::string Creature(float weight, float yawLimit, float headYaw = 0) {
    return Str(R"({"objects": [
  {"name": "Target", "position": [10, 1.5, 0]},
  {"name": "Creature", "components": [
     {"type": "Animator", "states": [{"name": "Idle", "clip": "Idle"}],
      "clips": [{"name": "Idle", "loop": true, "length": 1, "curves": [
        {"path": "Body/Head", "property": "LocalRotation", "keys": [[0, 0, )",
               headYaw, R"(, 0]]}]}]},
     {"type": "RigBuilder"}],
   "children": [
     {"name": "Body", "position": [0, 1, 0], "children": [{"name": "Head", "position": [0, 0.5, 0]}]},
     {"name": "HeadAim", "components": [
       {"type": "MultiAimConstraint", "constrainedObject": "Creature/Body/Head",
        "sourceObjects": [{"transform": "Target", "weight": 1}],
        "weight": )",
               weight, R"(, "yawLimit": )", yawLimit, R"(}]}]}]})");
}

struct AimCase {
    float weight;
    float yawLimit;
    float headYaw; // the animated pose under the constraint
    float expectedYaw;
};

class AimConstraint : public AnimTest, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimConstraint, TurnsTheHeadTowardTheTargetByItsWeightWithinItsLimits) {
    const AimCase& tc = GetParam();
    Load(Creature(tc.weight, tc.yawLimit, tc.headYaw));
    // Several frames: the result must not creep on from its own previous output.
    const auto* aim = c.Get<MultiAimConstraint>("Creature/HeadAim");
    for (int frame = 0; frame < 10; ++frame) {
        c.Step(1);
        const Transform& head = c.Find("Creature/Body/Head")->transform();
        ASSERT_NEAR(math::DeltaAngle(0, head.eulerAngles().y), tc.expectedYaw, 0.05f)
            << "frame " << frame;
        ASSERT_NEAR(head.eulerAngles().x, 0, 0.05f);
        // The turn it reports takes the animated pose to the aimed one (a model's neck
        // takes the same turn).
        const Quat posed = aim->worldTurn() * math::Euler(0, tc.headYaw, 0);
        ASSERT_GT(std::abs(glm::dot(posed, head.rotation())), 0.99999f) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Animator, AimConstraint,
                         ::testing::Values(AimCase{0, 180, 0, 0}, AimCase{0.5f, 180, 0, 45},
                                           AimCase{1, 180, 0, 90},
                                           // Limits count from the pose under the constraint.
                                           AimCase{1, 60, 0, 60}, AimCase{0.5f, 60, 0, 30},
                                           AimCase{1, 60, -45, 15}, AimCase{1, 180, -45, 90}));

TEST_F(AnimTest, AimingAboveOrBelowPitchesTheHeadWithinItsPitchLimit) {
    Load(R"({"objects": [
  {"name": "Target", "position": [0, -10, 10]},
  {"name": "Head", "components": [{"type": "RigBuilder"},
     {"type": "MultiAimConstraint", "sourceObjects": [{"transform": "Target"}], "pitchLimit": 30}]}]})");
    c.Step(1);
    // Positive pitch tips the forward axis down.
    EXPECT_NEAR(c.Find("Head")->transform().eulerAngles().x, 30, 0.05f);
}

TEST_F(AnimTest, SourcesPullTheAimByTheirWeights) {
    Load(R"({"objects": [
  {"name": "Left", "position": [-10, 0, 0]}, {"name": "Ahead", "position": [0, 0, 10]},
  {"name": "Head", "components": [{"type": "RigBuilder"},
     {"type": "MultiAimConstraint", "sourceObjects": [{"transform": "Left", "weight": 1},
                                                      {"transform": "Ahead", "weight": 1}]}]}]})");
    c.Step(1);
    EXPECT_NEAR(math::DeltaAngle(0, c.Find("Head")->transform().eulerAngles().y), -45, 0.05f);
}

TEST_F(AnimTest, SwitchingTheRigBuilderOffPutsTheHeadBackInItsPoseAndOnAgainAims) {
    Load(Creature(1, 180));
    Transform& head = c.Find("Creature/Body/Head")->transform();
    auto* rig = c.Get<RigBuilder>("Creature");
    c.Step(1);
    EXPECT_NEAR(AngleTo(head, {1, 0, 0}), 0, 0.05f);
    EXPECT_LT(std::abs(glm::dot(c.Get<MultiAimConstraint>("Creature/HeadAim")->worldTurn(),
                                math::Identity())),
              0.99f);
    rig->SetEnabled(false);
    EXPECT_NEAR(AngleTo(head, {0, 0, 1}), 0, 0.05f); // at once, in OnDisable
    EXPECT_EQ(c.Get<MultiAimConstraint>("Creature/HeadAim")->worldTurn(), math::Identity())
        << "no turn while off";
    c.Step(5);
    EXPECT_NEAR(AngleTo(head, {0, 0, 1}), 0, 0.05f);
    rig->SetEnabled(true);
    c.Step(1);
    EXPECT_NEAR(AngleTo(head, {1, 0, 0}), 0, 0.05f);

    // The target moves (the game moves it every physics step): the head follows.
    c.Find("Target")->transform().SetPosition({0, 1.5f, 10});
    c.Step(1);
    EXPECT_NEAR(AngleTo(head, {0, 0, 1}), 0, 0.05f);
}

TEST_F(AnimTest, AHeadNothingElseTurnsStaysAimedWithoutDrifting) {
    // No animator: the constraint's own output is all that turns the head.
    Load(R"({"objects": [
  {"name": "Target", "position": [10, 0, 0]},
  {"name": "Head", "components": [{"type": "RigBuilder"},
     {"type": "MultiAimConstraint", "sourceObjects": [{"transform": "Target"}], "weight": 0.5}]}]})");
    c.Step(30);
    EXPECT_NEAR(math::DeltaAngle(0, c.Find("Head")->transform().eulerAngles().y), 45, 0.05f);
    // Turned by code meanwhile: that becomes the pose under the constraint.
    c.Find("Head")->transform().SetLocalEulerAngles({0, 90, 0});
    c.Step(1);
    EXPECT_NEAR(math::DeltaAngle(0, c.Find("Head")->transform().eulerAngles().y), 90, 0.05f);
}

TEST_F(AnimTest, WeightIsClampedAndBadLimitsFailTheLoad) {
    Load(Creature(1, 180));
    auto* aim = c.Get<MultiAimConstraint>("Creature/HeadAim");
    aim->SetWeight(3);
    EXPECT_FLOAT_EQ(aim->weight(), 1);
    aim->SetWeight(-1);
    EXPECT_FLOAT_EQ(aim->weight(), 0);

    SceneTestContext other;
    Status s = other.Load(R"({"objects": [{"name": "H", "components": [
        {"type": "MultiAimConstraint", "yawLimit": -5}]}]})");
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().find("yawLimit"), std::string::npos) << s.error();
}

} // namespace
} // namespace engine::testing
