#pragma once
// Scene-wide look: ambient light, fog and the film look. Read from a scene file's settings
// block when the scene goes live; a scene without a "render" block gets the defaults below.
//   "settings": { "render": { "ambientColor": [0.05, 0.05, 0.07],
//                             "fog": true, "fogMode": "Linear", "fogColor": "#0a0a10",
//                             "fogStart": 5, "fogEnd": 30, "fogDensity": 0.05,
//                             "toneMap": true, "grain": 0.05, "vignette": 0.3,
//                             "fringe": 1.5, "shafts": 0.4, "shaftLights": "Lamp" } }
//
// The film look is off unless a scene asks for it. It is one full-screen pass over the lit
// world (RenderFrame::film): the tone curve (a shoulder that rolls highlights off instead
// of clipping them; the world is lit into a float target for it on high quality), the
// display's gamma, the vignette, and on high quality only the grain and the fringe, which
// "reduce flashing" switches off too. Light shafts hang under the scene's lamps (the point
// lights whose object's name holds `shaftLights`) while its fog is on; they are additive
// world sprites and cost only the pixels they cover.
#include <array>
#include <string>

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
    bool toneMap = false;     // highlights roll off toward white instead of clipping
    float exposure = 1;       // the lit world's colours times this before the curve
    float grain = 0;          // film grain's amplitude, 0 to 0.2 of full scale
    float vignette = 0;       // how much the corners darken, 0 to 1
    float fringe = 0;         // the colour fringe's split at the corners, 0 to 8 pixels at 720 rows
    float shafts = 0;         // light shafts' brightness under the lamps, 0 to 1
    std::string shaftLights = "Lamp"; // a lamp's object's name holds this

    static void Reflect(Reflector<RenderSettings>& r);
    // Reads a "render" settings block; unknown keys and bad values fail with one line.
    static Result<RenderSettings> Read(const Json& block);
};

} // namespace engine
