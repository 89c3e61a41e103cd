/*
 * Turns box, sphere, capsule and mesh settings into world-space triangles and tells the physics
 * system when those settings change. Enabling a collider registers it with the world's
 * PhysicsSystem and disabling removes it; in between, the setters store a value and then mark the
 * shape or the structure as changed. Geometry goes through AppendTriangles, which adds to the
 * caller's lists, and bounds() boxes what comes back. Box, sphere and capsule triangles are turned
 * by OrientOutward, while a mesh must pass Validate and keeps its own winding.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

std::string VecText(const Vec3& v) {
    return Str("[", v.x, ", ", v.y, ", ", v.z, "]");
}

// Turns each triangle appended since `first` so that cross(b - a, c - a) points away
// from `inside`. Only for convex shapes, where that is the outside.
void OrientOutward(std::vector<Vec3>& v, std::vector<int>& idx, size_t first, const Vec3& inside) {
    // An index list that does not end on a whole triple leaves its tail untouched. A triangle of
    // zero area has a zero normal, so the test below is not met and it stays as it is.
    for (size_t i = first; i + 2 < idx.size(); i += 3) {
        const Vec3& a = v[idx[i]];
        const Vec3& b = v[idx[i + 1]];
        const Vec3& c = v[idx[i + 2]];
        const Vec3 n = glm::cross(b - a, c - a);
        // The triangle's centroid minus `inside` points outward on a convex shape; a normal
        // against it means the winding is reversed, and swapping two corners flips it.
        if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) std::swap(idx[i + 1], idx[i + 2]);
    }
}

// A capsule (or, with halfSegment 0, a sphere) around `axis` as latitude rings: the
// upper hemisphere's rings are raised by halfSegment, the lower ones lowered.
void AppendRoundShape(std::vector<Vec3>& v, std::vector<int>& idx, const Vec3& center,
                      const Quat& rotation, float radius, float halfSegment, Axis axis) {
    constexpr int kSlices = 10;
    constexpr int kHalfStacks = 3;
    auto place = [&](float along, float ringX, float ringZ) {
        Vec3 local(0);
        // The Y case swaps two coordinates relative to X, which mirrors the winding of the index
        // pattern below. OrientOutward at the end evens this out, so the pattern need not differ
        // per axis.
        switch (axis) {
        case Axis::X:
            local = Vec3(along, ringX, ringZ);
            break;
        case Axis::Y:
            local = Vec3(ringX, along, ringZ);
            break;
        case Axis::Z:
            local = Vec3(ringX, ringZ, along);
            break;
        }
        // No scale is applied here: the callers have already worked it into radius and
        // halfSegment.
        return center + rotation * local;
    };
    const size_t firstIndex = idx.size();
    const int base = static_cast<int>(v.size());
    v.push_back(place(halfSegment + radius, 0, 0)); // top pole
    // Rings from the top down: kHalfStacks - 1 in the upper cap, the two equators, then
    // the lower cap's.
    std::vector<std::pair<float, float>> rings; // (height along the axis, ring radius)
    for (int s = 1; s < kHalfStacks; ++s) {
        // The angle above the equator falls as s grows: s = 1 gives 60 degrees (ring radius 0.5 *
        // radius), s = 2 gives 30 degrees (about 0.87 * radius).
        const float a = 1.5707963f * (1.0f - static_cast<float>(s) / kHalfStacks);
        rings.emplace_back(halfSegment + radius * std::sin(a), radius * std::cos(a));
    }
    rings.emplace_back(halfSegment, radius);
    // A sphere has one equator; a second ring at the same height would add a band of zero-area
    // triangles. A sphere thus has 5 rings and 52 vertices, a capsule 6 rings and 62 vertices.
    if (halfSegment > 0) rings.emplace_back(-halfSegment, radius);
    for (int s = 1; s < kHalfStacks; ++s) {
        const float a = 1.5707963f * static_cast<float>(s) / kHalfStacks;
        rings.emplace_back(-halfSegment - radius * std::sin(a), radius * std::cos(a));
    }
    for (const auto& [h, r] : rings)
        for (int k = 0; k < kSlices; ++k) {
            const float t = 6.2831853f * static_cast<float>(k) / kSlices;
            v.push_back(place(h, r * std::cos(t), r * std::sin(t)));
        }
    const int bottom = static_cast<int>(v.size());
    v.push_back(place(-halfSegment - radius, 0, 0));
    // Vertex index of slice k on ring r; the + 1 skips the top pole. The modulo closes the ring: k
    // = 10 gives slice 0 again.
    auto ring = [&](size_t r, int k) {
        return base + 1 + static_cast<int>(r) * kSlices + (k % kSlices);
    };
    for (int k = 0; k < kSlices; ++k)
        idx.insert(idx.end(), {base, ring(0, k), ring(0, k + 1)});
    for (size_t r = 0; r + 1 < rings.size(); ++r)
        for (int k = 0; k < kSlices; ++k) {
            idx.insert(idx.end(), {ring(r, k), ring(r + 1, k), ring(r + 1, k + 1)});
            idx.insert(idx.end(), {ring(r, k), ring(r + 1, k + 1), ring(r, k + 1)});
        }
    for (int k = 0; k < kSlices; ++k)
        idx.insert(idx.end(), {bottom, ring(rings.size() - 1, k + 1), ring(rings.size() - 1, k)});
    OrientOutward(v, idx, firstIndex, center);
}

float MaxAbs(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

} // namespace

// The faces count as inside, so a box with zero extents still contains its own centre.
bool Bounds::Contains(const Vec3& p) const {
    const Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// --- Collider -------------------------------------------------------------------------

void Collider::SetCenter(const Vec3& c) {
    m_center = c;
    ShapeChanged();
}

void Collider::SetIsTrigger(bool value) {
    if (m_isTrigger == value) return;
    m_isTrigger = value;
    // Without a record the collider is not registered, so the stored flag is enough and no one
    // needs telling.
    if (m_record)
        if (auto* s = gameObject().world().TryGetSystem<PhysicsSystem>()) s->MarkStructureChanged();
}

// A disabled Rigidbody does not end the search: the walk goes on to the parent, so the collider
// can belong to a body further up.
Rigidbody* Collider::attachedRigidbody() const {
    // Asked for both sides of every contact event: no list is built on the way up.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().FindComponent<Rigidbody>(
                [](const Rigidbody& b) { return b.isActiveAndEnabled(); }))
            return rb;
    return nullptr;
}

// Boxes the faceted surface rather than the ideal curve: an unrotated sphere of radius 1 reaches 1
// on x and y but about 0.95 on z, where no slice falls exactly on the axis.
Bounds Collider::bounds() const {
    std::vector<Vec3> v;
    std::vector<int> idx;
    AppendTriangles(v, idx);
    // A mesh that fails Validate appends nothing. The result is then a point at the collider's
    // centre, and v[0] below is not read from an empty list.
    if (v.empty()) return {WorldCenter(), Vec3(0)};
    Vec3 lo = v[0], hi = v[0];
    for (const Vec3& p : v) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

void Collider::OnEnable() {
    gameObject().world().GetSystem<PhysicsSystem>().Register(*this);
}

void Collider::OnDisable() {
    if (auto* s = gameObject().world().TryGetSystem<PhysicsSystem>()) s->Unregister(*this);
}

// Setters call this after storing the new value. While the collider is unregistered it does
// nothing, so fields can be set freely before enabling.
void Collider::ShapeChanged() {
    if (m_record)
        if (auto* s = gameObject().world().TryGetSystem<PhysicsSystem>())
            s->MarkShapeChanged(*this);
}

Vec3 Collider::WorldCenter() const {
    return transform().TransformPoint(m_center);
}

void Collider::Reflect(Reflector<Collider>& r) {
    r.Property("center", &Collider::center, &Collider::SetCenter).Range(-1e5, 1e5);
    r.Property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger);
}

// --- BoxCollider ----------------------------------------------------------------------

void BoxCollider::SetSize(const Vec3& s) {
    m_size = s;
    ShapeChanged();
}

void BoxCollider::AppendTriangles(std::vector<Vec3>& v, std::vector<int>& idx) const {
    const int base = static_cast<int>(v.size());
    const Vec3 h = m_size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // For example i = 5 (binary 101) is the corner +x, -y, +z. Each corner goes through the
        // full transform, so rotation and non-uniform scale need no separate handling.
        const Vec3 corner(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        v.push_back(transform().TransformPoint(center() + corner));
    }
    // Corner i has bit 0 for +x, bit 1 for +y, bit 2 for +z.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    // Remembered so that OrientOutward turns just this box's triangles and not those the caller
    // already had in the list.
    const size_t first = idx.size();
    for (const auto& f : kFaces) {
        idx.insert(idx.end(), {base + f[0], base + f[1], base + f[2]});
        idx.insert(idx.end(), {base + f[0], base + f[2], base + f[3]});
    }
    // The table gives corners in order around each face, not a final winding: with positive scale,
    // face {0, 2, 6, 4} on the -x side yields a +x normal and gets swapped. A negative scale
    // mirrors the box, and the same test still settles it.
    OrientOutward(v, idx, first, WorldCenter());
}

Status BoxCollider::Validate() const {
    // Written as !(x > 0) rather than x <= 0 so that NaN is refused too; the radius and height
    // checks below do the same.
    if (!(m_size.x > 0 && m_size.y > 0 && m_size.z > 0))
        return Status::Error(
            Str("size must be greater than 0 on every axis, found ", VecText(m_size)));
    return {};
}

void BoxCollider::Reflect(Reflector<BoxCollider>& r) {
    r.Base<Collider>();
    r.Property("size", &BoxCollider::size, &BoxCollider::SetSize).Range(0, 1e5);
}

// --- SphereCollider -------------------------------------------------------------------

void SphereCollider::SetRadius(float r) {
    m_radius = r;
    ShapeChanged();
}

void SphereCollider::AppendTriangles(std::vector<Vec3>& v, std::vector<int>& idx) const {
    const Vec3 s = transform().lossyScale();
    // A sphere stays round under uneven scale by taking the largest absolute axis: radius 0.5 at
    // scale (1, -3, 2) gives 1.5.
    const float r = m_radius * std::max(MaxAbs(s.x, s.y), std::abs(s.z));
    AppendRoundShape(v, idx, WorldCenter(), transform().rotation(), r, 0, Axis::Y);
}

Status SphereCollider::Validate() const {
    if (!(m_radius > 0))
        return Status::Error(Str("radius must be greater than 0, found ", m_radius));
    return {};
}

void SphereCollider::Reflect(Reflector<SphereCollider>& r) {
    r.Base<Collider>();
    r.Property("radius", &SphereCollider::radius, &SphereCollider::SetRadius).Range(0, 1e5);
}

// --- CapsuleCollider ------------------------------------------------------------------

void CapsuleCollider::SetRadius(float r) {
    m_radius = r;
    ShapeChanged();
}
void CapsuleCollider::SetHeight(float h) {
    m_height = h;
    ShapeChanged();
}
void CapsuleCollider::SetDirection(Axis a) {
    m_direction = a;
    ShapeChanged();
}

void CapsuleCollider::AppendTriangles(std::vector<Vec3>& v, std::vector<int>& idx) const {
    const Vec3 s = transform().lossyScale();
    float radiusScale = 1, heightScale = 1;
    // Length follows the scale of the capsule's own axis, and the radius the larger of the other
    // two, so the cross-section stays circular.
    switch (m_direction) {
    case Axis::X:
        radiusScale = MaxAbs(s.y, s.z), heightScale = std::abs(s.x);
        break;
    case Axis::Y:
        radiusScale = MaxAbs(s.x, s.z), heightScale = std::abs(s.y);
        break;
    case Axis::Z:
        radiusScale = MaxAbs(s.x, s.y), heightScale = std::abs(s.z);
        break;
    }
    const float r = m_radius * radiusScale;
    // Half the straight part, between the cap centres. Radius 0.5 and height 2 at scale (1, 3, 1)
    // give 3 - 0.5 = 2.5. At scale (2, 1, 1) the radius becomes 1 and the result is 0, a sphere.
    // Without the clamp a short capsule would get a negative value and its caps would pass through
    // each other.
    const float half = std::max(0.0f, m_height * heightScale * 0.5f - r);
    AppendRoundShape(v, idx, WorldCenter(), transform().rotation(), r, half, m_direction);
}

Status CapsuleCollider::Validate() const {
    if (!(m_radius > 0))
        return Status::Error(Str("radius must be greater than 0, found ", m_radius));
    if (!(m_height > 0))
        return Status::Error(Str("height must be greater than 0, found ", m_height));
    return {};
}

void CapsuleCollider::Reflect(Reflector<CapsuleCollider>& r) {
    r.Base<Collider>();
    r.Property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius).Range(0, 1e5);
    r.Property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight).Range(0, 1e5);
    r.Property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
}

// --- MeshCollider ---------------------------------------------------------------------

void MeshCollider::SetVertices(std::vector<Vec3> vertices) {
    // Vertices and triangles are set by separate calls, so in between the indices may not fit the
    // vertices. Nothing is checked here; AppendTriangles runs Validate each time.
    m_vertices = std::move(vertices);
    ShapeChanged();
}

void MeshCollider::SetTriangles(std::vector<int> triangles) {
    m_triangles = std::move(triangles);
    ShapeChanged();
}

void MeshCollider::AppendTriangles(std::vector<Vec3>& v, std::vector<int>& idx) const {
    // Must come before anything is appended: an invalid mesh leaves both lists as they were, and
    // no index out of range reaches the caller.
    if (!Validate()) return;
    const int base = static_cast<int>(v.size());
    for (const Vec3& p : m_vertices)
        v.push_back(transform().TransformPoint(center() + p));
    // Indices are shifted past the vertices already in the list: with 8 there before, index 2
    // becomes 10. The order within each triple is kept, as OrientOutward fits convex shapes only.
    for (int i : m_triangles)
        idx.push_back(base + i);
}

Status MeshCollider::Validate() const {
    // Tested on its own because an empty list would pass the multiple-of-three check below.
    if (m_triangles.empty())
        return Status::Error("the mesh has no triangles (set \"vertices\" and \"triangles\")");
    if (m_triangles.size() % 3 != 0)
        return Status::Error(Str("triangles must be whole triples of vertex indices, found ",
                                 m_triangles.size(), " indices"));
    for (int i : m_triangles)
        if (i < 0 || static_cast<size_t>(i) >= m_vertices.size())
            return Status::Error(
                Str("triangle index ", i, " is outside the ", m_vertices.size(), " vertices"));
    return {};
}

void MeshCollider::Reflect(Reflector<MeshCollider>& r) {
    r.Base<Collider>();
    r.Property("vertices", &MeshCollider::vertices, &MeshCollider::SetVertices);
    r.Property("triangles", &MeshCollider::triangles, &MeshCollider::SetTriangles);
}

} // namespace engine
