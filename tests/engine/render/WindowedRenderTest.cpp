// Renders a small scene in a real window (Xvfb under CTest) and checks the screenshot's
// pixels: the cube is drawn, the light shades it, and the 3D text is there.
#include <gtest/gtest.h>

#include <cmath>

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Input.h"
#include "engine/render/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TvLedFilter.h"
#include "engine/render/Window.h"
#include "support/Picture.h"
#ifdef LOWLIGHT_RENDER_UI
#include "engine/ui/UiTypes.h"
#endif
#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

// The camera looks along +Z at a white cube turned 45 degrees, so two faces show: the
// left one faces a red directional light, the right one only gets the dark ambient.
// A green text floats above the cube.
constexpr const char* kScene = R"({
  "settings": {"render": {"ambientColor": [0.1, 0.1, 0.1]}},
  "objects": [
    {"name": "Main", "tag": "MainCamera", "position": [0, 0, -4],
     "components": [{"type": "Camera", "backgroundColor": [0, 0, 0.2]}]},
    {"name": "Sun", "rotation": [0, 45, 0],
     "components": [{"type": "Light", "lightType": "Directional", "color": [1, 0, 0], "intensity": 1.5}]},
    {"name": "Cube", "rotation": [0, 45, 0], "components": [{"type": "MeshRenderer"}]},
    {"name": "Label", "position": [0, 1.3, 0],
     "components": [{"type": "TextMesh", "text": "LOWLIGHT", "fontSize": 10, "characterSize": 0.5,
                     "color": [0, 1, 0]}]})";

// Below the cube, a half-filled yellow bar at the lower left and a cyan text at the lower
// right, on a 1920 x 1080 canvas.
constexpr const char* kInterface = R"(,
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Bar", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
          "anchoredPosition": [60, 60], "sizeDelta": [600, 120]},
         {"type": "Image", "color": [1, 1, 0], "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.5}]},
      {"name": "Label", "components": [
         {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
          "anchoredPosition": [-60, 60], "sizeDelta": [600, 120]},
         {"type": "Text", "text": "Chơi tiếp", "fontSize": 80, "alignment": "MiddleCenter",
          "color": [0, 1, 1]}]}
    ]})";

// The 3D part of kScene: background, the two faces of the cube, the green 3D text.
void ExpectLitCubeAndText(const Picture& pic) {
    EXPECT_EQ(pic.width(), 1280);
    EXPECT_EQ(pic.height(), 720);
    // Background in the corner.
    const Rgb corner = pic.At(0.02f, 0.98f);
    EXPECT_LT(corner.r, 10);
    EXPECT_NEAR(corner.b, 51, 3);
    // The lit left face: red from the light on top of the grey ambient.
    const Rgb lit = pic.At(0.46f, 0.5f);
    EXPECT_GT(lit.r, 150) << lit.r << "," << lit.g << "," << lit.b;
    EXPECT_LT(lit.g, 60);
    // The right face is turned away from the light: ambient only, grey and dark.
    const Rgb dark = pic.At(0.54f, 0.5f);
    EXPECT_NEAR(dark.r, 26, 8) << dark.r << "," << dark.g << "," << dark.b;
    EXPECT_NEAR(dark.g, 26, 8);
    // The text band above the cube holds green glyph pixels with gaps between them.
    auto green = [](Rgb p) { return p.g > 180 && p.r < 90 && p.b < 90; };
    const int glyphs = pic.Count(0.3f, 0.2f, 0.7f, 0.35f, green);
    const int band = static_cast<int>(0.4f * 1280 * 0.15f * 720);
    EXPECT_GT(glyphs, 500);
    EXPECT_LT(glyphs, band / 2);
    EXPECT_EQ(pic.Count(0.0f, 0.6f, 1.0f, 1.0f, green), 0); // nowhere else
}

#ifdef LOWLIGHT_RENDER_UI
// The interface of kInterface: the half-filled bar, and the text (Vietnamese included)
// in cyan at the lower right.
void ExpectInterface(const Picture& pic) {
    // The half-filled bar: its rectangle spans x 40..440, y 600..680 on this 2/3-scale
    // screen (top-down); its left half is yellow, its right half shows the background.
    auto yellow = [](Rgb p) { return p.r > 200 && p.g > 200 && p.b < 60; };
    EXPECT_TRUE(yellow(pic.At(100 / 1280.0f, 640 / 720.0f)));
    EXPECT_TRUE(yellow(pic.At(230 / 1280.0f, 640 / 720.0f)));
    EXPECT_FALSE(yellow(pic.At(250 / 1280.0f, 640 / 720.0f)));
    EXPECT_FALSE(yellow(pic.At(400 / 1280.0f, 640 / 720.0f)));
    // The interface text, Vietnamese included, in cyan in its box at the lower right.
    auto cyan = [](Rgb p) { return p.g > 180 && p.b > 180 && p.r < 90; };
    const int text = pic.Count(840 / 1280.0f, 600 / 720.0f, 1240 / 1280.0f, 680 / 720.0f, cyan);
    EXPECT_GT(text, 400);
    EXPECT_LT(text, 400 * 80 / 2);
    EXPECT_EQ(pic.Count(0.0f, 0.0f, 0.6f, 1.0f, cyan), 0);
}
#endif

// Runs `world` in a window and saves a picture on high quality, then one on low (each
// after a frame to settle), leaving the quality high. `run` fails without a window or GL.
Status ShootHighThenLow(World& world, const std::string& high, const std::string& low,
                        Status (&saved)[2]) {
    int frames = 0;
    saved[0] = saved[1] = Status::Error("no frame");
    RenderSystem::SetHighQuality(true);
    Status run = RunWindowed(world, WindowOptions{}, [&] {
        ++frames;
        if (frames == 3) {
            saved[0] = SaveScreenshot(high);
            RenderSystem::SetHighQuality(false);
        }
        if (frames == 5) saved[1] = SaveScreenshot(low);
        return frames < 5;
    });
    RenderSystem::SetHighQuality(true);
    return run;
}

TEST(WindowedRender, LitCubeAndTextShowInTheScreenshot) {
    SceneTestContext c;
    RegisterRenderTypes();
#ifdef LOWLIGHT_RENDER_UI
    RegisterUiTypes();
#endif
    std::string scene = kScene;
#ifdef LOWLIGHT_RENDER_UI
    scene += kInterface;
#endif
    Status loaded = c.Load(scene + "]}");
    ASSERT_TRUE(loaded.ok()) << loaded.error();

    const std::string shot =
        (std::filesystem::temp_directory_path() / Str("lowlight_shot_", ::getpid(), ".png"))
            .string();
    WindowOptions options;
    options.title = "render test";
    int frames = 0;
    Status saved = Status::Error("no frame ran");
    std::string backend;
    Status run = RunWindowed(c.world, options, [&] {
        backend = c.world.GetSystem<RenderSystem>().backend().name();
        if (++frames < 3) return true;
        saved = SaveScreenshot(shot);
        return false;
    });
    if (!run.ok()) GTEST_SKIP() << "no window or GL here: " << run.error();
    ASSERT_TRUE(saved.ok()) << saved.error();
    EXPECT_EQ(backend, "opengl");
    EXPECT_EQ(std::string(c.world.GetSystem<RenderSystem>().backend().name()),
              "null"); // put back on close

    Picture pic(shot);
    ASSERT_TRUE(pic.ok());
    std::filesystem::remove(shot);

    ExpectLitCubeAndText(pic);

#ifdef LOWLIGHT_RENDER_UI
    ExpectInterface(pic);
#endif
}

std::string ShotPath(const char* tag) {
    return (std::filesystem::temp_directory_path() / Str("lowlight_", tag, "_", ::getpid(), ".png"))
        .string();
}

// Three frames of `world` in a window, the third saved to `path`. `run` fails where there
// is no window or GL (the caller skips); `saved` says whether the picture was written.
struct ThirdFrame {
    Status run, saved = Status::Error("no frame ran");
};
ThirdFrame ShootThirdFrame(World& world, const std::string& path) {
    ThirdFrame shot;
    int frames = 0;
    shot.run = RunWindowed(world, WindowOptions{}, [&] {
        if (++frames < 3) return true;
        shot.saved = SaveScreenshot(path);
        return false;
    });
    return shot;
}

// A model from assets/models, skinned and textured: the scrimlet faces the camera in its
// lunge's first pose under a white light, and shows as a lit figure over the dark ground
// with its two eyes, which glow, brighter than anything around them.
TEST(WindowedRender, ASkinnedModelIsDrawnLitWithItsGlowingEyes) {
    SceneTestContext c;
    RegisterRenderTypes();
    ModelLibrary::SetRead(ModelRead::Drawable);
    Status loaded = c.Load(R"({
      "settings": {"render": {"ambientColor": [0.15, 0.15, 0.15]}},
      "objects": [
        {"name": "Main", "tag": "MainCamera", "position": [0, 0.8, -1.6],
         "components": [{"type": "Camera", "backgroundColor": [0, 0, 0]}]},
        {"name": "Sun", "rotation": [30, 20, 0],
         "components": [{"type": "Light", "lightType": "Directional", "color": [1, 1, 1], "intensity": 1.2}]},
        {"name": "Scrimlet", "rotation": [0, 180, 0],
         "components": [{"type": "ModelRenderer", "model": "Scrimlet", "clip": "Idle", "speed": 0}]}]})");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const std::string shot = ShotPath("model");
    const ThirdFrame frame = ShootThirdFrame(c.world, shot);
    if (!frame.run.ok()) GTEST_SKIP() << "no window or GL here: " << frame.run.error();
    ASSERT_TRUE(frame.saved.ok()) << frame.saved.error();
    Picture pic(shot);
    ASSERT_TRUE(pic.ok());
    std::filesystem::remove(shot);
    // The body: lit pixels down the middle, black at the sides.
    int lit = 0, brightest = 0;
    float brightestY = 1;
    for (int yi = 0; yi < 40; ++yi)
        for (int xi = 0; xi < 40; ++xi) {
            const float x = 0.3f + 0.4f * xi / 40, y = 0.05f + 0.9f * yi / 40;
            const Rgb p = pic.At(x, y);
            const int sum = p.r + p.g + p.b;
            if (sum > 60) ++lit;
            if (sum > brightest) brightest = sum, brightestY = y;
        }
    EXPECT_GT(lit, 150) << "the figure is missing";
    const Rgb side = pic.At(0.03f, 0.5f);
    EXPECT_LT(side.r + side.g + side.b, 30);
    // The eyes: the brightest pixels, near white, in the upper half (y counts down).
    EXPECT_GT(brightest, 600);
    EXPECT_LT(brightestY, 0.5f);
}

#ifdef LOWLIGHT_GAME_BINARY
// The same scene through the real game: windowed, driven by a script whose `screenshot`
// command writes the picture.
TEST(WindowedRender, GameScreenshotCommandCapturesTheFrame) {
    namespace fs = std::filesystem;
    if (!fs::exists(LOWLIGHT_GAME_BINARY)) GTEST_SKIP() << LOWLIGHT_GAME_BINARY << " is not built";
    const fs::path dir = fs::temp_directory_path() / Str("lowlight_game_shot_", ::getpid());
    fs::create_directories(dir / "assets" / "scenes");
    fs::create_directories(dir / "data");
    {
        std::string scene = kScene;
#ifdef LOWLIGHT_RENDER_UI
        scene += kInterface;
#endif
        std::ofstream(dir / "assets" / "scenes" / "RenderShot.json") << scene << "]}";
        std::ofstream(dir / "shot.txt")
            << "frames 3\nscreenshot " << (dir / "shot.png").string() << "\nframestats 1.5\nquit\n";
    }
    const std::string command =
        Str("LOWLIGHT_ASSETS='", (dir / "assets").string(), "' '", LOWLIGHT_GAME_BINARY,
            "' --scene RenderShot --data-dir '", (dir / "data").string(), "' --script '",
            (dir / "shot.txt").string(), "' > '", (dir / "out.txt").string(), "' 2>&1");
    const int code = std::system(command.c_str());
    std::ifstream outFile(dir / "out.txt");
    const std::string out((std::istreambuf_iterator<char>(outFile)),
                          std::istreambuf_iterator<char>());
    if (out.find("running headless") != std::string::npos) {
        fs::remove_all(dir);
        GTEST_SKIP() << "the game found no display: " << out;
    }
    EXPECT_EQ(code, 0) << out;
    // The window's frame times over 1.5 s, unpaced: long enough for a few frames on a
    // loaded machine, where one frame counts at most a third of a second of game time.
    int measured = 0;
    double fps = 0;
    const size_t at = out.find("framestats frames=");
    ASSERT_NE(at, std::string::npos) << out;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "framestats frames=%d fps=%lf", &measured, &fps), 2)
        << out;
    EXPECT_GT(measured, 2) << out;
    EXPECT_GT(fps, 0) << out;
    Picture pic((dir / "shot.png").string());
    ASSERT_TRUE(pic.ok()) << out;
    ExpectLitCubeAndText(pic);
#ifdef LOWLIGHT_RENDER_UI
    ExpectInterface(pic);
#endif
    fs::remove_all(dir);
}
#endif

// A grey backdrop over the left half of the view, a highlighted cube with a thick magenta
// outline, a white particle cloud held still on the left, and a cube far off to the
// right, half lost in green fog (the sky shows the fog colour).
constexpr const char* kEffects = R"({
  "settings": {"render": {"ambientColor": [1, 1, 1], "fog": true, "fogColor": [0, 0.4, 0],
                          "fogStart": 5, "fogEnd": 100}},
  "objects": [
    {"name": "Main", "tag": "MainCamera", "position": [0, 0, -4],
     "components": [{"type": "Camera"}, {"type": "TvLedFilter", "enabled": false,
                     "scanlineCount": 90, "scanlineStrength": 1, "brightness": 1}]},
    {"name": "Backdrop", "position": [-4, 0, 3], "scale": [8, 30, 1],
     "components": [{"type": "MeshRenderer", "mesh": "Quad", "materials": [{"color": [0.6, 0.6, 0.6]}]}]},
    {"name": "Key", "scale": [1, 1, 1], "components": [
       {"type": "MeshRenderer", "materials": [{"color": [0.2, 0.2, 0.8]}]},
       {"type": "Outline", "highlighted": true, "outlineWidth": 0.12, "outlineColor": [1, 0, 1]}]},
    {"name": "Dust", "position": [-2.2, 0, 0], "components": [{"type": "ParticleBurst", "count": 30,
       "speed": 0, "gravity": 0, "lifetime": 100, "size": 0.6, "color": [1, 1, 1, 1]}]},
    {"name": "Far", "position": [30, 0, 50], "scale": [12, 12, 12],
     "components": [{"type": "MeshRenderer"}]}
  ]})";

TEST(WindowedRender, OutlineParticlesFogAndTvLedFilterShow) {
    SceneTestContext c;
    RegisterRenderTypes();
    Status loaded = c.Load(kEffects);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const std::string plain = ShotPath("effects"), filtered = ShotPath("tvled");
    int frames = 0;
    Status saved[2] = {Status::Error("no frame"), Status::Error("no frame")};
    Status run = RunWindowed(c.world, WindowOptions{}, [&] {
        ++frames;
        if (frames == 3) {
            saved[0] = SaveScreenshot(plain);
            c.Get<TvLedFilter>("Main")->SetEnabled(true);
        }
        if (frames == 5) saved[1] = SaveScreenshot(filtered);
        return frames < 5;
    });
    if (!run.ok()) GTEST_SKIP() << "no window or GL here: " << run.error();
    ASSERT_TRUE(saved[0].ok()) << saved[0].error();
    ASSERT_TRUE(saved[1].ok()) << saved[1].error();
    Picture pic(plain), tv(filtered);
    ASSERT_TRUE(pic.ok() && tv.ok());
    std::filesystem::remove(plain);
    std::filesystem::remove(filtered);

    auto magenta = [](Rgb p) { return p.r > 200 && p.b > 200 && p.g < 80; };
    // The rim lies just outside the cube's silhouette (x 0.41..0.59 of the width), not on it.
    EXPECT_GT(pic.Count(0.35f, 0.3f, 0.65f, 0.7f, magenta), 1000);
    EXPECT_FALSE(magenta(pic.At(0.5f, 0.5f)));
    EXPECT_GT(pic.At(0.5f, 0.5f).b, 150); // the cube itself, blue
    // The particle cloud: white over the grey backdrop.
    // x = -2.2 at 4 units from the camera, 60 degrees of vertical view at 16:9.
    const float dustX = 0.5f - 2.2f / (4 * std::tan(30 * math::kDeg2Rad) * 16 / 9) / 2;
    const Rgb dust = pic.At(dustX, 0.5f);
    EXPECT_GT(dust.r, 200) << dust.r << "," << dust.g << "," << dust.b;
    // The far cube, half fogged: white pulled toward the green fog.
    const Rgb far = pic.At(0.77f, 0.5f);
    EXPECT_GT(far.g, far.r + 30) << far.r << "," << far.g << "," << far.b;
    EXPECT_GT(far.r, 60);
    EXPECT_LT(far.r, 200);

    // With the filter on, the backdrop breaks into 8-pixel LED rows with dark gaps.
    int darkest = 255, brightest = 0;
    for (int y = 20; y < 36; ++y) {
        const Rgb p = tv.At(0.2f, y / 720.0f);
        darkest = std::min(darkest, p.g);
        brightest = std::max(brightest, p.g);
    }
    EXPECT_LT(darkest, 40);
    EXPECT_GT(brightest, 100);
    const Rgb before = pic.At(0.2f, 20 / 720.0f);
    EXPECT_GT(before.g, 100); // no rows without the filter
}

// Synthetic SDL events through a real window's event pump into the core's input.
// A spot light at the left shines along +x onto a concrete wall at x = 3; a small cube
// halfway stands in its way and throws a shadow on the wall, which the camera sees from the side:
// the cube at z = 2 shades the wall around z = 4. No ambient light: what the lamp does not reach is
// black.
constexpr const char* kLamp = R"({
  "objects": [
    {"name": "Main", "tag": "MainCamera", "position": [0, 1, -6],
     "components": [{"type": "Camera", "backgroundColor": [0, 0, 0]}]},
    {"name": "Lamp", "position": [-3, 1, 0], "rotation": [0, 90, 0],
     "components": [{"type": "Light", "lightType": "Spot", "spotAngle": 120, "range": 20, "intensity": 0.8}]},
    {"name": "Blocker", "position": [0, 1, 2], "scale": [0.5, 0.5, 0.5],
     "components": [{"type": "MeshRenderer", "materials": [{"color": [0, 0, 1]}]}]},
    {"name": "Wall", "position": [3, 1, 0], "scale": [0.1, 8, 12],
     "components": [{"type": "MeshRenderer", "materials": [{"surface": "Concrete"}]}]}
  ]})";

TEST(WindowedRender, LampCastsAShadowAndSurfacesShowDetailOnHighQualityOnly) {
    SceneTestContext c;
    RegisterRenderTypes();
    Status loaded = c.Load(kLamp);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const std::string high = ShotPath("high"), low = ShotPath("low");
    Status saved[2];
    const Status run = ShootHighThenLow(c.world, high, low, saved);
    if (!run.ok()) GTEST_SKIP() << "no window or GL here: " << run.error();
    ASSERT_TRUE(saved[0].ok()) << saved[0].error();
    ASSERT_TRUE(saved[1].ok()) << saved[1].error();
    Picture hi(high), lo(low);
    ASSERT_TRUE(hi.ok() && lo.ok());
    std::filesystem::remove(high);
    std::filesystem::remove(low);

    // Wall points at eye height, as fractions across the screen (60 degrees of view at
    // 16:9): z = 4 in the shadow, z = 2 and z = 5.5 lit beside it.
    auto across = [](float z) {
        return 0.5f + 3 / (z + 6) / (std::tan(30 * math::kDeg2Rad) * 16 / 9) / 2;
    };
    const Rgb shadowed = hi.At(across(4), 0.5f), nearSide = hi.At(across(2), 0.5f),
              farSide = hi.At(across(5.5f), 0.5f);
    EXPECT_LT(shadowed.g, 25) << shadowed.r << "," << shadowed.g << "," << shadowed.b;
    EXPECT_GT(nearSide.g, 80) << nearSide.r << "," << nearSide.g << "," << nearSide.b;
    EXPECT_GT(farSide.g, 60) << farSide.r << "," << farSide.g << "," << farSide.b;
    // Low quality: no shadow map, the lamp reaches the same spot.
    EXPECT_GT(lo.At(across(4), 0.5f).g, 60);
    // Low quality draws the world at three quarters of the window and scales it up: the
    // lit wall still reaches the window's upper part, as on high quality.
    for (const Picture* pic : {&hi, &lo})
        EXPECT_GT(pic->At(across(2), 0.12f).g, 30) << (pic == &hi ? "high" : "low");

    // The concrete's grain: a lit stretch of wall varies from pixel to pixel on high
    // quality and is one smooth gradient on low.
    auto roughness = [&](const Picture& pic) {
        int bumps = 0;
        const float x0 = across(0.9f), x1 = across(0.1f);
        for (int row = 0; row < 40; ++row) {
            const float y = 0.3f + row * 0.002f;
            int prev = pic.At(x0, y).g;
            for (float x = x0 + 1.0f / 1280; x < x1; x += 1.0f / 1280) {
                const int g = pic.At(x, y).g;
                bumps += std::abs(g - prev) >= 3;
                prev = g;
            }
        }
        return bumps;
    };
    EXPECT_GT(roughness(hi), 100);
    EXPECT_LT(roughness(lo), 20);
}

// Two white cubes of one material (one batch), each beside a point light too short to
// reach the other cube: red on the left, green on the right. A long floor slab runs away
// from the camera with a blue light low over its far end, 7 m from the slab's centre but
// within reach of its surface. No ambient light.
constexpr const char* kReach = R"({
  "settings": {"render": {"ambientColor": [0, 0, 0]}},
  "objects": [
    {"name": "Main", "tag": "MainCamera", "position": [0, 0, -6],
     "components": [{"type": "Camera", "backgroundColor": [0, 0, 0]}]},
    {"name": "Left", "position": [-1.5, 0, 0], "components": [{"type": "MeshRenderer"}]},
    {"name": "Right", "position": [1.5, 0, 0], "components": [{"type": "MeshRenderer"}]},
    {"name": "Red", "position": [-1.5, 0, -1.2],
     "components": [{"type": "Light", "color": [1, 0, 0], "range": 2.2, "intensity": 1.5}]},
    {"name": "Green", "position": [1.5, 0, -1.2],
     "components": [{"type": "Light", "color": [0, 1, 0], "range": 2.2, "intensity": 1.5}]},
    {"name": "Floor", "position": [0, -1, 8], "scale": [10, 0.1, 20],
     "components": [{"type": "MeshRenderer"}]},
    {"name": "Blue", "position": [0, -0.5, 15],
     "components": [{"type": "Light", "color": [0, 0, 1], "range": 3, "intensity": 2}]}
  ]})";

// Each object is shaded by the lights that reach it and by no other, on both qualities,
// though the cubes are drawn together and the floor's centre is out of the blue light's
// range.
TEST(WindowedRender, EachObjectIsLitByTheLightsThatReachIt) {
    SceneTestContext c;
    RegisterRenderTypes();
    Status loaded = c.Load(kReach);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const std::string high = ShotPath("reach_high"), low = ShotPath("reach_low");
    Status saved[2];
    const Status run = ShootHighThenLow(c.world, high, low, saved);
    if (!run.ok()) GTEST_SKIP() << "no window or GL here: " << run.error();
    for (int q = 0; q < 2; ++q) {
        SCOPED_TRACE(q == 0 ? "high quality" : "low quality");
        ASSERT_TRUE(saved[q].ok()) << saved[q].error();
        Picture pic(q == 0 ? high : low);
        ASSERT_TRUE(pic.ok());
        // The cubes' front faces: 1.5 m off the axis, 5.5 m away, at 16:9 and 60 degrees.
        const float off = 1.5f / (5.5f * std::tan(30 * math::kDeg2Rad) * 16 / 9) / 2;
        const Rgb left = pic.At(0.5f - off, 0.5f), right = pic.At(0.5f + off, 0.5f);
        EXPECT_GT(left.r, 120) << left.r << "," << left.g << "," << left.b;
        EXPECT_LT(left.g + left.b, 20) << left.r << "," << left.g << "," << left.b;
        EXPECT_GT(right.g, 120) << right.r << "," << right.g << "," << right.b;
        EXPECT_LT(right.r + right.b, 20) << right.r << "," << right.g << "," << right.b;
        // The floor's top under the blue light, 21 m ahead and 0.95 m below the eye.
        const Rgb pool = pic.At(0.5f, 0.5f + 0.95f / 21 / std::tan(30 * math::kDeg2Rad) / 2);
        EXPECT_GT(pool.b, 40) << pool.r << "," << pool.g << "," << pool.b;
        EXPECT_LT(pool.r + pool.g, 20) << pool.r << "," << pool.g << "," << pool.b;
    }
    std::filesystem::remove(high);
    std::filesystem::remove(low);
}

// A white cube lit by six lights that all reach it: five strong red, green and yellow
// ones a little way out in front, and a weak blue one nearer still, whose long reach also puts
// it first in the frame's list. No ambient light.
constexpr const char* kCrowded = R"({
  "settings": {"render": {"ambientColor": [0, 0, 0]}},
  "objects": [
    {"name": "Main", "tag": "MainCamera", "position": [0, 0, -6],
     "components": [{"type": "Camera", "backgroundColor": [0, 0, 0]}]},
    {"name": "Cube", "components": [{"type": "MeshRenderer"}]},
    {"name": "Weak", "position": [0, 0, -1],
     "components": [{"type": "Light", "color": [0, 0, 1], "range": 10, "intensity": 0.5}]},
    {"name": "A", "position": [-0.8, 0.8, -1.5],
     "components": [{"type": "Light", "color": [1, 0, 0], "range": 8, "intensity": 1}]},
    {"name": "B", "position": [0.8, 0.8, -1.5],
     "components": [{"type": "Light", "color": [0, 1, 0], "range": 8, "intensity": 1}]},
    {"name": "C", "position": [-0.8, -0.8, -1.5],
     "components": [{"type": "Light", "color": [0, 1, 0], "range": 8, "intensity": 1}]},
    {"name": "D", "position": [0.8, -0.8, -1.5],
     "components": [{"type": "Light", "color": [1, 0, 0], "range": 8, "intensity": 1}]},
    {"name": "E", "position": [0, 1.1, -1.5],
     "components": [{"type": "Light", "color": [1, 1, 0], "range": 8, "intensity": 1}]}
  ]})";

// More lights reach the cube than either quality shades an object with: the strongest
// are kept, not the nearest nor the first in the list, so the weak blue one is dropped.
TEST(WindowedRender, AnObjectReachedByTooManyLightsKeepsTheStrongest) {
    SceneTestContext c;
    RegisterRenderTypes();
    Status loaded = c.Load(kCrowded);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const std::string high = ShotPath("crowded_high"), low = ShotPath("crowded_low");
    Status saved[2];
    const Status run = ShootHighThenLow(c.world, high, low, saved);
    if (!run.ok()) GTEST_SKIP() << "no window or GL here: " << run.error();
    for (int q = 0; q < 2; ++q) {
        SCOPED_TRACE(q == 0 ? "high quality" : "low quality");
        ASSERT_TRUE(saved[q].ok()) << saved[q].error();
        Picture pic(q == 0 ? high : low);
        ASSERT_TRUE(pic.ok());
        const Rgb face = pic.At(0.5f, 0.5f);
        EXPECT_GT(face.r + face.g, 200) << face.r << "," << face.g << "," << face.b;
        EXPECT_LT(face.b, 15) << face.r << "," << face.g << "," << face.b;
    }
    std::filesystem::remove(high);
    std::filesystem::remove(low);
}

// The lamp shines along +x at a wall 7 m away; the camera stands between them looking at
// the wall, with a cube behind it (out of view) in the lamp's way. The cube's shadow
// still falls on the middle of the wall.
constexpr const char* kHiddenCaster = R"({
  "objects": [
    {"name": "Main", "tag": "MainCamera", "position": [-1, 1, 0], "rotation": [0, 90, 0],
     "components": [{"type": "Camera", "backgroundColor": [0, 0, 0]}]},
    {"name": "Lamp", "position": [-4, 1, 0], "rotation": [0, 90, 0],
     "components": [{"type": "Light", "lightType": "Spot", "spotAngle": 120, "range": 20, "intensity": 0.8}]},
    {"name": "Blocker", "position": [-2.5, 1, 0], "scale": [0.5, 0.5, 0.5],
     "components": [{"type": "MeshRenderer"}]},
    {"name": "Wall", "position": [3, 1, 0], "scale": [0.1, 8, 12],
     "components": [{"type": "MeshRenderer"}]}
  ]})";

TEST(WindowedRender, ACasterOutOfViewStillThrowsItsShadow) {
    SceneTestContext c;
    RegisterRenderTypes();
    Status loaded = c.Load(kHiddenCaster);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const std::string shot = ShotPath("hidden_caster");
    RenderSystem::SetHighQuality(true);
    const ThirdFrame frame = ShootThirdFrame(c.world, shot);
    if (!frame.run.ok()) GTEST_SKIP() << "no window or GL here: " << frame.run.error();
    ASSERT_TRUE(frame.saved.ok()) << frame.saved.error();
    Picture pic(shot);
    ASSERT_TRUE(pic.ok());
    std::filesystem::remove(shot);
    // The shadow is about 2.3 m wide on the wall, which the view shows 8 m wide.
    const Rgb middle = pic.At(0.5f, 0.5f), side = pic.At(0.88f, 0.5f);
    EXPECT_LT(middle.g, 25) << middle.r << "," << middle.g << "," << middle.b;
    EXPECT_GT(side.g, 60) << side.r << "," << side.g << "," << side.b;
}

// Linear fog ending at 20 m over a dark red fog colour. A wall 30 m ahead, turned about
// the view axis, lies wholly past the fog's end (its bounding sphere, 11 m round its
// centre, reaches into the fog; its box does not); a white sprite (which the fog does not touch)
// stands behind it, and another one beside it to the right with nothing in front of it. A grey cube
// at 6 m and the near end of a slab running from 15 m to 40 m are only partly fogged.
constexpr const char* kFogEnd = R"({
  "settings": {"render": {"ambientColor": [1, 1, 1], "fog": true, "fogColor": [0.4, 0, 0],
                          "fogStart": 2, "fogEnd": 20}},
  "objects": [
    {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"name": "Near", "position": [-1, 0, 6], "components": [{"type": "MeshRenderer",
       "materials": [{"color": [0.6, 0.6, 0.6]}]}]},
    {"name": "FarWall", "position": [0, 0, 30], "rotation": [0, 0, 30], "scale": [16, 16, 0.5],
     "components": [{"type": "MeshRenderer"}]},
    {"name": "Slab", "position": [-6, -3, 27.5], "scale": [2, 0.5, 25],
     "components": [{"type": "MeshRenderer"}]},
    {"name": "Hidden", "position": [0, 0, 33], "scale": [5, 5, 1],
     "components": [{"type": "SpriteRenderer"}]},
    {"name": "Open", "position": [14, 0, 33], "scale": [5, 5, 1],
     "components": [{"type": "SpriteRenderer"}]}
  ]})";

// What lies wholly in the fog shows the fog colour and still hides what is behind it.
TEST(WindowedRender, AWallPastTheFogsEndHidesWhatIsBehindIt) {
    SceneTestContext c;
    RegisterRenderTypes();
    Status loaded = c.Load(kFogEnd);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const std::string shot = ShotPath("fog_end");
    const ThirdFrame frame = ShootThirdFrame(c.world, shot);
    if (!frame.run.ok()) GTEST_SKIP() << "no window or GL here: " << frame.run.error();
    ASSERT_TRUE(frame.saved.ok()) << frame.saved.error();
    Picture pic(shot);
    ASSERT_TRUE(pic.ok());
    std::filesystem::remove(shot);
    const Rgb wall = pic.At(0.55f, 0.5f), near = pic.At(0.5f - 1 / (5.5f * 1.0264f) / 2, 0.5f);
    EXPECT_NEAR(wall.r, 102, 3) << wall.r << "," << wall.g << "," << wall.b;
    EXPECT_LT(wall.g + wall.b, 6) << wall.r << "," << wall.g << "," << wall.b;
    EXPECT_GT(near.g, 60) << near.r << "," << near.g << "," << near.b; // grey showing through
    const Rgb slab = pic.At(0.5f - 6 / (16 * 1.0264f) / 2, 0.5f + 2.75f / (16 * 0.5774f) / 2);
    EXPECT_GT(slab.g, 25) << slab.r << "," << slab.g << "," << slab.b;
    // The open sprite shows beside the wall; its twin behind the wall does not.
    const Rgb open = pic.At(0.5f + 14 / (33 * 1.0264f) / 2, 0.5f);
    EXPECT_GT(open.g, 200) << open.r << "," << open.g << "," << open.b;
    EXPECT_EQ(pic.Count(0.42f, 0.3f, 0.58f, 0.7f, [](Rgb p) { return p.g > 150; }), 0);
}

// Two rooms 60 m apart. The camera starts in the first, lit by one bulb; the second holds
// a textured crate under two bulbs and a spot, a tiled floor, a hidden prop and a lamp
// that is off.
constexpr const char* kTwoRooms = R"({
  "objects": [
    {"name": "Main", "tag": "MainCamera", "position": [0, 1, -3],
     "components": [{"type": "Camera", "backgroundColor": [0, 0, 0]}]},
    {"name": "Bulb", "position": [0, 2, 0], "components": [{"type": "Light", "range": 6}]},
    {"name": "Box", "components": [{"type": "MeshRenderer"}]},
    {"name": "Crate", "position": [0, 0, 60], "components": [{"type": "MeshRenderer",
       "materials": [{"mainTexture": "checker"}]}]},
    {"name": "Floor", "position": [0, -1, 60], "scale": [8, 0.2, 8], "components": [
       {"type": "MeshRenderer", "materials": [{"surface": "Tiles"}]}]},
    {"name": "A", "position": [2, 2, 60], "components": [{"type": "Light", "range": 6}]},
    {"name": "B", "position": [-2, 2, 60], "components": [{"type": "Light", "range": 6}]},
    {"name": "Spot", "position": [0, 3, 58], "rotation": [60, 0, 0],
     "components": [{"type": "Light", "lightType": "Spot", "range": 10, "spotAngle": 70}]},
    {"name": "Off", "position": [0, 1, 62], "components": [
       {"type": "Light", "range": 5, "enabled": false}]},
    {"name": "Prop", "active": false, "position": [1.5, 0, 61], "components": [
       {"type": "MeshRenderer", "materials": [{"mainTexture": "checker", "surface": "Metal"}]}]}
  ]})";

// The first frame after the load prepares the lit shaders of the whole scene, so walking
// into the second room, its prop shown and its lamp switched on, draws none for the first
// time; a material changed at run time to one the scene never had does.
TEST(WindowedRender, TheSecondRoomsShadersAreReadyBeforeItIsSeen) {
    SceneTestContext c;
    RegisterRenderTypes();
    Status loaded = c.Load(kTwoRooms);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    RenderSystem::SetHighQuality(true);
    int frames = 0, warmed = 0, firstCold = -1, coldInRoom = 0, coldAfterChange = 0;
    Status run = RunWindowed(c.world, WindowOptions{}, [&] {
        auto* gl = dynamic_cast<GlBackend*>(&c.world.GetSystem<RenderSystem>().backend());
        if (!gl) return false;
        const GlBackend::Stats& s = gl->lastStats();
        ++frames;
        if (frames == 1) {
            warmed = s.warmedShaders;
            firstCold = s.coldShaders;
            c.Find("Main")->transform().SetPosition(Vec3(0, 1, 55));
            c.Find("Prop")->SetActive(true);
            c.Get<Light>("Off")->SetEnabled(true);
        } else if (frames <= 3) {
            coldInRoom += s.coldShaders;
            if (frames == 3) c.Get<MeshRenderer>("Crate")->materials()[0].surface = Surface::Glass;
        } else {
            coldAfterChange += s.coldShaders;
        }
        return frames < 5;
    });
    if (!run.ok()) GTEST_SKIP() << "no window or GL here: " << run.error();
    ASSERT_EQ(frames, 5);
    EXPECT_GT(warmed, 10);
    EXPECT_EQ(firstCold, 0);
    EXPECT_EQ(coldInRoom, 0);
    EXPECT_GE(coldAfterChange, 1);
}

// The display's gamma lifts the lit world's dark shades (c^(1/gamma)) and leaves the
// interface as it is: the dark face of kScene and its background open up, the bar keeps
// its yellow, and gamma 1 is the picture as lit.
TEST(WindowedRender, TheGammaOpensTheWorldsShadowsAndLeavesTheInterface) {
    SceneTestContext c;
    RegisterRenderTypes();
    std::string scene = kScene;
#ifdef LOWLIGHT_RENDER_UI
    RegisterUiTypes();
    scene += kInterface;
#endif
    Status loaded = c.Load(scene + "]}");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const std::string plain = ShotPath("gamma_1"), lifted = ShotPath("gamma_2");
    int frames = 0;
    Status saved[2] = {Status::Error("no frame"), Status::Error("no frame")};
    Status run = RunWindowed(c.world, WindowOptions{}, [&] {
        ++frames;
        if (frames == 3) {
            saved[0] = SaveScreenshot(plain);
            QualitySettings::SetGamma(2);
        }
        if (frames == 5) saved[1] = SaveScreenshot(lifted);
        return frames < 5;
    });
    QualitySettings::SetGamma(1);
    if (!run.ok()) GTEST_SKIP() << "no window or GL here: " << run.error();
    ASSERT_TRUE(saved[0].ok() && saved[1].ok());
    Picture a(plain), b(lifted);
    ASSERT_TRUE(a.ok() && b.ok());
    std::filesystem::remove(plain);
    std::filesystem::remove(lifted);
    ExpectLitCubeAndText(a);
    auto lift = [](int c) { return static_cast<int>(std::lround(std::pow(c / 255.0, 0.5) * 255)); };
    const Rgb darkA = a.At(0.54f, 0.5f), darkB = b.At(0.54f, 0.5f);
    EXPECT_NEAR(darkB.g, lift(darkA.g), 4) << darkA.g << " -> " << darkB.g;
    const Rgb cornerA = a.At(0.02f, 0.98f), cornerB = b.At(0.02f, 0.98f);
    EXPECT_NEAR(cornerB.b, lift(cornerA.b), 4) << cornerA.b << " -> " << cornerB.b;
#ifdef LOWLIGHT_RENDER_UI
    const Rgb barA = a.At(100 / 1280.0f, 640 / 720.0f), barB = b.At(100 / 1280.0f, 640 / 720.0f);
    EXPECT_NEAR(barB.r, barA.r, 2);
    EXPECT_NEAR(barB.b, barA.b, 2); // the bar's blue stays at 0: not lifted
#endif
}

TEST(WindowFit, AWindowLargerThanTheScreenShrinksToItKeepingItsShape) {
    struct Case {
        WindowFit want, usable, frame, expected;
    };
    const Case cases[] = {
        {{1280, 720}, {1920, 1050}, {0, 37}, {1280, 720}}, // fits with its title bar
        {{1280, 720}, {1280, 720}, {0, 0}, {1280, 720}},   // exactly, with no frame
        {{1280, 720}, {1366, 738}, {0, 37}, {1246, 701}},  // the title bar does not fit
        {{1280, 720}, {1024, 768}, {4, 30}, {1020, 573}},  // too wide: the width decides
        {{1280, 720}, {200, 100}, {0, 37}, {200, 160}},    // never below 160 a side
        {{1280, 720}, {0, 0}, {0, 0}, {1280, 720}},        // no screen known: as asked
    };
    for (const Case& k : cases) {
        const WindowFit got = FitWindowToScreen(k.want, k.usable, k.frame);
        EXPECT_EQ(got.width, k.expected.width) << k.usable.width << "x" << k.usable.height;
        EXPECT_EQ(got.height, k.expected.height) << k.usable.width << "x" << k.usable.height;
    }
}

TEST(WindowInput, MouseIsFingerZeroTouchesGetFreeIdsKeysFollowTheKeyboard) {
    Result<std::unique_ptr<Window>> opened = Window::Open(WindowOptions{});
    if (!opened) GTEST_SKIP() << "no window here: " << opened.error();
    Window& window = *opened.value();
    SceneTestContext c;
    const Vec2 size = window.drawableSize();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(SDL_GL_GetCurrentWindow(), &ww, &wh);
    const Uint32 id = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    auto push = [&](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
    auto step = [&] {
        window.PumpEvents();
        c.Step(1);
    };
    auto mouseButton = [&](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        push(e);
    };
    auto motion = [&](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    };
    auto finger = [&](Uint32 type, SDL_FingerID f, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = f;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    };
    auto key = [&](Uint32 type, SDL_Scancode sc) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = id;
        e.key.keysym.scancode = sc;
        push(e);
    };

    step(); // the window's own first events (pointer entering, focus) come first
    step();
    EXPECT_EQ(Input::screenSize(), size);
    // Window y runs down from the top; ours runs up from the bottom.
    mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50);
    step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 100 * size.x / ww, 1e-3);
    EXPECT_NEAR(Input::GetTouch(0).position.y, size.y - 50 * size.y / wh, 1e-3);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    // A touch while the mouse holds finger 0 takes the next free id.
    motion(120, 50);
    finger(SDL_FINGERDOWN, 777, 0.5f, 0.25f);
    step();
    const Touch* f0 = Input::FindTouch(0);
    const Touch* f1 = Input::FindTouch(1);
    ASSERT_TRUE(f0 && f1);
    EXPECT_EQ(f0->phase, TouchPhase::Moved);
    EXPECT_NEAR(f0->deltaPosition.x, 20 * size.x / ww, 1e-3);
    EXPECT_NEAR(f1->position.x, 0.5f * size.x, 1e-3);
    EXPECT_NEAR(f1->position.y, 0.75f * size.y, 1e-3);

    mouseButton(SDL_MOUSEBUTTONUP, 120, 50);
    finger(SDL_FINGERUP, 777, 0.5f, 0.25f);
    key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    step();
    EXPECT_EQ(Input::FindTouch(0)->phase, TouchPhase::Ended);
    EXPECT_EQ(Input::FindTouch(1)->phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetKey(Key::Space));

    // With the mouse up, a new touch is finger 0 again.
    finger(SDL_FINGERDOWN, 778, 0.1f, 0.1f);
    key(SDL_KEYUP, SDL_SCANCODE_SPACE);
    key(SDL_KEYDOWN, SDL_SCANCODE_W);
    step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_GT(Input::GetAxisRaw("Vertical"), 0);

    // Losing focus lets go of everything.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    step();
    step();
    EXPECT_FALSE(Input::GetKey(Key::W));
    EXPECT_EQ(Input::touchCount(), 0);
}

} // namespace
} // namespace engine::testing
