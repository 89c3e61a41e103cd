/*
 * Reduces a pair of volumes to the squared distance between their cores and compares it with the
 * sum of their radii. VolumesOverlap and VolumesGap both go through CoreDistanceSq, which orders
 * the pair so that a box comes second and picks the point, segment or box routine for the kinds at
 * hand. Distances stay squared until VolumesGap needs a real length, so the overlap test takes no
 * square root. There is no shared state, and the result parameters are left untouched for a pair
 * of boxes.
 */
#include "engine/physics/PrimitiveOverlap.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

void SegmentOf(const OverlapVolume& v, Vec3& p0, Vec3& p1) {
    const Vec3 d = v.axes[v.axis] * v.halfSegment;
    p0 = v.centre - d;
    p1 = v.centre + d;
}

float PointSegmentDistanceSq(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float len = glm::dot(ab, ab);
    // A segment of no length, which is how a sphere arrives here, takes t = 0 instead of dividing
    // 0 by 0.
    const float t = len > 0 ? std::clamp(glm::dot(p - a, ab) / len, 0.0f, 1.0f) : 0.0f;
    const Vec3 d = p - (a + ab * t);
    return glm::dot(d, d);
}

} // namespace

float SegmentSegmentDistanceSq(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1) {
    // The closest points of two segments (clamped line parameters, each end case in turn).
    const Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    constexpr float kTiny = 1e-12f;
    float s = 0, t = 0;
    if (a <= kTiny && e <= kTiny) return glm::dot(r, r);
    if (a <= kTiny) {
        // The first segment is a point, so s stays 0 and only the place on the second is solved.
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kTiny) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            // denom is a * e times the squared sine of the angle between the segments, so scaling
            // the limit by a * e tests the angle and not the lengths. For near-parallel segments s
            // = 0 serves as a start, since t follows from it and s is solved again if t leaves its
            // range.
            s = denom > kTiny * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            // For p (0,0,0) to (1,0,0) and q (0.5,1,0) to (0.5,3,0), s is 0.5 and t comes out as
            // -0.5; t is clamped to 0, s is solved again as 0.5, and the squared distance is 1.
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const Vec3 d = (p0 + d1 * s) - (q0 + d2 * t);
    return glm::dot(d, d);
}

float PointBoxDistanceSq(const Vec3& p, const Vec3& centre, const glm::mat3& axes,
                         const Vec3& half) {
    const Vec3 d = p - centre;
    float sq = 0;
    for (int i = 0; i < 3; ++i) {
        // How far the point lies beyond the face on this axis: 3 along an axis with half extent 1
        // gives 2 and adds 4. It is negative between the faces and adds nothing, so a point inside
        // the box has distance 0.
        const float out = std::abs(glm::dot(d, axes[i])) - half[i];
        if (out > 0) sq += out * out;
    }
    return sq;
}

float SegmentBoxDistanceSq(const Vec3& p0, const Vec3& p1, const Vec3& centre,
                           const glm::mat3& axes, const Vec3& half) {
    // The distance to a box is convex along the segment: a golden-section search finds
    // its least value (to a few billionths of the segment's length), the ends kept as
    // candidates so a minimum at an end is exact.
    auto at = [&](float t) { return PointBoxDistanceSq(p0 + (p1 - p0) * t, centre, axes, half); };
    // The inverse golden ratio: its square equals 1 minus itself, so after each narrowing one old
    // probe sits where a new one is needed and only one distance is computed per step.
    constexpr float kInv = 0.6180339887f;
    float lo = 0, hi = 1;
    float x1 = hi - kInv * (hi - lo), x2 = lo + kInv * (hi - lo);
    float f1 = at(x1), f2 = at(x2);
    // Ends early once both probes lie in the box, as 0 cannot be bettered.
    for (int i = 0; i < 40 && (f1 > 0 || f2 > 0); ++i) {
        if (f1 <= f2) {
            // The order matters: x2 must take the old x1 before x1 is computed afresh.
            hi = x2, x2 = x1, f2 = f1;
            x1 = hi - kInv * (hi - lo);
            f1 = at(x1);
        } else {
            lo = x1, x1 = x2, f1 = f2;
            x2 = lo + kInv * (hi - lo);
            f2 = at(x2);
        }
    }
    return std::min({f1, f2, at(0), at(1)});
}

namespace {

// The squared distance between the cores and the sum of the roundings; false for two boxes.
bool CoreDistanceSq(const OverlapVolume& a, const OverlapVolume& b, float& sq, float& reach) {
    using Kind = OverlapVolume::Kind;
    if (a.kind == Kind::Box && b.kind == Kind::Box) return false;
    // The box, when there is one, second.
    const OverlapVolume& x = a.kind == Kind::Box ? b : a;
    const OverlapVolume& y = a.kind == Kind::Box ? a : b;
    reach = x.radius + y.radius;
    // A sphere is a segment whose ends coincide, so one path serves both kinds.
    Vec3 p0 = x.centre, p1 = x.centre;
    if (x.kind == Kind::Capsule) SegmentOf(x, p0, p1);
    switch (y.kind) {
    case Kind::Sphere:
        sq = PointSegmentDistanceSq(y.centre, p0, p1);
        break;
    case Kind::Capsule: {
        Vec3 q0, q1;
        SegmentOf(y, q0, q1);
        sq = SegmentSegmentDistanceSq(p0, p1, q0, q1);
        break;
    }
    case Kind::Box:
        sq = x.kind == Kind::Capsule ? SegmentBoxDistanceSq(p0, p1, y.centre, y.axes, y.half)
                                     : PointBoxDistanceSq(p0, y.centre, y.axes, y.half);
        break;
    }
    return true;
}

} // namespace

bool VolumesOverlap(const OverlapVolume& a, const OverlapVolume& b, bool& overlap) {
    float sq = 0, reach = 0;
    if (!CoreDistanceSq(a, b, sq, reach)) return false;
    // Spheres of radius 1 and 0.5 with centres 1.5 apart give 2.25 against 2.25, which counts as
    // an overlap.
    overlap = sq <= reach * reach;
    return true;
}

bool VolumesGap(const OverlapVolume& a, const OverlapVolume& b, float& gap) {
    float sq = 0, reach = 0;
    if (!CoreDistanceSq(a, b, sq, reach)) return false;
    // Cores that meet have distance 0, so the gap never goes below -reach, however deep the
    // overlap.
    gap = std::sqrt(sq) - reach;
    return true;
}

} // namespace engine
