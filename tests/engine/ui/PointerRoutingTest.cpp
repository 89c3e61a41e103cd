/*
 * Checks which widget hears a finger and which events it gets. Scenes are built from overlapping
 * or neighbouring widgets carrying a PointerProbe, which writes "label.event" into the shared
 * journal. The tests feed finger states through InputFeed, run frames with Step, and compare the
 * joined journal text, so the order of events counts and an unexpected extra entry fails too. The
 * button test counts the pings of a Recorder as well.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"

namespace engine::testing {
namespace {

// Gives one component as JSON text, ready to go into a widget's component list. The label becomes
// the prefix in the journal, as in "back.down".
std::string Probe(const std::string& label) {
    return R"({"type": "PointerProbe", "label": ")" + label + R"("})";
}

// Two overlapping widgets: "back" (drawn first) and "front" (drawn over it), both
// probing. `frontExtra` adds components or fields to the front one.
std::string Overlap(const std::string& frontExtra, const std::string& frontObject = "") {
    // Front is written out by hand because Widget closes its Image at once and leaves no room for
    // more fields. Both extras are pasted behind an existing field, so they must be empty or start
    // with a comma: frontObject lands on the object, as "active" does, and frontExtra inside the
    // Image, as "raycastTarget" does.
    return Widget("Back", {0, 0}, {400, 400}, Probe("back")) + "," + R"({"name": "Front")" +
           frontObject + R"(, "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
               {"type": "Image")" +
           frontExtra + "}, " + Probe("front") + "]}";
}

TEST(PointerRouting, TheTopmostWidgetThatCatchesPointersGetsTheTap) {
    struct Case {
        const char* name;
        std::string scene;
        Vec2 tap; // from the screen centre
        const char* events;
    };
    // The cases separate what is seen from what is hit: zero alpha, on the image or on a group,
    // still catches the finger, while an inactive object, a disabled image, raycastTarget off or
    // blocksRaycasts off lets it through. In the last two cases Label is hit first, and the events
    // climb to the nearest ancestor with an enabled handler.
    const Case cases[] = {
        {"front covers back", CanvasScene(Overlap("")), {0, 0}, "front.down front.up front.click"},
        {"outside the front, inside the back",
         CanvasScene(Overlap("")),
         {150, 0},
         "back.down back.up back.click"},
        {"outside both", CanvasScene(Overlap("")), {300, 0}, ""},
        {"a hidden front lets the back have it",
         CanvasScene(Overlap("", R"(, "active": false)")),
         {0, 0},
         "back.down back.up back.click"},
        {"a transparent front still blocks",
         CanvasScene(Overlap(R"(, "color": [1, 1, 1, 0])")),
         {0, 0},
         "front.down front.up front.click"},
        {"raycastTarget off passes through",
         CanvasScene(Overlap(R"(, "raycastTarget": false)")),
         {0, 0},
         "back.down back.up back.click"},
        {"a disabled image passes through",
         CanvasScene(Overlap(R"(, "enabled": false)")),
         {0, 0},
         "back.down back.up back.click"},
        {"a canvas group that does not block passes through",
         CanvasScene(Widget("Back", {0, 0}, {400, 400}, Probe("back")) + "," +
                     Widget("Group", {0, 0}, {400, 400},
                            R"({"type": "CanvasGroup", "blocksRaycasts": false})",
                            Widget("Front", {0, 0}, {200, 200}, Probe("front")))),
         {0, 0},
         "back.down back.up back.click"},
        {"a transparent canvas group still blocks",
         CanvasScene(Widget("Back", {0, 0}, {400, 400}, Probe("back")) + "," +
                     Widget("Group", {0, 0}, {400, 400}, R"({"type": "CanvasGroup", "alpha": 0})",
                            Widget("Front", {0, 0}, {200, 200}, Probe("front")))),
         {0, 0},
         "front.down front.up front.click"},
        {"a child without a handler passes the events to its parent",
         CanvasScene(Widget("Back", {0, 0}, {400, 400}, Probe("back"),
                            Widget("Label", {0, 0}, {100, 100}))),
         {0, 0},
         "back.down back.up back.click"},
        {"a disabled handler passes them further up",
         CanvasScene(
             Widget("Back", {0, 0}, {400, 400}, Probe("back"),
                    Widget("Label", {0, 0}, {100, 100},
                           R"({"type": "PointerProbe", "label": "off", "enabled": false})"))),
         {0, 0},
         "back.down back.up back.click"},
    };
    for (const Case& k : cases) {
        // A fresh context for each case also empties the journal, so entries of one case cannot
        // leak into the next.
        UiContext c;
        ASSERT_TRUE(c.Load(k.scene)) << k.name;
        c.Tap(FromCentre(k.tap));
        EXPECT_EQ(Journal::Joined(), k.events) << k.name;
    }
}

TEST(PointerRouting, HigherSortingOrderCanvasesAreOnTop) {
    UiContext c;
    // Overlay comes first in the scene, so by plain scene order Hud would be drawn later and lie
    // on top. Only sortingOrder 5 can put Overlay above it.
    ASSERT_TRUE(c.Load(R"({"objects": [
      {"name": "Overlay", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [)" +
                       Widget("Top", {0, 0}, {200, 200}, Probe("top")) + R"(]},
      {"name": "Hud", "components": [{"type": "Canvas"}], "children": [)" +
                       Widget("Bottom", {0, 0}, {200, 200}, Probe("bottom")) + "]}]}"));
    c.Tap(FromCentre({0, 0}));
    EXPECT_EQ(Journal::Joined(), "top.down top.up top.click");
    Journal::Clear();
    // Only the Canvas component is switched off; its object and the widget under it stay active.
    c.Find("Overlay")->GetComponent<ui::Canvas>()->SetEnabled(false);
    c.Tap(FromCentre({0, 0}));
    EXPECT_EQ(Journal::Joined(), "bottom.down bottom.up bottom.click")
        << "a disabled canvas takes no pointers";
}

TEST(PointerRouting, ButtonsClickOnlyWhenInteractable) {
    struct Case {
        const char* name;
        std::string scene;
        int pings;
    };
    const std::string button = R"({"type": "Button", "onClick": [
        {"object": "Target", "component": "Recorder", "operation": "Ping"}]})";
    auto scene = [&](const std::string& buttonFields, const std::string& groupFields) {
        std::string b = button;
        // Inserts the extra fields just before the closing brace of the button's JSON, so they
        // become fields of the Button. They have to bring their own leading comma.
        b.insert(b.size() - 1, buttonFields);
        return R"({"objects": [{"name": "Target", "components": [{"type": "Recorder"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
               Widget("Under", {0, 0}, {400, 400}, Probe("under")) + "," +
               Widget("Group", {0, 0}, {400, 400}, R"({"type": "CanvasGroup")" + groupFields + "}",
                      Widget("Btn", {0, 0}, {200, 200}, b)) +
               "]}]}";
    };
    // In the last case only the Button component is off. The Image on the same object still
    // catches the finger, so the tap is lost and does not reach the widget below.
    const Case cases[] = {
        {"interactable", scene("", ""), 1},
        {"not interactable: swallowed, nothing under it hears",
         scene(R"(, "interactable": false)", ""), 0},
        {"inside a non-interactable group", scene("", R"(, "interactable": false)"), 0},
        {"disabled button", scene(R"(, "enabled": false)", ""), 0},
    };
    for (const Case& k : cases) {
        UiContext c;
        ASSERT_TRUE(c.Load(k.scene)) << k.name;
        c.Tap(FromCentre({0, 0}));
        EXPECT_EQ(c.Get<Recorder>("Target")->pings, k.pings) << k.name;
        // Filtered by prefix because the Recorder writes its pings into the same journal.
        EXPECT_EQ(Journal::Joined("under."), "")
            << k.name << ": the button's image blocks the widget under it";
    }
}

TEST(PointerRouting, LiftingElsewhereOrDraggingAwayCancelsTheClick) {
    UiContext c;
    ASSERT_TRUE(c.Load(CanvasScene(Widget("A", {-300, 0}, {200, 200}, Probe("a")) + "," +
                                   Widget("B", {300, 0}, {200, 200}, Probe("b")))));
    // Down on A, lifted over B: A hears down and up, nobody hears a click.
    InputFeed::FingerDown(0, FromCentre({-300, 0}));
    // One frame follows each finger change, so that down, move and lift are seen as separate
    // states.
    c.Step();
    InputFeed::FingerMove(0, FromCentre({300, 0}));
    c.Step();
    InputFeed::FingerUp(0);
    c.Step();
    // The drag begins and delivers its first movement in the same frame, and on lifting the up
    // comes before the end of the drag. The drag events stay with A although the finger is over B.
    EXPECT_EQ(Journal::Joined(), "a.down a.begin a.drag a.up a.end");

    // A small wobble under the drag threshold is still a click.
    Journal::Clear();
    InputFeed::FingerDown(0, FromCentre({-300, 0}));
    c.Step();
    // The move is (5, 4), about 6.4 pixels long, against 600 pixels in the drag above.
    InputFeed::FingerMove(0, FromCentre({-295, 4}));
    c.Step();
    InputFeed::FingerUp(0);
    c.Step();
    EXPECT_EQ(Journal::Joined(), "a.down a.up a.click");
}

TEST(PointerRouting, FingersAreRoutedEachOnTheirOwn) {
    UiContext c;
    ASSERT_TRUE(c.Load(CanvasScene(Widget("A", {-300, 0}, {200, 200}, Probe("a")) + "," +
                                   Widget("B", {300, 0}, {200, 200}, Probe("b")))));
    // The finger numbers are neither consecutive nor start at 0, so routing cannot depend on them
    // being small indices.
    InputFeed::FingerDown(3, FromCentre({-300, 0}));
    c.Step();
    InputFeed::FingerDown(7, FromCentre({300, 0}));
    c.Step();
    InputFeed::FingerUp(3);
    c.Step();
    InputFeed::FingerUp(7);
    c.Step();
    // The two presses overlap in time: A is released and clicked while B is still held, and B's
    // press carries on unharmed.
    EXPECT_EQ(Journal::Joined(), "a.down b.down a.up a.click b.up b.click");
    // A lifted finger leaves no pointer behind; looking it up gives null.
    EXPECT_EQ(ui::Ui(c.world).TryGetPointer(3), nullptr);
}

TEST(PointerRouting, AHandlerThatHidesItsWidgetEndsThePressWithoutAClick) {
    UiContext c;
    ASSERT_TRUE(c.Load(CanvasScene(Widget("A", {0, 0}, {200, 200}, Probe("a")))));
    InputFeed::FingerDown(0, FromCentre({0, 0}));
    c.Step();
    EXPECT_TRUE(ui::Ui(c.world).IsPointerOverUi(0));
    // The widget goes inactive between two frames while the finger is still down, so the lift
    // finds a press whose target can no longer be told about it.
    c.Find("Canvas/A")->SetActive(false);
    InputFeed::FingerUp(0);
    c.Step();
    EXPECT_EQ(Journal::Joined(), "a.down") << "an inactive object hears nothing more";
    c.Find("Canvas/A")->SetActive(true);
    // The earlier press must leave nothing behind that spoils a new one. The journal is not
    // cleared here, so the first "a.down" below still belongs to the old press.
    c.Tap(FromCentre({0, 0}));
    EXPECT_EQ(Journal::Joined(), "a.down a.down a.up a.click");
}

} // namespace
} // namespace engine::testing
