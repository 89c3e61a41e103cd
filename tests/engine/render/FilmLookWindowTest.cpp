// The film look and the lamps' shafts in a real window (Xvfb under CTest), and the
// creatures' turntable pictures against their stored references.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/ModelRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Turntable.h"
#include "engine/render/Window.h"
#include "support/Picture.h"
#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

std::string TempShot(const std::string& tag) {
    return (fs::temp_directory_path() / Str("lowlight_film_", tag, "_", ::getpid(), ".png"))
        .string();
}

// Runs `world` in a window; at each frame listed in `shots` (counted from 1) saves a
// picture, then calls `after` with its index (to change a setting for the next one).
struct Shots {
    Status run;
    std::vector<Status> saved;
};
Shots Shoot(World& world, const std::vector<std::string>& paths,
            const std::function<void(size_t)>& after = {}) {
    Shots s;
    s.saved.assign(paths.size(), Status::Error("no frame"));
    int frames = 0;
    size_t next = 0;
    s.run = RunWindowed(world, WindowOptions{}, [&] {
        if (++frames < 3) return true;
        s.saved[next] = SaveScreenshot(paths[next]);
        if (after) after(next);
        frames = 0;
        return ++next < paths.size();
    });
    return s;
}

double Mean(const Picture& p, float x0, float y0, float x1, float y1) {
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(y0 * p.height()); y < static_cast<int>(y1 * p.height()); ++y)
        for (int x = static_cast<int>(x0 * p.width()); x < static_cast<int>(x1 * p.width()); ++x) {
            const Rgb c = p.Pixel(x, y);
            sum += (c.r + c.g + c.b) / 3.0;
            ++n;
        }
    return n ? sum / n : 0;
}

// How much neighbouring pixels of a flat patch differ: 0 where it is one shade.
int Speckle(const Picture& p, float x0, float y0, float x1, float y1) {
    int bumps = 0;
    for (int y = static_cast<int>(y0 * p.height()); y < static_cast<int>(y1 * p.height()); ++y)
        for (int x = static_cast<int>(x0 * p.width()) + 1; x < static_cast<int>(x1 * p.width());
             ++x)
            bumps += std::abs(p.Pixel(x, y).g - p.Pixel(x - 1, y).g) >= 2;
    return bumps;
}

// An unlit world of emission only, so every shade is known: a wall of grey 0.3 filling the
// view but for a black strip at the right edge, a panel glowing at 0.45 on the left and one
// glowing at 3 (far past white) on the right. The film look: the tone curve, vignette,
// grain and a strong fringe.
constexpr const char* kFilm = R"({
  "settings": {"render": {"ambientColor": [0, 0, 0], "toneMap": true, "vignette": 0.5,
                          "grain": 0.1, "fringe": 8}},
  "objects": [
    {"name": "Main", "tag": "MainCamera", "position": [0, 0, -4],
     "components": [{"type": "Camera", "backgroundColor": [0, 0, 0]}]},
    {"name": "Wall", "position": [-5.07, 0, 2], "scale": [20, 40, 1], "components": [{"type": "MeshRenderer",
       "mesh": "Quad", "materials": [{"color": [0, 0, 0], "emissionColor": [0.3, 0.3, 0.3]}]}]},
    {"name": "Mid", "position": [-1.2, 0, 1], "scale": [1, 1, 1], "components": [{"type": "MeshRenderer",
       "mesh": "Quad", "materials": [{"color": [0, 0, 0], "emissionColor": [0.45, 0.45, 0.45]}]}]},
    {"name": "Hot", "position": [1.2, 0, 1], "scale": [1, 1, 1], "components": [{"type": "MeshRenderer",
       "mesh": "Quad", "materials": [{"color": [0, 0, 0], "emissionColor": [3, 3, 3]}]}]}
  ]})";

// High quality: the middle tones as lit, the hot panel rolled off below white but above
// them, the corners darker than the middle, grain over the flat wall, the colours split at
// the edges. With reduced flashing, and on low quality, no grain and no fringe; the rest
// stays (low quality: no tone curve either, its world is not lit into floats).
TEST(FilmLook, ToneCurveVignetteGrainAndFringeAndWhatTheComfortSwitchesTakeAway) {
    SceneTestContext c;
    RegisterRenderTypes();
    Status loaded = c.Load(kFilm);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const std::vector<std::string> paths = {TempShot("high"), TempShot("calm"), TempShot("low")};
    RenderSystem::SetHighQuality(true);
    const Shots s = Shoot(c.world, paths, [](size_t i) {
        if (i == 0) QualitySettings::SetReduceFlashing(true);
        if (i == 1) QualitySettings::SetReduceFlashing(false), RenderSystem::SetHighQuality(false);
    });
    RenderSystem::SetHighQuality(true);
    QualitySettings::SetReduceFlashing(false);
    if (!s.run.ok()) GTEST_SKIP() << "no window or GL here: " << s.run.error();
    for (const Status& saved : s.saved)
        ASSERT_TRUE(saved.ok()) << saved.error();
    Picture high(paths[0]), calm(paths[1]), low(paths[2]);
    ASSERT_TRUE(high.ok() && calm.ok() && low.ok());
    for (const std::string& p : paths)
        fs::remove(p);

    // The panels' middles: 1.2 m off the axis at 5 m, 60 degrees of view at 16:9.
    const float off = 1.2f / (5 * std::tan(30 * math::kDeg2Rad) * 16 / 9) / 2;
    for (const Picture* p : {&high, &calm}) {
        SCOPED_TRACE(p == &high ? "high" : "reduced flashing");
        const double mid = Mean(*p, 0.5f - off - 0.01f, 0.48f, 0.5f - off + 0.01f, 0.52f);
        const double hot = Mean(*p, 0.5f + off - 0.01f, 0.48f, 0.5f + off + 0.01f, 0.52f);
        EXPECT_NEAR(mid, 0.45 * 255, 6) << "a middle tone keeps its shade";
        EXPECT_LT(hot, 250) << "far past white rolls off instead of clipping";
        EXPECT_GT(hot, 200);
        // The vignette: the wall (0.3 everywhere) is darker in the corners.
        const double centre = Mean(*p, 0.45f, 0.2f, 0.55f, 0.3f);
        const double corner = Mean(*p, 0.0f, 0.0f, 0.05f, 0.08f);
        EXPECT_NEAR(centre, 0.3 * 255, 6);
        EXPECT_LT(corner, centre * 0.75);
    }
    // Grain: the flat wall speckles on high quality; it is one shade with reduced flashing
    // and on low quality.
    EXPECT_GT(Speckle(high, 0.45f, 0.2f, 0.55f, 0.3f), 1000);
    EXPECT_LT(Speckle(calm, 0.45f, 0.2f, 0.55f, 0.3f), 50);
    EXPECT_LT(Speckle(low, 0.45f, 0.2f, 0.55f, 0.3f), 50);
    // The fringe: the wall's right edge, at 0.9 of the width where the split is wide, gets
    // its red pushed outward and its blue pulled in.
    auto edgeSplit = [&](const Picture& p) {
        int split = 0;
        for (int y = p.height() / 2 - 10; y < p.height() / 2 + 10; ++y)
            for (int x = static_cast<int>(0.85f * p.width());
                 x < static_cast<int>(0.95f * p.width()); ++x) {
                const Rgb c = p.Pixel(x, y);
                split += std::abs(c.r - c.b) > 25;
            }
        return split;
    };
    EXPECT_GT(edgeSplit(high), 20) << "the colours part at the edge";
    EXPECT_EQ(edgeSplit(calm), 0);
    EXPECT_EQ(edgeSplit(low), 0);
    // Low quality: the hot panel clips as lit (no float world), the vignette stays.
    EXPECT_GT(Mean(low, 0.5f + off - 0.01f, 0.48f, 0.5f + off + 0.01f, 0.52f), 250);
    EXPECT_LT(Mean(low, 0.0f, 0.0f, 0.05f, 0.08f), Mean(low, 0.45f, 0.2f, 0.55f, 0.3f) * 0.75);
}

// A lamp (a point light whose name holds "Lamp") hangs 3 m up over a black floor in linear
// fog, with another point light, not a lamp, at the same height to its right. Looking at
// them from 6 m: a cone of light hangs under the lamp and none under the other light; with
// the shafts at 0, or with no fog, none under either.
std::string ShaftScene(bool fog, float shafts) {
    return Str(R"({"settings": {"render": {"ambientColor": [0, 0, 0], "fog": )",
               fog ? "true" : "false",
               R"(, "fogColor": [0, 0, 0], "fogStart": 3, "fogEnd": 30, "shafts": )", shafts,
               R"(}},
  "objects": [
    {"name": "Main", "tag": "MainCamera", "position": [0, 1.5, -6],
     "components": [{"type": "Camera", "backgroundColor": [0, 0, 0]}]},
    {"name": "CeilingLamp", "position": [-1.5, 3, 0],
     "components": [{"type": "Light", "lightType": "Point", "intensity": 1.2, "range": 9}]},
    {"name": "Glow", "position": [1.5, 3, 0],
     "components": [{"type": "Light", "lightType": "Point", "intensity": 1.2, "range": 9}]}
  ]})");
}

TEST(FilmLook, AShaftOfLightHangsUnderALampWhereTheFogCatchesIt) {
    struct Case {
        const char* name;
        bool fog;
        float shafts;
        bool shaft;
    };
    const Case cases[] = {
        {"fog", true, 0.6f, true}, {"no shafts", true, 0, false}, {"no fog", false, 0.6f, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SceneTestContext c;
        RegisterRenderTypes();
        Status loaded = c.Load(ShaftScene(k.fog, k.shafts));
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        const std::string path = TempShot("shaft");
        const Shots s = Shoot(c.world, {path});
        if (!s.run.ok()) GTEST_SKIP() << "no window or GL here: " << s.run.error();
        ASSERT_TRUE(s.saved[0].ok()) << s.saved[0].error();
        Picture p(path);
        ASSERT_TRUE(p.ok());
        fs::remove(path);
        // 0.8 m under each light, at 6 m: 1.5 m off the axis, 0.7 m above the eye.
        const float half = std::tan(30 * math::kDeg2Rad) * 6;
        const float dx = 1.5f / (half * 16 / 9) / 2, y = 0.5f - 0.7f / half / 2;
        const double lamp = Mean(p, 0.5f - dx - 0.01f, y - 0.01f, 0.5f - dx + 0.01f, y + 0.01f);
        const double glow = Mean(p, 0.5f + dx - 0.01f, y - 0.01f, 0.5f + dx + 0.01f, y + 0.01f);
        EXPECT_LT(glow, 2) << "a light that is no lamp has no shaft";
        if (k.shaft)
            EXPECT_GT(lamp, 20) << "the lamp's shaft";
        else
            EXPECT_LT(lamp, 2);
    }
}

} // namespace
} // namespace engine::testing

namespace engine::testing {
namespace {

// How far a picture is from its reference: the mean difference over every channel of
// every pixel, and the share of pixels where some channel differs by more than 32.
struct Difference {
    double mean = 0;
    double farShare = 0;
};
Difference Compare(const Picture& a, const Picture& b) {
    Difference d;
    long far = 0;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const Rgb p = a.Pixel(x, y), q = b.Pixel(x, y);
            const int dr = std::abs(p.r - q.r), dg = std::abs(p.g - q.g), db = std::abs(p.b - q.b);
            sum += dr + dg + db;
            far += std::max({dr, dg, db}) > 32;
        }
    const double n = static_cast<double>(a.width()) * a.height();
    d.mean = sum / (3 * n);
    d.farShare = far / n;
    return d;
}

// Each creature on the turntable, facing the camera in its idle clip's first pose, at 256
// pixels, matches its stored picture within a tolerance that absorbs rounding but not a
// changed figure, material, skinning or framing (the figure turned by 8 degrees is well
// outside it); the figure stands clear of the picture's edges. After a deliberate change
// to a model, the references are written again with
//   build/tools/turntable --yaws 0 --out tests/engine/render/reference/turntable
TEST(Turntable, EachCreaturesPictureMatchesItsReference) {
    const char* creatures[] = {"Scrimlet", "SirGrumbolt", "Glimmox", "Infant", "Kangaroo"};
    ModelLibrary::SetRead(ModelRead::Drawable);
    for (const char* name : creatures) {
        SCOPED_TRACE(name);
        SceneTestContext c;
        RegisterRenderTypes();
        TurntableOptions options;
        options.model = name;
        options.yaws = {0};
        const std::string prefix = TempShot(Str("turntable_", name));
        std::vector<std::string> written;
        const Status s = ShootTurntable(c.world, options, prefix, &written);
        if (!s.ok() && s.error().find("window") != std::string::npos)
            GTEST_SKIP() << "no window or GL here: " << s.error();
        ASSERT_TRUE(s.ok()) << s.error();
        ASSERT_EQ(written.size(), 1u);
        const fs::path reference =
            fs::path(LOWLIGHT_RENDER_REFERENCES) / "turntable" / Str(name, "_0.png");
        Picture shot(written[0]), ref(reference);
        ASSERT_TRUE(shot.ok());
        ASSERT_TRUE(ref.ok()) << "no reference " << reference;
        ASSERT_EQ(shot.width(), ref.width());
        ASSERT_EQ(shot.height(), ref.height());
        const Difference d = Compare(shot, ref);
        EXPECT_LT(d.mean, 1.5) << "the picture, kept at " << written[0];
        EXPECT_LT(d.farShare, 0.004) << "the picture, kept at " << written[0];
        // The background all round the border: the whole figure is in the picture.
        const Rgb bg = shot.Pixel(0, 0);
        int edge = 0;
        for (int i = 0; i < shot.width(); ++i)
            for (const Rgb p : {shot.Pixel(i, 0), shot.Pixel(i, shot.height() - 1),
                                shot.Pixel(0, i), shot.Pixel(shot.width() - 1, i)})
                edge += std::abs(p.r - bg.r) + std::abs(p.g - bg.g) + std::abs(p.b - bg.b) > 6;
        EXPECT_EQ(edge, 0) << "the figure is cut by the picture's edge";
        if (!HasFailure()) fs::remove(written[0]);
    }
}

// A model the library cannot read is one line, and no window opens for it.
TEST(Turntable, AMissingModelIsRefusedWithOneLine) {
    SceneTestContext c;
    RegisterRenderTypes();
    TurntableOptions options;
    options.model = "NoSuchCreature";
    const Status s = ShootTurntable(c.world, options, TempShot("none"));
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().find("NoSuchCreature"), std::string::npos) << s.error();
    EXPECT_EQ(s.error().find('\n'), std::string::npos) << s.error();
}

} // namespace
} // namespace engine::testing
