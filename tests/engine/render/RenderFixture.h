#pragma once
// A scene stepped by hand with the render types registered and the null backend, which
// keeps its frames: the last one shows what would have been drawn.
#include <gtest/gtest.h>

#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "support/SceneTestContext.h"

namespace engine::testing {

class RenderFixture : public ::testing::Test {
protected:
    RenderFixture() {
        RegisterRenderTypes();
        Rs().nullBackend()->KeepFrames(true);
    }

    void LoadOrFail(const std::string& json) {
        Status s = c.Load(json);
        ASSERT_TRUE(s.ok()) << s.error();
    }
    const RenderFrame& Frame() {
        NullBackend* nb = c.world.GetSystem<RenderSystem>().nullBackend();
        EXPECT_NE(nb, nullptr);
        return nb->lastFrame();
    }
    RenderSystem& Rs() { return c.world.GetSystem<RenderSystem>(); }

    SceneTestContext c;
};

} // namespace engine::testing
