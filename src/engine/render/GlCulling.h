#pragma once
// The GL backend's view culling and light ranking: which instances are seen, which are
// lost in the fog, and which of the frame's lights shade each one. Plain maths over a
// RenderFrame, with no GL call, so it is tested without a context.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"

namespace engine {

// At most this many frame lights are known to the lit shader (its light arrays' size).
constexpr size_t kGlMaxLights = 8;

// A frame light as the lit shader reads it (see shaders/lit.frag): a directional light is
// a position at infinity (w 0) with no range term, a point light a cone that lets
// everything through.
struct PackedLight {
    Vec4 pos, dir, color, cone;
};
PackedLight PackLight(const FrameLight& light);

// Frustum planes (inward normals, distance) of a view-projection matrix.
std::array<Vec4, 6> FrustumPlanes(const Mat4& viewProj);
bool SphereInFrustum(const std::array<Vec4, 6>& planes, const Vec3& centre, float radius);

// How far `p` is from the box `lo`..`hi` placed by `m`: exact for rotations and scales;
// 0 (no distance known) when `m` shears or flattens the box.
float BoxDistance(const Mat4& m, const Vec3& lo, const Vec3& hi, const Vec3& p);

// How much of a surface's own colour the fog lets through at `distance` from the eye.
float FogLetThrough(const RenderFrame& f, float distance);
// The distance from the eye past which the fog hides everything (below a quarter of a
// colour step with exponential fog); infinite without fog.
float FullFogDistance(const RenderFrame& f);

// The frame lights (bits, of the first kGlMaxLights) whose reach touches the sphere, at
// most `cap` of them: the ones that light it most (directional lights first, then by what
// they give at the sphere's nearest point, less what the fog between the eye and the
// light takes). `shadowLight` (an index, -1 none) is kept whenever it reaches.
uint8_t LightsReaching(const RenderFrame& f, const Vec3& centre, float radius, size_t cap,
                       int shadowLight);

// Whether the light's reach (its range, a spot's cone) touches the sphere.
bool LightTouches(const FrameLight& light, const Vec3& centre, float radius);

// How many lights may shade an object (the sphere) over the scene, as LightsReaching would
// pick them from the frame lights of some view: `all` is every light of the scene (the
// frame keeps only those nearest the eye and ranks them as seen from there, so any of the
// ones that reach it may be left out). Each different count goes to `out` once: any 0 to
// `cap` of the lights that reach it, with every number of spots among them they can hold,
// and the same after a lamp carried to it (a spot); with `shadows`, these again with the
// lamp shadowed or one of their own spots.
struct LightCount {
    uint8_t lights = 0, spots = 0;
    bool shadowed = false;
    auto operator<=>(const LightCount&) const = default;
};
void PossibleLightCounts(const std::vector<FrameLight>& all, const Vec3& centre, float radius,
                         size_t cap, bool shadows, std::vector<LightCount>& out);

} // namespace engine
