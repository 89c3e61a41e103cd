/*
 * Checks the motion tween helpers against a loaded scene, and the multicast action on its own.
 * Each motion test starts tweens on scene transforms, steps the world's time and compares the pose
 * and the number of callbacks with what was asked. Tweens advance only while the context is
 * stepped, so the checks between steps see them part of the way.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "game/support/GameTestSupport.h"
#include "game/util/MotionTweenExtensions.h"
#include "game/util/MulticastAction.h"
#include "support/SceneTestContext.h"

namespace game {
namespace {

using engine::Ease;
using engine::Quat;
using engine::Transform;
using engine::Vec3;
using engine::testing::SceneTestContext;
namespace math = engine::math;

void ExpectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}
// Compares the angle between the two rather than their components, because a quaternion and its
// negation are the same rotation.
void ExpectSameRotation(const Quat& a, const Quat& b, const char* what) {
    EXPECT_LT(math::Angle(a, b), 0.05f) << what;
}

// A child under a moved, turned and scaled parent, so world and local values differ.
class Motion : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        // The child's local (1, 2, 3) is doubled to (2, 4, 6), turned a quarter and shifted by 10,
        // so a helper that mixed up local and world space would miss its target.
        ASSERT_TRUE(c.Load(
            R"({"objects": [{"name": "Parent", "position": [10, 0, 0], "rotation": [0, 90, 0],
            "scale": [2, 2, 2], "children": [{"name": "Child", "position": [1, 2, 3], "rotation": [30, 0, 0],
            "scale": [3, 1, 1]}]}, {"name": "Other", "position": [0, 5, 0]}]})"));
        child = &c.Find("Parent/Child")->transform();
    }
    SceneTestContext c;
    Transform* child = nullptr;
};

TEST_F(Motion, TimedMovesEndWhereAskedAndCallBackOnceWhenTheyComplete) {
    int moved = 0, localMoved = 0, rotated = 0, localRotated = 0;
    Transform& other = c.Find("Other")->transform();
    MotionTweenExtensions::MoveTransform(other, {0, 0, 8}, Ease::Linear, 1, [&] { ++moved; });
    MotionTweenExtensions::LocalMoveTransform(*child, {0, 0, 0}, Ease::InQuad, 1,
                                              [&] { ++localMoved; });
    c.StepSeconds(0.5);
    EXPECT_NEAR(other.position().z, 4, 0.2f) << "linear: half way at half time";
    EXPECT_NEAR(other.position().y, 2.5f, 0.15f);
    // Half the time squared is 0.25, so z falls from 3 to 2.25; a linear curve would give 1.5,
    // well outside the tolerance.
    EXPECT_NEAR(child->localPosition().z, 3 * (1 - 0.25f), 0.2f) << "InQuad: a quarter of the way";
    // Brings the total to 1.1 s, past the one-second duration, so both tweens have finished and
    // called back.
    c.StepSeconds(0.6);
    ExpectNear(other.position(), {0, 0, 8}, "MoveTransform");
    ExpectNear(child->localPosition(), {0, 0, 0}, "LocalMoveTransform");
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(localMoved, 1);

    MotionTweenExtensions::RotationTransform(other, {0, 270, 0}, Ease::Linear, 1,
                                             [&] { ++rotated; });
    MotionTweenExtensions::LocalRotationTransform(*child, {0, 0, 90}, Ease::OutCubic, 1,
                                                  [&] { ++localRotated; });
    c.StepSeconds(0.5);
    // 270 is reached the short way: 90 degrees backwards, half of it at half time.
    EXPECT_NEAR(math::Angle(other.rotation(), math::Euler(0, -45, 0)), 0, 2);
    c.StepSeconds(0.6);
    ExpectSameRotation(other.rotation(), math::Euler(0, 270, 0), "RotationTransform");
    ExpectSameRotation(child->localRotation(), math::Euler(0, 0, 90), "LocalRotationTransform");
    EXPECT_EQ(rotated, 1);
    EXPECT_EQ(localRotated, 1);
}

TEST_F(Motion, WholeTransformTweensCompleteWithTheScale) {
    int done = 0;
    // Position and rotation are world values here while the scale is local: under the parent's
    // scale of 2, the child ends up 4 times its mesh size.
    MotionTweenExtensions::SetValueTweenTrans(*child, {1, 1, 1}, {0, 90, 0}, {2, 2, 2}, 0.5f,
                                              [&] { ++done; });
    c.StepSeconds(0.6);
    ExpectNear(child->position(), {1, 1, 1}, "world position");
    ExpectSameRotation(child->rotation(), math::Euler(0, 90, 0), "world rotation");
    ExpectNear(child->localScale(), {2, 2, 2}, "local scale");
    EXPECT_EQ(done, 1);

    // The local variant aims at parent-space values, and is given no callback to show that one is
    // optional.
    MotionTweenExtensions::SetLocaValueTweenTrans(*child, {0, 0, 1}, {0, 0, 0}, {1, 1, 1}, 0.5f,
                                                  nullptr);
    c.StepSeconds(0.6);
    ExpectNear(child->localPosition(), {0, 0, 1}, "local position");
    ExpectSameRotation(child->localRotation(), math::Identity(), "local rotation");
    ExpectNear(child->localScale(), {1, 1, 1}, "local scale");
}

TEST_F(Motion, AZeroDurationCompletesAtTheNextUpdateAndAKilledTweenNeverCallsBack) {
    int done = 0;
    Transform& other = c.Find("Other")->transform();
    MotionTweenExtensions::MoveTransform(other, {3, 3, 3}, Ease::OutExpo, 0, [&] { ++done; });
    // The callback has to wait for an update even with no duration, so the caller can finish its
    // own work before it runs.
    EXPECT_EQ(done, 0) << "not inside the call";
    c.Step();
    EXPECT_EQ(done, 1);
    ExpectNear(other.position(), {3, 3, 3}, "at the end");

    engine::Tween killed =
        MotionTweenExtensions::MoveTransform(other, {0, 0, 0}, Ease::Linear, 1, [&] { ++done; });
    // Half way from 3 to 0 leaves x near 1.5. The further second would have carried it to 0, so x
    // above 1 shows that the kill held.
    c.StepSeconds(0.5);
    killed.Kill();
    c.StepSeconds(1);
    // Still 1 from the first move, as both callbacks share the counter.
    EXPECT_EQ(done, 1);
    EXPECT_GT(other.position().x, 1) << "stopped where it was killed";
}

TEST(MulticastActionTest, HandlersRunInOrderAndRemovalHoldsEvenDuringAnInvoke) {
    MulticastAction a;
    std::string log;
    MulticastAction::Id second = 0;
    a.Add([&] { log += "1"; });
    second = a.Add([&] { log += "2"; });
    a.Add([&] {
        log += "3";
        // Changes the list while it is being walked. The lambda reads the id by reference, so it
        // sees the value assigned above.
        a.Remove(second);
        a.Add([&] { log += "4"; });
    });
    EXPECT_FALSE(a.empty());
    a.Invoke();
    EXPECT_EQ(log, "123") << "one added during the call waits for the next";
    log.clear();
    a.Invoke();
    // Handler 2 is gone and the 4 added last time now runs. Handler 3 adds another 4 during this
    // call, which again has to wait, so only one is logged.
    EXPECT_EQ(log, "134");
    a.Remove(0);
    // This id was already removed inside the first call; removing it again must do no harm.
    a.Remove(second);
    log.clear();
    // A handler that invokes the action again sees a consistent list.
    MulticastAction b;
    int depth = 0;
    b.Add([&] {
        // Only the outermost call recurses: the inner run sees depth 1 and logs its x, then the
        // outer one logs the second. Without the counter the recursion would not end.
        if (depth++ == 0) b.Invoke();
        log += "x";
    });
    b.Invoke();
    EXPECT_EQ(log, "xx");
}

} // namespace
} // namespace game
