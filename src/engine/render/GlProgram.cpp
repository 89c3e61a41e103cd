/*
 * Compiles and links GLSL programs and works out which variant of the lit shader a draw needs.
 * LitFeatures counts a draw's lights from its bit masks, and LitFeatureCounts packs the counts
 * with the fog, texture, surface and shadow choices into one 32-bit key. LitDefines unpacks such a
 * key into #defines. The key and the light order from OrderLights rest on the same shadow test and
 * must keep agreeing.
 */
#include "engine/render/GlProgram.h"

#include <bit>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Returns 0 on failure, with the driver's log (cut to 2047 characters) in `error`; GL never gives
// a shader the name 0.
GLuint Compile(GLenum kind, const std::string& source, std::string& error) {
    GLuint s = gl::CreateShader(kind);
    const char* text = source.c_str();
    gl::ShaderSource(s, 1, &text, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

// Asks GL once per name and caches the answer, including the -1 for a name the program has no
// active uniform for; GL ignores uploads to -1.
GLint GlProgram::U(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    return uniforms[name] = gl::GetUniformLocation(id, name);
}

Result<GlProgram> LinkProgram(const std::string& header, const char* vs, const char* fs,
                              const char* label) {
    std::string error;
    GLuint v = Compile(GL_VERTEX_SHADER, header + vs, error);
    if (!v) return Result<GlProgram>::Error(Str(label, " vertex shader: ", error));
    GLuint f = Compile(GL_FRAGMENT_SHADER, header + fs, error);
    if (!f) {
        gl::DeleteShader(v);
        return Result<GlProgram>::Error(Str(label, " fragment shader: ", error));
    }
    GlProgram p;
    p.id = gl::CreateProgram();
    gl::AttachShader(p.id, v);
    gl::AttachShader(p.id, f);
    gl::LinkProgram(p.id);
    // An attached shader is only marked for deletion here; GL frees it together with the program.
    gl::DeleteShader(v);
    gl::DeleteShader(f);
    GLint ok = 0;
    gl::GetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetProgramInfoLog(p.id, sizeof log, nullptr, log);
        gl::DeleteProgram(p.id);
        return Result<GlProgram>::Error(Str(label, " program: ", log));
    }
    return p;
}

// Shifts bind tighter than &, so each count is moved down and then masked to 4 bits; the exponent
// is the top field and needs no mask. Key 0x28131F gives FOG 1, LIGHTS 3, SPOTS 1, SHINE_EXP 40.
std::string LitDefines(uint32_t features) {
    return Str("#define TEX ", features & kLitTex ? 1 : 0, "\n#define DETAIL ",
               features & kLitDetail ? 1 : 0, "\n#define SHINE ", features & kLitShine ? 1 : 0,
               "\n#define SHADOW ", features & kLitShadow ? 1 : 0, "\n#define FOG ",
               features & kLitFogLinear ? 1 : (features & kLitFogExp ? 2 : 0), "\n#define LIGHTS ",
               features >> kLitLightShift & 15u, "\n#define SPOTS ",
               features >> kLitSpotShift & 15u, "\n#define SHINE_EXP ", features >> kLitShineShift,
               "\n");
}

Vec4 SurfaceParams(uint8_t surface) {
    switch (surface) {
    case 1:
        return {1, 0, 1, 0}; // concrete: matt
    case 2:
        return {1, 0.35f, 40, 0}; // tiles
    case 3:
        return {1, 0.6f, 24, 0}; // metal
    case 4:
        return {1, 0.9f, 64, 0}; // glass
    default:
        return {0, 0, 1, 0};
    }
}

uint32_t LitFeatureCounts(uint32_t fogBits, bool textured, uint8_t surface, uint32_t lights,
                          uint32_t spots, bool shadowed) {
    const Vec4 sp = SurfaceParams(surface);
    // Tiles with texture, linear fog, shadow and 3 lights, 1 a spot: 16+1+2+4+8 = 0x1F, 3 << 8, 1
    // << 12 and 40 << 16 make 0x28131F. Without shine the exponent bits stay 0, so they don't
    // split variants.
    return fogBits | (textured ? kLitTex : 0u) | (sp.x > 0 ? kLitDetail : 0u) |
           (sp.y > 0 ? kLitShine : 0u) | (shadowed ? kLitShadow : 0u) | lights << kLitLightShift |
           spots << kLitSpotShift | (sp.y > 0 ? static_cast<uint32_t>(sp.z) << kLitShineShift : 0u);
}

uint32_t LitFeatures(uint32_t fogBits, bool textured, uint8_t surface, uint8_t lights,
                     uint8_t spotLights, int shadowIndex) {
    // The sign test must come first, as a shift by -1 is undefined. A shadow light that doesn't
    // reach this draw gives the unshadowed variant.
    const bool shadowed = shadowIndex >= 0 && (lights >> shadowIndex & 1u);
    const auto count = static_cast<uint32_t>(std::popcount(lights));
    const auto spots =
        static_cast<uint32_t>(std::popcount(static_cast<uint8_t>(lights & spotLights)));
    return LitFeatureCounts(fogBits, textured, surface, count, spots, shadowed);
}

// Two passes over the bits, spots and then the rest, each in rising index. With lights 0, 1 and 3,
// spots 1 and 3 and shadow light 3, `order` starts 3, 1, 0 and 3 is returned; later entries are
// left untouched.
int OrderLights(uint8_t lights, uint8_t spotLights, int shadowIndex, std::array<int, 8>& order) {
    const bool shadowed = shadowIndex >= 0 && (lights >> shadowIndex & 1u);
    int n = 0;
    if (shadowed) order[n++] = shadowIndex;
    for (int spot = 1; spot >= 0; --spot)
        for (int i = 0; i < 8; ++i)
            if ((lights >> i & 1u) && !(shadowed && i == shadowIndex) &&
                (spotLights >> i & 1u) == static_cast<unsigned>(spot))
                order[n++] = i;
    return n;
}

} // namespace engine
