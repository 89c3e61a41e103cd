/*
 * Drives coroutines frame by frame and checks when each resumes and what ends it. The fixture
 * builds a fresh world with one Runner, whose events carry the frame number, so a string such as
 * "a@1 b@2" pins both order and timing. Starting a routine runs it to its first wait, and Step
 * then advances the frames that resume it. FrameLocal counts the locals still held by suspended
 * routines, which shows whether a frame was destroyed.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "support/Recorder.h"
#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

// Counts live coroutine-frame locals, to show that ending a routine destroys its frame.
struct FrameLocal {
    static inline int alive = 0;
    FrameLocal() { ++alive; }
    ~FrameLocal() { --alive; }
};

class Runner : public Behaviour {
public:
    std::vector<std::string> events;
    void Mark(const std::string& e) { events.push_back(Str(e, "@", Time::frameCount())); }
    std::string Events() const {
        std::string out;
        for (const auto& e : events)
            out += (out.empty() ? "" : " ") + e;
        return out;
    }
};

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        go = c.world.CreateObject("Runner");
        runner = go->AddComponent<Runner>();
        // The counter is static and outlives each fixture, so every test starts it from zero.
        FrameLocal::alive = 0;
    }
    SceneTestContext c;
    GameObject* go = nullptr;
    Runner* runner = nullptr;
};

// The parameters and local both live in the coroutine frame, so alive drops when the body ends or
// when the frame is destroyed during the wait.
Routine Seconds(Ref<Runner> r, double s, bool unscaled) {
    FrameLocal local;
    if (unscaled)
        co_await WaitRealtime(s);
    else
        co_await WaitSeconds(s);
    r->Mark("done");
}

TEST_F(Routines, StartRunsToTheFirstWaitAndEveryWaitResumesInALaterFrame) {
    c.Step(); // frame 1
    // The lambda captures nothing and takes the runner as a parameter: the closure is a temporary
    // that is gone after this statement, while parameters are copied into the coroutine frame. A
    // capture would dangle at the first resume.
    runner->StartCoroutine([](Ref<Runner> r) -> Routine {
        r->Mark("a");
        co_await NextFrame();
        r->Mark("b");
        // Zero seconds still costs a frame, as does the condition below that is true from the
        // start: hence c@3 and d@4.
        co_await WaitSeconds(0);
        r->Mark("c");
        co_await WaitUntil([] { return true; });
        r->Mark("d");
    }(runner));
    EXPECT_EQ(runner->Events(), "a@1");
    c.Step(3);
    EXPECT_EQ(runner->Events(), "a@1 b@2 c@3 d@4");
}

TEST_F(Routines, ScaledSecondsCountWholeFramesAndFreezeAtTimeScaleZero) {
    c.Step();
    runner->StartCoroutine(Seconds(runner, 0.5, false));
    // The wait began in frame 1, so 29 steps reach frame 30 with one frame still to go.
    c.Step(29);
    EXPECT_EQ(runner->Events(), "");
    c.Step();
    EXPECT_EQ(runner->Events(), "done@31") << "30 frames of 1/60 s make 0.5 s";

    runner->events.clear();
    runner->StartCoroutine(Seconds(runner, 0.1, false));
    runner->StartCoroutine(Seconds(runner, 0.1, true));
    // Both waits are pending by now. The scaled one gains nothing during the 60 frozen frames, so
    // it still needs its full 0.1 s, 6 frames, afterwards.
    Time::SetTimeScale(0);
    c.Step(60);
    EXPECT_EQ(runner->events.size(), 1u) << "only the unscaled wait ran on";
    Time::SetTimeScale(1);
    c.Step(6);
    EXPECT_EQ(runner->events.size(), 2u);
}

TEST_F(Routines, FixedStepWaitsResumeInsideAFixedStep) {
    c.Step();
    bool inFixed = false;
    runner->StartCoroutine([](bool* flag) -> Routine {
        co_await WaitForFixedUpdate();
        *flag = Time::inFixedTimeStep();
    }(&inFixed));
    // A 1/60 s frame is shorter than a 0.02 s fixed step, so one frame may hold no step; two in a
    // row hold at least one.
    c.Step(2);
    EXPECT_TRUE(inFixed);
}

TEST_F(Routines, AChildRoutineRunsInlineAndTheParentGoesOnWhenItReturns) {
    c.Step();
    auto child = [](Ref<Runner> r) -> Routine {
        r->Mark("child");
        co_await NextFrame();
        r->Mark("child-end");
    };
    runner->StartCoroutine([](Ref<Runner> r, decltype(child) ch) -> Routine {
        // The child starts within this call, in frame 1, and its return in frame 2 resumes the
        // parent in that same frame.
        co_await ch(r);
        r->Mark("parent");
        co_await []() -> Routine { co_return; }(); // returns at once: no frame lost
        r->Mark("parent2");
    }(runner, child));
    c.Step();
    EXPECT_EQ(runner->Events(), "child@1 child-end@2 parent@2 parent2@2");
}

TEST_F(Routines, WaitingOnAStoppedRoutineResumesTheWaiter) {
    c.Step();
    Coroutine longOne = runner->StartCoroutine(Seconds(runner, 100, false));
    runner->StartCoroutine([](Ref<Runner> r, Coroutine other) -> Routine {
        co_await other;
        r->Mark("waiter");
    }(runner, longOne));
    c.Step(2);
    EXPECT_EQ(runner->Events(), "");
    // Stopping frees the frame at once, but the waiter goes on only in the next frame, 4.
    runner->StopCoroutine(longOne);
    EXPECT_EQ(FrameLocal::alive, 0) << "the stopped routine's frame is destroyed";
    c.Step();
    EXPECT_EQ(runner->Events(), "waiter@4");
}

TEST_F(Routines, DeactivationAndDestructionEndRoutinesButDisablingDoesNot) {
    c.Step();
    runner->StartCoroutine(Seconds(runner, 0.05, false));
    runner->SetEnabled(false);
    c.Step(4);
    EXPECT_EQ(runner->Events(), "done@4") << "a disabled behaviour's routines run on";
    runner->SetEnabled(true);

    runner->StartCoroutine(Seconds(runner, 0.05, false));
    EXPECT_EQ(FrameLocal::alive, 1);
    go->SetActive(false);
    EXPECT_EQ(FrameLocal::alive, 0);
    go->SetActive(true);
    // Ten frames are well past the 3 the wait needed, so a surviving routine would have added a
    // second event.
    c.Step(10);
    EXPECT_EQ(runner->events.size(), 1u) << "nothing resumes after deactivation";

    runner->StartCoroutine(Seconds(runner, 0.05, false));
    Destroy(go);
    c.Step();
    EXPECT_EQ(FrameLocal::alive, 0);
    EXPECT_EQ(c.world.routines().count(), 0u);
}

TEST_F(Routines, ARoutineThatDeactivatesItsOwnObjectEndsAtItsNextWait) {
    c.Step();
    runner->StartCoroutine([](Ref<Runner> r) -> Routine {
        FrameLocal local;
        co_await NextFrame();
        // The routine is running here, so its frame cannot be destroyed under it: it goes on to
        // its next co_await and ends there.
        r->gameObject().SetActive(false);
        r->Mark("after-deactivate");
        co_await NextFrame();
        r->Mark("never");
    }(runner));
    c.Step(3);
    EXPECT_EQ(runner->Events(), "after-deactivate@2");
    EXPECT_EQ(FrameLocal::alive, 0);
}

TEST_F(Routines, StartOnAnInactiveObjectIsRefusedWithALine) {
    go->SetActive(false);
    Log::Clear();
    Coroutine h = runner->StartCoroutine(Seconds(runner, 0.1, false));
    EXPECT_FALSE(h);
    EXPECT_TRUE(Log::ContainsError("inactive"));
    EXPECT_EQ(FrameLocal::alive, 0) << "the refused routine's frame is freed";
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutine) {
    Log::Clear();
    runner->StartCoroutine([]() -> Routine {
        co_await NextFrame();
        // Thrown after a wait, so it comes out of a resume during Step and not out of
        // StartCoroutine.
        throw std::runtime_error("boom");
    }());
    c.Step(2);
    EXPECT_TRUE(Log::ContainsError("boom"));
    EXPECT_EQ(c.world.routines().count(), 0u);
}

// Starts a routine from its own OnDestroy (a last sound, a fade) that touches it later.
class LastWords : public Runner {
public:
    void OnDestroy() override {
        // Takes a raw pointer, not a Ref, so a routine that outlived the behaviour would reach
        // freed memory.
        StartCoroutine([](LastWords* self) -> Routine {
            FrameLocal local;
            co_await NextFrame();
            self->Mark("after"); // must never run: the behaviour is gone
        }(this));
    }
};

TEST_F(Routines, ARoutineStartedInOnDestroyEndsWithItsBehaviour) {
    for (bool wholeObject : {false, true}) {
        SCOPED_TRACE(wholeObject ? "object destroyed" : "component destroyed");
        GameObject* host = c.world.CreateObject("Host");
        Ref<GameObject> hostRef = host;
        auto* words = host->AddComponent<LastWords>();
        c.Step();
        Log::Clear();
        if (wholeObject)
            Destroy(host);
        else
            Destroy(words);
        c.Step();
        EXPECT_EQ(FrameLocal::alive, 0);
        EXPECT_EQ(c.world.routines().count(), 0u);
        c.Step(3); // a survivor would touch the freed behaviour here
        // With only the component destroyed the host still lives and is removed here; in the other
        // pass the Ref already reads false.
        if (hostRef) Destroy(hostRef.Get());
        c.Step();
    }
}

} // namespace
} // namespace engine::testing
