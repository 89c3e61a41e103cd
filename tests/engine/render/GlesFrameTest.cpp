// The shaders as a phone builds them: an OpenGL ES 3.0 context (EGL, no display needed
// with SDL's offscreen driver) draws a lit frame with the shadow map, surface detail and
// the TV-LED filter, and the picture shows them.
#include <gtest/gtest.h>

#include <SDL.h>
#include <filesystem>
#include <unistd.h>

#include "engine/render/GlBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TvLedFilter.h"
#include "engine/render/Window.h"
#include "support/Picture.h"
#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

// A spot light at the left shines along +x onto a concrete wall; a cube halfway throws
// a shadow on it around z = 4. The camera looks along +z from z = -6.
constexpr const char* kScene = R"({
  "objects": [
    {"name": "Main", "tag": "MainCamera", "position": [0, 1, -6],
     "components": [{"type": "Camera", "backgroundColor": [0, 0, 0]}, {"type": "TvLedFilter", "enabled": false, "scanlineCount": 90, "scanlineStrength": 0.9}]},
    {"name": "Lamp", "position": [-3, 1, 0], "rotation": [0, 90, 0],
     "components": [{"type": "Light", "lightType": "Spot", "spotAngle": 120, "range": 20, "intensity": 0.8}]},
    {"name": "Blocker", "position": [0, 1, 2], "scale": [0.5, 0.5, 0.5],
     "components": [{"type": "MeshRenderer", "materials": [{"color": [0, 0, 1], "surface": "Metal"}]}]},
    {"name": "Wall", "position": [3, 1, 0], "scale": [0.1, 8, 12],
     "components": [{"type": "MeshRenderer", "materials": [{"surface": "Concrete"}]}]}
  ]})";

int GreenAt(const std::string& path, float fx, float fy) {
    const Picture picture(path);
    return picture.ok() ? picture.At(fx, fy).g : -1;
}

TEST(GlesFrame, Es3ContextDrawsTheLitFrameWithShadowsDetailAndTheFilter) {
    SceneTestContext c;
    RegisterRenderTypes();
    Status loaded = c.Load(kScene);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    RenderSystem::SetHighQuality(true);

    WindowOptions options;
    options.glesOnly = true;
    options.resizable = false;
    Result<std::unique_ptr<Window>> win = Window::Open(options);
    if (!win) GTEST_SKIP() << "no OpenGL ES 3 context here: " << win.error();
    EXPECT_TRUE(win.value()->gles());
    EXPECT_NE(win.value()->glDescription().find("ES"), std::string::npos)
        << win.value()->glDescription();
    Status attached = win.value()->AttachTo(c.world);
    ASSERT_TRUE(attached.ok()) << attached.error(); // every shader compiled and linked
    EXPECT_STREQ(c.world.GetSystem<RenderSystem>().backend().name(), "opengl");

    const auto dir = std::filesystem::temp_directory_path();
    const std::string plain = (dir / Str("lowlight_gles_", ::getpid(), ".png")).string();
    const std::string filtered = (dir / Str("lowlight_gles_tv_", ::getpid(), ".png")).string();
    for (int i = 0; i < 2; ++i) {
        win.value()->PumpEvents();
        c.world.Frame(1.0 / 60);
    }
    Status saved = SaveScreenshot(plain);
    win.value()->Present();
    c.Get<TvLedFilter>("Main")->SetEnabled(true);
    for (int i = 0; i < 2; ++i) {
        win.value()->PumpEvents();
        c.world.Frame(1.0 / 60);
    }
    Status savedTv = SaveScreenshot(filtered);
    win.value()->Present();
    win.value().reset();
    ASSERT_TRUE(saved.ok()) << saved.error();
    ASSERT_TRUE(savedTv.ok()) << savedTv.error();

    // Wall points at eye height (60 degrees of view at 16:9).
    auto across = [](float z) {
        return 0.5f + 3 / (z + 6) / (std::tan(30 * math::kDeg2Rad) * 16 / 9) / 2;
    };
    EXPECT_LT(GreenAt(plain, across(4), 0.5f), 25);   // in the cube's shadow
    EXPECT_GT(GreenAt(plain, across(2), 0.5f), 80);   // lit beside it
    EXPECT_GT(GreenAt(plain, across(5.5f), 0.5f), 60);
    // The filter's LED rows: dark gaps between lit rows over the lit wall.
    int darkest = 255, brightest = 0;
    for (int y = 0; y < 12; ++y) {
        const int g = GreenAt(filtered, across(1), (360 + y) / 720.0f);
        darkest = std::min(darkest, g);
        brightest = std::max(brightest, g);
    }
    EXPECT_LT(darkest, brightest / 2) << darkest << " " << brightest;
    std::filesystem::remove(plain);
    std::filesystem::remove(filtered);
}

} // namespace
} // namespace engine::testing
