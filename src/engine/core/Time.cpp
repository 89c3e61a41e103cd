/*
 * Reads and adjusts the clock of the current world. Nothing is stored here, so the figures follow
 * whichever world is current, and a world must exist before any call.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {
namespace {
const Clock& C() {
    return World::Current().clock();
}
} // namespace

float Time::deltaTime() {
    return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime;
}
float Time::unscaledDeltaTime() {
    return C().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return C().fixedDeltaTime;
}
float Time::time() {
    // Single precision coarsens as the sum grows: past 131072 s neighbouring floats are 1/64 s
    // apart, where timeAsDouble still tells frames apart.
    return static_cast<float>(C().inFixedStep ? C().fixedTime : C().time);
}
float Time::unscaledTime() {
    return static_cast<float>(C().unscaledTime);
}
double Time::timeAsDouble() {
    return C().inFixedStep ? C().fixedTime : C().time;
}
double Time::unscaledTimeAsDouble() {
    return C().unscaledTime;
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(C().realtime);
}
float Time::timeScale() {
    return C().timeScale;
}
void Time::SetTimeScale(float scale) {
    World::Current().clock().timeScale = std::max(0.0f, scale);
}
void Time::SetFixedDeltaTime(float seconds) {
    // World::Frame takes a remainder by this value, so zero would turn its accumulator into NaN;
    // such values are ignored.
    if (seconds > 0) World::Current().clock().fixedDeltaTime = seconds;
}
uint64_t Time::frameCount() {
    return C().frameCount;
}
bool Time::inFixedTimeStep() {
    return C().inFixedStep;
}

} // namespace engine
