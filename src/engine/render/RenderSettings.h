#pragma once
// Scene-wide look: ambient light and fog. Read from a scene file's settings block when
// the scene goes live; a scene without a "render" block gets the defaults below.
//   "settings": { "render": { "ambientColor": [0.05, 0.05, 0.07],
//                             "fog": true, "fogMode": "Linear", "fogColor": "#0a0a10",
//                             "fogStart": 5, "fogEnd": 30, "fogDensity": 0.05 } }
#include <array>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

enum class FogMode : uint8_t { Linear, Exponential };
template <> struct EnumNames<FogMode> {
    static constexpr std::array kNames{"Linear", "Exponential"};
};

struct RenderSettings {
    Color ambientColor{0.08f, 0.08f, 0.1f, 1};
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor{0.02f, 0.02f, 0.03f, 1};
    float fogStart = 10;      // world units from the camera (Linear)
    float fogEnd = 60;        // (Linear)
    float fogDensity = 0.05f; // per world unit (Exponential)

    static void Reflect(Reflector<RenderSettings>& r);
    // Reads a "render" settings block; unknown keys and bad values fail with one line.
    static Result<RenderSettings> Read(const Json& block);
};

} // namespace engine
