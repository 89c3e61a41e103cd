#pragma once
// Seeded random numbers (the command line's --seed). The mapping from the generator to
// ranges is our own, so a seed gives the same numbers on every platform.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Random {
public:
    static void InitState(uint64_t seed);
    // Whole numbers in [min, max); min when max <= min.
    static int Range(int min, int max);
    // Real numbers in [min, max], both ends included.
    static float Range(float min, float max);
    // [0, 1], both ends included.
    static float value();
    static Vec3 insideUnitSphere();
    static Vec3 onUnitSphere();
    static Vec2 insideUnitCircle();
};

} // namespace engine
