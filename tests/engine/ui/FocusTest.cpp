/*
 * Drives the keyboard-style focus of the UI over a small scene of buttons and a slider: which
 * widgets can take it, where Tab and the arrows lead, what submit does, where a lost focus returns
 * to, and when the frame around the widget is drawn. The fixture loads the scene from JSON, steps
 * one frame and limits the focus to the panel. Tests then move the focus directly or through
 * Handle, and read back the focused object's name or the label a pressed button leaves on Log.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

namespace engine::testing {
namespace {

using ui::FocusMove;

// Gives the JSON of a button whose click sets the label of the Recorder on the Log object, so a
// test can tell from that label which button was pressed last.
std::string Press(const std::string& label) {
    return R"({"type": "Button", "onClick": [{"object": "Log", "component": "Recorder",
        "operation": "SetLabel", "argument": ")" +
           label + R"("}]})";
}

// A panel of buttons laid out as
//     A   B   C        (a row at the top; B is 20 units lower, still one row)
//     D (wide)    S    (S a horizontal slider, 0 to 1)
//     E (panel, off)
// and a button outside the panel.
std::string FocusScene() {
    // C is written before A and B, so the order of the children differs from the reading order and
    // cannot stand in for it. Positions count from the centre of the canvas: B, at 180 and 80
    // high, covers y 140 to 220, and A and C cover 160 to 240, which is the overlap that makes
    // them one row.
    return R"({"objects": [{"name": "Log", "components": [{"type": "Recorder", "label": "log"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
              "anchorMax": [1, 1], "sizeDelta": [0, 0]}], "children": [)" +
           Widget("C", {300, 200}, {200, 80}, Press("C")) + "," +
           Widget("A", {-300, 200}, {200, 80}, Press("A")) + "," +
           Widget("B", {0, 180}, {200, 80}, Press("B")) + "," +
           Widget("D", {-200, 0}, {600, 80}, Press("D")) + "," +
           Widget("S", {300, 0}, {200, 40}, R"({"type": "Slider"})") + "," +
           R"({"name": "Sub", "active": false, "components": [{"type": "RectTransform"}],
               "children": [)" +
           Widget("E", {0, -200}, {200, 80}, Press("E")) + "]}]}," +
           Widget("Outside", {0, -400}, {200, 80}, Press("Outside")) + "]}]}";
}

struct FocusFixture : ::testing::Test {
    UiContext c;
    ui::UiFocus* focus = nullptr;
    void SetUp() override {
        ASSERT_TRUE(c.Load(FocusScene()));
        c.Step();
        focus = &ui::Ui(c.world).focus();
        // The scope is set after the first step, and without a start widget; Outside lies under
        // the canvas but not under the panel.
        focus->SetScope(c.Find("Canvas/Panel"));
    }
    std::string Focused() {
        const ui::Selectable* s = focus->focused();
        return s ? s->gameObject().name : "none";
    }
    // Asks for the candidates afresh on each call, so a widget switched off in between shows up as
    // missing.
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (const auto& cand : focus->Candidates())
            names.push_back(cand.widget->gameObject().name);
        return names;
    }
};

TEST_F(FocusFixture, ReadingOrderTabWrapsAndOnlyTheScopesLiveWidgetsCount) {
    EXPECT_EQ(Order(), (std::vector<std::string>{"A", "B", "C", "D", "S"}))
        << "rows from the top (B, a little lower, shares the first row), left to right; "
           "the inactive panel and the widget outside the scope are not candidates";
    EXPECT_EQ(Focused(), "A") << "no start widget: the first in reading order";
    // Five moves over five widgets: the last one goes from S round to A.
    for (const char* expected : {"B", "C", "D", "S", "A"}) {
        focus->Move(FocusMove::Next);
        EXPECT_EQ(Focused(), expected);
    }
    focus->Move(FocusMove::Previous);
    EXPECT_EQ(Focused(), "S") << "back from the first wraps to the last";

    c.Get<ui::Button>("Canvas/Panel/B")->SetInteractable(false);
    EXPECT_EQ(Order(), (std::vector<std::string>{"A", "C", "D", "S"})) << "not interactable";
}

TEST_F(FocusFixture, ArrowsGoToTheNearestRectangleThatWay) {
    struct Case {
        const char* from;
        FocusMove move;
        const char* to;
    };
    // Horizontal extents decide most of these: D reaches from -500 to 100 and B from -100 to 100,
    // so D lies under B, while S and C both span 200 to 400. For D going up, the gap to B is 140 -
    // 40 = 100 and the gap to A is 160 - 40 = 120, so B wins.
    const Case cases[] = {
        {"A", FocusMove::Right, "B"}, {"B", FocusMove::Right, "C"},
        {"C", FocusMove::Right, "C"}, // nothing further right: the focus stays
        {"A", FocusMove::Down, "D"},  {"C", FocusMove::Down, "S"},
        {"B", FocusMove::Down, "D"}, // D's rectangle reaches under B
        {"D", FocusMove::Up, "B"},   // A and B both over D: B sits lower, nearer
        {"D", FocusMove::Right, "S"}, {"A", FocusMove::Up, "A"},
    };
    for (const Case& k : cases) {
        // The focus is set anew for each case, so no case depends on where the one before it
        // ended.
        ASSERT_TRUE(focus->Focus(c.Get<ui::Selectable>(Str("Canvas/Panel/", k.from))));
        focus->Move(k.move);
        EXPECT_EQ(Focused(), k.to) << "from " << k.from << " move " << static_cast<int>(k.move);
    }
}

TEST_F(FocusFixture, SubmitPressesAndASliderStepsAlongItsAxis) {
    ASSERT_TRUE(focus->Focus(c.Get<ui::Selectable>("Canvas/Panel/C")));
    EXPECT_TRUE(focus->Submit());
    EXPECT_EQ(c.Get<Recorder>("Log")->label, "C");

    auto* slider = c.Get<ui::Slider>("Canvas/Panel/S");
    ASSERT_TRUE(focus->Focus(slider));
    // From 0 on a range of 0 to 1, two steps right give 0.2, and the step left further down gives
    // 0.1.
    focus->Move(FocusMove::Right);
    focus->Move(FocusMove::Right);
    EXPECT_NEAR(slider->value(), 0.2f, 1e-5f) << "a tenth of the range each";
    EXPECT_EQ(Focused(), "S") << "left and right step the value, they do not move";
    focus->Move(FocusMove::Left);
    EXPECT_NEAR(slider->value(), 0.1f, 1e-5f);
    EXPECT_FALSE(focus->Submit()) << "a slider is not pressed";
    focus->Move(FocusMove::Up);
    EXPECT_EQ(Focused(), "C") << "up and down still move off a horizontal slider";
    EXPECT_FALSE(focus->Focus(c.Get<ui::Selectable>("Canvas/Outside"))) << "outside the scope";
}

TEST_F(FocusFixture, ALostFocusGoesBackToTheWidgetThatHadItBefore) {
    ASSERT_TRUE(focus->Focus(c.Get<ui::Selectable>("Canvas/Panel/D")));
    // D opens the sub-panel and the focus moves into it, then the panel closes.
    c.Find("Canvas/Panel/Sub")->SetActive(true);
    ASSERT_TRUE(focus->Focus(c.Get<ui::Selectable>("Canvas/Panel/Sub/E")));
    // Switching the sub-panel off takes the focused E out of the live widgets, and the focus falls
    // back to D, which had it before E.
    c.Find("Canvas/Panel/Sub")->SetActive(false);
    EXPECT_EQ(Focused(), "D");

    // Another scope and back: its start widget first, then the remembered one.
    focus->SetScope(c.Find("Canvas"), c.Get<ui::Selectable>("Canvas/Outside"));
    EXPECT_EQ(Focused(), "D") << "D, under this scope too, is the latest focus";
    // This takes out D and everything else in the panel, so Outside is the only live widget under
    // the canvas.
    c.Find("Canvas/Panel")->SetActive(false);
    EXPECT_EQ(Focused(), "Outside") << "the start widget when nothing remembered is left";
    focus->SetScope(nullptr);
    EXPECT_EQ(Focused(), "none");
}

TEST_F(FocusFixture, TheFrameShowsFromTheFirstKeyUntilAFingerLands) {
    ui::UiDrawList list;
    ui::BuildUiDrawList(c.world, list);
    // The count without a frame is the baseline; the frame's bars are looked up by their offset
    // from it.
    const size_t plain = list.items.size();
    EXPECT_FALSE(focus->frameVisible()) << "no frame before a navigation input";

    focus->Handle(ui::FocusInput{.right = true});
    EXPECT_TRUE(focus->frameVisible());
    EXPECT_EQ(Focused(), "A") << "the first move only shows the frame where the focus is";
    // The frame is showing now, so the same input that only revealed it before moves from A to B.
    focus->Handle(ui::FocusInput{.right = true});
    EXPECT_EQ(Focused(), "B");
    ui::BuildUiDrawList(c.world, list);
    ASSERT_EQ(list.items.size(), plain + 8) << "two rings of four bars";
    // The light ring (the last four bars: bottom, top, left, right) lies 5 to 10 pixels
    // outside B's rectangle (x 860 to 1060, y 680 to 760).
    EXPECT_NEAR(list.items[plain + 6].corners[0].x, 850, 1e-3f) << "its left bar";
    EXPECT_NEAR(list.items[plain + 5].corners[0].y, 765, 1e-3f) << "its top bar";

    // Outside covers y -440 to -360, so a tap at -450 lands just below it and presses no button.
    // The focus stays on B; only the frame goes.
    c.Tap(FromCentre({0, -450}));
    EXPECT_FALSE(focus->frameVisible()) << "a finger on the interface hides it";
    focus->Handle(ui::FocusInput{.next = true});
    EXPECT_TRUE(focus->frameVisible()) << "until the next navigation input";
    EXPECT_EQ(Focused(), "B") << "which again only shows it";
    // With the frame showing again, submit acts at once and presses B.
    focus->Handle(ui::FocusInput{.submit = true});
    EXPECT_EQ(c.Get<Recorder>("Log")->label, "B");
}

} // namespace
} // namespace engine::testing
