#pragma once
// A small world for tween tests: objects made in code, frames of 1/60 s.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "support/SceneTestContext.h"

namespace engine::testing {

class TweenTest : public ::testing::Test {
protected:
    SceneTestContext c;

    Transform& Box(const std::string& name = "Box", Vec3 position = Vec3(0)) {
        GameObject* go = c.world.CreateObject(name);
        go->transform().SetPosition(position);
        return go->transform();
    }
    void Step(int frames = 1) { c.Step(frames); }
    // A callback that counts its calls.
    std::function<void()> Counter(int& calls) {
        return [&calls] { ++calls; };
    }
};

inline void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace engine::testing
