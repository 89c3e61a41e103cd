/*
 * Drives the on-screen stick and the look area with simulated fingers and checks what they report.
 * StickScene() lays both out side by side; a test feeds finger events, steps a frame so that the
 * controls take them in, and reads the values. The stick measures from the point where its finger
 * landed, while the look area reports the movement of a single frame. Both follow a finger by its
 * id, so the tests also cover fingers that lift, land elsewhere or are held while the stick is
 * off. The last test makes the same movements through the automation calls.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/TouchLookArea.h"
#include "engine/ui/UiAutomation.h"

namespace engine::testing {
namespace {

using ui::FloatingJoystick;

// The left half of the screen is the stick's area; its ring is 200 units wide (radius
// 100), the handle travels to the ring's edge. The right half is the look area.
std::string StickScene(const std::string& stickFields = "") {
    // stickFields is pasted into the FloatingJoystick object right after its last field, so it has
    // to start with a comma, as in the dead zone test. Left empty, the JSON is still valid.
    return CanvasScene(R"({"name": "Stick", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [1, 1, 1, 0]},
        {"type": "FloatingJoystick", "background": "Canvas/Stick/Ring", "handle": "Canvas/Stick/Ring/Knob")" +
                       stickFields + R"(}],
      "children": [{"name": "Ring", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
                                                   {"type": "Image"}],
        "children": [{"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [80, 80]},
                                                     {"type": "Image"}]}]}]},
      {"name": "Look", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Image", "color": [1, 1, 1, 0]}, {"type": "TouchLookArea"}]})");
}

void ExpectStick(const FloatingJoystick& s, Vec2 v, const std::string& what) {
    EXPECT_NEAR(s.Horizontal(), v.x, 1e-4f) << what;
    EXPECT_NEAR(s.Vertical(), v.y, 1e-4f) << what;
}

TEST(FloatingJoystick, ValuesFollowTheFingerFromWhereItLanded) {
    struct Case {
        Vec2 move; // from where the finger landed, in screen pixels (scale 1)
        Vec2 value;
    };
    // The value is the move divided by the radius of 100, cut to length 1 with its direction kept:
    // {300, 400} gives (3, 4) of length 5, hence (0.6, 0.8), while {-30, 40} is short enough to
    // stay (-0.3, 0.4).
    const Case cases[] = {
        {{50, 0}, {0.5f, 0}}, {{0, -100}, {0, -1}},       {{-30, 40}, {-0.3f, 0.4f}},
        {{300, 0}, {1, 0}},   {{300, 400}, {0.6f, 0.8f}}, {{0, 0}, {0, 0}},
    };
    const Vec2 land{400, 300};
    for (const Case& k : cases) {
        // Each case loads its own scene, so no finger or ring state carries over from the one
        // before.
        UiContext c;
        ASSERT_TRUE(c.Load(StickScene()));
        c.Step();
        FloatingJoystick* stick = c.Get<FloatingJoystick>("Canvas/Stick");
        ASSERT_FALSE(c.Find("Canvas/Stick/Ring")->activeSelf()) << "the ring waits for a finger";
        InputFeed::FingerDown(0, land);
        c.Step();
        EXPECT_TRUE(c.Find("Canvas/Stick/Ring")->activeSelf());
        // The ring is centred on the finger, which makes the landing point the stick's zero.
        EXPECT_NEAR(c.Get<ui::RectTransform>("Canvas/Stick/Ring")->screenCenter().x, land.x, 1e-3f);
        ExpectStick(*stick, {0, 0}, "landing reads 0");
        InputFeed::FingerMove(0, land + k.move);
        c.Step();
        const std::string what =
            "moved " + std::to_string(k.move.x) + ", " + std::to_string(k.move.y);
        ExpectStick(*stick, k.value, what);
        const Vec2 knob = c.Get<ui::RectTransform>("Canvas/Stick/Ring/Knob")->screenCenter();
        // The handle is drawn at the clamped value, not under the finger: for {300, 400} it stops
        // at (460, 380) although the finger is at (700, 700).
        EXPECT_NEAR(knob.x, land.x + k.value.x * 100, 1e-3f)
            << what << ": the handle stays within the ring";
        EXPECT_NEAR(knob.y, land.y + k.value.y * 100, 1e-3f) << what;
        InputFeed::FingerUp(0);
        c.Step();
        ExpectStick(*stick, {0, 0}, "lifting returns to 0");
        EXPECT_FALSE(c.Find("Canvas/Stick/Ring")->activeSelf()) << "and hides the ring";
    }
}

TEST(FloatingJoystick, DeadZoneResetAndDisable) {
    UiContext c;
    ASSERT_TRUE(c.Load(StickScene(R"(, "deadZone": 0.2)")));
    c.Step();
    FloatingJoystick* stick = c.Get<FloatingJoystick>("Canvas/Stick");
    InputFeed::FingerDown(0, {400, 300});
    c.Step();
    // 15 units of the 100 radius is 0.15, below the dead zone of 0.2.
    InputFeed::FingerMove(0, {415, 300});
    c.Step();
    ExpectStick(*stick, {0, 0}, "inside the dead zone");
    // Beyond the dead zone the value is not rescaled: 60 units still read 0.6, not (0.6 - 0.2) /
    // 0.8 = 0.5.
    InputFeed::FingerMove(0, {460, 300});
    c.Step();
    ExpectStick(*stick, {0.6f, 0}, "outside it");

    // The reset shows at once, without a Step in between.
    stick->ResetInput();
    ExpectStick(*stick, {0, 0}, "reset");
    EXPECT_FALSE(c.Find("Canvas/Stick/Ring")->activeSelf());
    // The landing point survives the reset: 470 - 400 = 70 units, which reads 0.7.
    InputFeed::FingerMove(0, {470, 300});
    c.Step();
    ExpectStick(*stick, {0.7f, 0}, "the held finger moves it again");

    stick->SetEnabled(false);
    ExpectStick(*stick, {0, 0}, "disabling lets go");
    InputFeed::FingerMove(0, {490, 300});
    c.Step();
    ExpectStick(*stick, {0, 0}, "a disabled stick ignores the finger");
    // The finger lifts before the stick is enabled, so the next press starts afresh from its own
    // landing point.
    InputFeed::FingerUp(0);
    c.Step();
    stick->SetEnabled(true);
    InputFeed::FingerDown(0, {400, 300});
    c.Step();
    InputFeed::FingerMove(0, {400, 250});
    c.Step();
    ExpectStick(*stick, {0, -0.5f}, "enabled again");
}

// The controls are switched off under a held finger while a camera shot has the view,
// then on again: the finger that stayed down holds the stick again at once.
TEST(FloatingJoystick, AFingerHeldWhileTheStickWasOffHoldsItAgain) {
    struct Case {
        const char* what;
        bool lift;         // the finger lifts while the stick is off
        bool relandOnLook; // ... and the same finger id lands on the look area
        Vec2 moveWhileOff; // from (460, 300), in screen pixels
        Vec2 back;         // the reading once the stick is on again
        bool ring;
    };
    const Case cases[] = {
        {"held still through the shot", false, false, {0, 0}, {0.6f, 0}, true},
        {"moved while the stick was off", false, false, {-60, 80}, {0, 0.8f}, true},
        {"lifted meanwhile", true, false, {0, 0}, {0, 0}, false},
        {"lifted and landed elsewhere", true, true, {0, 0}, {0, 0}, false},
    };
    for (const Case& k : cases) {
        UiContext c;
        ASSERT_TRUE(c.Load(StickScene()));
        c.Step();
        FloatingJoystick* stick = c.Get<FloatingJoystick>("Canvas/Stick");
        InputFeed::FingerDown(0, {400, 300});
        c.Step();
        InputFeed::FingerMove(0, {460, 300});
        c.Step();
        ExpectStick(*stick, {0.6f, 0}, k.what);

        c.Find("Canvas/Stick")->SetActive(false);
        ExpectStick(*stick, {0, 0}, std::string(k.what) + ": off reads 0");
        // The landing point stays (400, 300) while the stick is off. A finger moved by {-60, 80}
        // from (460, 300) ends at (400, 380), so the stick comes back with (0, 0.8).
        if (k.moveWhileOff != Vec2(0)) InputFeed::FingerMove(0, Vec2(460, 300) + k.moveWhileOff);
        if (k.lift) InputFeed::FingerUp(0);
        c.Step();
        if (k.relandOnLook) {
            // Id 0 is down again, but on the look area. The stick must not claim it just because
            // the id is the one it held before.
            InputFeed::FingerDown(0, {1500, 300});
            c.Step();
        }
        // No Step follows before the checks: switching on must itself pick up the held finger, its
        // current position and the ring.
        c.Find("Canvas/Stick")->SetActive(true);
        ExpectStick(*stick, k.back, std::string(k.what) + ": on again, before any movement");
        EXPECT_EQ(c.Find("Canvas/Stick/Ring")->activeSelf(), k.ring) << k.what;
        // A negative pointer id means that no finger holds the stick.
        EXPECT_EQ(stick->pointerId() >= 0, !k.lift) << k.what;

        if (k.relandOnLook) {
            InputFeed::FingerMove(0, {1400, 300});
            c.Step();
            ExpectStick(*stick, {0, 0}, std::string(k.what) + ": the look finger is not the stick's");
            InputFeed::FingerUp(0);
            c.Step();
        }
        if (k.lift) { // a new press takes the stick as ever
            // A different id shows that the stick is free for any finger, not tied to the one it
            // lost.
            InputFeed::FingerDown(1, {400, 300});
            c.Step();
            InputFeed::FingerMove(1, {400, 350});
            c.Step();
            ExpectStick(*stick, {0, 0.5f}, std::string(k.what) + ": pressed again");
        } else {
            InputFeed::FingerUp(0);
            c.Step();
            ExpectStick(*stick, {0, 0}, std::string(k.what) + ": lifting lets go");
        }
    }
}

TEST(FloatingJoystick, FingersOutsideItsAreaDoNotMoveIt) {
    UiContext c;
    ASSERT_TRUE(c.Load(StickScene()));
    c.Step();
    InputFeed::FingerDown(0, {1500, 300}); // on the look area
    c.Step();
    // The landing point decides who owns a finger, so dragging it towards the stick's half changes
    // nothing.
    InputFeed::FingerMove(0, {1000, 300});
    c.Step();
    ExpectStick(*c.Get<FloatingJoystick>("Canvas/Stick"), {0, 0}, "a finger that landed elsewhere");
    EXPECT_FALSE(c.Find("Canvas/Stick/Ring")->activeSelf());
}

TEST(TouchLookArea, FollowsTheFingerItStartedWith) {
    UiContext c;
    ASSERT_TRUE(c.Load(StickScene()));
    c.Step();
    auto* look = c.Get<ui::TouchLookArea>("Canvas/Look");
    // The ids are neither 0 nor consecutive, so a control that took the id for an index or a count
    // would fail here.
    InputFeed::FingerDown(4, {400, 300});  // holds the stick
    InputFeed::FingerDown(9, {1500, 500}); // looks
    c.Step();
    EXPECT_TRUE(look->pressed());
    EXPECT_EQ(look->pointerId(), 9);
    EXPECT_EQ(look->delta(), Vec2(0)) << "no movement in the landing frame";

    InputFeed::FingerMove(4, {450, 300});
    InputFeed::FingerMove(9, {1520, 490});
    c.Step();
    // The delta is the new position less that of the frame before: (1520 - 1500, 490 - 500).
    EXPECT_EQ(look->delta(), Vec2(20, -10));
    EXPECT_EQ(look->position(), Vec2(1520, 490));
    EXPECT_NEAR(c.Get<FloatingJoystick>("Canvas/Stick")->Horizontal(), 0.5f, 1e-4f)
        << "both at once";

    // The look finger sends no event in this frame, so its delta has to fall back to 0 and not
    // repeat (20, -10).
    InputFeed::FingerMove(4, {300, 300}); // only the stick finger moves
    c.Step();
    EXPECT_EQ(look->delta(), Vec2(0)) << "a frame without movement of its finger";

    InputFeed::FingerMove(9, {1600, 490}); // its finger may leave the area: still followed
    c.Step();
    InputFeed::FingerMove(9, {800, 490});
    c.Step();
    // Measured from the previous frame's 1600, not from the landing point at 1500, which would
    // give -700.
    EXPECT_EQ(look->delta(), Vec2(-800, 0));
    InputFeed::FingerUp(9);
    c.Step();
    EXPECT_FALSE(look->pressed());
    EXPECT_EQ(look->delta(), Vec2(0));
}

TEST(UiAutomation, StickAndDragFingers) {
    UiContext c;
    ASSERT_TRUE(c.Load(StickScene()));
    c.Step();
    FloatingJoystick* stick = c.Get<FloatingJoystick>("Canvas/Stick");
    ASSERT_TRUE(ui::SimulateStick(c.world, {0.25f, -0.5f}));
    c.Step(2);
    ExpectStick(*stick, {0.25f, -0.5f}, "held where asked");
    // A stick that is merely held does not count as busy, so waiting for the automation to finish
    // does not hang on it.
    EXPECT_FALSE(ui::Busy(c.world));
    // A second call while the stick is held replaces the first value, and (3, 4) is cut to length
    // 1 as for a real finger.
    ASSERT_TRUE(ui::SimulateStick(c.world, {3, 4}));
    c.Step();
    ExpectStick(*stick, {0.6f, 0.8f}, "clamped to length 1");

    auto* look = c.Get<ui::TouchLookArea>("Canvas/Look");
    ASSERT_TRUE(ui::SimulateDrag(c.world, {30, -12}));
    std::vector<Vec2> deltas;
    // The first frame only lands the finger, which reads 0, and the second carries the whole
    // movement. The two after it show that nothing is repeated or taken back.
    for (int i = 0; i < 4; ++i) {
        c.Step();
        deltas.push_back(look->delta());
    }
    EXPECT_EQ(deltas, (std::vector<Vec2>{{0, 0}, {30, -12}, {0, 0}, {0, 0}}))
        << "exactly one frame of drag";
    ExpectStick(*stick, {0.6f, 0.8f}, "the stick is still held during the drag");

    ASSERT_TRUE(ui::SimulateStick(c.world, {0, 0}));
    c.Step();
    ExpectStick(*stick, {0, 0}, "stick 0 0 lets go");
}

} // namespace
} // namespace engine::testing
