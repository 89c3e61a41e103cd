/*
 * Tests the triangles an Image builds for its fill settings and the sizes it derives from its
 * sprite. Fill() builds one filled image and returns its vertices; Area() and Covers() reduce them
 * to a number and a yes or no, so the cases do not depend on how the shape is cut into triangles.
 * The area shows how much is drawn, the probe points show where. The size test installs a sprite
 * size lookup and removes it at its end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestSupport.h"
#include "engine/ui/Image.h"

namespace engine::testing {
namespace {

using ui::FillMethod;
using ui::Image;
using ui::ImageType;
using ui::UiVertex;

// Twice the signed area of the triangle spanned by a and b: positive when b is counter-clockwise
// from a with y up, 0 when they are parallel.
float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

float Area(const std::vector<UiVertex>& tris) {
    float a = 0;
    // Each three vertices in a row form a triangle. Adding to i instead of subtracting from size()
    // keeps the unsigned arithmetic from wrapping on an empty list, which gives 0. Overlapping
    // triangles count twice, so a piece drawn double shows up as too large an area.
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        a += std::abs(Cross(tris[i + 1].position - tris[i].position,
                            tris[i + 2].position - tris[i].position)) /
             2;
    return a;
}

bool Covers(const std::vector<UiVertex>& tris, Vec2 p) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vec2 a = tris[i].position, b = tris[i + 1].position, c = tris[i + 2].position;
        const float d1 = Cross(b - a, p - a), d2 = Cross(c - b, p - b), d3 = Cross(a - c, p - c);
        // p is inside when it lies on the same side of all three edges. Either sign will do, so
        // the winding does not matter, and a zero counts as inside, so a point on an edge is
        // covered.
        if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0)) return true;
    }
    return false;
}

// Builds the geometry of a filled image over the rectangle [0, 200] x [0, 100].
std::vector<UiVertex> Fill(FillMethod method, int origin, float amount, bool clockwise = true) {
    World w;
    GameObject* go = w.CreateObject("I");
    Image* image = go->AddComponent<Image>();
    image->SetType(ImageType::Filled);
    image->SetFillMethod(method);
    image->SetFillOrigin(origin);
    image->SetFillAmount(amount);
    image->SetFillClockwise(clockwise);
    std::vector<UiVertex> out;
    image->BuildGeometry({{0, 0}, {200, 100}}, out);
    return out;
}

TEST(ImageFill, CoversTheFilledPartOfTheRectangle) {
    struct Case {
        const char* name;
        FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        float area; // of the 200 x 100 rectangle
        Vec2 inside, outside;
    };
    // Horizontal 0.3 fills x from 0 to 60, which is 60 x 100 = 6000, with 50 inside and 70
    // outside; from the right the border is at x = 140. The origin number depends on the method: 1
    // is the right for Horizontal but the top for Vertical, and 3 is the lower-right corner for
    // Radial90.
    const Case cases[] = {
        {"horizontal from the left",
         FillMethod::Horizontal,
         0,
         true,
         0.3f,
         6000,
         {50, 50},
         {70, 50}},
        {"horizontal from the right",
         FillMethod::Horizontal,
         1,
         true,
         0.3f,
         6000,
         {150, 50},
         {130, 50}},
        {"vertical from the bottom",
         FillMethod::Vertical,
         0,
         true,
         0.25f,
         5000,
         {100, 20},
         {100, 30}},
        {"vertical from the top", FillMethod::Vertical, 1, true, 0.25f, 5000, {100, 80}, {100, 70}},
        // Radial sweeps measure angles in the sprite's own square, so each eighth of a
        // full turn ends on a corner or an edge middle.
        {"radial 360 from the bottom, clockwise: the lower-left quarter",
         FillMethod::Radial360,
         0,
         true,
         0.25f,
         5000,
         {50, 25},
         {150, 25}},
        {"radial 360 from the bottom, counter-clockwise",
         FillMethod::Radial360,
         0,
         false,
         0.25f,
         5000,
         {150, 25},
         {50, 25}},
        {"radial 360 from the top, three quarters",
         FillMethod::Radial360,
         2,
         true,
         0.75f,
         15000,
         {150, 25},
         {50, 75}},
        {"radial 180 from the bottom, half: the left half",
         FillMethod::Radial180,
         0,
         true,
         0.5f,
         10000,
         {50, 50},
         {150, 50}},
        {"radial 90 from the lower-left, half: above the diagonal",
         FillMethod::Radial90,
         0,
         true,
         0.5f,
         10000,
         {50, 90},
         {150, 10}},
        {"radial 90 from the lower-right, counter-clockwise half",
         FillMethod::Radial90,
         3,
         false,
         0.5f,
         10000,
         {150, 90},
         {50, 10}},
        {"empty", FillMethod::Radial360, 0, true, 0, 0, {-1, -1}, {100, 50}},
        {"full circle", FillMethod::Radial360, 3, true, 1, 20000, {1, 1}, {-1, 50}},
    };
    for (const Case& k : cases) {
        const std::vector<UiVertex> tris = Fill(k.method, k.origin, k.amount, k.clockwise);
        EXPECT_NEAR(Area(tris), k.area, 0.5f) << k.name;
        // A negative x marks a case without an inside point, since an empty fill covers nothing.
        if (k.inside.x >= 0) {
            EXPECT_TRUE(Covers(tris, k.inside)) << k.name;
        }
        EXPECT_FALSE(Covers(tris, k.outside)) << k.name;
        for (const UiVertex& v : tris) {
            // A partial fill crops the sprite and does not squeeze it: a vertex at x = 60 has u =
            // 0.3, as it would in the whole image.
            EXPECT_NEAR(v.uv.x, v.position.x / 200, 1e-5f) << k.name << ": uvs follow the position";
            EXPECT_NEAR(v.uv.y, v.position.y / 100, 1e-5f) << k.name;
        }
    }
}

TEST(ImageFill, AmountsAreClampedAndSimpleImagesIgnoreThem) {
    World w;
    Image* image = w.CreateObject("I")->AddComponent<Image>();
    image->SetFillAmount(1.5f);
    EXPECT_EQ(image->fillAmount(), 1.0f);
    image->SetFillAmount(-2);
    EXPECT_EQ(image->fillAmount(), 0.0f);
    std::vector<UiVertex> tris;
    // The fill amount is 0 by now, yet the full 200 x 100 is drawn because the type was never set
    // to Filled.
    image->BuildGeometry({{0, 0}, {200, 100}}, tris);
    EXPECT_NEAR(Area(tris), 20000, 1e-3f) << "a Simple image draws whole";
}

TEST(ImageSize, NativeSizeAndPreserveAspectUseTheSpriteSize) {
    UiContext c;
    ui::SetSpriteSizeLookup([](const std::string& name) -> std::optional<Vec2> {
        if (name == "badge") return Vec2(64, 32);
        return std::nullopt;
    });
    ASSERT_TRUE(c.Load(CanvasScene(R"({"name": "I", "components": [
        {"type": "RectTransform", "sizeDelta": [300, 300]}, {"type": "Image", "sprite": "badge"}]})")));
    Image* image = c.Get<Image>("Canvas/I");
    image->SetPreserveAspect(true);
    // The 64 x 32 sprite is 2:1, so in a 300 x 300 square the width fits and the height becomes
    // 150. The other 150 is split evenly, which puts the image between y = 75 and 225.
    const ui::Rect drawn = image->DrawnRect({{0, 0}, {300, 300}});
    EXPECT_EQ(drawn.min, Vec2(0, 75));
    EXPECT_EQ(drawn.max, Vec2(300, 225));
    image->SetNativeSize();
    EXPECT_EQ(c.Get<ui::RectTransform>("Canvas/I")->rect().size(), Vec2(64, 32));
    // The lookup returns nullopt for this name, so there is no size to apply and the previous one
    // stays.
    image->SetSprite("missing");
    image->SetNativeSize();
    EXPECT_EQ(c.Get<ui::RectTransform>("Canvas/I")->rect().size(), Vec2(64, 32))
        << "unknown size: unchanged";
    // The lookup is set through a free function and not on the context, so it is removed here and
    // not left to later tests.
    ui::SetSpriteSizeLookup(nullptr);
}

} // namespace
} // namespace engine::testing
