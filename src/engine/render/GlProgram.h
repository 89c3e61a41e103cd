#pragma once
// The GL backend's shader programs: compiling and linking the embedded sources
// (shaders/, written into GlShaderSources.h at build time), and the lit shader's variants.
// A lit variant is a set of features compiled in (software GL pays per pixel for every
// branch), keyed by the bits below; the key of a draw and the order its lights go to the
// shader are plain code, tested without a GL context.
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "engine/render/GlFunctions.h"

namespace engine {

struct GlProgram {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;
    uint64_t frame = 0; // the frame whose shared uniforms it holds
    int lightSet = -1;  // the light mask its light uniforms hold this frame
    int surface = -1;   // the surface its uSurface holds this frame
    GLint U(const char* name);
};

// `header` (the #version line and any defines) is put before both sources; `label` names
// the program in the error.
Result<GlProgram> LinkProgram(const std::string& header, const char* vertex, const char* fragment,
                              const char* label);

// Which lit shader a draw needs.
enum LitFeature : uint32_t {
    kLitTex = 1,
    kLitDetail = 2,
    kLitShine = 4,
    kLitShadow = 8,
    kLitFogLinear = 16,
    kLitFogExp = 32,
};
constexpr uint32_t kLitLightShift = 8;  // the light count sits above the feature bits
constexpr uint32_t kLitSpotShift = 12;  // and the number of spots among them above that
constexpr uint32_t kLitShineShift = 16; // and the shine exponent (a whole number) above

// The #defines of the lit variant `features` (TEX, DETAIL, SHINE, SHADOW, FOG, LIGHTS,
// SPOTS, SHINE_EXP).
std::string LitDefines(uint32_t features);

// Detail texture on, shine strength and exponent (a whole number below 256: the shader
// raises to it by squaring), by Surface.
Vec4 SurfaceParams(uint8_t surface);

// The lit variant of one draw: `lights` and `spotLights` are frame light bits,
// `shadowIndex` the light with the shadow map (-1 none), `fogBits` kLitFogLinear,
// kLitFogExp or 0.
uint32_t LitFeatures(uint32_t fogBits, bool textured, uint8_t surface, uint8_t lights,
                     uint8_t spotLights, int shadowIndex);
// The same from the counts: `lights` lights, `spots` of them spots, one of those shadowed.
uint32_t LitFeatureCounts(uint32_t fogBits, bool textured, uint8_t surface, uint32_t lights,
                          uint32_t spots, bool shadowed);

// The frame lights of `lights` in the order the lit shader wants them: the shadow light
// first (the shader shadows light 0) when it is among them, then the other spots (the
// shader's first SPOTS lights have a cone), then the rest. Returns how many.
int OrderLights(uint8_t lights, uint8_t spotLights, int shadowIndex, std::array<int, 8>& order);

} // namespace engine
