/*
 * Checks the rotation and scalar helpers and the seeded random source through their public calls.
 * Rotations are compared by the angle between two quaternions, as several sets of Euler angles can
 * name one rotation. Most float results get a small tolerance, while a repeated seed must give
 * exactly the same number.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace engine {
namespace {

TEST(Math, EulerRoundTripsInTheZxyOrder) {
    const Vec3 cases[] = {{0, 0, 0},     {10, 20, 30},   {350, 90, 0},
                          {45, 270, 15}, {80, 179, 359}, {300, 5, 200}};
    // ToEuler may return other numbers than e, so its answer goes back through Euler and the two
    // rotations are compared.
    for (const Vec3& e : cases) {
        const Quat q = math::Euler(e);
        const Quat back = math::Euler(math::ToEuler(q));
        EXPECT_LT(math::Angle(q, back), 1e-2f) << e.x << " " << e.y << " " << e.z;
    }
    // The order: roll first, then pitch, then yaw.
    const Quat composed = math::AngleAxis(90, {0, 1, 0}) * math::AngleAxis(30, {1, 0, 0}) *
                          math::AngleAxis(20, {0, 0, 1});
    EXPECT_LT(math::Angle(math::Euler(30, 90, 20), composed), 1e-3f);
}

TEST(Math, LookRotationAndRotateTowards) {
    const Quat q = math::LookRotation({1, 0, 0});
    const Vec3 f = q * math::kForward;
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(math::ToEuler(q).y, 90, 1e-3);
    // A zero direction has no heading, so the result is exactly the identity.
    EXPECT_EQ(math::LookRotation({0, 0, 0}), math::Identity());
    const Vec3 down = math::LookRotation({0, -1, 0}) * math::kForward;
    EXPECT_NEAR(down.y, -1, 1e-5) << "forward parallel to up still looks that way";

    const Quat from = math::Identity(), to = math::Euler(0, 90, 0);
    EXPECT_NEAR(math::Angle(from, math::RotateTowards(from, to, 30)), 30, 1e-2);
    EXPECT_LT(math::Angle(to, math::RotateTowards(from, to, 200)), 1e-3f) << "never overshoots";
}

TEST(Math, ScalarHelpers) {
    struct Case {
        float got, want;
    };
    float v = 0;
    // The angle rows cross the 360 wrap: from 350 to 10 is +20, not -340, and 5 degrees along that
    // way is 355. Lerp holds a factor of 1.5 at its end value.
    const Case cases[] = {
        {math::MoveTowards(0, 10, 3), 3},
        {math::MoveTowards(9, 10, 3), 10},
        {math::Lerp(0, 10, 1.5f), 10},
        {math::InverseLerp(2, 4, 3), 0.5f},
        {math::DeltaAngle(350, 10), 20},
        {math::DeltaAngle(10, 350), -20},
        {math::MoveTowardsAngle(350, 10, 5), 355},
        {math::Repeat(-1, 360), 359},
        {math::Clamp(5, 0, 1), 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.got, c.want, 1e-4);
    // SmoothDamp approaches without overshoot and arrives.
    float x = 0;
    for (int i = 0; i < 300; ++i) {
        x = math::SmoothDamp(x, 1, v, 0.2f, 1 / 60.0f);
        EXPECT_LE(x, 1.0f);
    }
    EXPECT_NEAR(x, 1, 1e-3);
}

TEST(Random, RangesAndSeeds) {
    Random::InitState(7);
    bool sawMin = false, sawMaxMinusOne = false;
    // Only 2, 3 and 4 can come up, so 2000 draws leave practically no chance of missing either
    // end.
    for (int i = 0; i < 2000; ++i) {
        const int n = Random::Range(2, 5);
        ASSERT_GE(n, 2);
        ASSERT_LT(n, 5) << "the int range excludes its max";
        sawMin |= n == 2;
        sawMaxMinusOne |= n == 4;
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    // An empty range gives back its min.
    EXPECT_EQ(Random::Range(3, 3), 3);
    Random::InitState(42);
    const int a = Random::Range(0, 1000000);
    Random::InitState(42);
    EXPECT_EQ(Random::Range(0, 1000000), a);
}

} // namespace
} // namespace engine
