/*
 * Checks layout from a loaded scene through to screen pixels. Tests build a JSON scene with
 * CanvasScene, load it into a fresh UiContext and compare what the layout reports with values
 * worked out by hand. Screen points count from the lower left with y upward, and FromCentre fits
 * only the 1920 x 1080 screen. The screen size lives in InputFeed rather than in the context, and
 * the UiContext constructor sets it back to 1920 x 1080, so a test that needs another size sets it
 * after making its context.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InterfaceScale.h"
#include "engine/ui/RectTransform.h"

namespace engine::testing {
namespace {

using ui::Canvas;
using ui::RectTransform;

// A failure is reported at the lines inside this helper, so `what` has to tell which of the
// caller's checks it was. The tolerance absorbs float rounding from factors such as 2/3.
void ExpectNear(Vec2 a, Vec2 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

// The expected factor is (width / 1920)^(1 - match) * (height / 1080)^match. At 3840 x 1080 the
// two ratios are 2 and 1, so match 0.5 gives sqrt(2), where a plain average would give 1.5.
TEST(CanvasScale, FollowsTheScreenBetweenWidthAndHeight) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{1920, 1080}, 0.5f, 1},
        {{1280, 720}, 0.5f, 2.0f / 3}, // same aspect: every match gives the same factor
        {{1280, 720}, 0.0f, 2.0f / 3},
        {{3840, 1080}, 0.0f, 2},               // follows the width
        {{3840, 1080}, 1.0f, 1},               // follows the height
        {{3840, 1080}, 0.5f, std::sqrt(2.0f)}, // the geometric mean between them
    };
    UiContext c;
    for (const Case& k : cases) {
        InputFeed::SetScreenSize(k.screen);
        // The extra field starts with a comma because CanvasScene appends it directly after the
        // canvas's "type" entry.
        ASSERT_TRUE(
            c.Load(CanvasScene("", R"(, "matchWidthOrHeight": )" + std::to_string(k.match))));
        const Canvas* canvas = c.Get<Canvas>("Canvas");
        EXPECT_NEAR(canvas->scaleFactor(), k.scale, 1e-4f)
            << k.screen.x << "x" << k.screen.y << " match " << k.match;
        // The canvas size is in layout units and shrinks as the factor grows: at 3840 x 1080 with
        // match 0.5 it is about 2715 x 764 units, which times 1.414 is the screen again.
        ExpectNear(canvas->size() * canvas->scaleFactor(), k.screen,
                   "the canvas covers the screen");
    }
}

// A side is the span between the anchors plus sizeDelta, and anchoredPosition leads from the
// anchor point to the pivot. With margins, 1920 - 120 = 1800 units become 1200 pixels, leaving 40
// on either side. In the upper-right case the pivot lies 30 units, or 20 pixels, in from (1280,
// 720), at (1260, 700), and the 100-pixel square reaches back to (1160, 600).
TEST(RectLayout, AnchorsPivotAndSizePlaceTheRectangle) {
    struct Case {
        const char* name;
        const char* rect; // RectTransform fields
        Vec2 min, max;    // expected screen rectangle on a 1280 x 720 screen
    };
    // 1280 x 720 shows the 1920 x 1080 layout at 2/3 size.
    const Case cases[] = {
        {"centred point anchor", R"("sizeDelta": [300, 150])", {540, 310}, {740, 410}},
        {"offset from the centre",
         R"("sizeDelta": [300, 150], "anchoredPosition": [300, -150])",
         {740, 210},
         {940, 310}},
        {"lower-left corner, pivot in its corner",
         R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [30, 60], "sizeDelta": [150, 300])",
         {20, 40},
         {120, 240}},
        {"upper-right corner, pivot in its corner",
         R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [-30, -30], "sizeDelta": [150, 150])",
         {1160, 600},
         {1260, 700}},
        {"stretched with margins",
         R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-120, -60])",
         {40, 20},
         {1240, 700}},
        {"left half",
         R"("anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0])",
         {0, 0},
         {640, 720}},
    };
    UiContext c;
    InputFeed::SetScreenSize({1280, 720});
    for (const Case& k : cases) {
        ASSERT_TRUE(c.Load(
            CanvasScene(std::string(R"({"name": "W", "components": [{"type": "RectTransform", )") +
                        k.rect + "}]}")));
        const ui::Rect r = c.Get<RectTransform>("Canvas/W")->screenRect();
        ExpectNear(r.min, k.min, std::string(k.name) + " min");
        ExpectNear(r.max, k.max, std::string(k.name) + " max");
    }
}

// The child takes on both the scale and the turn of its parent: 40 x 20 units become 80 x 40
// pixels, which then stand 40 wide and 80 high in the panel's turned corner.
TEST(RectLayout, ChildrenLayOutInTheirParentWithItsScaleAndRotation) {
    UiContext c;
    ASSERT_TRUE(c.Load(CanvasScene(R"({"name": "Panel", "rotation": [0, 0, 90], "scale": [2, 2, 1],
        "components": [{"type": "RectTransform", "sizeDelta": [400, 200]}],
        "children": [{"name": "Corner", "components": [{"type": "RectTransform",
            "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [40, 20]}]}]})")));
    // The panel is 800 x 400 on screen, turned a quarter counter-clockwise about its
    // centre: its upper-right corner comes to the upper left.
    const auto panel = c.Get<RectTransform>("Canvas/Panel")->GetScreenCorners();
    // Corners are numbered in the panel's own frame, so 0 stays its lower left even when turned. A
    // quarter turn takes (x, y) to (-y, x), which brings (-400, -200) to (200, -400).
    ExpectNear(panel[0], FromCentre({200, -400}), "panel lower left");
    ExpectNear(panel[2], FromCentre({-200, 400}), "panel upper right");
    const ui::Rect corner = c.Get<RectTransform>("Canvas/Panel/Corner")->screenRect();
    ExpectNear(corner.min, FromCentre({-200, 320}), "child min");
    ExpectNear(corner.max, FromCentre({-160, 400}), "child max");
    EXPECT_TRUE(
        c.Get<RectTransform>("Canvas/Panel/Corner")->ContainsScreenPoint(FromCentre({-180, 390})));
    // This point is still inside the turned panel, which reaches from -200 to 200 across, so the
    // check fails if the child answers for its parent's area.
    EXPECT_FALSE(
        c.Get<RectTransform>("Canvas/Panel/Corner")->ContainsScreenPoint(FromCentre({180, 390})));
}

// Both positions describe one place from different origins: localPosition from the canvas centre,
// anchoredPosition from the anchor point. Writing either one has to change the other, here by the
// offset (960, -540).
TEST(RectLayout, AnchoredPositionAndLocalPositionStayOneAndTheSame) {
    UiContext c;
    ASSERT_TRUE(c.Load(CanvasScene(R"({"name": "Corner", "components": [{"type": "RectTransform",
        "anchorMin": [1, 0], "anchorMax": [1, 0], "anchoredPosition": [-100, 100], "sizeDelta": [50, 50]}]})")));
    RectTransform* rt = c.Get<RectTransform>("Canvas/Corner");
    Transform& t = rt->transform();
    // The reference point is the lower-right screen corner, (960, -540) from the centre.
    ExpectNear(rt->anchoredPosition(), {-100, 100}, "from the scene");
    ExpectNear(Vec2(t.localPosition()), {860, -440}, "localPosition follows");

    // Zero minus the anchor point (960, -540) gives the (-960, 540) expected below. No frame is
    // stepped in this test, so every read has to reflect the latest write by itself.
    t.SetLocalPosition({0, 0, 0}); // code moves the widget to the screen centre
    ExpectNear(rt->anchoredPosition(), {-960, 540}, "anchoredPosition follows a Transform move");
    ExpectNear(rt->screenCenter(), {960, 540}, "drawn where the Transform put it");

    rt->SetAnchoredPosition({-10, 10});
    ExpectNear(Vec2(t.localPosition()), {950, -530}, "a new anchoredPosition moves the Transform");

    // A wider screen moves the corner; the widget keeps its offset from it.
    InputFeed::SetScreenSize({2880, 1080});
    const Canvas* canvas = c.Get<Canvas>("Canvas");
    // The offset is in canvas units and grows with the factor, while the corner is at (2880, 0) in
    // pixels whatever the factor is. Reading the factor from the canvas keeps the test independent
    // of the default match.
    const float s = canvas->scaleFactor();
    const Vec2 expected = Vec2(2880, 0) + Vec2(-10, 10) * s;
    ExpectNear(rt->screenCenter(), expected, "kept at its offset from the moved corner");
    ExpectNear(rt->anchoredPosition(), {-10, 10}, "anchoredPosition unchanged by the resize");
}

// Moves its widget through the Transform as soon as it wakes, as game code does.
class PlaceOnAwake : public Behaviour {
public:
    // The test steps no frame after loading, so this has to have run by the time Load returns.
    void Awake() override { transform().SetLocalPosition({-50, 20, 0}); }
};

TEST(RectLayout, CodeThatMovesAWidgetAtAwakeWinsOverTheScene) {
    UiContext c;
    // The scene refers to the component by this string, so the type has to be registered before
    // Load.
    TypeRegistry::Add<PlaceOnAwake>("PlaceOnAwake");
    ASSERT_TRUE(c.Load(CanvasScene(R"({"name": "W", "components": [{"type": "RectTransform",
        "anchoredPosition": [300, 300]}, {"type": "PlaceOnAwake"}]})")));
    // With centred anchors the anchor point is the canvas centre, so localPosition and
    // anchoredPosition are the same pair. If the scene's value won, both checks would see (300,
    // 300).
    ExpectNear(c.Get<RectTransform>("Canvas/W")->screenCenter(), FromCentre({-50, 20}),
               "placed by code");
    ExpectNear(c.Get<RectTransform>("Canvas/W")->anchoredPosition(), {-50, 20}, "and read back");
}

// Group has no rectangle of its own, so Leaf stretches over Panel's 400 x 200 as if Group had that
// size. Group's position still counts: the span from -200 to 200 moves 50 to the right, to -150
// and 250.
TEST(RectLayout, ObjectsWithoutARectTransformFillTheirParent) {
    UiContext c;
    ASSERT_TRUE(c.Load(CanvasScene(R"({"name": "Panel", "components": [{"type": "RectTransform",
        "sizeDelta": [400, 200]}], "children": [{"name": "Group", "position": [50, 0, 0],
        "children": [{"name": "Leaf", "components": [{"type": "RectTransform",
            "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}]}]}]})")));
    const ui::Rect leaf = c.Get<RectTransform>("Canvas/Panel/Group/Leaf")->screenRect();
    ExpectNear(leaf.min, FromCentre({-150, -100}), "min");
    ExpectNear(leaf.max, FromCentre({250, 100}), "max");
}

} // namespace
} // namespace engine::testing

namespace engine::testing {
namespace {

// A full-screen branch with a corner button and a centred panel of 600 x 400.
TEST(InterfaceScale, AScaledBranchStillCoversTheScreenEdgesStayAndAPanelIsKeptWhole) {
    UiContext c;
    ASSERT_TRUE(c.Load(CanvasScene(
        R"({"name": "Root", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
            "anchorMax": [1, 1], "sizeDelta": [0, 0]}], "children": [
          {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [0, 1],
              "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [100, 50]}, {"type": "Image"}]},
          {"name": "Panel", "components": [{"type": "RectTransform", "sizeDelta": [600, 400]},
              {"type": "Image"}]}]})")));
    c.Step();
    auto* root = c.Get<ui::RectTransform>("Canvas/Root");
    // The return value is the factor really applied. For the branch to cover 1920 x 1080 while its
    // content is 1.5 times as large, it has to be laid out as 1280 x 720 units.
    EXPECT_FLOAT_EQ(ui::ApplyInterfaceScale(*root, 1.5f), 1.5f);
    c.Step();
    const ui::Rect corner = c.Get<ui::RectTransform>("Canvas/Root/Corner")->screenRect();
    // The button's anchor and pivot are both its upper-left corner, so it grows to the right and
    // downward and leaves neither edge.
    EXPECT_NEAR(corner.min.x, 0, 1e-3f) << "still at the left edge";
    EXPECT_NEAR(corner.max.y, 1080, 1e-3f) << "and at the top";
    EXPECT_NEAR(corner.size().x, 150, 1e-3f) << "half as large again";
    const ui::Rect all = root->screenRect();
    EXPECT_NEAR(all.min.x, 0, 1e-3f);
    EXPECT_NEAR(all.max.x, 1920, 1e-3f) << "the branch covers the screen, no more";

    // A block of 1000 units high fits 1080 at 1.08 at most; a larger one is not shrunk.
    EXPECT_NEAR(ui::ApplyInterfaceScale(*root, 1.5f, {600, 1000}), 1.08f, 1e-4f);
    // 1080 / 2000 would be 0.54, but the factor does not drop below 1. The limit counts from the
    // whole screen and not from the branch as scaled by the calls above, so repeated calls do not
    // build up.
    EXPECT_FLOAT_EQ(ui::ApplyInterfaceScale(*root, 1.5f, {600, 2000}), 1);
    EXPECT_FLOAT_EQ(ui::ApplyInterfaceScale(*root, 1), 1);
    c.Step();
    // The width is exactly the scene's 600 again, so nothing of the earlier 1.5 and 1.08 is left
    // behind.
    EXPECT_NEAR(c.Get<ui::RectTransform>("Canvas/Root/Panel")->screenRect().size().x, 600, 1e-3f)
        << "back at 100 %";

    auto* panel = c.Get<ui::RectTransform>("Canvas/Root/Panel");
    // The panel's anchors meet in the centre, so its size is its own and not the screen's. Such a
    // rectangle is turned down by returning 1 and leaving its fields alone.
    EXPECT_FLOAT_EQ(ui::ApplyInterfaceScale(*panel, 1.5f), 1) << "not a full-screen root";
    EXPECT_EQ(panel->sizeDelta(), Vec2(600, 400)) << "left as it was";
}

} // namespace
} // namespace engine::testing
