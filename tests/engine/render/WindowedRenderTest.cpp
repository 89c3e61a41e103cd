// Renders a small scene in a real window (Xvfb under CTest) and checks the screenshot's
// pixels: the cube is drawn, the light shades it, and the 3D text is there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stb_image.h>

#include "engine/render/GlBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Window.h"
#ifdef LOWLIGHT_RENDER_UI
#include "engine/ui/Image.h"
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
         {"type": "Image", "color": [1, 1, 0], "fillMethod": "Horizontal", "fillAmount": 0.5}]},
      {"name": "Label", "components": [
         {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
          "anchoredPosition": [-60, 60], "sizeDelta": [600, 120]},
         {"type": "Text", "text": "Chơi tiếp", "fontSize": 80, "alignment": "MiddleCenter",
          "color": [0, 1, 1]}]}
    ]})";

struct Rgb {
    int r, g, b;
};

class Picture {
public:
    explicit Picture(const std::string& path) {
        int n = 0;
        m_data = stbi_load(path.c_str(), &m_w, &m_h, &n, 3);
    }
    ~Picture() { stbi_image_free(m_data); }
    bool ok() const { return m_data != nullptr; }
    int width() const { return m_w; }
    int height() const { return m_h; }
    // x from the left, y from the top, as fractions of the picture.
    Rgb At(float fx, float fy) const {
        const int x = std::clamp(static_cast<int>(fx * m_w), 0, m_w - 1);
        const int y = std::clamp(static_cast<int>(fy * m_h), 0, m_h - 1);
        const unsigned char* p = m_data + (static_cast<size_t>(y) * m_w + x) * 3;
        return {p[0], p[1], p[2]};
    }
    // Pixels in a box of fractions that pass a test.
    int Count(float x0, float y0, float x1, float y1, bool (*test)(Rgb)) const {
        int n = 0;
        for (int y = static_cast<int>(y0 * m_h); y < static_cast<int>(y1 * m_h); ++y)
            for (int x = static_cast<int>(x0 * m_w); x < static_cast<int>(x1 * m_w); ++x) {
                const unsigned char* p = m_data + (static_cast<size_t>(y) * m_w + x) * 3;
                n += test({p[0], p[1], p[2]});
            }
        return n;
    }

private:
    unsigned char* m_data = nullptr;
    int m_w = 0, m_h = 0;
};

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
#ifdef LOWLIGHT_RENDER_UI
    c.Get<ui::Image>("Canvas/Bar")->SetType(ui::ImageType::Filled);
#endif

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

#ifdef LOWLIGHT_RENDER_UI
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
#endif
}

} // namespace
} // namespace engine::testing
