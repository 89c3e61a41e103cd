#pragma once
// A small world for animation tests: scenes from JSON strings, frames stepped by hand,
// and a receiver for animation events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "support/SceneTestContext.h"

namespace engine::testing {

// Records the animation events it receives.
class EventProbe : public Behaviour {
public:
    int hits = 0;
    int begins = 0;
    std::vector<float> rewards;

    void Hit() { ++hits; }
    void Begin() { ++begins; }
    void Rewards(float position) { rewards.push_back(position); }

    static void Reflect(Reflector<EventProbe>& r) {
        r.Op("Hit", &EventProbe::Hit);
        r.Op("Begin", &EventProbe::Begin);
        r.Op("Rewards", &EventProbe::Rewards);
    }
};

class AnimTest : public ::testing::Test {
protected:
    AnimTest() {
        RegisterAnimTypes();
        TypeRegistry::Add<EventProbe>("EventProbe");
        Log::Clear();
    }

    SceneTestContext c;

    // Loads a scene, failing the test with the loader's line if it does not load.
    void Load(const std::string& json) {
        Status s = c.Load(json);
        ASSERT_TRUE(s) << s.error();
    }
};

inline void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// Degrees between a transform's forward and a direction.
inline float AngleTo(const Transform& t, const Vec3& direction) {
    return math::Angle(t.forward(), direction);
}

} // namespace engine::testing
