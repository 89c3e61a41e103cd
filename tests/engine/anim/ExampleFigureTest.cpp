/*
 * Checks the AnimDemo scene, a row of figures each named after the state it plays. The fixture
 * loads the scene for every test; the tests then let time run and look at the result from outside,
 * through joint poses, state names and the direction of the necks. Pose() and Difference() reduce
 * "does it move" to one number, so no exact pose is tied down and the clips can be retouched
 * without breaking the tests.
 */
#include <string>
#include <vector>

#include "AnimFixture.h"
#include "engine/render/RenderTypes.h"
#include "engine/tween/TweenTypes.h"

namespace engine::testing {
namespace {

// The figure's joints, whose local poses are what its clips move.
const char* const kJoints[] = {"Hips",           "Hips/Neck", "Hips/ShoulderL",
                               "Hips/ShoulderR", "Hips/HipL", "Hips/HipR"};

// Seven numbers per joint, position then rotation, 42 for the six joints. Each joint has to exist
// below the figure, as the lookup is used directly.
std::vector<float> Pose(const GameObject& figure) {
    std::vector<float> out;
    for (const char* joint : kJoints) {
        const Transform* t = figure.transform().Find(joint);
        const Vec3 p = t->localPosition();
        const Quat q = t->localRotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

// Both poses must have the same length. The sum mixes distances with quaternion parts, so it is
// useful only to tell movement from stillness.
float Difference(const std::vector<float>& a, const std::vector<float>& b) {
    float sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i] - b[i]);
    return sum;
}

class ExampleFigure : public AnimTest {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        RegisterTweenTypes();
        // Types are registered first, because the loader can only build components it knows. A
        // failed assertion here keeps the test body from running.
        Status s = c.world.LoadSceneNow("AnimDemo");
        ASSERT_TRUE(s) << s.error();
    }
};

// Each entry serves as object name, state name and trigger name at once, so the three must stay in
// step.
const char* const kStates[] = {"Idle", "Walk", "Run", "Attack", "Punch",
                               "Jump", "Fall", "Die", "Shoot"};

TEST_F(ExampleFigure, EveryStateOfTheDemoRowVisiblyMoves) {
    std::vector<std::vector<float>> before;
    c.StepSeconds(0.2);
    for (const char* state : kStates) {
        ASSERT_EQ(c.Get<Animator>(state)->currentState(), state);
        before.push_back(Pose(*c.Find(state)));
    }
    // Samples fall at 0.45 s and 0.70 s, while the one-shot clips are still expected to be moving.
    for (int sample = 0; sample < 2; ++sample) {
        c.StepSeconds(0.25);
        for (size_t i = 0; i < std::size(kStates); ++i) {
            const std::vector<float> now = Pose(*c.Find(kStates[i]));
            EXPECT_GT(Difference(now, before[i]), 1e-3f)
                << kStates[i] << " stands still at sample " << sample;
            // Each sample is compared with the one before, so a figure that moves once and then
            // stops is caught.
            before[i] = now;
        }
    }
}

// One figure takes all triggers in turn, a frame apart, so each is taken from the state before it:
// Punch from Attack, Shoot from Die.
TEST_F(ExampleFigure, TakesEveryTriggerOfTheGameItHasAClipFor) {
    Animator* a = c.Get<Animator>("Idle");
    for (const char* trigger : kStates) {
        a->SetTrigger(trigger);
        c.Step(1);
        EXPECT_EQ(a->currentState(), trigger);
    }
    // The one-shot states go on by themselves: the leap into the fall, the rest to idle.
    a->SetTrigger("Jump");
    c.StepSeconds(1);
    EXPECT_EQ(a->currentState(), "Fall");
    for (const char* oneShot : {"Attack", "Punch", "Shoot"}) {
        a->SetTrigger(oneShot);
        c.StepSeconds(1.2);
        EXPECT_EQ(a->currentState(), "Idle") << oneShot;
    }
}

TEST_F(ExampleFigure, HeadsFollowTheSweepingLampWithinTheirLimits) {
    for (int sample = 0; sample < 4; ++sample) {
        c.StepSeconds(0.5);
        const Vec3 lamp = c.Find("LookTarget")->transform().position();
        for (const char* state : {"Idle", "Walk", "Shoot"}) {
            const Transform& neck = *c.Find(state)->transform().Find("Hips/Neck");
            const Vec3 toLamp = lamp - neck.position();
            // Well within 70 degrees of yaw either side of the body the head looks straight
            // at the lamp; beyond, it stops short.
            const Vec3 body = c.Find(state)->transform().forward();
            // The height difference is dropped so that only yaw is compared with the limit.
            // Between 65 and 75 degrees nothing is checked, since the result there depends on
            // which side of the limit the head is.
            const float yawOff = math::Angle(Vec3(toLamp.x, 0, toLamp.z), body);
            if (yawOff < 65) {
                EXPECT_LT(AngleTo(neck, toLamp), 1.0f) << state << " at sample " << sample;
            } else if (yawOff > 75) {
                // A head held at 70 degrees is about 5 or more short of a lamp beyond 75, so 4
                // leaves some slack.
                EXPECT_GT(AngleTo(neck, toLamp), 4.0f) << state << " at sample " << sample;
            }
        }
    }
}

} // namespace
} // namespace engine::testing
