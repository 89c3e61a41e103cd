#pragma once
// Whether two primitive volumes overlap, by plain geometry: the trigger pass's test for
// the common pairs (a trigger sphere, box or capsule against a sphere, box or capsule)
// in place of a general convex query. Each volume is a core (a point, a segment or a
// box) grown by a rounding radius, as the physics library models them: a sphere is a
// point grown by its radius, a capsule a segment grown by its radius, and a box its
// inner box grown by its collision margin (rounded edges and corners). Volumes that
// touch count as overlapping. Two boxes are not handled here (the caller asks the
// library): the distance between two boxes has no short exact form.
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

struct OverlapVolume {
    enum class Kind : uint8_t { Sphere, Capsule, Box };
    Kind kind = Kind::Sphere;
    Vec3 centre{0};
    // The volume's local axes in world space (orthonormal columns): a capsule's segment
    // runs along axes[axis], a box's sides along all three.
    glm::mat3 axes{1};
    int axis = 1;
    float halfSegment = 0; // capsule: half the length of its core segment
    Vec3 half{0};          // box: half extents of its core box
    float radius = 0;      // the rounding: sphere and capsule radius, box margin
};

// False when the pair is two boxes (not answered here); else true, with `overlap` set to
// whether they overlap.
bool VolumesOverlap(const OverlapVolume& a, const OverlapVolume& b, bool& overlap);
// The same, with the gap between the two (the distance between their cores less both
// roundings: at most 0 when they overlap).
bool VolumesGap(const OverlapVolume& a, const OverlapVolume& b, float& gap);

// The squared distances the tests are made of, for the tests' own checks.
float SegmentSegmentDistanceSq(const Vec3& p0, const Vec3& p1, const Vec3& q0, const Vec3& q1);
float PointBoxDistanceSq(const Vec3& p, const Vec3& centre, const glm::mat3& axes,
                         const Vec3& half);
float SegmentBoxDistanceSq(const Vec3& p0, const Vec3& p1, const Vec3& centre,
                           const glm::mat3& axes, const Vec3& half);

} // namespace engine
