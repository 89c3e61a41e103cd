/*
 * Decides what can be seen and which lights matter to an object, using bounding spheres and boxes.
 * LightsReaching filters lights with LightTouches, ranks them by LightScore and returns the
 * strongest as a bit mask. PossibleLightCounts lists the light counts that such choices could lead
 * to. The tests lean towards keeping: an uncertain case counts as visible, near or lit, which
 * costs time but loses nothing from the picture.
 */
#include "engine/render/GlCulling.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/render/Light.h"

namespace engine {

PackedLight PackLight(const FrameLight& l) {
    // Normalizing a zero vector would give NaN, so a light without a direction points along +z.
    const Vec3 dir = glm::length(l.direction) > 0 ? glm::normalize(l.direction) : Vec3(0, 0, 1);
    PackedLight p;
    if (l.type == LightType::Directional) {
        // The w component tells the kinds apart: 0 marks a direction towards the light, 1 a
        // position.
        p.pos = Vec4(-dir, 0);
        p.dir = Vec4(dir, 0);
    } else {
        p.pos = Vec4(l.position, 1);
        p.dir = Vec4(dir, 1 / std::max(l.range * l.range, 1e-8f));
    }
    float scale = 0, offset = 1; // no cone
    if (l.type == LightType::Spot) {
        // Makes cosine * scale + offset run from 0 at the outer edge to 1 at the inner one. With
        // cosInner 0.9 and cosOuter 0.8, scale is 10 and offset -8, so a cosine of 0.85 gives 0.5.
        // Without a cone, 0 and 1 give 1 at every angle.
        scale = 1 / std::max(l.cosInner - l.cosOuter, 1e-4f);
        offset = -l.cosOuter * scale;
    }
    p.color = Vec4(l.color, scale);
    p.cone = Vec4(offset, 0, 0, 0);
    return p;
}

std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
    // glm indexes columns first, so a row is gathered across the four columns. Each plane restates
    // a clip rule: -w <= x becomes row 3 + row 0 >= 0.
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    std::array<Vec4, 6> p = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                             row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    // Scaled to unit normals, so that the plane distance can be compared with a radius in world
    // units.
    for (Vec4& q : p)
        q /= std::max(glm::length(Vec3(q)), 1e-8f);
    return p;
}

// Rejects a sphere only when it lies wholly behind one plane. One near a corner may pass although
// it is outside.
bool SphereInFrustum(const std::array<Vec4, 6>& planes, const Vec3& c, float r) {
    for (const Vec4& q : planes)
        if (glm::dot(Vec3(q), c) + q.w < -r) return false;
    return true;
}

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
    // Skewed axes would make the per-axis distances wrong, so such a box, like a flattened one
    // above, reports 0, the nearest it could be.
    for (int i = 0; i < 3; ++i)
        if (std::abs(glm::dot(axis[i], axis[(i + 1) % 3])) > 1e-3f) return 0;
    const Vec3 d = p - Vec3(m * Vec4(0.5f * (lo + hi), 1));
    float sq = 0;
    for (int i = 0; i < 3; ++i) {
        // Only the part beyond each face counts: half sizes of 1 and an offset of (4, 5, 0) leave
        // 3, 4 and 0, a distance of 5. A point inside gives 0.
        const float out = std::max(std::abs(glm::dot(d, axis[i])) - half[i], 0.0f);
        sq += out * out;
    }
    return std::sqrt(sq);
}

float FogLetThrough(const RenderFrame& f, float distance) {
    if (!f.fog) return 1;
    if (f.fogExponential) return std::exp(-f.fogDensity * distance);
    // An empty or reversed range becomes a hard edge at fogEnd, which also avoids dividing by
    // zero.
    if (f.fogEnd <= f.fogStart) return distance < f.fogEnd ? 1.0f : 0.0f;
    return std::clamp((f.fogEnd - distance) / (f.fogEnd - f.fogStart), 0.0f, 1.0f);
}

float FullFogDistance(const RenderFrame& f) {
    constexpr float kNever = std::numeric_limits<float>::infinity();
    if (!f.fog) return kNever;
    // The distance at which 1/1024 of the light still gets through: a density of 0.01 gives about
    // 693 units.
    if (f.fogExponential) return f.fogDensity > 0 ? std::log(1024.0f) / f.fogDensity : kNever;
    return std::max(f.fogEnd, f.fogStart);
}

bool LightTouches(const FrameLight& l, const Vec3& c, float r) {
    if (l.type == LightType::Directional) return true;
    const Vec3 v = c - l.position;
    const float dist = glm::length(v);
    if (dist - r >= l.range) return false;
    // With the light inside the sphere, the angle to the centre says nothing, so the cone test is
    // skipped and the light counts as touching.
    if (l.type == LightType::Spot && dist > r) {
        // Outside the cone by more than the sphere's angular size.
        const Vec3 dir = glm::normalize(l.direction);
        const float angle = std::acos(std::clamp(glm::dot(v, dir) / dist, -1.0f, 1.0f));
        const float half = std::acos(std::clamp(l.cosOuter, -1.0f, 1.0f));
        // For a cone of 30 degrees to each side, a centre 50 degrees off axis with r / dist 0.5
        // spans 30 degrees itself; 50 - 30 = 20 is within 30, so it touches.
        if (angle - std::asin(std::min(r / dist, 1.0f)) > half) return false;
    }
    return true;
}

namespace {

// What a light that touches the sphere gives it, seen from `eye`: directional lights
// first, then what the light gives at the sphere's nearest point, less what the fog
// between the eye and the light takes (about where its pool of light lies on an object
// larger than its reach).
float LightScore(const RenderFrame& f, const FrameLight& l, const Vec3& c, float r,
                 const Vec3& eye) {
    if (l.type == LightType::Directional) return 1e9f;
    const float dist = glm::length(c - l.position);
    const float near = std::max(dist - r, 0.0f) / std::max(l.range, 1e-4f);
    const float fall = 1 - near * near;
    return fall * fall * (l.color.r + l.color.g + l.color.b) *
           FogLetThrough(f, glm::distance(eye, l.position));
}

} // namespace

uint8_t LightsReaching(const RenderFrame& f, const Vec3& c, float r, size_t cap, int shadowLight) {
    const size_t n = std::min(f.lights.size(), kGlMaxLights);
    std::array<std::pair<float, int>, kGlMaxLights> reach{};
    size_t count = 0;
    for (size_t i = 0; i < n; ++i) {
        const FrameLight& l = f.lights[i];
        if (!LightTouches(l, c, r)) continue;
        float score = LightScore(f, l, c, r, f.cameraPosition);
        // Ranks below directional lights (1e9) but above the ordinary scores, so the cap drops the
        // shadowed light only after those.
        if (l.type != LightType::Directional && static_cast<int>(i) == shadowLight) score = 1e8f;
        reach[count++] = {score, static_cast<int>(i)};
    }
    // Sorting is needed only when some must go, since a mask keeps no order.
    if (count > cap) {
        std::partial_sort(reach.begin(), reach.begin() + static_cast<std::ptrdiff_t>(cap),
                          reach.begin() + static_cast<std::ptrdiff_t>(count),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
        count = cap;
    }
    uint8_t mask = 0;
    // Bit i stands for f.lights[i], so lights 0 and 3 give 9. The mask has eight bits, so
    // kGlMaxLights must not exceed 8.
    for (size_t i = 0; i < count; ++i)
        mask = static_cast<uint8_t>(mask | (1u << reach[i].second));
    return mask;
}

void PossibleLightCounts(const std::vector<FrameLight>& all, const Vec3& c, float r, size_t cap,
                         bool shadows, std::vector<LightCount>& out) {
    size_t spots = 0, others = 0; // of the lights that reach it
    for (const FrameLight& l : all)
        if (LightTouches(l, c, r)) ++(l.type == LightType::Spot ? spots : others);
    auto add = [&out](size_t lights, size_t spotsAmong, bool shadowed) {
        const LightCount k{static_cast<uint8_t>(lights), static_cast<uint8_t>(spotsAmong),
                           shadowed};
        // Adds to what out already holds and skips duplicates, so one list can gather the counts
        // of many objects.
        if (std::find(out.begin(), out.end(), k) == out.end()) out.push_back(k);
    };
    // Any k of them, with from the fewest to the most spots k of them can hold, after
    // `extra` spots of its own (a lamp).
    auto every = [&](size_t extra, bool shadowed, size_t leastSpots) {
        // With 2 spots, 1 other light and k = 2, at least one of the two must be a spot, which
        // gives the pairs (2, 1) and (2, 2).
        for (size_t k = 0; k + extra <= cap && k <= spots + others; ++k)
            for (size_t s = std::max(k > others ? k - others : 0, leastSpots);
                 s <= std::min(k, spots); ++s)
                add(k + extra, s + extra, shadowed);
    };
    every(0, false, 0);
    if (cap > 0) every(1, false, 0);
    if (!shadows) return;
    // The shadow map goes to the spot nearest the eye: the lamp, one of these, or another.
    if (cap > 0) every(1, true, 0);
    // The shadowed light is itself a spot among those counted, hence at least one spot; k = 0 then
    // adds nothing.
    every(0, true, 1);
}

} // namespace engine
