/*
 * Checks single tweens: how their value follows time, ease, delay and loops, and how handles,
 * targets and ids control them. Tweens advance in their own phase between Update and LateUpdate,
 * once per stepped frame of 1/60 s, so most expected values are simple fractions of a move to 10.
 * Static calls create the tweens and a handle refers to one without keeping it alive, so the tests
 * often check that a handle has gone inactive. Endings are told apart throughout: completing calls
 * back, while killing or losing the target or world stays silent.
 */
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "engine/core/Log.h"

namespace engine::testing {
namespace {

// A target of 10 on x makes the position ten times the eased progress.
constexpr Vec3 kTen{10, 0, 0};

TEST_F(TweenTest, MoveFollowsItsEaseFrameByFrameAndEndsExactlyAtItsTarget) {
    struct Case {
        const char* name;
        bool setEase;
        Ease ease;
        int frames;
        float x;
    };
    // Expected x is 10 times the curve. OutQuad at half is 1 - 0.5 * 0.5 = 0.75, giving 7.5, and
    // OutBack at half is 1.0876975, which takes the object past its target.
    const Case cases[] = {
        {"Linear quarter", true, Ease::Linear, 15, 2.5f},
        {"default ease at half (OutQuad)", false, Ease::Linear, 30, 7.5f},
        {"InQuad at half", true, Ease::InQuad, 30, 2.5f},
        {"OutBack overshoots", true, Ease::OutBack, 30, 10.876975f},
        {"end", true, Ease::InOutSine, 60, 10},
    };
    for (const Case& k : cases) {
        Transform& t = Box(k.name);
        Tween tween = Tweens::Move(t, kTen, 1);
        if (k.setEase) tween.SetEase(k.ease);
        Step(k.frames);
        EXPECT_NEAR(t.position().x, k.x, 1e-4f) << k.name;
        // The tween lasts 60 frames and its handle goes inactive in the very frame that reaches
        // the target.
        EXPECT_EQ(tween.IsActive(), k.frames < 60) << k.name;
        // Rows stop part way, so leftovers are removed before the next one begins.
        Tweens::KillAll();
    }
}

// Starts its move from Update in the first frame only, which places the creation ahead of that
// frame's tween phase.
class StartsTweenInUpdate : public Behaviour {
public:
    Tween tween;
    void Update() override {
        if (Time::frameCount() == 1)
            tween = Tweens::Move(transform(), kTen, 1).SetEase(Ease::Linear);
    }
};

TEST_F(TweenTest, TweensStartedBeforeTheTweenPhaseAdvanceThatFrameThoseStartedInItWaitForTheNext) {
    auto* starter = c.world.CreateObject("Starter")->AddComponent<StartsTweenInUpdate>();
    Transform& chained = Box("Chained");
    Tween second;
    // A call with no delay falls due in the first tween phase, so its callback creates the second
    // tween while tweens are being advanced.
    Tweens::DelayedCall(0, [&] { second = Tweens::Move(chained, kTen, 1).SetEase(Ease::Linear); });
    Step();
    // Made in Update of frame 1: it has played frame 1 already.
    EXPECT_NEAR(starter->tween.Elapsed(), 1.0f / 60, 1e-6f);
    EXPECT_NEAR(starter->transform().position().x, 10.0f / 60, 1e-4f);
    // Made in a completion callback inside the tween phase: it has not moved yet.
    ASSERT_TRUE(second.IsActive());
    EXPECT_EQ(second.Elapsed(), 0.0f);
    EXPECT_EQ(chained.position().x, 0.0f);
    // Frame 2 is the first to advance the chained tween, so it trails the one started in Update by
    // one frame.
    Step();
    EXPECT_NEAR(chained.position().x, 10.0f / 60, 1e-4f);
}

// Reads the position of its own object in Update and in LateUpdate.
class PhaseProbe : public Behaviour {
public:
    // The value -1 lies outside the tested motion and would show that a phase had not run.
    float inUpdate = -1, inLateUpdate = -1;
    void Update() override { inUpdate = transform().position().x; }
    void LateUpdate() override { inLateUpdate = transform().position().x; }
};

TEST_F(TweenTest, TweensMoveBetweenUpdateAndLateUpdate) {
    GameObject* go = c.world.CreateObject("Probe");
    auto* probe = go->AddComponent<PhaseProbe>();
    Tweens::Move(go->transform(), kTen, 1).SetEase(Ease::Linear);
    // In frame 2, Update still sees the one step made in frame 1, while LateUpdate sees the second
    // as well. Code that follows a tweened object should therefore read it in LateUpdate.
    Step(2);
    EXPECT_NEAR(probe->inUpdate, 10.0f / 60, 1e-4f);
    EXPECT_NEAR(probe->inLateUpdate, 20.0f / 60, 1e-4f);
}

TEST_F(TweenTest, AZeroLengthTweenCompletesOnTheNextUpdateEvenWhenFrozen) {
    for (float timeScale : {1.0f, 0.0f}) {
        Time::SetTimeScale(timeScale);
        Transform& t = Box();
        int calls = 0;
        Tween tween = Tweens::Move(t, kTen, 0).OnComplete(Counter(calls));
        // Zero duration does not mean immediate: neither the value nor the callback is applied
        // inside the creating call, so there is still time to chain settings.
        EXPECT_TRUE(tween.IsActive());
        EXPECT_EQ(t.position().x, 0.0f);
        EXPECT_EQ(calls, 0);
        // Completion needs one update but no elapsed time, which is why it also happens at time
        // scale 0.
        Step();
        EXPECT_EQ(t.position().x, 10.0f) << "time scale " << timeScale;
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(tween.IsActive());
    }
}

TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensWhileUnscaledOnesAndDelayedCallsRunOn) {
    Transform& scaled = Box("Scaled");
    Transform& unscaled = Box("Unscaled");
    Tweens::Move(scaled, kTen, 1).SetEase(Ease::Linear);
    // SetUpdate(true) makes this tween count unscaled time.
    Tweens::Move(unscaled, kTen, 1).SetEase(Ease::Linear).SetUpdate(true);
    int realCalls = 0, scaledCalls = 0;
    // Delayed calls ignore the time scale by default, the opposite of moves; the one below has to
    // ask for scaled time.
    Tweens::DelayedCall(0.5f, Counter(realCalls));
    Tweens::DelayedCall(0.5f, Counter(scaledCalls), /*ignoreTimeScale=*/false);
    Time::SetTimeScale(0);
    Step(30);
    EXPECT_EQ(scaled.position().x, 0.0f);
    EXPECT_NEAR(unscaled.position().x, 5.0f, 1e-4f);
    EXPECT_EQ(realCalls, 1);
    EXPECT_EQ(scaledCalls, 0);
    // At half speed 60 frames are 0.5 s of scaled time, which takes the scaled move half way and
    // makes the scaled call due. The unscaled move has had 90 frames and is finished.
    Time::SetTimeScale(0.5f);
    Step(60);
    EXPECT_NEAR(scaled.position().x, 5.0f, 1e-4f);
    EXPECT_EQ(unscaled.position().x, 10.0f);
    EXPECT_EQ(scaledCalls, 1);
}

TEST_F(TweenTest, TheStartValueIsReadWhenTheDelayEnds) {
    Transform& t = Box();
    Tween tween = Tweens::Move(t, kTen, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    // One frame short of the 30-frame delay, so the start value has not been read yet.
    Step(29);
    EXPECT_EQ(t.position().x, 0.0f);
    t.SetPosition({4, 0, 0}); // moved by something else while the tween waits
    // 60 frames in total leave 0.5 s of movement. Starting from 4, half way to 10 is 7; a start
    // read at creation would give 5.
    Step(31);
    EXPECT_NEAR(t.position().x, 7.0f, 1e-4f);
    Step(30);
    EXPECT_EQ(t.position().x, 10.0f);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, LoopsRestartOrGoThereAndBack) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        int frames;
        float x;
        bool alive;
    };
    // Whole loops drop out of the count. 615 frames are ten restarts plus 15 frames, giving 2.5.
    // 135 frames of yoyo are one trip there and back plus 15 frames forward, also 2.5.
    const Case cases[] = {
        {"restart x2, second half", 2, LoopType::Restart, 90, 5, true},
        {"restart x2, end", 2, LoopType::Restart, 120, 10, false},
        {"yoyo x2, coming back", 2, LoopType::Yoyo, 75, 7.5f, true},
        {"yoyo x2, back home", 2, LoopType::Yoyo, 120, 0, false},
        {"yoyo x3, ends away", 3, LoopType::Yoyo, 180, 10, false},
        {"yoyo endless", -1, LoopType::Yoyo, 135, 2.5f, true},
        {"restart endless, long after", -1, LoopType::Restart, 615, 2.5f, true},
    };
    for (const Case& k : cases) {
        Transform& t = Box(k.name);
        int calls = 0;
        Tween tween = Tweens::Move(t, kTen, 1)
                          .SetEase(Ease::Linear)
                          .SetLoops(k.loops, k.type)
                          .OnComplete(Counter(calls));
        Step(k.frames);
        EXPECT_NEAR(t.position().x, k.x, 1e-3f) << k.name;
        EXPECT_EQ(tween.IsActive(), k.alive) << k.name;
        // Completion is reported once for the whole run, not per loop, so a looping tween that is
        // still alive has made no call.
        EXPECT_EQ(calls, k.alive ? 0 : 1) << k.name;
        Tweens::KillAll();
    }
}

TEST_F(TweenTest, RelativeAndSingleAxisMovesComposeWithOtherMotion) {
    Transform& door = Box("Door", {1, 2, 3});
    // A relative end value is added to the start: 3 - 0.6 = 2.4.
    Tweens::LocalMoveZ(door, -0.6f, 0.5f).SetRelative();
    Transform& t = Box("Both");
    // Single-axis moves write only their own axis. That is what lets two of them, with different
    // lengths, run on one object without undoing each other.
    Tweens::MoveX(t, 4, 1);
    Tweens::MoveY(t, 5, 0.5f);
    Step(60);
    ExpectNear(door.localPosition(), {1, 2, 2.4f});
    ExpectNear(t.position(), {4, 5, 0});
}

TEST_F(TweenTest, RotationModesTakeTheirOwnWay) {
    // Fast: 270 degrees of yaw is reached by turning -90.
    Transform& fast = Box("Fast");
    // Half of a -90 degree turn is -45, which reads as 315. Going the long way would show 135.
    Tweens::Rotate(fast, {0, 270, 0}, 1, RotateMode::Fast).SetEase(Ease::Linear);
    // FastBeyond360: a full turn about z, through 180 at half time.
    Transform& spin = Box("Spin");
    // A full turn ends in the orientation it started from, so the shortest way would not move at
    // all; only the half-time check can tell that it turned.
    Tweens::LocalRotate(spin, {0, 0, -360}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    // Shortest: half time is half the arc between the two orientations.
    Transform& arc = Box("Arc");
    const Quat end = math::Euler(90, 90, 0);
    const float arcAngle = math::Angle(math::Identity(), end);
    Tweens::RotateQuaternion(arc, end, 1).SetEase(Ease::Linear);
    Step(30);
    EXPECT_NEAR(fast.eulerAngles().y, 315, 1e-2f);
    EXPECT_NEAR(math::Angle(spin.localRotation(), math::Euler(0, 0, 180)), 0, 1e-2f);
    // Being half the arc away from both ends places the orientation on the shortest path, not
    // merely at a suitable distance from the start.
    EXPECT_NEAR(math::Angle(arc.rotation(), math::Identity()), arcAngle / 2, 1e-2f);
    EXPECT_NEAR(math::Angle(arc.rotation(), end), arcAngle / 2, 1e-2f);
    Step(30);
    EXPECT_NEAR(math::Angle(fast.rotation(), math::Euler(0, 270, 0)), 0, 1e-2f);
    EXPECT_NEAR(math::Angle(spin.localRotation(), math::Identity()), 0, 1e-2f);
    EXPECT_NEAR(math::Angle(arc.rotation(), end), 0, 1e-2f);
}

TEST_F(TweenTest, LocalRotationIsSetUnderARotatedParent) {
    Transform& parent = Box("Parent");
    parent.SetRotation(math::Euler(0, 90, 0));
    Transform& child = Box("Child");
    child.SetParent(&parent, false);
    Tweens::LocalRotate(child, {0, 0, 45}, 0.5f);
    Step(30);
    EXPECT_NEAR(math::Angle(child.localRotation(), math::Euler(0, 0, 45)), 0, 1e-2f);
    // The world rotation is the parent's followed by the local one, in that order of
    // multiplication. Writing 45 degrees as a world rotation would lose the parent's 90.
    EXPECT_NEAR(math::Angle(child.rotation(), math::Euler(0, 90, 0) * math::Euler(0, 0, 45)), 0,
                1e-2f);
}

TEST_F(TweenTest, JumpsHopByTheirPowerAndLandOnTheTarget) {
    struct Case {
        int count;
        int frames;
        Vec3 expected;
    };
    // Height follows a parabola within each hop. One hop at a quarter of its time stands at 4 * 2
    // * 0.25 * 0.75 = 1.5. With two hops, frame 15 is the top of the first and frame 30 its
    // landing, half way along x.
    const Case cases[] = {
        {1, 15, {1, 1.5f, 0}}, {1, 30, {2, 2, 0}}, {2, 15, {1, 2, 0}},
        {2, 30, {2, 0, 0}},    {2, 60, {4, 0, 0}},
    };
    for (const Case& k : cases) {
        Transform& t = Box();
        Tweens::Jump(t, {4, 0, 0}, 2, k.count, 1).SetEase(Ease::Linear);
        Step(k.frames);
        ExpectNear(t.position(), k.expected);
        Tweens::KillAll();
    }
}

TEST_F(TweenTest, KillStopsWhereItIsAndCompleteJumpsToTheEndWithItsCallback) {
    Transform& killed = Box("Killed");
    int killedCalls = 0;
    Tween k = Tweens::Move(killed, kTen, 1).SetEase(Ease::Linear).OnComplete(Counter(killedCalls));
    // Copying a handle does not copy the tween. Both refer to the same one, so a kill through k
    // also makes copy inactive.
    Tween copy = k;
    Step(30);
    k.Kill();
    Step(30);
    EXPECT_NEAR(killed.position().x, 5, 1e-4f);
    EXPECT_EQ(killedCalls, 0);
    EXPECT_FALSE(copy.IsActive());

    struct Case {
        const char* name;
        int loops;
        LoopType type;
        float x;
    };
    // Completing goes to where the full run would have ended, so two yoyo loops finish back at 0.
    // An endless tween has no such point and finishes its current loop instead.
    const Case cases[] = {
        {"once", 1, LoopType::Restart, 10},
        {"yoyo x2 ends home", 2, LoopType::Yoyo, 0},
        {"endless restart ends its loop", -1, LoopType::Restart, 10},
    };
    // Inside this loop c is the table row and hides the fixture's scene context of the same name.
    for (const Case& c : cases) {
        Transform& t = Box(c.name);
        bool activeInCallback = true;
        int calls = 0;
        Tween tween = Tweens::Move(t, kTen, 1).SetLoops(c.loops, c.type);
        // Set in a separate statement because the callback reads the tween variable, which has to
        // be initialised first.
        tween.OnComplete([&] {
            ++calls;
            // The tween is already inactive when it calls back, so a callback can start a
            // successor without seeing the old one as still running.
            activeInCallback = tween.IsActive();
        });
        Step(20);
        tween.Complete();
        EXPECT_EQ(t.position().x, c.x) << c.name;
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_FALSE(activeInCallback) << c.name;
        Step(5);
        EXPECT_EQ(t.position().x, c.x) << c.name;
    }
}

TEST_F(TweenTest, RewindGoesBackToTheStartDelayIncludedAndWaitsForPlay) {
    Transform& t = Box();
    Tween tween = Tweens::Move(t, kTen, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    // 30 frames of delay and 15 of movement give 2.5.
    Step(45);
    EXPECT_NEAR(t.position().x, 2.5f, 1e-4f);
    tween.Rewind();
    EXPECT_EQ(t.position().x, 0.0f);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    // Elapsed time goes back to zero and the tween stays alive but paused, so it needs Play, not a
    // new tween.
    EXPECT_EQ(tween.Elapsed(), 0.0f);
    Step(30);
    EXPECT_EQ(t.position().x, 0.0f); // paused
    tween.Play();
    Step(30);
    EXPECT_NEAR(t.position().x, 0, 1e-4f); // the delay again
    Step(30);
    EXPECT_NEAR(t.position().x, 5.0f, 1e-4f);
    // Restart rewinds and plays in one call. The delay counts again, so 45 frames lead to 2.5 just
    // as they did the first time.
    tween.Restart();
    Step(45);
    EXPECT_NEAR(t.position().x, 2.5f, 1e-4f);
}

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedEndsSilently) {
    struct Holder : Behaviour {
        float value = 0;
    };
    GameObject* go = c.world.CreateObject("Doomed");
    auto* holder = go->AddComponent<Holder>();
    int calls = 0;
    Tween move = Tweens::Move(go->transform(), kTen, 1).OnComplete(Counter(calls));
    Tween paused = Tweens::Scale(go->transform(), 2, 1).OnComplete(Counter(calls));
    // A paused tween does not advance, so this checks that the loss of a target is noticed even
    // without movement.
    paused.Pause();
    // A property tween knows only its two functions. SetTarget names the object whose destruction
    // ends it, and the references stored in the functions are tied to that same component.
    Tween property = Tweens::To([h = Ref<Holder>(holder)] { return h->value; },
                                [h = Ref<Holder>(holder)](float v) { h->value = v; }, 1.0f, 1)
                         .SetTarget(holder)
                         .OnComplete(Counter(calls));
    Step(10);
    EXPECT_GT(holder->value, 0);
    Destroy(go);
    Step(2);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(paused.IsActive());
    EXPECT_FALSE(property.IsActive());
    EXPECT_EQ(calls, 0);
    // Inactive handles alone would not show that the tweens have also left the active list.
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, KillCompleteAndRewindByTargetOrIdTouchOnlyTheirTweens) {
    Transform& a = Box("A");
    Transform& b = Box("B");
    int calls = 0;
    Tweens::Move(a, kTen, 1).OnComplete(Counter(calls));
    Tweens::Scale(a, 2, 1).OnComplete(Counter(calls));
    Tween other = Tweens::Move(b, kTen, 1);
    const TweenId hint = TweenId::New();
    // Shares its target with the other tween on b but carries an id, so the two ways of selecting
    // can be told apart.
    Tween byId = Tweens::Scale(b, 3, 1).SetLoops(-1, LoopType::Yoyo).SetId(hint);
    Step(10);
    EXPECT_TRUE(Tweens::IsTweening(&a));
    // Two tweens have a as their target, the move and the scale, and both are counted. Killing
    // this way does not complete them, so no callback runs.
    EXPECT_EQ(Tweens::Kill(&a), 2);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Tweens::IsTweening(&a));
    EXPECT_TRUE(other.IsActive());

    // Selecting by id ends only the endless scale, while the move on the same target runs on.
    EXPECT_EQ(Tweens::Kill(hint), 1);
    EXPECT_FALSE(byId.IsActive());
    EXPECT_TRUE(other.IsActive());

    Tweens::Move(a, kTen, 1).OnComplete(Counter(calls));
    EXPECT_EQ(Tweens::Complete(&a), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(a.position().x, 10.0f);

    Step(10);
    // The scale on b was killed above, which leaves the move as the only tween to rewind.
    EXPECT_EQ(Tweens::Rewind(&b), 1);
    EXPECT_EQ(b.position().x, 0.0f);
    EXPECT_TRUE(other.IsActive());
    // Ids made from a name are repeatable, so separate pieces of code can refer to the same tween,
    // while each New call gives a different id.
    EXPECT_EQ(TweenId::FromName("hint"), TweenId::FromName("hint"));
    EXPECT_NE(TweenId::FromName("hint"), TweenId::FromName("hint2"));
    EXPECT_NE(TweenId::New(), TweenId::New());
}

TEST_F(TweenTest, PropertyTweensReachColoursAlphaFillAndRotationsThroughGetterAndSetter) {
    float f = 0;
    Vec3 v(0);
    Color colour = Color::White();
    Quat q = math::Identity();
    float fill = 0.5f;
    // The functions capture locals by reference, so those variables must stay alive for as long as
    // the tween runs.
    Tweens::To([&] { return f; }, [&](float x) { f = x; }, 4.0f, 1).SetEase(Ease::Linear);
    Tweens::To([&] { return v; }, [&](const Vec3& x) { v = x; }, Vec3(2, 4, 6), 1)
        .SetEase(Ease::Linear);
    Tweens::To([&] { return q; }, [&](const Quat& x) { q = x; }, math::Euler(0, 90, 0), 1)
        .SetEase(Ease::Linear);
    // A null target is allowed: the value is reached through the getter and setter alone, with no
    // object to watch.
    Tweens::Color(
        nullptr, [&] { return colour; }, [&](const Color& x) { colour = x; }, Color(0, 0, 0, 0), 1)
        .SetEase(Ease::Linear);
    float maxFill = 0;
    Tweens::Fill(
        nullptr, [&] { return fill; }, [&](float x) { fill = x; }, 1.0f, 1)
        .SetEase(Ease::OutBack)
        .OnUpdate([&] { maxFill = std::max(maxFill, fill); });
    Step(30);
    EXPECT_NEAR(f, 2, 1e-4f);
    ExpectNear(v, {1, 2, 3});
    EXPECT_NEAR(math::Angle(q, math::Euler(0, 45, 0)), 0, 1e-2f);
    EXPECT_NEAR(colour.r, 0.5f, 1e-4f);
    EXPECT_NEAR(colour.a, 0.5f, 1e-4f);
    Step(30);
    EXPECT_EQ(f, 4.0f);
    EXPECT_EQ(colour, Color(0, 0, 0, 0));
    EXPECT_EQ(fill, 1.0f);
    EXPECT_EQ(maxFill, 1.0f); // OutBack overshoots; a fill stops at full

    // A fade changes alpha only, leaving the colour to whoever else sets it.
    Color image(1, 0, 0, 1);
    Tweens::Fade(
        nullptr, [&] { return image; }, [&](const Color& x) { image = x; }, 0.0f, 1)
        .SetEase(Ease::Linear);
    Step(30);
    // Another writer changes green in the middle of the fade. The fade must take the current
    // colour and replace its alpha only, or green would fall back to 0 on the next step.
    image.g = 1;
    Step(1);
    EXPECT_EQ(image.r, 1.0f);
    EXPECT_EQ(image.g, 1.0f);
    EXPECT_NEAR(image.a, 1 - 31.0f / 60, 1e-4f);
}

TEST_F(TweenTest, SnappingRoundsAppliedValues) {
    Transform& t = Box();
    Tweens::Move(t, {10, 0, 0}, 1).SetEase(Ease::Linear).SetSnapping();
    Step(20);
    // 20 frames give 3.33, which is rounded when applied.
    EXPECT_EQ(t.position().x, 3.0f);
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweensWhileTweensRun) {
    Transform& a = Box("A");
    Transform& b = Box("B");
    int bCalls = 0;
    Tween tb = Tweens::Move(b, kTen, 1).OnComplete(Counter(bCalls));
    Tween started;
    // Runs inside the tween phase at frame 30, removing one tween and adding another while the
    // list is being worked through.
    Tweens::Move(a, kTen, 0.5f).OnComplete([&] {
        tb.Kill();
        started = Tweens::Move(a, Vec3(0), 0.5f).SetEase(Ease::Linear);
    });
    int updates = 0;
    Tween selfKill = Tweens::Move(Box("C"), kTen, 1);
    selfKill.OnUpdate([&] {
        // The handle is captured by reference so that the callback can stop its own tween. The
        // count staying at 3 shows that no further update arrives after the kill.
        if (++updates == 3) selfKill.Kill();
    });
    Step(30);
    EXPECT_FALSE(tb.IsActive());
    EXPECT_EQ(bCalls, 0);
    EXPECT_TRUE(started.IsActive());
    EXPECT_FALSE(selfKill.IsActive());
    EXPECT_EQ(updates, 3);
    // The new move was created during frame 30 and first advances in frame 31, so 30 more frames
    // are exactly its 0.5 s.
    Step(30);
    EXPECT_EQ(a.position().x, 0.0f);
}

TEST_F(TweenTest, EmptyHandlesIgnoreEveryCall) {
    Tween none;
    // Setters on an empty handle still return something to chain on, so callers need not test the
    // handle first. The callback given here is dropped, not run.
    none.SetEase(Ease::InQuad).SetLoops(3).OnComplete([] {
        FAIL() << "an empty handle never calls back";
    });
    none.Kill();
    none.Complete();
    none.Rewind();
    none.Play();
    EXPECT_FALSE(none.IsActive());
    EXPECT_EQ(none.Duration(), 0.0f);
    Step();
}

TEST_F(TweenTest, EndingTheWorldEndsItsTweensSilently) {
    int calls = 0;
    Tween survivor;
    {
        // A second context inside the fixture's own. DelayedCall names no world, yet the tween
        // belongs to this inner one and ends when the scope closes.
        SceneTestContext other;
        survivor = Tweens::DelayedCall(0.1f, Counter(calls));
        EXPECT_TRUE(survivor.IsActive());
    }
    EXPECT_FALSE(survivor.IsActive());
    // 10 frames exceed the 0.1 s delay, so a call that had passed to the remaining world would
    // have run by now.
    Step(10);
    EXPECT_EQ(calls, 0);
}

} // namespace
} // namespace engine::testing
