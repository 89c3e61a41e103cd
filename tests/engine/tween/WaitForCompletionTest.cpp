/*
 * Pins down the frame in which a coroutine goes on after the tween it waits for has completed,
 * been killed or was never there. WaitForCompletion resumes in the routine phase of the next
 * frame, AtCompletion inside the tween update itself. The routines stamp their progress with the
 * frame number, and the tests step frames of 1/60 s and compare the stamps, so a 0.5 s tween is
 * due in frame 30.
 */
#include <gtest/gtest.h>

#include "TweenFixture.h"
#include "engine/core/RoutineScheduler.h"

namespace engine::testing {
namespace {

// Runs the routines and keeps their marks in order; "moved" marked in frame 31 is stored as
// "moved@31".
class Waiter : public Behaviour {
public:
    std::vector<std::string> events;
    void Mark(const std::string& e) { events.push_back(Str(e, "@", Time::frameCount())); }
};

using WaitForCompletionTest = TweenTest;

TEST_F(WaitForCompletionTest, ARoutineResumesTheFrameAfterItsTweenCompletes) {
    auto* w = c.world.CreateObject("Waiter")->AddComponent<Waiter>();
    Transform& door = Box("Door");
    float xWhenResumed = -1;
    // The lambda captures nothing and takes all it needs as parameters, because a coroutine copies
    // its parameters into its own frame, while captures would die with the temporary lambda at the
    // end of this statement. Only x stays a reference, to a local that outlives the routine.
    w->StartCoroutine([](Ref<Waiter> self, Ref<Transform> door, float& x) -> Routine {
        co_await WaitForCompletion(Tweens::Move(*door, {10, 0, 0}, 0.5f));
        x = door->position().x;
        self->Mark("moved");
    }(w, &door, xWhenResumed));
    Step(30); // the tween completes in frame 30's tween phase
    EXPECT_TRUE(w->events.empty());
    Step();
    ASSERT_EQ(w->events, std::vector<std::string>{"moved@31"});
    EXPECT_EQ(xWhenResumed, 10.0f);
}

TEST_F(WaitForCompletionTest, AnEndedTweenDoesNotSuspendAndAKilledOneReleasesItsWaiter) {
    auto* w = c.world.CreateObject("Waiter")->AddComponent<Waiter>();
    Step();
    Tween gone;
    // Ten seconds are 600 frames, so within this test the tween can end only by Kill.
    Tween killed = Tweens::DelayedCall(10, [] {});
    w->StartCoroutine([](Ref<Waiter> self, Tween gone, Tween killed) -> Routine {
        co_await WaitForCompletion(gone);
        self->Mark("gone");
        co_await WaitForCompletion(killed);
        self->Mark("killed");
    }(w, gone, killed));
    EXPECT_EQ(w->events, std::vector<std::string>{"gone@1"}); // inside StartCoroutine
    // Frame 1 plus these 5 makes 6; the kill falls between frames, and the waiter is released in
    // frame 7.
    Step(5);
    killed.Kill();
    Step();
    EXPECT_EQ(w->events, (std::vector<std::string>{"gone@1", "killed@7"}));
}

TEST_F(WaitForCompletionTest, TheTweenOutlivesTheRoutineOfADeactivatedBehaviour) {
    GameObject* go = c.world.CreateObject("Waiter");
    auto* w = go->AddComponent<Waiter>();
    Transform& door = Box("Door");
    int calls = 0;
    w->StartCoroutine([](Ref<Waiter> self, Ref<Transform> door, int& calls) -> Routine {
        co_await WaitForCompletion(
            Tweens::Move(*door, {10, 0, 0}, 0.5f).OnComplete([&calls] { ++calls; }));
        self->Mark("never");
    }(w, &door, calls));
    Step(10);
    // The tween is a third of the way here, 10 of 30 frames. Deactivating ends the routine, and
    // the 30 further frames carry the door past its end at frame 30.
    go->SetActive(false);
    Step(30);
    EXPECT_EQ(door.position().x, 10.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(w->events.empty());
}

// AtCompletion resumes where a completion callback would run: within frame 30's tween
// phase, between the callbacks of the tweens completing beside it, in their order.
TEST_F(WaitForCompletionTest, AtCompletionResumesInsideTheTweenUpdateInTheCallbacksOrder) {
    auto* w = c.world.CreateObject("Waiter")->AddComponent<Waiter>();
    Transform& door = Box("Door");
    float xWhenResumed = -1;
    // Order of creation matters: StartCoroutine runs the routine up to its first co_await, so the
    // Move is created between the "before" and the "after" call.
    Tweens::DelayedCall(
        0.5f, [w] { w->Mark("before"); }, false);
    w->StartCoroutine([](Ref<Waiter> self, Ref<Transform> door, float& x) -> Routine {
        co_await AtCompletion(Tweens::Move(*door, {10, 0, 0}, 0.5f));
        x = door->position().x;
        self->Mark("moved");
        // Created while frame 30's tweens are being updated, so its 0.25 s, 15 frames, end in
        // frame 45.
        co_await AtCompletion(Tweens::DelayedCall(0.25f, {}));
        self->Mark("waited");
    }(w, &door, xWhenResumed));
    Tweens::DelayedCall(
        0.5f, [w] { w->Mark("after"); }, false);
    Step(30);
    EXPECT_EQ(w->events, (std::vector<std::string>{"before@30", "moved@30", "after@30"}));
    EXPECT_EQ(xWhenResumed, 10.0f);
    Step(15);
    EXPECT_EQ(w->events.back(), "waited@45");
}

TEST_F(WaitForCompletionTest, AtCompletionOfAnEndedOrKilledTweenAndOfAStoppedRoutine) {
    auto* w = c.world.CreateObject("Waiter")->AddComponent<Waiter>();
    Step();
    Tween killed = Tweens::DelayedCall(10, {});
    w->StartCoroutine([](Ref<Waiter> self, Tween killed) -> Routine {
        co_await AtCompletion(Tween());
        self->Mark("empty");
        co_await AtCompletion(killed);
        self->Mark("killed");
    }(w, killed));
    EXPECT_EQ(w->events, std::vector<std::string>{"empty@1"}); // inside StartCoroutine
    Step(5);
    killed.Kill();
    Step();
    EXPECT_EQ(w->events, (std::vector<std::string>{"empty@1", "killed@7"}))
        << "a tween killed uncompleted resumes its waiter in the next routine phase";

    // Stopped while waiting: the completion finds no routine to resume.
    Tween delay = Tweens::DelayedCall(0.1f, {});
    // The delay is due after 6 frames, so the 10 stepped below take it past its end with the
    // routine already stopped. The two events are those from before.
    Coroutine stopped = w->StartCoroutine([](Ref<Waiter> self, Tween delay) -> Routine {
        co_await AtCompletion(delay);
        self->Mark("never");
    }(w, delay));
    w->StopCoroutine(stopped);
    Step(10);
    EXPECT_FALSE(delay.IsActive());
    EXPECT_EQ(w->events.size(), 2u);
    EXPECT_FALSE(c.world.routines().ResumeNow(stopped.id));
}

} // namespace
} // namespace engine::testing
