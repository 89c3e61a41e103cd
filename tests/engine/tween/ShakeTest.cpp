/*
 * Checks the random shakes of position, rotation and scale through properties that hold whatever
 * the random path: bounded offsets, visible movement and a return to the exact rest pose. Most
 * tests step until the shake ends and record the largest offset seen. Where the path itself
 * matters, the random generator is seeded first so that a run can be repeated.
 */
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "engine/core/Random.h"

namespace engine::testing {
namespace {

using ShakeTest = TweenTest;

// A rest position away from the origin, so that a shake applied as an absolute position instead of
// an offset would be noticed.
constexpr Vec3 kRest{1, 2, 3};

TEST_F(ShakeTest, APositionShakeStaysWithinItsStrengthOnEachAxisAndEndsAtRest) {
    Transform& t = Box("Pivot", kRest);
    // Different strengths per axis show that each is limited on its own; z has none and must not
    // move by even a rounding error.
    const Vec3 strength{0.5f, 1, 0};
    Tween shake = Tweens::ShakePosition(t, 1, strength, 10, 90).SetEase(Ease::Linear);
    Vec3 largest(0);
    int frames = 0;
    while (shake.IsActive()) {
        Step();
        ++frames;
        largest = glm::max(largest, glm::abs(t.localPosition() - kRest));
    }
    EXPECT_EQ(frames, 60);
    EXPECT_LE(largest.x, strength.x + 1e-5f);
    EXPECT_LE(largest.y, strength.y + 1e-5f);
    EXPECT_EQ(largest.z, 0.0f);
    // Lower bounds are needed because a shake that never moved would pass the limits above.
    EXPECT_GT(largest.x, 0.1f); // it does shake
    EXPECT_GT(largest.y, 0.2f);
    EXPECT_EQ(t.localPosition(), kRest);
}

TEST_F(ShakeTest, FadeOutShrinksTheLateSwings) {
    for (bool fadeOut : {true, false}) {
        Transform& t = Box("Pivot", kRest);
        Tween shake =
            Tweens::ShakePosition(t, 1, 1.0f, 10, 90, false, fadeOut).SetEase(Ease::Linear);
        float lateLargest = 0;
        for (int frame = 1; shake.IsActive(); ++frame) {
            Step();
            // Frame 45 is 0.75 s, midway between the path points at frames 42 and 48. The window
            // therefore holds the points at 48 and 54 and the return to rest.
            if (frame >= 45)
                lateLargest = std::max(lateLargest, glm::length(t.localPosition() - kRest));
        }
        // Ten direction changes over 1 s: the path's points sit every 6 frames. Fading, the
        // point at 0.8 s swings at most 0.2 of the strength; without it every point swings fully.
        if (fadeOut)
            EXPECT_LE(lateLargest, 0.2f + 1e-4f);
        else
            EXPECT_GT(lateLargest, 0.9f);
        EXPECT_EQ(t.localPosition(), kRest);
    }
}

TEST_F(ShakeTest, RotationAndScaleShakesStayBoundedAndReturn) {
    Transform& pivot = Box("Pivot");
    const Quat rest = math::Euler(0, 30, 0);
    // The rest pose is already turned, so the shake has to compose with it and come back to it,
    // not to identity.
    pivot.SetLocalRotation(rest);
    Tween roll = Tweens::ShakeRotation(pivot, 0.5f, Vec3(0, 0, 30)).SetEase(Ease::Linear);
    Transform& icon = Box("Icon");
    Tween pulse = Tweens::ShakeScale(icon, 0.5f, 0.5f);
    float largestAngle = 0, largestScale = 0;
    while (roll.IsActive() || pulse.IsActive()) {
        Step();
        largestAngle = std::max(largestAngle, math::Angle(pivot.localRotation(), rest));
        // A single strength limits the length of the whole scale offset, not each axis separately,
        // hence the length here.
        largestScale = std::max(largestScale, glm::length(icon.localScale() - Vec3(1)));
    }
    EXPECT_LE(largestAngle, 30.01f);
    EXPECT_GT(largestAngle, 5.0f);
    EXPECT_LE(largestScale, 0.5f + 1e-5f);
    EXPECT_GT(largestScale, 0.05f);
    EXPECT_NEAR(math::Angle(pivot.localRotation(), rest), 0, 1e-3f);
    EXPECT_EQ(icon.localScale(), Vec3(1));
}

TEST_F(ShakeTest, TheSeedFixesThePathAndRandomnessZeroSwingsOnALine) {
    // Offsets from rest on every frame of a shake.
    auto run = [this](uint64_t seed, float randomness) {
        // Seeding comes before the shake is created, so that whatever it draws starts from the
        // same generator state in each run.
        Random::InitState(seed);
        Transform& t = Box("Pivot", kRest);
        Tween shake = Tweens::ShakePosition(t, 0.5f, 1.0f, 20, randomness);
        std::vector<Vec3> offsets;
        while (shake.IsActive()) {
            Step();
            offsets.push_back(t.localPosition() - kRest);
        }
        return offsets;
    };
    const std::vector<Vec3> first = run(7, 90);
    EXPECT_EQ(run(7, 90), first);
    EXPECT_NE(run(8, 90), first);

    const std::vector<Vec3> line = run(9, 0);
    // With randomness 0 the offsets lie along one direction. The cross product of parallel vectors
    // is zero, as it is for the zero offset of the last frame, so no special case is needed.
    const Vec3 axis = glm::normalize(line[2]);
    for (const Vec3& offset : line)
        EXPECT_LT(glm::length(glm::cross(axis, offset)), 1e-4f);
}

TEST_F(ShakeTest, RewindingARunningShakePutsThePivotBackAtRestForTheNextOne) {
    Transform& t = Box("Pivot", kRest);
    Tween first = Tweens::ShakePosition(t, 2, 1.0f);
    Step(7);
    ASSERT_NE(t.localPosition(), kRest);
    // The rewind has to come before the next shake. The second one returns to the position it
    // starts from, so starting it from a displaced pivot would shift the rest pose for good.
    EXPECT_EQ(Tweens::Rewind(&t), 1);
    EXPECT_EQ(t.localPosition(), kRest);
    Tween second = Tweens::ShakePosition(t, 0.3f, 0.2f);
    // 18 frames are the full 0.3 s of the second shake.
    Step(18);
    EXPECT_FALSE(second.IsActive());
    EXPECT_EQ(t.localPosition(), kRest);
    EXPECT_TRUE(first.IsActive()); // rewound tweens wait, paused, until played or killed
    EXPECT_FALSE(first.IsPlaying());
}

TEST_F(ShakeTest, SnappingKeepsAPositionShakeOnWholeUnits) {
    Transform& t = Box("Pivot", {0, 0, 0});
    Tween shake = Tweens::ShakePosition(t, 1, 3.0f, 10, 90, /*snapping=*/true);
    while (shake.IsActive()) {
        Step();
        // A position equal to its own rounding is whole. Starting from the origin means that holds
        // for the offset as well.
        EXPECT_EQ(t.localPosition(), glm::round(t.localPosition()));
    }
}

} // namespace
} // namespace engine::testing
