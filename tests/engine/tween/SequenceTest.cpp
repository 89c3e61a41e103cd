/*
 * Checks how sequences place child tweens, intervals and callbacks on one timeline and then drive
 * them as a unit. Children are built fresh, handed to the sequence and from then on controlled
 * only through it, including looping, rewinding, completing and killing. Time advances in frames
 * of 1/60 s, so expected positions follow directly from frame counts. The later tests cover
 * endings: a destroyed target, a callback that kills its own sequence, and misuse that is refused
 * with a logged error.
 */
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "engine/core/Log.h"

namespace engine::testing {
namespace {

using SequenceTest = TweenTest;

// Tweens ease with OutQuad unless told otherwise; a linear ease keeps expected values proportional
// to the frame count.
Tween Linear(Tween t) {
    return t.SetEase(Ease::Linear);
}

TEST_F(SequenceTest, AppendJoinInsertAndIntervalsPlaceChildrenOnOneTimeline) {
    Transform& a = Box("A");
    Transform& b = Box("B");
    int done = 0;
    double callbackAt = -1;
    Sequence seq = Tweens::Sequence();
    // On the timeline, a moves from 0 to 1 s with b's move joined at 0, the interval lasts until
    // 1.5 s, and a returns by 2.5 s, where the callback sits. The scale is inserted at an absolute
    // 0.25 s and so ends at 0.75 s without lengthening anything.
    seq.Append(Linear(Tweens::MoveX(a, 10, 1)))
        .Join(Linear(Tweens::MoveX(b, 10, 0.5f)))
        .AppendInterval(0.5f)
        .Append(Linear(Tweens::MoveX(a, 0, 1)))
        .Insert(0.25f, Linear(Tweens::Scale(b, 2, 0.5f)))
        .AppendCallback([&] { callbackAt = Time::time(); })
        .OnComplete(Counter(done));
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
    struct Check {
        int frame;
        float ax, bx, bScale;
    };
    // Frame 30 is 0.5 s: a is half way at 5, b has arrived at 10, and its scale is half way
    // through its own 0.5 s at 1.5. Frame 120 is 2 s, half way through a's return.
    const Check checks[] = {
        {15, 2.5f, 5, 1}, {30, 5, 10, 1.5f}, {60, 10, 10, 2}, {75, 10, 10, 2}, {120, 5, 10, 2}};
    int at = 0;
    for (const Check& k : checks) {
        // Table frames count from the start of the sequence, so only the difference from the last
        // check is stepped.
        Step(k.frame - at);
        at = k.frame;
        EXPECT_NEAR(a.position().x, k.ax, 1e-3f) << "frame " << k.frame;
        EXPECT_NEAR(b.position().x, k.bx, 1e-3f) << "frame " << k.frame;
        EXPECT_NEAR(b.localScale().x, k.bScale, 1e-3f) << "frame " << k.frame;
        EXPECT_TRUE(seq.IsActive());
    }
    Step(150 - at);
    EXPECT_EQ(a.position().x, 0.0f);
    EXPECT_NEAR(callbackAt, 2.5, 1e-4);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, EachChildReadsItsStartWhenTheSequenceReachesIt) {
    Transform& a = Box();
    Sequence seq = Tweens::Sequence();
    seq.Append(Linear(Tweens::Move(a, {10, 0, 0}, 0.5f)))
        .Append(Linear(Tweens::Move(a, {10, 10, 0}, 0.5f)));
    // After 0.75 s the second move is half done. Had it read its start when built, it would run
    // from the origin and x would be 5 here instead of 10.
    Step(45);
    ExpectNear(a.position(), {10, 5, 0});
}

TEST_F(SequenceTest, CallbacksRunOncePerRestartLoopAndOnForwardPassesOfYoyoLoops) {
    struct Case {
        LoopType type;
        int loops;
        int expectedPerCallback;
        float endX;
    };
    // Callbacks stay silent on backward passes. Yoyo with 3 loops goes forward, back, forward,
    // giving 2 calls and ending at 10; with 2 loops it gives 1 call and ends at 0.
    for (const Case& k : {Case{LoopType::Restart, 2, 2, 10}, Case{LoopType::Yoyo, 3, 2, 10},
                          Case{LoopType::Yoyo, 2, 1, 0}}) {
        Transform& t = Box();
        int atStart = 0, atHalf = 0, childDone = 0, seqDone = 0;
        Sequence seq = Tweens::Sequence();
        seq.AppendCallback(Counter(atStart))
            .Append(Linear(Tweens::MoveX(t, 10, 1)).OnComplete(Counter(childDone)))
            .InsertCallback(0.5f, Counter(atHalf))
            .SetLoops(k.loops, k.type)
            .OnComplete(Counter(seqDone));
        // The extra frame steps past the nominal end, so a callback firing once too often would be
        // counted.
        Step(60 * k.loops + 1);
        const std::string name = Str(EnumName(k.type), " x", k.loops);
        EXPECT_EQ(atStart, k.expectedPerCallback) << name;
        EXPECT_EQ(atHalf, k.expectedPerCallback) << name;
        EXPECT_EQ(childDone, k.expectedPerCallback) << name;
        EXPECT_EQ(seqDone, 1) << name;
        EXPECT_NEAR(t.position().x, k.endX, 1e-4f) << name;
    }
}

TEST_F(SequenceTest, AnEndlessYoyoPulseRunsInUnscaledTimeUntilKilledById) {
    Transform& button = Box("BtnJump");
    const TweenId id = TweenId::New();
    Sequence pulse = Tweens::Sequence();
    pulse.Append(Linear(Tweens::Scale(button, 1.25f, 1)))
        .SetLoops(-1, LoopType::Yoyo)
        .SetUpdate(true)
        .SetId(id);
    Time::SetTimeScale(0);
    // 1.5 s is one full growth plus half of the way back, 1.25 - 0.125 = 1.125. The next 120
    // frames are one whole there-and-back period, so the value must repeat.
    Step(90);
    EXPECT_NEAR(button.localScale().x, 1.125f, 1e-4f); // half way back
    Step(120);
    EXPECT_NEAR(button.localScale().x, 1.125f, 1e-4f);
    // The count is 1 because the sequence is what carries the id; its child is not counted
    // separately.
    EXPECT_EQ(Tweens::Kill(id), 1);
    EXPECT_FALSE(pulse.IsActive());
    Step(10);
    EXPECT_NEAR(button.localScale().x, 1.125f, 1e-4f);
}

TEST_F(SequenceTest, RewindAndCompleteDriveEveryChild) {
    Transform& a = Box("A");
    Transform& b = Box("B");
    int calls = 0;
    Sequence seq = Tweens::Sequence();
    seq.Append(Linear(Tweens::MoveX(a, 10, 1)))
        .Append(Linear(Tweens::MoveX(b, 10, 1)))
        .SetDelay(0.25f);
    // 15 frames use up the 0.25 s delay and 90 more reach the middle of the second child.
    Step(15 + 90);
    EXPECT_NEAR(b.position().x, 5, 1e-3f);
    seq.Rewind();
    EXPECT_EQ(a.position().x, 0.0f);
    EXPECT_EQ(b.position().x, 0.0f);
    seq.Play();
    // Rewinding brings the delay back, so 15 of these frames pass before a moves and the other 30
    // take it half way.
    Step(15 + 30);
    EXPECT_NEAR(a.position().x, 5, 1e-3f);
    // At this point a is half way and b has not been reached in this run, yet completing must put
    // both at their ends and call back once.
    seq.OnComplete(Counter(calls)).Complete();
    EXPECT_EQ(a.position().x, 10.0f);
    EXPECT_EQ(b.position().x, 10.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, ADestroyedChildTargetEndsTheWholeSequenceSilently) {
    Transform& a = Box("A");
    GameObject* doomed = c.world.CreateObject("Doomed");
    int calls = 0;
    Sequence seq = Tweens::Sequence();
    seq.Append(Linear(Tweens::MoveX(a, 10, 1)))
        .Append(Tweens::MoveX(doomed->transform(), 10, 1))
        .AppendCallback(Counter(calls))
        .OnComplete(Counter(calls));
    // The first child lasts 60 frames. 30 + 29 stops at frame 59, just inside it; two more frames
    // cross into the child whose target is gone, and the sequence ends there without its
    // callbacks.
    Step(30);
    Destroy(doomed);
    Step(29);
    EXPECT_TRUE(seq.IsActive()); // it has not reached the destroyed child yet
    Step(2);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(SequenceTest, ACallbackMayKillOrCompleteItsOwnSequence) {
    for (bool complete : {false, true}) {
        Transform& t = Box();
        int done = 0;
        Sequence seq = Tweens::Sequence();
        // The callback sits at 0.5 s, between two moves. Kill(false) leaves the object at 5 with
        // no completion call, while Kill(true) first carries it through the remaining move to 10
        // and reports completion.
        seq.Append(Linear(Tweens::MoveX(t, 5, 0.5f)))
            .AppendCallback([&] { seq.Kill(complete); })
            .Append(Linear(Tweens::MoveX(t, 10, 0.5f)))
            .OnComplete(Counter(done));
        Step(40);
        EXPECT_FALSE(seq.IsActive());
        EXPECT_EQ(t.position().x, complete ? 10.0f : 5.0f);
        EXPECT_EQ(done, complete ? 1 : 0);
        // Steps beyond the sequence's natural end to show that nothing is still driving the
        // object.
        Step(30);
        EXPECT_EQ(t.position().x, complete ? 10.0f : 5.0f);
    }
}

TEST_F(SequenceTest, SequencesNestInsideSequences) {
    Transform& a = Box("A");
    Transform& b = Box("B");
    Sequence inner = Tweens::Sequence();
    inner.Append(Linear(Tweens::MoveX(a, 5, 0.5f))).Append(Linear(Tweens::MoveX(a, 10, 0.5f)));
    Sequence outer = Tweens::Sequence();
    // Each pass takes 2 s, one for inner and one for b, so the two yoyo passes last 240 frames.
    outer.Append(inner).Append(Linear(Tweens::MoveX(b, 10, 1))).SetLoops(2, LoopType::Yoyo);
    Step(45);
    EXPECT_NEAR(a.position().x, 7.5f, 1e-3f);
    Step(45);
    EXPECT_NEAR(b.position().x, 5, 1e-3f);
    // This reaches frame 195. The backward pass began at 120 and finished with b at 180, so inner
    // has run back for 15 frames and a stands at 10 - 2.5 = 7.5.
    Step(60 + 45); // back through b, then half of the inner sequence
    EXPECT_EQ(b.position().x, 0.0f);
    EXPECT_NEAR(a.position().x, 7.5f, 1e-3f);
    Step(15);
    EXPECT_NEAR(a.position().x, 5, 1e-3f);
    EXPECT_TRUE(outer.IsActive());
    Step(30);
    EXPECT_EQ(a.position().x, 0.0f);
    EXPECT_FALSE(outer.IsActive());
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, OnlyFreshTweensCanBePlacedAndOnlyUnplayedSequencesGrow) {
    Transform& t = Box();
    Log::Clear();
    Tween old = Tweens::MoveX(t, 3, 1);
    // One frame is enough for the tween to count as started, which bars it from being placed.
    Step();
    Sequence seq = Tweens::Sequence();
    seq.Append(old);
    EXPECT_TRUE(Log::ContainsError("the tween has started"));
    EXPECT_EQ(seq.Duration(), 0.0f);

    Sequence played = Tweens::Sequence();
    played.AppendInterval(1);
    Step();
    Log::Clear();
    played.Append(Tweens::MoveX(t, 1, 1));
    EXPECT_TRUE(Log::ContainsError("build it first"));
    // The refused tween leaves the duration at the interval's 1 s, so a late Append does not alter
    // a running timeline.
    EXPECT_EQ(played.Duration(), 1.0f);

    // A placed tween is driven by its sequence: its own playback controls are refused.
    Sequence holder = Tweens::Sequence();
    Tween child = Tweens::MoveX(t, 1, 1);
    holder.Append(child);
    Log::Clear();
    child.Kill();
    EXPECT_TRUE(child.IsActive());
    EXPECT_TRUE(Log::ContainsError("placed in a sequence"));
}

} // namespace
} // namespace engine::testing
