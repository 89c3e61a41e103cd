/*
 * Draws every number from one shared Mersenne Twister, so a replay needs the same calls in the
 * same order.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <random>

namespace engine {
namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine(12345);
    return engine;
}
} // namespace

void Random::InitState(uint64_t seed) {
    Engine().seed(seed);
}

int Random::Range(int min, int max) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Lemire's multiply-shift gives an even spread without a division.
    const uint64_t r = Engine()() >> 32;
    // For min 2, max 5 the span is 3; r = 2^31 gives offset 1, so 3.
    return static_cast<int>(min + static_cast<int64_t>((r * span) >> 32));
}

float Random::value() {
    // 24 bits give every float step in [0, 1]; dividing by 2^24 - 1 includes 1.
    const uint64_t r = Engine()() >> 40;
    return static_cast<float>(r) / 16777215.0f;
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

Vec3 Random::onUnitSphere() {
    // Equal steps in z cover equal areas of a sphere, so a uniform z spreads points evenly.
    const float z = Range(-1.0f, 1.0f);
    const float a = Range(0.0f, 6.2831853f);
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

Vec3 Random::insideUnitSphere() {
    // Volume grows with the radius cubed, hence the cube root: 0.125 becomes radius 0.5.
    return onUnitSphere() * std::cbrt(value());
}

Vec2 Random::insideUnitCircle() {
    const float a = Range(0.0f, 6.2831853f);
    const float r = std::sqrt(value());
    return {r * std::cos(a), r * std::sin(a)};
}

} // namespace engine
