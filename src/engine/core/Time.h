#pragma once
// The figures of the game clock. World advances them once a frame (World::Frame):
// - unscaledDeltaTime: the real frame time, capped at 0.333 s (a stall, a breakpoint);
// - deltaTime: unscaledDeltaTime x timeScale, then capped at 0.333 s again, so that no
//   time scale makes a frame step longer than the cap; inside a fixed step it is
//   fixedDeltaTime, as FixedUpdate code expects;
// - time / unscaledTime: the sums of deltaTime / unscaledDeltaTime;
// - realtimeSinceStartup: real seconds, uncapped;
// - fixedDeltaTime: 0.02 s; at most 8 fixed steps run in one frame, the rest is dropped;
// - timeScale 0 freezes scaled time, fixed steps, scaled waits and scaled tweens, while
//   unscaled waits and unscaled tweens run on.
// Headless runs feed a fixed 1/60 s per frame, so a script gives the same result each run.
#include <cstdint>

namespace engine {

struct Clock {
    static constexpr double kMaxDelta = 0.333;
    static constexpr int kMaxFixedSteps = 8;

    double time = 0;
    double unscaledTime = 0;
    double realtime = 0;
    double realDeltaTime = 0; // the step World::Frame was given, uncapped (recordings keep it)
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    double fixedAccumulator = 0;
    uint64_t frameCount = 0;
    uint64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    // min(unscaledDeltaTime x timeScale, 0.333): the cap applies after the scale.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float time();
    static float unscaledTime();
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
    static float realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale); // negative values are clamped to 0
    static void SetFixedDeltaTime(float seconds);
    static uint64_t frameCount();
    static bool inFixedTimeStep();
};

} // namespace engine
