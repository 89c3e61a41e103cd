/*
 * Drives widgets with simulated fingers and scene calls, then checks their values, the events they
 * send and the draw list built from the world. A finger change given to InputFeed is seen by the
 * next Step, so a press, move or lift is followed by a Step before its effect is checked.
 * BuildUiDrawList is a separate call that turns the current state into items in screen pixels.
 * Tests that depend on text width install a measure with SetTextWidthMeasure; it is shared by the
 * whole process, so they take it out again at their end.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiAutomation.h"
#include "engine/ui/UiDrawList.h"

namespace engine::testing {
namespace {

// A 400-unit-wide slider centred on the screen (x from 760 to 1160 on screen); its fill
// and handle live in an area that fills it.
std::string SliderScene(const std::string& fields) {
    // `fields` is pasted directly after the "handleRect" entry, so it has to be empty or start
    // with a comma. The slider names its fill and handle by their full paths, which therefore have
    // to match the nesting below.
    return R"({"objects": [{"name": "Target", "components": [{"type": "Recorder", "label": "t"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "S", "components": [{"type": "RectTransform", "sizeDelta": [400, 40]}, {"type": "Image"},
            {"type": "Slider", "fillRect": "Canvas/S/Area/Fill", "handleRect": "Canvas/S/Area/Handle")" +
           fields + R"(}],
          "children": [{"name": "Area", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
              "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
            "children": [
              {"name": "Fill", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1],
                  "sizeDelta": [0, 0]}, {"type": "Image"}]},
              {"name": "Handle", "components": [{"type": "RectTransform", "sizeDelta": [20, 40]},
                  {"type": "Image"}]}]}]}]}]})";
}

TEST(Slider, APressOrADragSetsTheValueAlongTheSlider) {
    UiContext c;
    ASSERT_TRUE(c.Load(SliderScene(R"(, "minValue": 10, "maxValue": 20, "value": 10,
        "onValueChanged": [{"object": "Target", "component": "Recorder", "operation": "Ping"}])")));
    auto* slider = c.Get<ui::Slider>("Canvas/S");
    std::vector<float> heard;
    slider->AddValueListener([&](float v) { heard.push_back(v); });

    InputFeed::FingerDown(0, {860, 540}); // a quarter along
    c.Step();
    EXPECT_FLOAT_EQ(slider->value(), 12.5f);
    InputFeed::FingerMove(0, {1060, 545}); // dragged to three quarters
    c.Step();
    EXPECT_FLOAT_EQ(slider->value(), 17.5f);
    // A finger that has left the slider still drives it until it lifts, and the value stops at
    // maxValue.
    InputFeed::FingerMove(0, {1500, 545}); // past the end
    c.Step();
    EXPECT_FLOAT_EQ(slider->value(), 20);
    InputFeed::FingerUp(0);
    c.Step();
    // Three changes give three calls. The lift sends none, since the value is already 20.
    EXPECT_EQ(heard, (std::vector<float>{12.5f, 17.5f, 20}));
    // The scene's own listener hears the same three changes as the one added in code, and loading
    // the scene with its starting value does not count as a change.
    EXPECT_EQ(c.Get<Recorder>("Target")->pings, 3);

    const ui::Rect fill = c.Get<ui::RectTransform>("Canvas/S/Area/Fill")->screenRect();
    EXPECT_NEAR(fill.max.x, 1160, 1e-3f) << "the fill reaches the value";
    // 15 is halfway from 10 to 20, so fill and handle have to stand at x = 960. They are read
    // without a Step in between, so a silent change still has to move them at once.
    slider->SetValueWithoutNotify(15);
    EXPECT_NEAR(c.Get<ui::RectTransform>("Canvas/S/Area/Fill")->screenRect().max.x, 960, 1e-3f);
    EXPECT_NEAR(c.Get<ui::RectTransform>("Canvas/S/Area/Handle")->screenCenter().x, 960, 1e-3f);
    EXPECT_EQ(heard.size(), 3u) << "without notify";
}

// The slider's scene call is its own SetValue, fed with the value just reported. If no value were
// passed along, the result would not stay at 8, and if that inner call reported the unchanged
// value again, the test would not come to an end.
TEST(Slider, DirectionsWholeNumbersAndTheValuePassedToSceneCalls) {
    UiContext c;
    ASSERT_TRUE(
        c.Load(SliderScene(R"(, "direction": "RightToLeft", "maxValue": 10, "wholeNumbers": true,
        "onValueChanged": [{"object": "Canvas/S", "component": "Slider", "operation": "SetValue"}])")));
    auto* slider = c.Get<ui::Slider>("Canvas/S");
    c.Tap({860, 540}); // a quarter from the left is three quarters from the right
    EXPECT_FLOAT_EQ(slider->value(), 8) << "7.5 rounded";
    // A value of 8 out of 10 covers 320 of the 400 pixels, counted back from the right edge: 1160
    // - 320 = 840.
    EXPECT_NEAR(c.Get<ui::RectTransform>("Canvas/S/Area/Fill")->screenRect().min.x, 840, 1e-3f)
        << "the fill grows from the right";

    // The tap at 1100 lies 60 pixels from the right end and would give 1.5 before rounding, well
    // away from 8, so a slider that still reacted would show it.
    slider->SetInteractable(false);
    c.Tap({1100, 540});
    EXPECT_FLOAT_EQ(slider->value(), 8) << "a non-interactable slider keeps its value";
}

TEST(DrawList, ShowsVisibleGraphicsInDrawingOrderWithGroupAlpha) {
    UiContext c;
    InputFeed::SetScreenSize({1280, 720});
    // Widget has no parameter for "active", so insert(1, ...) writes it right after the opening
    // brace of the JSON that Widget returns.
    ASSERT_TRUE(c.Load(CanvasScene(
        Widget("Back", {0, 0}, {600, 300}, "",
               R"({"name": "Label", "components": [{"type": "RectTransform",
            "sizeDelta": [300, 60]}, {"type": "Text", "text": "Xin chào", "fontSize": 48,
            "alignment": "MiddleCenter", "color": [1, 0, 0, 1]}]})") +
        "," + Widget("Hidden", {0, 0}, {10, 10}).insert(1, R"("active": false, )") + "," +
        R"({"name": "Faded", "components": [{"type": "RectTransform", "sizeDelta": [90, 90]},
            {"type": "CanvasGroup", "alpha": 0.5}, {"type": "Image", "sprite": "panel", "color": [1, 1, 1, 0.8]}]},
          {"name": "Invisible", "components": [{"type": "RectTransform"},
            {"type": "Image", "color": [0, 0, 0, 0]}]},
          {"name": "TouchTarget", "components": [{"type": "RectTransform", "sizeDelta": [2000, 2000]},
            {"type": "Image", "color": "#00000001"}]},
          {"name": "Faint", "components": [{"type": "RectTransform"},
            {"type": "Image", "color": "#00000002"}]})")));
    c.Step();
    ui::UiDrawList list;
    ui::BuildUiDrawList(c.world, list);
    // The four items are Back, its Label, Faded and Faint: a parent comes before its children, and
    // siblings keep the scene's order. An alpha of 1/255 is dropped, which lets TouchTarget take
    // up an area without being drawn, while 2/255 is kept.
    ASSERT_EQ(list.items.size(), 4u)
        << "hidden, transparent and one-step-alpha graphics are left out; two steps show";
    EXPECT_NEAR(list.items[3].color.a, 2 / 255.0f, 1e-6);
    EXPECT_EQ(list.items[0].kind, ui::UiDrawKind::Image);
    // Six vertices are two triangles for one rectangle, starting at the lower left. Back is 400 x
    // 200 pixels around (640, 360), so that corner is (440, 260).
    EXPECT_EQ(list.items[0].vertexCount, 6u);
    EXPECT_EQ(list.vertices[list.items[0].firstVertex].position, Vec2(440, 260))
        << "screen pixels (2/3 scale)";

    const ui::UiDrawItem& text = list.items[1];
    EXPECT_EQ(text.kind, ui::UiDrawKind::Text);
    EXPECT_EQ(text.text, "Xin chào");
    EXPECT_EQ(text.pixelSize, 32) << "48 canvas units at 2/3 scale";
    EXPECT_EQ(text.boxSize, Vec2(200, 40));
    EXPECT_EQ(text.alignmentPoint, Vec2(0.5f, 0.5f));
    // boxToScreen takes points in the text's own box, in pixels from its lower left, so (0, 0) and
    // (200, 40) have to land on opposite corners of the label.
    EXPECT_EQ(Vec2(text.boxToScreen * glm::vec4(0, 0, 0, 1)), Vec2(540, 340))
        << "the box's lower left";
    EXPECT_EQ(Vec2(text.boxToScreen * glm::vec4(200, 40, 0, 1)), Vec2(740, 380));

    EXPECT_EQ(list.items[2].sprite, "panel");
    // The group sits on the same object as the image and still applies to it: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(list.items[2].color.a, 0.4f) << "image alpha times group alpha";
}

// A stand-in font: each letter is half the size wide, and every line carries 40 pixels of
// side bearing, so widths do not grow in step with the size (as hinting makes them).
float StandInWidth(const std::string& line, int pixels) {
    // Counts characters and not bytes: in UTF-8 the continuation bytes have the form 10xxxxxx and
    // are skipped, so a two-byte letter such as "à" counts once.
    size_t letters = 0;
    for (unsigned char ch : line)
        letters += (ch & 0xC0) != 0x80;
    return 0.5f * pixels * static_cast<float>(letters) + 40;
}

// Shrinking in proportion is not enough here. The 19 characters of the long label are 344 pixels
// wide at size 32, and 32 * 200 / 344 suggests 18, which is still 211 wide. Size 16 gives 192 and
// 17 gives 201.5, so 16 is the answer.
TEST(DrawList, BestFitDrawsATooWideTextAtTheLargestSizeThatFitsOnOneLine) {
    ui::SetTextWidthMeasure([](const std::string&, const std::string& line, int pixels) {
        return std::optional<float>(StandInWidth(line, pixels));
    });
    struct Case {
        const char* what;
        const char* text;
        bool bestFit;
        int expected;    // 0: the largest size whose widest line fits in 200 pixels
        int height = 60; // canvas units: 40 pixels, one line
    };
    // The minimum of 18 units is 12 pixels at this scale. The longest text, 42 characters, is
    // still 292 pixels wide there and is drawn running over rather than made smaller.
    const Case cases[] = {
        {"a short text keeps its size", "SHORT", true, 32},
        {"a long text shrinks", "A MUCH LONGER LABEL", true, 0},
        {"the widest line decides", "SHORT\nA MUCH LONGER LABEL\nMID LENGTH", true, 0, 200},
        {"never below the minimum size", "A LABEL FAR TOO LONG FOR ANY BUTTON AT ALL", true, 12},
        {"without best fit the size stays", "A MUCH LONGER LABEL", false, 32},
        {"lines that do not fit the height shrink too", "SHORT\nMID\nLONG", true, 0, 120},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        UiContext c;
        InputFeed::SetScreenSize({1280, 720}); // canvas scale 2/3: 300 x 60 units -> 200 x 40
        ASSERT_TRUE(c.Load(CanvasScene(
            R"({"name": "Label", "components": [{"type": "RectTransform",
            "sizeDelta": [300, )" +
            std::to_string(k.height) +
            R"(]}, {"type": "Text", "fontSize": 48, "minFontSize": 18, "wrap": false, "bestFit": )" +
            std::string(k.bestFit ? "true" : "false") + "}]}")));
        // The text is set in code because some rows contain real line breaks, which a JSON string
        // may not hold unescaped.
        c.Get<ui::Text>("Canvas/Label")->SetText(k.text);
        c.Step();
        ui::UiDrawList list;
        ui::BuildUiDrawList(c.world, list);
        ASSERT_EQ(list.items.size(), 1u);
        const int size = list.items[0].pixelSize;
        // Rows with 0 are checked by their property instead of a fixed number: the chosen size
        // fits and the next one up does not.
        if (k.expected) {
            EXPECT_EQ(size, k.expected);
            continue;
        }
        EXPECT_LT(size, 32);
        if (std::string(k.text) == "SHORT\nMID\nLONG") {
            // Three lines of 1.17 times the size in 80 pixels.
            EXPECT_LE(3 * 1.17f * size, 80.f);
            // Here the height decides, not the width: size 22 needs 77.2 of the 80 pixels and 23
            // would need 80.7.
            EXPECT_GT(3 * 1.17f * (size + 1), 80.f);
            continue;
        }
        float widest = 0, widestOneUp = 0;
        // Both rows that get here have the long label as their widest line, so measuring all three
        // lines gives the right maximum for the one-line text too.
        for (const std::string line : {"SHORT", "A MUCH LONGER LABEL", "MID LENGTH"}) {
            widest = std::max(widest, StandInWidth(line, size));
            widestOneUp = std::max(widestOneUp, StandInWidth(line, size + 1));
        }
        EXPECT_LE(widest, 200);
        EXPECT_GT(widestOneUp, 200) << "one size up would not fit";
    }

    // The fit follows the text: a label that became short again grows back.
    UiContext c;
    InputFeed::SetScreenSize({1280, 720});
    ASSERT_TRUE(c.Load(CanvasScene(R"({"name": "Label", "components": [{"type": "RectTransform",
        "sizeDelta": [300, 60]}, {"type": "Text", "fontSize": 48, "bestFit": true,
        "text": "A MUCH LONGER LABEL"}]})")));
    c.Step();
    ui::UiDrawList list;
    ui::BuildUiDrawList(c.world, list);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_LT(list.items[0].pixelSize, 32);
    // The text changes with no Step before the next build, so the size has to be worked out again
    // while building. The same list is used again, and item 0 would still have the small size if
    // the old items were kept.
    c.Get<ui::Text>("Canvas/Label")->SetText("SHORT");
    ui::BuildUiDrawList(c.world, list);
    EXPECT_EQ(list.items.at(0).pixelSize, 32);

    ui::SetTextWidthMeasure(nullptr);
    c.Get<ui::Text>("Canvas/Label")->SetText("A MUCH LONGER LABEL");
    ui::BuildUiDrawList(c.world, list);
    EXPECT_EQ(list.items.at(0).pixelSize, 32) << "with nothing to measure, the size stays";
}

// Lines break at spaces only: a word wider than the box stays whole on its own line (and
// the layout's width says by how much it runs over), never split.
TEST(TextLayout, LinesBreakAtSpacesAndAWordIsNeverBroken) {
    // Taking off the 40 pixels of bearing makes widths simple to add up: at size 20 each
    // character, spaces included, is 10 pixels.
    ui::SetTextWidthMeasure([](const std::string&, const std::string& line, int pixels) {
        return std::optional<float>(StandInWidth(line, pixels) - 40); // 10 px a letter at 20
    });
    struct Case {
        const char* text;
        float wrap;
        std::vector<std::string> lines;
        float width;
    } cases[] = {
        {"ONE TWO THREE", 0, {"ONE TWO THREE"}, 130},
        {"ONE TWO THREE", 80, {"ONE TWO", "THREE"}, 70},
        {"ONE TWO THREE", 30, {"ONE", "TWO", "THREE"}, 50},
        {"UNBREAKABLEWORD IS", 60, {"UNBREAKABLEWORD", "IS"}, 150},
        {"A\nB C", 1000, {"A", "B C"}, 30},
        {"", 50, {""}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const ui::TextLayout l = ui::LayoutText(k.text, "DejaVuSans", 20, k.wrap);
        EXPECT_TRUE(l.measured);
        EXPECT_EQ(l.lines, k.lines);
        EXPECT_FLOAT_EQ(l.width, k.width);
        EXPECT_FLOAT_EQ(l.height, 1.17f * 20 * static_cast<float>(k.lines.size()));
    }
    ui::SetTextWidthMeasure(nullptr);
    // Without a measure the wrap width of 5 cannot be applied, so the text is not broken even at
    // its space.
    EXPECT_EQ(ui::LayoutText("A B", "DejaVuSans", 20, 5).lines, std::vector<std::string>{"A B"})
        << "no measure: the lines as written";
}

// Validate turns down a minimum of 40 over a size of 36. A minimum of 0 is refused even with best
// fit off, so a scene cannot hide it by leaving the option out.
TEST(TextWidget, AMinimumSizeAboveTheSizeIsRefusedUnderBestFit) {
    ui::Text t;
    t.SetBestFit(true);
    t.SetMinFontSize(40);
    t.SetFontSize(36);
    EXPECT_FALSE(t.Validate());
    t.SetMinFontSize(0);
    t.SetBestFit(false);
    EXPECT_FALSE(t.Validate());
    t.SetMinFontSize(12);
    EXPECT_TRUE(t.Validate());
}

TEST(DrawList, PressedAndDisabledButtonsShowTheirStateColour) {
    UiContext c;
    ASSERT_TRUE(c.Load(CanvasScene(Widget("Btn", {0, 0}, {200, 200}, R"({"type": "Button",
        "pressedColor": [0.5, 0.5, 0.5, 1], "disabledColor": [0.2, 0.2, 0.2, 0.5]})"))));
    ui::UiDrawList list;
    // Each call builds the list anew, so the colour is that of the last frame stepped. at(0)
    // throws if the button was not drawn at all.
    auto colour = [&] {
        ui::BuildUiDrawList(c.world, list);
        return list.items.at(0).color;
    };
    c.Step();
    // The image is plain white at rest, so the state colours come through unaltered. Each one is
    // expected in full after a single Step, with no fade between them.
    EXPECT_EQ(colour(), Color(1, 1, 1, 1));
    InputFeed::FingerDown(0, FromCentre({0, 0}));
    c.Step();
    EXPECT_EQ(colour(), Color(0.5f, 0.5f, 0.5f, 1));
    InputFeed::FingerUp(0);
    c.Step();
    EXPECT_EQ(colour(), Color(1, 1, 1, 1));
    c.Get<ui::Button>("Canvas/Btn")->SetInteractable(false);
    c.Step();
    EXPECT_EQ(colour(), Color(0.2f, 0.2f, 0.2f, 0.5f));
}

// A simulated click only queues a finger: the first Step delivers the press, the second the lift
// and the click. Busy stays true until both have gone through.
TEST(UiAutomation, ClickDownAndUpFeedAFingerOverTheNextFrames) {
    UiContext c;
    ASSERT_TRUE(c.Load(CanvasScene(
        Widget("A", {-300, 0}, {200, 200}, R"({"type": "PointerProbe", "label": "a"})") + "," +
        Widget("Cover", {-300, 0}, {50, 50}) + "," +
        Widget("B", {300, 0}, {200, 200}, R"({"type": "PointerProbe", "label": "b"})") + "," +
        Widget("Far", {2000, 0}, {50, 50}))));
    ASSERT_TRUE(ui::SimulateClick(*c.Find("Canvas/B")));
    EXPECT_TRUE(ui::Busy(c.world));
    c.Step();
    EXPECT_EQ(Journal::Joined(), "b.down");
    c.Step();
    EXPECT_EQ(Journal::Joined(), "b.down b.up b.click");
    EXPECT_FALSE(ui::Busy(c.world));

    Journal::Clear();
    // The call succeeds because it reports that the finger was sent, not that the widget got it.
    // Cover comes later in the scene, lies over A's centre and takes the press.
    ASSERT_TRUE(ui::SimulateClick(*c.Find("Canvas/A")));
    c.Step(2);
    EXPECT_EQ(Journal::Joined(), "") << "A's centre is covered, as it would be for a finger";

    Journal::Clear();
    EXPECT_FALSE(ui::SimulateUp(*c.Find("Canvas/B"))) << "no finger down";
    ASSERT_TRUE(ui::SimulateDown(*c.Find("Canvas/B")));
    // A finger that rests in place sends nothing more, so three frames still show one press and no
    // drag.
    c.Step(3);
    EXPECT_EQ(Journal::Joined(), "b.down") << "held";
    ASSERT_TRUE(ui::SimulateUp(*c.Find("Canvas/B")));
    c.Step();
    EXPECT_EQ(Journal::Joined(), "b.down b.up b.click");

    // Far's centre is 2000 to the right of the screen centre, at x = 2960 on a screen 1920 wide,
    // so no finger could reach it. Such cases are refused with a reason instead of sending a touch
    // that hits nothing.
    Status off = ui::SimulateClick(*c.Find("Canvas/Far"));
    EXPECT_NE(off.error().find("off screen"), std::string::npos) << off.error();
    c.Find("Canvas/B")->SetActive(false);
    Status hidden = ui::SimulateClick(*c.Find("Canvas/B"));
    EXPECT_NE(hidden.error().find("not active"), std::string::npos) << hidden.error();
}

} // namespace
} // namespace engine::testing
