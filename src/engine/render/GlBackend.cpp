#include "engine/render/GlBackend.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GlFunctions.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextRaster.h"
#include "engine/render/Textures.h"

namespace engine {
namespace {

// --- shaders ----------------------------------------------------------------------------

constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec3 iN0;
layout(location = 8) in vec3 iN1;
layout(location = 9) in vec3 iN2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission;
layout(location = 12) in vec4 iUvST;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
void main() {
    vec4 w = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(iN0, iN1, iN2) * aNormal;
    vUv = aUv * iUvST.xy + iUvST.zw;
    vColor = iColor;
    vEmission = iEmission.rgb;
    gl_Position = uViewProj * w;
}
)";

// Surface detail is sampled in world space along the normal's main axis (one repeat a
// metre), so stretched kit blocks keep the same grain. One spot light may carry a shadow
// map; its linear depth compare gives soft edges for one texture read.
//
// Software GL runs both sides of every branch, so each feature is compiled in or out
// (TEX, DETAIL, SHINE, SHADOW, FOG 1 linear / 2 exponential) rather than switched by a
// uniform, and each draw gets only the lights that reach its objects. The number of lights
// (LIGHTS) is compiled in too: a loop whose count is a uniform runs its body with
// per-pixel masks and reads the light arrays lane by lane; a fixed count unrolls into
// plain uniform reads. Spot lights come first (SPOTS of them), so the others skip the cone. Lights
// come pre-digested: a directional light is a position at infinity (w 0) whose range term is 0, and
// a point light has a cone that lets everything through, so one loop body with no branches serves
// all three kinds. With SHADOW, light 0 is the one with the shadow map.
constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
uniform sampler2D uTex;
uniform sampler2D uDetail;
uniform highp sampler2DShadow uShadow;
uniform vec3 uAmbient;
uniform vec4 uLightPos[8];   // xyz, w 1 for point and spot; -direction, w 0 for directional
uniform vec4 uLightDir[8];   // xyz unit direction it shines, w 1 / range^2 (0 directional)
uniform vec4 uLightColor[8]; // rgb x intensity, w cone scale
uniform vec4 uLightCone[8];  // x cone offset: smoothstep of dot(-L, dir) * scale + offset
uniform vec3 uEye;
uniform vec4 uFog;           // unused, start, end, density
uniform vec3 uFogColor;
uniform vec4 uSurface;       // unused, shine strength
uniform mat4 uShadowMat;
out vec4 fragColor;
#if SHINE
// x to the power SHINE_EXP (a whole number) by squaring: a handful of multiplies where pow
// costs a logarithm and an exponential.
float ShinePow(float x) {
    float r = 1.0, p = x;
    for (int b = 0; b < 8; ++b) {
        if (((SHINE_EXP >> b) & 1) != 0) r *= p;
        p *= p;
    }
    return r;
}
#endif
void main() {
#if TEX
    vec4 base = texture(uTex, vUv) * vColor;
#else
    vec4 base = vColor;
#endif
    vec3 n = normalize(vNormal);
#if DETAIL
    vec3 an = abs(n);
    vec2 duv = (an.x > an.y && an.x > an.z) ? vWorld.zy : (an.y > an.z ? vWorld.xz : vWorld.xy);
    base.rgb *= texture(uDetail, duv).rgb;
#endif
#if SHADOW
    vec4 sp = uShadowMat * vec4(vWorld + n * 0.04, 1.0);
    vec3 sc = sp.xyz / sp.w * 0.5 + 0.5;
    float lit0 = (sp.w > 0.0 && sc.z < 1.0) ? texture(uShadow, sc) : 1.0;
#endif
    vec3 light = uAmbient;
#if SHINE
    vec3 shine = vec3(0.0);
    vec3 V = normalize(uEye - vWorld);
#endif
    for (int i = 0; i < LIGHTS; ++i) {
        vec3 d = uLightPos[i].xyz - vWorld * uLightPos[i].w;
        float d2 = dot(d, d);
        vec3 L = d * inversesqrt(max(d2, 1e-8));
        float r = clamp(1.0 - d2 * uLightDir[i].w, 0.0, 1.0);
        float att = r * r;
        if (i < SPOTS) { // the first SPOTS lights have a cone
            float t = clamp(dot(-L, uLightDir[i].xyz) * uLightColor[i].w + uLightCone[i].x, 0.0, 1.0);
            att *= t * t * (3.0 - 2.0 * t);
        }
#if SHADOW
        if (i == 0) att *= lit0;
#endif
        float ndl = max(dot(n, L), 0.0);
        light += uLightColor[i].rgb * (ndl * att);
#if SHINE
        float h = max(dot(n, normalize(L + V)), 0.0);
        shine += uLightColor[i].rgb * (ndl > 0.0 ? att * uSurface.y * ShinePow(h) : 0.0);
#endif
    }
    vec3 c = base.rgb * light + vEmission;
#if SHINE
    c += shine;
#endif
#if FOG == 1
    float f = clamp((uFog.z - length(vWorld - uEye)) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0);
    c = mix(uFogColor, c, f);
#elif FOG == 2
    c = mix(uFogColor, c, exp(-uFog.w * length(vWorld - uEye)));
#endif
    fragColor = vec4(c, base.a);
}
)";

// Depth only, from the shadow-casting light.
constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0)); }
)";

constexpr const char* kDepthFragment = R"(
void main() {}
)";

// The hull is pushed out from the mesh centre (not along face normals), so a cube's rim
// stays closed at its corners.
constexpr const char* kOutlineVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iWidth;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    vec3 dir = mat3(m) * aPos;
    float len = length(dir);
    if (len > 1e-5) w.xyz += dir / len * iWidth.x;
    vColor = iColor;
    gl_Position = uViewProj * w;
}
)";

constexpr const char* kColorFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

constexpr const char* kQuadVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

constexpr const char* kQuadFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv) * vColor;
    if (fragColor.a < 0.002) discard;
}
)";

// Debug lines: one colour a draw. They are pulled a little toward the eye so a line on
// a surface (a collider's edge on its wall) is not lost to the surface's own depth.
constexpr const char* kLineVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    gl_Position.z -= 0.0005 * gl_Position.w;
}
)";

constexpr const char* kLineFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

constexpr const char* kPostVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// LED rows with dark gaps, red bleeding from the left and blue from the right.
constexpr const char* kTvLedFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
uniform vec4 uParams; // rows, gap strength, bleed pixels, brightness
uniform float uInvGamma;
out vec4 fragColor;
void main() {
    vec2 dx = vec2(uTexel.x * uParams.z, 0.0);
    vec3 c = texture(uScene, vUv).rgb;
    float r = texture(uScene, vUv - dx).r;
    float b = texture(uScene, vUv + dx).b;
    vec3 bled = vec3(mix(c.r, r, 0.5), c.g, mix(c.b, b, 0.5));
    float row = fract(vUv.y * uParams.x);
    float s = sin(3.14159265 * row);
    float mask = 1.0 - uParams.y * (1.0 - s * s);
    fragColor = vec4(pow(max(bled * mask * uParams.w, vec3(0.0)), vec3(uInvGamma)), 1.0);
}
)";

// The offscreen world onto the window, scaled by the sampler, at the display's gamma.
constexpr const char* kPresentFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform float uInvGamma;
out vec4 fragColor;
void main() {
    fragColor = vec4(pow(max(texture(uScene, vUv).rgb, vec3(0.0)), vec3(uInvGamma)), 1.0);
}
)";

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

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;
    uint64_t frame = 0; // the frame whose shared uniforms it holds
    int lightSet = -1;  // the light mask its light uniforms hold this frame
    int surface = -1;   // the surface its uSurface holds this frame
    GLint U(const char* name) {
        auto it = uniforms.find(name);
        if (it != uniforms.end()) return it->second;
        return uniforms[name] = gl::GetUniformLocation(id, name);
    }
};

Result<Program> Link(const std::string& header, const char* vs, const char* fs, const char* label) {
    std::string error;
    GLuint v = Compile(GL_VERTEX_SHADER, header + vs, error);
    if (!v) return Result<Program>::Error(Str(label, " vertex shader: ", error));
    GLuint f = Compile(GL_FRAGMENT_SHADER, header + fs, error);
    if (!f) {
        gl::DeleteShader(v);
        return Result<Program>::Error(Str(label, " fragment shader: ", error));
    }
    Program p;
    p.id = gl::CreateProgram();
    gl::AttachShader(p.id, v);
    gl::AttachShader(p.id, f);
    gl::LinkProgram(p.id);
    gl::DeleteShader(v);
    gl::DeleteShader(f);
    GLint ok = 0;
    gl::GetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetProgramInfoLog(p.id, sizeof log, nullptr, log);
        gl::DeleteProgram(p.id);
        return Result<Program>::Error(Str(label, " program: ", log));
    }
    return p;
}

// One instance as the lit and outline shaders read it.
struct InstanceData {
    float model[16];
    float normal[9];
    float color[4];
    float emission[4];
    float uvST[4];
};
static_assert(sizeof(InstanceData) == 37 * sizeof(float));

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::vector<SubMesh> parts;
};

struct TextEntry {
    GLuint texture = 0;
    int width = 0, height = 0;
    uint64_t lastUsed = 0;
};

void Put(float* out, const Color& c) {
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
}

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

// A frame light as the lit shader reads it (see kLitFragment).
struct PackedLight {
    Vec4 pos, dir, color, cone;
};

// Frustum planes (inward normals, distance) of a view-projection matrix.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    std::array<Vec4, 6> p = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                             row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (Vec4& q : p)
        q /= std::max(glm::length(Vec3(q)), 1e-8f);
    return p;
}

// How far `p` is from the box `lo`..`hi` placed by `m`: exact for rotations and scales;
// 0 (no distance known) when `m` shears or flattens the box.
float BoxDistance(const Mat4& m, const Vec3& lo, const Vec3& hi, const Vec3& p) {
    Vec3 axis[3];
    float half[3];
    for (int i = 0; i < 3; ++i) {
        const Vec3 col(m[i]);
        const float len = glm::length(col);
        if (len < 1e-8f) return 0;
        axis[i] = col / len;
        half[i] = len * 0.5f * (hi[i] - lo[i]);
    }
    for (int i = 0; i < 3; ++i)
        if (std::abs(glm::dot(axis[i], axis[(i + 1) % 3])) > 1e-3f) return 0;
    const Vec3 d = p - Vec3(m * Vec4(0.5f * (lo + hi), 1));
    float sq = 0;
    for (int i = 0; i < 3; ++i) {
        const float out = std::max(std::abs(glm::dot(d, axis[i])) - half[i], 0.0f);
        sq += out * out;
    }
    return std::sqrt(sq);
}

// How much of a surface's own colour the fog lets through at `distance` from the eye.
float FogLetThrough(const RenderFrame& f, float distance) {
    if (!f.fog) return 1;
    if (f.fogExponential) return std::exp(-f.fogDensity * distance);
    if (f.fogEnd <= f.fogStart) return distance < f.fogEnd ? 1.0f : 0.0f;
    return std::clamp((f.fogEnd - distance) / (f.fogEnd - f.fogStart), 0.0f, 1.0f);
}

bool SphereInFrustum(const std::array<Vec4, 6>& planes, const Vec3& c, float r) {
    for (const Vec4& q : planes)
        if (glm::dot(Vec3(q), c) + q.w < -r) return false;
    return true;
}

} // namespace

struct GlBackend::Impl {
    std::string header;
    std::unordered_map<uint32_t, Program> litPrograms;
    bool litBroken = false;
    std::string litError;
    Program outline, quad, tvLed, present, depth, line;
    GLuint shadowFbo = 0, shadowMap = 0;
    bool shadowBroken = false;
    static constexpr int kShadowSize = 512;
    std::array<GpuMesh, kPrimitiveCount> meshes;
    GLuint quadVao = 0, quadVbo = 0;
    GLuint postVao = 0;
    GLuint fbo = 0, fboColor = 0, fboDepth = 0;
    int fboWidth = 0, fboHeight = 0;
    std::unordered_map<std::string, GLuint> textures;
    uint64_t texturesVersion = 0;
    std::unordered_map<std::string, TextEntry> texts;
    uint64_t frameNumber = 0;
    bool textErrorLogged = false;
    Stats* stats = nullptr;

    ~Impl() {
        for (auto& m : meshes) {
            gl::DeleteVertexArrays(1, &m.vao);
            gl::DeleteBuffers(1, &m.vbo);
            gl::DeleteBuffers(1, &m.ebo);
        }
        gl::DeleteBuffers(3, instanceRing);
        gl::DeleteBuffers(3, quadRing);
        gl::DeleteBuffers(3, lineRing);
        gl::DeleteVertexArrays(1, &lineVao);
        gl::DeleteVertexArrays(1, &quadVao);
        gl::DeleteBuffers(1, &quadVbo);
        gl::DeleteVertexArrays(1, &postVao);
        DropFbo();
        for (auto& [n, t] : textures)
            gl::DeleteTextures(1, &t);
        for (auto& [k, t] : texts)
            gl::DeleteTextures(1, &t.texture);
        if (shadowFbo) gl::DeleteFramebuffers(1, &shadowFbo);
        if (shadowMap) gl::DeleteTextures(1, &shadowMap);
        for (Program* p : {&outline, &quad, &tvLed, &present, &depth, &line})
            if (p->id) gl::DeleteProgram(p->id);
        for (auto& [key, p] : litPrograms)
            if (p.id) gl::DeleteProgram(p.id);
    }

    void DropFbo() {
        if (fbo) gl::DeleteFramebuffers(1, &fbo);
        if (fboColor) gl::DeleteTextures(1, &fboColor);
        if (fboDepth) gl::DeleteRenderbuffers(1, &fboDepth);
        fbo = fboColor = fboDepth = 0;
        fboWidth = fboHeight = 0;
    }

    void BuildMeshes() {
        gl::GenBuffers(3, instanceRing);
        gl::GenBuffers(3, quadRing);
        for (int i = 0; i < kPrimitiveCount; ++i) {
            const MeshData& data = PrimitiveMesh(static_cast<PrimitiveType>(i));
            GpuMesh& m = meshes[i];
            m.parts = data.subMeshes;
            gl::GenVertexArrays(1, &m.vao);
            gl::BindVertexArray(m.vao);
            gl::GenBuffers(1, &m.vbo);
            gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
            gl::BufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(MeshVertex),
                           data.vertices.data(), GL_STATIC_DRAW);
            gl::EnableVertexAttribArray(0);
            gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                    reinterpret_cast<void*>(offsetof(MeshVertex, position)));
            gl::EnableVertexAttribArray(1);
            gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                    reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
            gl::EnableVertexAttribArray(2);
            gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                    reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
            gl::GenBuffers(1, &m.ebo);
            gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
            gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(uint32_t),
                           data.indices.data(), GL_STATIC_DRAW);
            gl::BindBuffer(GL_ARRAY_BUFFER, instanceRing[0]);
            auto attr = [](GLuint loc, int n, size_t offset) {
                gl::EnableVertexAttribArray(loc);
                gl::VertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                        reinterpret_cast<void*>(offset));
                gl::VertexAttribDivisor(loc, 1);
            };
            for (int c = 0; c < 4; ++c)
                attr(3 + c, 4, offsetof(InstanceData, model) + c * 4 * sizeof(float));
            for (int c = 0; c < 3; ++c)
                attr(7 + c, 3, offsetof(InstanceData, normal) + c * 3 * sizeof(float));
            attr(10, 4, offsetof(InstanceData, color));
            attr(11, 4, offsetof(InstanceData, emission));
            attr(12, 4, offsetof(InstanceData, uvST));
        }
        gl::GenVertexArrays(1, &quadVao);
        gl::BindVertexArray(quadVao);
        gl::GenBuffers(1, &quadVbo);
        gl::BindBuffer(GL_ARRAY_BUFFER, quadVbo);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                                reinterpret_cast<void*>(offsetof(QuadVertex, position)));
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                                reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
        gl::EnableVertexAttribArray(2);
        gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                                reinterpret_cast<void*>(offsetof(QuadVertex, color)));
        gl::GenVertexArrays(1, &postVao);
        gl::GenBuffers(3, lineRing);
        gl::GenVertexArrays(1, &lineVao);
        gl::BindVertexArray(lineVao);
        gl::BindBuffer(GL_ARRAY_BUFFER, lineRing[0]);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
        gl::BindVertexArray(0);
    }

    static GLuint Upload(const Image& img, bool repeat) {
        GLuint t = 0;
        gl::GenTextures(1, &t);
        gl::BindTexture(GL_TEXTURE_2D, t);
        // Pictures are stored top row first; GL's v = 0 is the bottom row.
        std::vector<uint8_t> flipped(img.pixels.size());
        const size_t row = static_cast<size_t>(img.width) * 4;
        for (int y = 0; y < img.height; ++y)
            std::copy_n(img.pixels.data() + y * row, row,
                        flipped.data() + (img.height - 1 - y) * row);
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA,
                       GL_UNSIGNED_BYTE, flipped.data());
        // Repeating textures tile across far surfaces: mipmaps keep them from shimmering
        // and keep software GL's texture reads near each other.
        if (repeat) gl::GenerateMipmap(GL_TEXTURE_2D);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                          repeat ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        return t;
    }

    GLuint Texture(const std::string& name) {
        const uint64_t v = Textures::version();
        if (v != texturesVersion) {
            for (auto& [n, t] : textures)
                gl::DeleteTextures(1, &t);
            textures.clear();
            texturesVersion = v;
        }
        const std::string& key = name.empty() ? std::string("white") : name;
        if (auto it = textures.find(key); it != textures.end()) return it->second;
        return textures[key] = Upload(*Textures::Get(key), true);
    }

    const TextEntry* Text(const FrameText& t) {
        std::string key = Str(t.pixelSize, '|', t.wrapWidth, '|', t.alignment, '|', t.text);
        if (auto it = texts.find(key); it != texts.end()) {
            it->second.lastUsed = frameNumber;
            return &it->second;
        }
        Result<Image> img = TextRaster::Render(t.text, t.pixelSize, t.wrapWidth, t.alignment);
        if (!img) {
            if (!textErrorLogged) Log::Errorf("text not drawn: ", img.error());
            textErrorLogged = true;
            return nullptr;
        }
        TextEntry e;
        e.texture = Upload(img.value(), false);
        e.width = img.value().width;
        e.height = img.value().height;
        e.lastUsed = frameNumber;
        return &(texts[key] = e);
    }

    void EvictTexts() {
        // Texts that change every frame (counters, typewriters) would pile up otherwise.
        for (auto it = texts.begin(); it != texts.end();) {
            if (frameNumber - it->second.lastUsed > 120) {
                gl::DeleteTextures(1, &it->second.texture);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    bool EnsureFbo(int w, int h) {
        if (fbo && fboWidth == w && fboHeight == h) return true;
        DropFbo();
        gl::GenFramebuffers(1, &fbo);
        gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
        gl::GenTextures(1, &fboColor);
        gl::BindTexture(GL_TEXTURE_2D, fboColor);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboColor, 0);
        gl::GenRenderbuffers(1, &fboDepth);
        gl::BindRenderbuffer(GL_RENDERBUFFER, fboDepth);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fboDepth);
        const bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            Log::Error("offscreen scene target not complete on this GL: the world is drawn "
                       "straight to the window, at full size and without the TV-LED filter");
            DropFbo();
            return false;
        }
        fboWidth = w;
        fboHeight = h;
        return true;
    }

    // --- one upload per frame -------------------------------------------------------
    // Every instance and every quad vertex of the frame goes up in one buffer each, from
    // a ring of three, and draws read ranges of it. Re-filling one buffer between draws
    // makes software GL finish the earlier draws first, which serialises the frame.

    struct QuadCmd {
        GLuint texture = 0;
        uint32_t first = 0, count = 0;
        bool additive = false;
        Vec4 clip{0};
    };
    struct MeshCmd {
        PrimitiveType mesh;
        uint32_t part;
        GLuint texture;
        uint8_t surface;
        bool transparent;
        bool outline;
        uint32_t first, count;
        uint8_t lights = 0; // the frame lights (bits) that reach these instances
        bool textured = false;
    };

    std::vector<InstanceData> instances;
    std::vector<QuadVertex> quadVerts;
    std::vector<MeshCmd> meshCmds;
    std::vector<MeshCmd> shadowCmds; // the casters: opaque instances the shadow light reaches
    std::vector<MeshCmd> farCmds;    // opaque instances wholly in the fog: depth only
    std::vector<InstanceData> farInstances;
    int shadowLight = -1;   // index in the frame's lights, -1 none
    uint8_t spotLights = 0; // which frame lights are spots (bits)
    std::array<PackedLight, 8> packed{};
    std::vector<InstanceData> scratch;
    std::vector<uint8_t> scratchLights;
    std::vector<QuadCmd> worldCmds, screenCmds;
    struct LineCmd {
        Color color;
        uint32_t first = 0, count = 0;
    };
    std::vector<Vec3> lineVerts;
    std::vector<LineCmd> lineCmds;
    GLuint instanceRing[3] = {};
    GLuint quadRing[3] = {};
    GLuint lineRing[3] = {};
    GLuint lineVao = 0;
    int ring = 0;

    void PushQuads(const std::vector<QuadVertex>& verts, GLuint texture, bool additive, Vec4 clip,
                   std::vector<QuadCmd>& cmds) {
        if (verts.empty()) return;
        QuadCmd c;
        c.texture = texture;
        c.first = static_cast<uint32_t>(quadVerts.size());
        c.count = static_cast<uint32_t>(verts.size());
        c.additive = additive;
        c.clip = clip;
        quadVerts.insert(quadVerts.end(), verts.begin(), verts.end());
        // Consecutive runs with the same state become one draw.
        if (!cmds.empty()) {
            QuadCmd& last = cmds.back();
            if (last.texture == c.texture && last.additive == c.additive && last.clip == c.clip &&
                last.first + last.count == c.first) {
                last.count += c.count;
                return;
            }
        }
        cmds.push_back(c);
    }
    void PushText(const FrameText& t, Vec4 clip, std::vector<QuadCmd>& cmds) {
        const TextEntry* e = Text(t);
        if (!e) return;
        QuadBatch b;
        AppendQuad(b, t.model, Vec2(e->width, e->height) * t.worldPerPixel, t.anchor, t.color);
        PushQuads(b.vertices, e->texture, false, clip, cmds);
    }

    // The frame's lights in the shader's form, and which one has the shadow map.
    void PrepareLights(const RenderFrame& f) {
        const size_t n = std::min<size_t>(f.lights.size(), 8);
        for (size_t i = 0; i < n; ++i) {
            const FrameLight& l = f.lights[i];
            const Vec3 dir =
                glm::length(l.direction) > 0 ? glm::normalize(l.direction) : Vec3(0, 0, 1);
            PackedLight& p = packed[i];
            if (l.type == LightType::Directional) {
                p.pos = Vec4(-dir, 0);
                p.dir = Vec4(dir, 0);
            } else {
                p.pos = Vec4(l.position, 1);
                p.dir = Vec4(dir, 1 / std::max(l.range * l.range, 1e-8f));
            }
            float scale = 0, offset = 1; // no cone
            if (l.type == LightType::Spot) {
                scale = 1 / std::max(l.cosInner - l.cosOuter, 1e-4f);
                offset = -l.cosOuter * scale;
            }
            p.color = Vec4(l.color, scale);
            p.cone = Vec4(offset, 0, 0, 0);
            if (l.castsShadow && shadowLight < 0) shadowLight = static_cast<int>(i);
            if (l.type == LightType::Spot) spotLights = static_cast<uint8_t>(spotLights | 1u << i);
        }
        if (shadowLight >= 0 && !EnsureShadowMap()) shadowLight = -1;
    }

    // The frame lights (bits) whose reach touches the sphere, at most `cap` of them: the
    // ones that light it most (directional lights first, then by what they give at the
    // sphere's nearest point, less what the fog takes). The shadow light is kept whenever
    // it reaches.
    uint8_t LightsReaching(const RenderFrame& f, const Vec3& c, float r, size_t cap) const {
        const size_t n = std::min<size_t>(f.lights.size(), 8);
        std::array<std::pair<float, int>, 8> reach{};
        size_t count = 0;
        for (size_t i = 0; i < n; ++i) {
            const FrameLight& l = f.lights[i];
            float score = 1e9f;
            if (l.type != LightType::Directional) {
                const Vec3 v = c - l.position;
                const float dist = glm::length(v);
                if (dist - r >= l.range) continue;
                if (l.type == LightType::Spot && dist > r) {
                    // Outside the cone by more than the sphere's angular size.
                    const Vec3 dir = glm::normalize(l.direction);
                    const float angle = std::acos(std::clamp(glm::dot(v, dir) / dist, -1.0f, 1.0f));
                    const float half = std::acos(std::clamp(l.cosOuter, -1.0f, 1.0f));
                    if (angle - std::asin(std::min(r / dist, 1.0f)) > half) continue;
                }
                const float near = std::max(dist - r, 0.0f) / std::max(l.range, 1e-4f);
                const float fall = 1 - near * near;
                // What it gives there, through the fog between the eye and the light
                // (about where its pool of light lies on an object larger than its reach).
                score = fall * fall * (l.color.r + l.color.g + l.color.b) *
                        FogLetThrough(f, glm::distance(f.cameraPosition, l.position));
                if (static_cast<int>(i) == shadowLight) score = 1e8f;
            }
            reach[count++] = {score, static_cast<int>(i)};
        }
        if (count > cap) {
            std::partial_sort(reach.begin(), reach.begin() + static_cast<std::ptrdiff_t>(cap),
                              reach.begin() + static_cast<std::ptrdiff_t>(count),
                              [](const auto& a, const auto& b) { return a.first > b.first; });
            count = cap;
        }
        uint8_t mask = 0;
        for (size_t i = 0; i < count; ++i)
            mask = static_cast<uint8_t>(mask | (1u << reach[i].second));
        return mask;
    }

    // One batch into draws: instances out of view are dropped, the rest grouped by the
    // lights that reach them (each group one draw, in the order of its nearest instance,
    // so near-to-far holds between groups); the shadow light's casters go to shadowCmds.
    void PrepareBatch(const RenderFrame& f, const MeshBatch& b, const std::array<Vec4, 6>& planes) {
        const MeshData& mesh = PrimitiveMesh(b.mesh);
        const Vec3 centre = 0.5f * (mesh.boundsMin + mesh.boundsMax);
        const float half = 0.5f * glm::length(mesh.boundsMax - mesh.boundsMin);
        const size_t cap = std::clamp<size_t>(f.maxObjectLights, 1, 8);
        // Where the fog hides everything (below a quarter of a colour step with
        // exponential fog); nowhere without fog.
        const float fullFog = !f.fog ? std::numeric_limits<float>::infinity()
                              : f.fogExponential
                                  ? (f.fogDensity > 0 ? std::log(1024.0f) / f.fogDensity
                                                      : std::numeric_limits<float>::infinity())
                                  : std::max(f.fogEnd, f.fogStart);
        MeshCmd proto{b.mesh, b.part, Texture(b.texture), b.surface, b.transparent, false, 0, 0};
        proto.textured = !b.texture.empty() && b.texture != "white";
        scratch.clear();
        scratchLights.clear();
        MeshCmd shadow = proto;
        shadow.first = static_cast<uint32_t>(instances.size());
        for (const MeshInstance& in : b.instances) {
            const Vec3 c = Vec3(in.model * Vec4(centre, 1));
            const float scale =
                std::max({glm::length(Vec3(in.model[0])), glm::length(Vec3(in.model[1])),
                          glm::length(Vec3(in.model[2]))});
            const float r = half * scale;
            const bool seen = SphereInFrustum(planes, c, r);
            const bool caster = !b.transparent && shadowLight >= 0 &&
                                (LightsReaching(f, c, r, 8) >> shadowLight & 1u);
            if (!seen && !caster) continue;
            InstanceData d;
            std::copy_n(glm::value_ptr(in.model), 16, d.model);
            const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(in.model)));
            std::copy_n(glm::value_ptr(nm), 9, d.normal);
            Put(d.color, in.color);
            Put(d.emission, in.emission);
            d.uvST[0] = in.uvScaleOffset.x, d.uvST[1] = in.uvScaleOffset.y;
            d.uvST[2] = in.uvScaleOffset.z, d.uvST[3] = in.uvScaleOffset.w;
            if (caster) {
                instances.push_back(d);
                ++shadow.count;
            }
            if (!seen) continue;
            // Wholly beyond the fog it shows as the fog colour, which is the clear colour:
            // only its depth matters (it still hides sprites behind it).
            const float away = glm::length(c - f.cameraPosition);
            if (away - r >= fullFog ||
                (away + r > fullFog && BoxDistance(in.model, mesh.boundsMin, mesh.boundsMax,
                                                   f.cameraPosition) >= fullFog)) {
                if (!b.transparent) farInstances.push_back(d);
                continue;
            }
            scratch.push_back(d);
            scratchLights.push_back(LightsReaching(f, c, r, cap));
        }
        if (shadow.count) shadowCmds.push_back(shadow);
        if (!farInstances.empty()) {
            MeshCmd far = proto;
            far.first = static_cast<uint32_t>(instances.size());
            far.count = static_cast<uint32_t>(farInstances.size());
            instances.insert(instances.end(), farInstances.begin(), farInstances.end());
            farCmds.push_back(far);
            farInstances.clear();
        }
        // Groups by light set, each in the order of its first (nearest) instance.
        std::vector<uint8_t> sets;
        for (uint8_t m : scratchLights)
            if (std::find(sets.begin(), sets.end(), m) == sets.end()) sets.push_back(m);
        for (uint8_t m : sets) {
            MeshCmd c = proto;
            c.lights = m;
            c.first = static_cast<uint32_t>(instances.size());
            for (size_t i = 0; i < scratch.size(); ++i)
                if (scratchLights[i] == m) {
                    instances.push_back(scratch[i]);
                    ++c.count;
                }
            meshCmds.push_back(c);
        }
    }

    void Prepare(const RenderFrame& f) {
        instances.clear();
        quadVerts.clear();
        meshCmds.clear();
        shadowCmds.clear();
        farCmds.clear();
        shadowLight = -1;
        spotLights = 0;
        worldCmds.clear();
        screenCmds.clear();
        lineVerts.clear();
        lineCmds.clear();
        if (f.hasCamera) {
            for (const FrameLines& l : f.lines) {
                if (l.points.size() < 2) continue;
                const auto count = static_cast<uint32_t>(l.points.size() & ~size_t{1});
                lineCmds.push_back({l.color, static_cast<uint32_t>(lineVerts.size()), count});
                lineVerts.insert(lineVerts.end(), l.points.begin(), l.points.begin() + count);
            }
            PrepareLights(f);
            const auto planes = FrustumPlanes(f.projection * f.view);
            for (const MeshBatch& b : f.batches)
                PrepareBatch(f, b, planes);
            for (int mesh = 0; mesh < kPrimitiveCount; ++mesh) {
                MeshCmd c{static_cast<PrimitiveType>(mesh),        0, 0, 0, false, true,
                          static_cast<uint32_t>(instances.size()), 0};
                for (const FrameOutline& o : f.outlines) {
                    if (static_cast<int>(o.mesh) != mesh) continue;
                    InstanceData& d = instances.emplace_back();
                    d = InstanceData{};
                    std::copy_n(glm::value_ptr(o.model), 16, d.model);
                    Put(d.color, o.color);
                    d.emission[0] = o.width; // the outline shader reads its width here
                    ++c.count;
                }
                if (c.count) meshCmds.push_back(c);
            }
            for (const QuadBatch& b : f.worldQuads)
                PushQuads(b.vertices, Texture(b.texture), b.additive, Vec4(0), worldCmds);
            for (const FrameText& t : f.worldTexts)
                PushText(t, Vec4(0), worldCmds);
            if (!f.particles.empty()) {
                QuadBatch b;
                b.vertices.reserve(f.particles.size() * 6);
                Mat4 m(1);
                m[0] = Vec4(f.cameraRight, 0);
                m[1] = Vec4(f.cameraUp, 0);
                m[2] = Vec4(glm::cross(f.cameraRight, f.cameraUp), 0);
                for (const FrameParticle& p : f.particles) {
                    m[3] = Vec4(p.position, 1);
                    AppendQuad(b, m, Vec2(p.size), Vec2(0.5f), p.color);
                }
                PushQuads(b.vertices, Texture("circle"), false, Vec4(0), worldCmds);
            }
        }
        for (const ScreenItem& item : f.screen) {
            if (item.isText)
                PushText(item.text, item.clip, screenCmds);
            else
                PushQuads(item.quads.vertices, Texture(item.quads.texture), item.quads.additive,
                          item.clip, screenCmds);
        }
        ring = (ring + 1) % 3;
        if (!instanceRing[ring]) gl::GenBuffers(1, &instanceRing[ring]);
        if (!quadRing[ring]) gl::GenBuffers(1, &quadRing[ring]);
        if (!instances.empty()) {
            gl::BindBuffer(GL_ARRAY_BUFFER, instanceRing[ring]);
            gl::BufferData(GL_ARRAY_BUFFER, instances.size() * sizeof(InstanceData),
                           instances.data(), GL_STREAM_DRAW);
        }
        if (!quadVerts.empty()) {
            gl::BindBuffer(GL_ARRAY_BUFFER, quadRing[ring]);
            gl::BufferData(GL_ARRAY_BUFFER, quadVerts.size() * sizeof(QuadVertex), quadVerts.data(),
                           GL_STREAM_DRAW);
        }
        if (!lineVerts.empty()) {
            if (!lineRing[ring]) gl::GenBuffers(1, &lineRing[ring]);
            gl::BindBuffer(GL_ARRAY_BUFFER, lineRing[ring]);
            gl::BufferData(GL_ARRAY_BUFFER, lineVerts.size() * sizeof(Vec3), lineVerts.data(),
                           GL_STREAM_DRAW);
        }
    }

    // Points a mesh's instance attributes at a range of this frame's instance buffer.
    void BindInstances(uint32_t first) {
        gl::BindBuffer(GL_ARRAY_BUFFER, instanceRing[ring]);
        const size_t base = static_cast<size_t>(first) * sizeof(InstanceData);
        auto attr = [base](GLuint loc, int n, size_t offset) {
            gl::VertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                                    reinterpret_cast<void*>(base + offset));
        };
        for (int c = 0; c < 4; ++c)
            attr(3 + c, 4, offsetof(InstanceData, model) + c * 4 * sizeof(float));
        for (int c = 0; c < 3; ++c)
            attr(7 + c, 3, offsetof(InstanceData, normal) + c * 3 * sizeof(float));
        attr(10, 4, offsetof(InstanceData, color));
        attr(11, 4, offsetof(InstanceData, emission));
        attr(12, 4, offsetof(InstanceData, uvST));
    }

    void DrawMeshCmd(const MeshCmd& c) {
        const GpuMesh& m = meshes[static_cast<size_t>(c.mesh)];
        gl::BindVertexArray(m.vao);
        BindInstances(c.first);
        uint32_t firstIndex = 0, indexCount = 0;
        if (c.outline) {
            indexCount = static_cast<uint32_t>(PrimitiveMesh(c.mesh).indices.size());
        } else {
            const SubMesh& sm = m.parts[std::min<size_t>(c.part, m.parts.size() - 1)];
            firstIndex = sm.firstIndex;
            indexCount = sm.indexCount;
        }
        gl::DrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                                  reinterpret_cast<void*>(firstIndex * sizeof(uint32_t)),
                                  static_cast<GLsizei>(c.count));
        ++stats->drawCalls;
    }

    bool EnsureShadowMap() {
        if (shadowFbo) return true;
        if (shadowBroken) return false;
        gl::GenTextures(1, &shadowMap);
        gl::BindTexture(GL_TEXTURE_2D, shadowMap);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0,
                       GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        gl::GenFramebuffers(1, &shadowFbo);
        gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
        const GLenum none = GL_NONE;
        gl::DrawBuffers(1, &none);
        gl::ReadBuffer(GL_NONE);
        const bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            Log::Error("shadows off: the shadow map target is not complete on this GL");
            gl::DeleteFramebuffers(1, &shadowFbo);
            gl::DeleteTextures(1, &shadowMap);
            shadowFbo = shadowMap = 0;
            shadowBroken = true;
        }
        return ok;
    }

    // The light's view of the opaque geometry into the shadow map. Returns the index of
    // the shadowed light in the frame's list, or -1.
    int DrawShadowMap(const RenderFrame& f, Mat4& shadowMat) {
        const int index = shadowLight;
        if (index < 0) return -1;
        const FrameLight& l = f.lights[static_cast<size_t>(index)];
        const Vec3 dir = glm::normalize(l.direction);
        const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
        const float fov =
            std::clamp(2 * std::acos(std::clamp(l.cosOuter, -1.0f, 1.0f)) + 0.05f, 0.1f, 3.0f);
        shadowMat = glm::perspective(fov, 1.0f, 0.05f, std::max(l.range, 0.1f)) *
                    glm::lookAt(l.position, l.position + dir, up);
        gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        gl::Viewport(0, 0, kShadowSize, kShadowSize);
        gl::Clear(GL_DEPTH_BUFFER_BIT);
        gl::Enable(GL_POLYGON_OFFSET_FILL);
        gl::PolygonOffset(2.0f, 4.0f);
        gl::Disable(GL_CULL_FACE); // thin kit blocks shadow from either side
        gl::UseProgram(depth.id);
        gl::UniformMatrix4fv(depth.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(shadowMat));
        for (const MeshCmd& c : shadowCmds)
            DrawMeshCmd(c);
        gl::Disable(GL_POLYGON_OFFSET_FILL);
        gl::Enable(GL_CULL_FACE);
        return index;
    }

    // Detail texture on, shine strength and exponent (a whole number below 256: the
    // shader raises to it by squaring), by Surface.
    static Vec4 SurfaceParams(uint8_t surface) {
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
    static const char* SurfaceName(uint8_t surface) {
        return SurfaceTexture(static_cast<Surface>(surface));
    }

    // The lit shader with these features, compiled on first use. Null when it does not
    // compile (logged once; the meshes then go undrawn rather than crash).
    Program* LitProgram(uint32_t features) {
        if (auto it = litPrograms.find(features); it != litPrograms.end())
            return it->second.id ? &it->second : nullptr;
        const std::string defines = Str(
            "#define TEX ", features & kLitTex ? 1 : 0, "\n#define DETAIL ",
            features & kLitDetail ? 1 : 0, "\n#define SHINE ", features & kLitShine ? 1 : 0,
            "\n#define SHADOW ", features & kLitShadow ? 1 : 0, "\n#define FOG ",
            features & kLitFogLinear ? 1 : (features & kLitFogExp ? 2 : 0), "\n#define LIGHTS ",
            features >> kLitLightShift & 15u, "\n#define SPOTS ", features >> kLitSpotShift & 15u,
            "\n#define SHINE_EXP ", features >> kLitShineShift, "\n");
        Result<Program> p = Link(header + defines, kLitVertex, kLitFragment, "lit");
        if (!p) {
            if (!litBroken) Log::Error(p.error());
            litBroken = true;
            litError = p.error();
            litPrograms[features] = Program{};
            return nullptr;
        }
        return &(litPrograms[features] = p.value());
    }

    void DrawMeshes(const RenderFrame& f, const Mat4& viewProj, int shadowIndex,
                    const Mat4& shadowMat) {
        // Bound even when unused: a shadow sampler must always read a depth texture.
        gl::ActiveTexture(GL_TEXTURE2);
        gl::BindTexture(GL_TEXTURE_2D, shadowMap);
        gl::ActiveTexture(GL_TEXTURE0); // where every later pass binds its textures
        const uint32_t fog = f.fog ? (f.fogExponential ? kLitFogExp : kLitFogLinear) : 0u;
        Program* current = nullptr;
        GLuint detailBound = 0;
        bool farDrawn = false;
        for (const MeshCmd& c : meshCmds) {
            if (c.outline) continue;
            if (c.transparent && !farDrawn) {
                farDrawn = true;
                DrawFogged(viewProj);
                current = nullptr;
            }
            stats->meshInstances += static_cast<int>(c.count);
            const Vec4 sp = SurfaceParams(c.surface);
            const bool shadowed = shadowIndex >= 0 && (c.lights >> shadowIndex & 1u);
            const uint32_t lights = static_cast<uint32_t>(std::popcount(c.lights));
            const uint32_t spots =
                static_cast<uint32_t>(std::popcount(static_cast<uint8_t>(c.lights & spotLights)));
            const uint32_t features =
                fog | (c.textured ? kLitTex : 0u) | (sp.x > 0 ? kLitDetail : 0u) |
                (sp.y > 0 ? kLitShine : 0u) | (shadowed ? kLitShadow : 0u) |
                lights << kLitLightShift | spots << kLitSpotShift |
                (sp.y > 0 ? static_cast<uint32_t>(sp.z) << kLitShineShift : 0u);
            Program* prog = LitProgram(features);
            if (!prog) continue;
            if (prog != current) {
                gl::UseProgram(prog->id);
                current = prog;
            }
            Program& lit = *prog;
            if (lit.frame != frameNumber) {
                lit.frame = frameNumber;
                lit.lightSet = -1;
                lit.surface = -1;
                gl::UniformMatrix4fv(lit.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
                gl::Uniform1i(lit.U("uTex"), 0);
                gl::Uniform1i(lit.U("uDetail"), 1);
                gl::Uniform1i(lit.U("uShadow"), 2);
                gl::Uniform3f(lit.U("uAmbient"), f.ambient.r, f.ambient.g, f.ambient.b);
                gl::Uniform3f(lit.U("uEye"), f.cameraPosition.x, f.cameraPosition.y,
                              f.cameraPosition.z);
                gl::Uniform4f(lit.U("uFog"), 0, f.fogStart, f.fogEnd, f.fogDensity);
                gl::Uniform3f(lit.U("uFogColor"), f.fogColor.r, f.fogColor.g, f.fogColor.b);
                gl::UniformMatrix4fv(lit.U("uShadowMat"), 1, GL_FALSE, glm::value_ptr(shadowMat));
            }
            if (lit.lightSet != c.lights) {
                lit.lightSet = c.lights;
                // The shadow light first: the shader shadows light 0.
                std::array<Vec4, 8> pos{}, dir{}, col{}, cone{};
                int n = 0;
                auto add = [&](int i) {
                    pos[n] = packed[i].pos, dir[n] = packed[i].dir;
                    col[n] = packed[i].color, cone[n] = packed[i].cone;
                    ++n;
                };
                // The shadow light first (the shader shadows light 0), then the other spots.
                if (shadowed) add(shadowIndex);
                for (int spot = 1; spot >= 0; --spot)
                    for (int i = 0; i < 8; ++i)
                        if ((c.lights >> i & 1u) && !(shadowed && i == shadowIndex) &&
                            (spotLights >> i & 1u) == static_cast<unsigned>(spot))
                            add(i);
                if (n) {
                    gl::Uniform4fv(lit.U("uLightPos"), n, glm::value_ptr(pos[0]));
                    gl::Uniform4fv(lit.U("uLightDir"), n, glm::value_ptr(dir[0]));
                    gl::Uniform4fv(lit.U("uLightColor"), n, glm::value_ptr(col[0]));
                    gl::Uniform4fv(lit.U("uLightCone"), n, glm::value_ptr(cone[0]));
                }
            }
            if (lit.surface != c.surface) {
                lit.surface = c.surface;
                gl::Uniform4f(lit.U("uSurface"), sp.x, sp.y, sp.z, sp.w);
            }
            if (sp.x > 0) {
                const GLuint detail = Texture(SurfaceName(c.surface));
                if (detail != detailBound) {
                    gl::ActiveTexture(GL_TEXTURE1);
                    gl::BindTexture(GL_TEXTURE_2D, detail);
                    gl::ActiveTexture(GL_TEXTURE0);
                    detailBound = detail;
                }
            }
            if (c.transparent) {
                gl::Enable(GL_BLEND);
                gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                gl::DepthMask(GL_FALSE);
            }
            gl::BindTexture(GL_TEXTURE_2D, c.texture);
            DrawMeshCmd(c);
            if (c.transparent) {
                gl::Disable(GL_BLEND);
                gl::DepthMask(GL_TRUE);
            }
        }
        if (!farDrawn) DrawFogged(viewProj);
    }

    // The opaque instances hidden in the fog, into the depth buffer only.
    void DrawFogged(const Mat4& viewProj) {
        if (farCmds.empty()) return;
        gl::UseProgram(depth.id);
        gl::UniformMatrix4fv(depth.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        gl::ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        for (const MeshCmd& c : farCmds)
            DrawMeshCmd(c);
        gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }

    void DrawOutlines(const Mat4& viewProj) {
        bool any = false;
        for (const MeshCmd& c : meshCmds)
            any = any || c.outline;
        if (!any) return;
        gl::UseProgram(outline.id);
        gl::UniformMatrix4fv(outline.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        // Only the hull's far side is drawn, so it shows as a rim around the object.
        gl::CullFace(GL_FRONT);
        for (const MeshCmd& c : meshCmds)
            if (c.outline) DrawMeshCmd(c);
        gl::CullFace(GL_BACK);
    }

    void DrawQuadCmds(const std::vector<QuadCmd>& cmds) {
        gl::BindVertexArray(quadVao);
        gl::BindBuffer(GL_ARRAY_BUFFER, quadRing[ring]);
        // The VAO keeps the buffer its attributes were pointed at: point them at this
        // frame's ring buffer.
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                                reinterpret_cast<void*>(offsetof(QuadVertex, position)));
        gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                                reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
        gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(QuadVertex),
                                reinterpret_cast<void*>(offsetof(QuadVertex, color)));
        for (const QuadCmd& c : cmds) {
            const bool clip = c.clip.z > 0;
            if (clip) {
                gl::Enable(GL_SCISSOR_TEST);
                gl::Scissor(static_cast<GLint>(c.clip.x), static_cast<GLint>(c.clip.y),
                            static_cast<GLsizei>(c.clip.z), static_cast<GLsizei>(c.clip.w));
            }
            gl::BindTexture(GL_TEXTURE_2D, c.texture);
            gl::BlendFunc(GL_SRC_ALPHA, c.additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first),
                           static_cast<GLsizei>(c.count));
            ++stats->drawCalls;
            if (clip) gl::Disable(GL_SCISSOR_TEST);
        }
    }

    void DrawWorldOverlays(const Mat4& viewProj) {
        if (worldCmds.empty()) return;
        gl::UseProgram(quad.id);
        gl::UniformMatrix4fv(quad.U("uMvp"), 1, GL_FALSE, glm::value_ptr(viewProj));
        gl::Uniform1i(quad.U("uTex"), 0);
        gl::Disable(GL_CULL_FACE);
        gl::Enable(GL_BLEND);
        gl::DepthMask(GL_FALSE);
        DrawQuadCmds(worldCmds);
        gl::DepthMask(GL_TRUE);
        gl::Disable(GL_BLEND);
        gl::Enable(GL_CULL_FACE);
    }

    // After the scene: tested against its depth, writing none, so lines never hide each
    // other; blended, so a translucent colour shows what lies behind.
    void DrawLines(const Mat4& viewProj) {
        if (lineCmds.empty()) return;
        gl::UseProgram(line.id);
        gl::UniformMatrix4fv(line.U("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
        gl::BindVertexArray(lineVao);
        gl::BindBuffer(GL_ARRAY_BUFFER, lineRing[ring]);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
        gl::Enable(GL_BLEND);
        gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl::DepthMask(GL_FALSE);
        for (const LineCmd& c : lineCmds) {
            gl::Uniform4f(line.U("uColor"), c.color.r, c.color.g, c.color.b, c.color.a);
            gl::DrawArrays(GL_LINES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
            ++stats->drawCalls;
        }
        gl::DepthMask(GL_TRUE);
        gl::Disable(GL_BLEND);
    }

    void DrawScreen(const RenderFrame& f) {
        if (screenCmds.empty()) return;
        gl::UseProgram(quad.id);
        const Mat4 ortho = glm::ortho(0.0f, f.viewport.x, 0.0f, f.viewport.y, -1.0f, 1.0f);
        gl::UniformMatrix4fv(quad.U("uMvp"), 1, GL_FALSE, glm::value_ptr(ortho));
        gl::Uniform1i(quad.U("uTex"), 0);
        gl::Disable(GL_DEPTH_TEST);
        gl::Disable(GL_CULL_FACE);
        gl::Enable(GL_BLEND);
        DrawQuadCmds(screenCmds);
        gl::Disable(GL_BLEND);
        gl::Enable(GL_DEPTH_TEST);
        gl::Enable(GL_CULL_FACE);
    }

    // Scales the offscreen world (fboWidth x fboHeight) up to the window's w x h: a
    // plain copy at gamma 1, else through the gamma.
    void PresentScene(const RenderFrame& f, int w, int h) {
        if (f.gamma != 1) {
            gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
            gl::Viewport(0, 0, w, h);
            gl::Disable(GL_DEPTH_TEST);
            gl::Disable(GL_CULL_FACE);
            gl::UseProgram(present.id);
            gl::ActiveTexture(GL_TEXTURE0);
            gl::BindTexture(GL_TEXTURE_2D, fboColor);
            gl::Uniform1i(present.U("uScene"), 0);
            gl::Uniform1f(present.U("uInvGamma"), 1.0f / f.gamma);
            gl::BindVertexArray(postVao);
            gl::DrawArrays(GL_TRIANGLES, 0, 3);
            ++stats->drawCalls;
            gl::Enable(GL_DEPTH_TEST);
            gl::Enable(GL_CULL_FACE);
            return;
        }
        gl::BindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl::BlitFramebuffer(0, 0, fboWidth, fboHeight, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl::Viewport(0, 0, w, h);
    }

    void DrawTvLed(const RenderFrame& f, int w, int h) {
        gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl::Viewport(0, 0, w, h);
        gl::Disable(GL_DEPTH_TEST);
        gl::Disable(GL_CULL_FACE);
        gl::UseProgram(tvLed.id);
        gl::ActiveTexture(GL_TEXTURE0);
        gl::BindTexture(GL_TEXTURE_2D, fboColor);
        gl::Uniform1i(tvLed.U("uScene"), 0);
        gl::Uniform2f(tvLed.U("uTexel"), 1.0f / fboWidth, 1.0f / fboHeight);
        gl::Uniform4f(tvLed.U("uParams"), f.tvLed.scanlineCount, f.tvLed.scanlineStrength,
                      f.tvLed.bleed, f.tvLed.brightness);
        gl::Uniform1f(tvLed.U("uInvGamma"), 1.0f / f.gamma);
        gl::BindVertexArray(postVao);
        gl::DrawArrays(GL_TRIANGLES, 0, 3);
        ++stats->drawCalls;
        gl::Enable(GL_DEPTH_TEST);
        gl::Enable(GL_CULL_FACE);
    }
};

Result<std::unique_ptr<GlBackend>> GlBackend::Create(bool gles) {
    const std::string header =
        gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
             : "#version 330 core\n";
    auto impl = std::make_unique<Impl>();
    impl->header = header;
    // The common variant compiled now, so a GL that cannot build the lit shader fails here.
    if (!impl->LitProgram(kLitDetail | kLitShine | kLitShadow | kLitFogLinear |
                          2u << kLitLightShift | 1u << kLitSpotShift | 40u << kLitShineShift))
        return Status::Error(impl->litError);
    Result<Program> outline = Link(header, kOutlineVertex, kColorFragment, "outline");
    if (!outline) return outline.status();
    impl->outline = outline.value();
    Result<Program> quad = Link(header, kQuadVertex, kQuadFragment, "quad");
    if (!quad) return quad.status();
    impl->quad = quad.value();
    Result<Program> tv = Link(header, kPostVertex, kTvLedFragment, "tv-led");
    if (!tv) return tv.status();
    impl->tvLed = tv.value();
    Result<Program> present = Link(header, kPostVertex, kPresentFragment, "present");
    if (!present) return present.status();
    impl->present = present.value();
    Result<Program> depth = Link(header, kDepthVertex, kDepthFragment, "depth");
    if (!depth) return depth.status();
    impl->depth = depth.value();
    Result<Program> line = Link(header, kLineVertex, kLineFragment, "line");
    if (!line) return line.status();
    impl->line = line.value();
    impl->BuildMeshes();
    impl->EnsureShadowMap();
    return std::unique_ptr<GlBackend>(new GlBackend(std::move(impl)));
}

GlBackend::GlBackend(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {
    m_impl->stats = &m_stats;
}
GlBackend::~GlBackend() = default;

void GlBackend::Draw(const RenderFrame& f) {
    Impl& g = *m_impl;
    m_stats = Stats{};
    ++g.frameNumber;
    const int w = std::max(1, static_cast<int>(f.viewport.x));
    const int h = std::max(1, static_cast<int>(f.viewport.y));
    // The world goes offscreen for the TV-LED filter or to be drawn smaller than the
    // window; if the offscreen target cannot be made, straight to the window.
    const float scale = std::clamp(f.sceneScale, 0.25f, 1.0f);
    const int sw = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(h * scale)));
    const bool smaller = sw != w || sh != h;
    const bool post =
        f.hasCamera && (f.tvLed.enabled || smaller || f.gamma != 1) && g.EnsureFbo(sw, sh);
    const int vw = post ? sw : w, vh = post ? sh : h;
    m_stats.sceneWidth = f.hasCamera ? vw : 0;
    m_stats.sceneHeight = f.hasCamera ? vh : 0;
    gl::BindFramebuffer(GL_FRAMEBUFFER, post ? g.fbo : 0);
    gl::Viewport(0, 0, vw, vh);
    gl::ClearColor(f.clearColor.r, f.clearColor.g, f.clearColor.b, 1);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LESS);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::FrontFace(GL_CCW);
    g.Prepare(f);
    int shadowLight = -1;
    Mat4 shadowMat(1);
    if (f.hasCamera) shadowLight = g.DrawShadowMap(f, shadowMat);
    gl::BindFramebuffer(GL_FRAMEBUFFER, post ? g.fbo : 0);
    gl::Viewport(0, 0, vw, vh);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (f.hasCamera) {
        const Mat4 viewProj = f.projection * f.view;
        g.DrawMeshes(f, viewProj, shadowLight, shadowMat);
        g.DrawOutlines(viewProj);
        g.DrawWorldOverlays(viewProj);
        g.DrawLines(viewProj);
    }
    if (post && f.tvLed.enabled)
        g.DrawTvLed(f, w, h);
    else if (post)
        g.PresentScene(f, w, h);
    g.DrawScreen(f);
    gl::BindVertexArray(0);
    if (g.frameNumber % 60 == 0) g.EvictTexts();
}

} // namespace engine
