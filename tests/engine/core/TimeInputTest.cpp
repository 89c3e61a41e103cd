/*
 * Steps a scene through whole frames and checks what Time and Input report afterwards. Input tests
 * feed raw key and finger events through InputFeed, and these become visible to Input at the next
 * Step, so every check follows one. Time tests choose the frame length and time scale, then
 * compare the deltas and the number of fixed steps. Time and Input are reached through static
 * calls, so each test begins with its own SceneTestContext and relies on starting from a clean
 * state.
 */
#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

// Counts fixed steps and keeps the deltaTime seen inside one, which is the fixed 0.02 s and not
// the length of the frame.
class FixedCounter : public Behaviour {
public:
    int fixed = 0;
    float fixedDelta = 0;
    void FixedUpdate() override {
        ++fixed;
        fixedDelta = Time::deltaTime();
    }
};

TEST(Time, FixedStepsFollowScaledTimeWithAtMostEightAFrame) {
    SceneTestContext c;
    auto* counter = c.world.CreateObject("F")->AddComponent<FixedCounter>();
    c.Step(60);
    EXPECT_EQ(counter->fixed, 50) << "one second of 1/60 s frames holds 50 steps of 0.02 s";
    EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f);
    EXPECT_NEAR(Time::time(), 1.0, 1e-5);

    counter->fixed = 0;
    // 0.333 s would hold 16 steps of 0.02 s, so it is the limit of 8 that decides here.
    c.Step(1, 1.0); // a long stall: capped to 0.333 s, and no more than 8 steps
    EXPECT_NEAR(Time::deltaTime(), 0.333, 1e-4);
    EXPECT_EQ(counter->fixed, 8);

    counter->fixed = 0;
    Time::SetTimeScale(0);
    c.Step(30);
    EXPECT_EQ(counter->fixed, 0) << "time scale 0 freezes fixed steps";
    EXPECT_EQ(Time::deltaTime(), 0);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1 / 60.0, 1e-6);
    Time::SetTimeScale(2);
    // 30 frames of 1/60 s at double speed make one second, hence 50 steps. Steps left owing by the
    // stall above would push the count past that.
    c.Step(30);
    EXPECT_EQ(counter->fixed, 50);
}

TEST(Time, TheCapHoldsForTheScaledDeltaAtAnyTimeScale) {
    struct Case {
        double frame;
        float scale;
        double delta, unscaled;
    };
    // The cap applies both before and after scaling. 1 s at x3 is cut to 0.333, scaled to 0.999
    // and cut again; 1 s at x0.5 is cut to 0.333 and halved to 0.1665, where a cap after scaling
    // alone would give 0.333.
    const Case cases[] = {
        {1.0 / 60, 2, 2.0 / 60, 1.0 / 60}, // under the cap: plain scaling
        {0.25, 2, 0.333, 0.25},            // scaled past the cap
        {1.0, 3, 0.333, 0.333},            // a stall at a high scale
        {1.0, 0.5, 0.1665, 0.333},         // a stall at a low scale: cap, then scale
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.frame << " s at x" << k.scale);
        // A new context for each case, because the last check expects the clock to hold this
        // single frame and nothing from the case before.
        SceneTestContext c;
        Time::SetTimeScale(k.scale);
        c.Step(1, k.frame);
        EXPECT_NEAR(Time::deltaTime(), k.delta, 1e-4);
        EXPECT_NEAR(Time::unscaledDeltaTime(), k.unscaled, 1e-4);
        EXPECT_NEAR(Time::time(), k.delta, 1e-4) << "scaled time advances by deltaTime";
    }
}

TEST(Input, KeysReadDownForOneFrameHeldWhileHeldAndUpOnRelease) {
    SceneTestContext c;
    InputFeed::SetKey(Key::Space, true);
    c.Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    c.Step();
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    InputFeed::SetKey(Key::Space, false);
    c.Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Space));
    // A tap between two frames still reads as down, then up.
    InputFeed::PressKey(Key::Z);
    // Press and release were both fed before this step, but the release shows only at the next
    // one, so neither edge is lost.
    c.Step();
    EXPECT_TRUE(Input::GetKeyDown(Key::Z));
    c.Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::Z));
    EXPECT_EQ(KeyFromName("Space"), Key::Space);
    // A lower-case letter finds its key too, and an unknown name gives Key::None.
    EXPECT_EQ(KeyFromName("t"), Key::T);
    EXPECT_EQ(KeyFromName("Nope"), Key::None);
}

TEST(Input, AxesEaseTowardTheKeysAndSnapOnReversal) {
    SceneTestContext c;
    InputFeed::SetKey(Key::D, true);
    c.Step(10);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4) << "3 units/s for 1/6 s";
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    // 30 frames at 3 units/s would come to 1.5, so the exact 1 shows that the axis stops at its
    // end.
    c.Step(20);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1);
    InputFeed::SetKey(Key::D, false);
    InputFeed::SetKey(Key::LeftArrow, true);
    // From 1 the axis drops to 0 and then eases one frame, 3/60 = 0.05, to the left. Easing
    // without the snap would read 0.95.
    c.Step();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.05f, 1e-4) << "reversal snaps through 0";
    InputFeed::SetKey(Key::W, true);
    InputFeed::SetKey(Key::S, true);
    // Opposite keys held together cancel out.
    c.Step();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);
}

TEST(Input, TheForwardToggleWalksFromOnePressToTheNextOrToBack) {
    SceneTestContext c;
    Input::SetForwardToggle(true);
    InputFeed::PressKey(Key::W);
    // Three frames outlast the tap, which is down in the first and up in the second.
    c.Step(3);
    EXPECT_EQ(Input::moveVector(), Vec2(0, 1)) << "walking on after the key went up";
    InputFeed::PressKey(Key::W);
    c.Step(2);
    EXPECT_EQ(Input::moveVector(), Vec2(0)) << "the next press stops";
    InputFeed::PressKey(Key::W);
    c.Step(2);
    InputFeed::PressKey(Key::S);
    c.Step();
    EXPECT_EQ(Input::moveVector(), Vec2(0, -1)) << "back stops it and steps back while down";
    // With S up again the result is 0, not forward: stepping back ended the walk for good instead
    // of pausing it.
    c.Step();
    EXPECT_EQ(Input::moveVector(), Vec2(0));
    InputFeed::SetKey(Key::UpArrow, true);
    c.Step();
    InputFeed::SetKey(Key::UpArrow, false);
    c.Step();
    EXPECT_EQ(Input::moveVector(), Vec2(0)) << "the arrows walk while held, as ever";
    InputFeed::PressKey(Key::W);
    c.Step(2);
    // No key is down by now, so what this has to clear is the walk left on by the tap.
    InputFeed::ReleaseAll();
    c.Step();
    EXPECT_EQ(Input::moveVector(), Vec2(0)) << "letting go of everything stops it";
    InputFeed::PressKey(Key::W);
    c.Step(2);
    Input::SetForwardToggle(false);
    c.Step();
    EXPECT_EQ(Input::moveVector(), Vec2(0)) << "switched off: only a held key walks";
}

TEST(Input, TouchesCarryPhasesAndKeepTheirFingerIds) {
    SceneTestContext c;
    InputFeed::FingerDown(0, {100, 100});
    InputFeed::FingerDown(1, {500, 300});
    c.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // FindTouch looks up by finger id and GetTouch by place in the list. Only finger 1 moves, from
    // x 500 to 520, so its delta is 20 while finger 0 turns Stationary.
    InputFeed::FingerMove(1, {520, 300});
    c.Step();
    EXPECT_EQ(Input::FindTouch(0)->phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::FindTouch(1)->phase, TouchPhase::Moved);
    EXPECT_EQ(Input::FindTouch(1)->deltaPosition, Vec2(20, 0));
    InputFeed::FingerUp(0);
    // A lifted finger stays listed for one frame so that Ended can be read; the step after removes
    // it and FindTouch gives null.
    c.Step();
    EXPECT_EQ(Input::FindTouch(0)->phase, TouchPhase::Ended);
    c.Step();
    // The first finger left: the list shifts, but finger 1 keeps its id.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::FindTouch(0), nullptr);
}

} // namespace
} // namespace engine::testing
