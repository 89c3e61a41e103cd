/*
 * Generates the six primitive meshes and keeps them for the life of the program. Each shape
 * function opens a part on a Builder, adds rectangles, revolved rings or discs to it, and takes
 * the result from Finish. Shapes need not care about the order of triangle corners, because
 * Builder derives the winding from the vertex normals. PrimitiveMesh then picks a finished mesh by
 * its enum value.
 */
#include "engine/render/Mesh.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// Round shapes use few segments: software GL shades vertices on the submitting thread,
// and scenes hold hundreds of these.
constexpr int kSegments = 16;

class Builder {
public:
    MeshData mesh;

    uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
        mesh.vertices.push_back({p, n, uv});
        return static_cast<uint32_t>(mesh.vertices.size() - 1);
    }
    // Adds a triangle and flips it if needed so it obeys the winding rule of Mesh.h.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        // Vertices must already be added, with normals pointing outward, since the normals decide
        // the winding.
        const Vec3& pa = mesh.vertices[a].position;
        const Vec3 n = mesh.vertices[a].normal + mesh.vertices[b].normal + mesh.vertices[c].normal;
        const Vec3 cross =
            glm::cross(mesh.vertices[b].position - pa, mesh.vertices[c].position - pa);
        // On the cube's top, the first triangle's edges (1,0,0) and (1,0,1) give the cross product
        // (0,-1,0), against the normal, so it stays. On the bottom the same corners meet a
        // downward normal, so b and c are swapped.
        if (glm::dot(cross, n) > 0) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }
    // A flat rectangle centred at c spanning ±u and ±v, facing n.
    void Rect(const Vec3& c, const Vec3& u, const Vec3& v, const Vec3& n, Vec2 uvScale = Vec2(1)) {
        const uint32_t i0 = Vertex(c - u - v, n, Vec2(0, 0) * uvScale);
        const uint32_t i1 = Vertex(c + u - v, n, Vec2(1, 0) * uvScale);
        const uint32_t i2 = Vertex(c + u + v, n, Vec2(1, 1) * uvScale);
        const uint32_t i3 = Vertex(c - u + v, n, Vec2(0, 1) * uvScale);
        Triangle(i0, i1, i2);
        Triangle(i0, i2, i3);
    }
    // Call this before adding a part's triangles. It closes the previous part: the cube's body
    // gets 5 x 6 = 30 indices, so its top starts at index 30.
    void BeginPart() {
        if (!mesh.subMeshes.empty()) mesh.subMeshes.back().indexCount = PartLength();
        mesh.subMeshes.push_back({static_cast<uint32_t>(mesh.indices.size()), 0});
    }
    MeshData Finish() {
        // The last part has no successor to close it. At least one part and one vertex must exist
        // here, and the Builder is spent afterwards because its mesh is moved out.
        mesh.subMeshes.back().indexCount = PartLength();
        mesh.boundsMin = mesh.boundsMax = mesh.vertices.front().position;
        for (const auto& v : mesh.vertices) {
            mesh.boundsMin = glm::min(mesh.boundsMin, v.position);
            mesh.boundsMax = glm::max(mesh.boundsMax, v.position);
        }
        return std::move(mesh);
    }

private:
    uint32_t PartLength() const {
        return static_cast<uint32_t>(mesh.indices.size()) - mesh.subMeshes.back().firstIndex;
    }
};

MeshData Cube() {
    Builder b;
    b.BeginPart();
    const Vec3 x(0.5f, 0, 0), y(0, 0.5f, 0), z(0, 0, 0.5f);
    b.Rect(-y, x, z, Vec3(0, -1, 0));
    b.Rect(x, z, y, Vec3(1, 0, 0));
    b.Rect(-x, z, y, Vec3(-1, 0, 0));
    b.Rect(z, x, y, Vec3(0, 0, 1));
    b.Rect(-z, x, y, Vec3(0, 0, -1));
    b.BeginPart();
    b.Rect(y, x, z, Vec3(0, 1, 0));
    return b.Finish();
}

// Rings of a surface of revolution around Y: for each ring, its height and radius and the
// normal's (radial, vertical) parts.
struct Ring {
    float y, radius, nRadial, nY, v;
};

void Revolve(Builder& b, const std::vector<Ring>& rings, int segments) {
    // The builder may already hold vertices, so ring indices are offset by this.
    const uint32_t base = static_cast<uint32_t>(b.mesh.vertices.size());
    for (const Ring& r : rings)
        for (int s = 0; s <= segments; ++s) {
            // The loop runs to s == segments, repeating the first position with u = 1 instead of
            // 0; sharing one vertex would squeeze the whole texture backwards into the last
            // segment.
            const float a = 2 * kPi * s / segments;
            const Vec3 dir(std::sin(a), 0, std::cos(a));
            const Vec3 n = glm::normalize(dir * r.nRadial + Vec3(0, r.nY, 0));
            b.Vertex(dir * r.radius + Vec3(0, r.y, 0), n, Vec2(float(s) / segments, r.v));
        }
    // With 16 segments a ring has 17 vertices, so a + stride is the same angle one ring down.
    const uint32_t stride = segments + 1;
    for (size_t i = 0; i + 1 < rings.size(); ++i)
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = base + static_cast<uint32_t>(i) * stride + s;
            const uint32_t c = a + stride;
            // Degenerate triangles at the poles are skipped.
            if (rings[i].radius > 1e-6f) b.Triangle(a, a + 1, c + 1);
            if (rings[i + 1].radius > 1e-6f) b.Triangle(a, c + 1, c);
        }
}

void Disc(Builder& b, float y, float radius, float ny, int segments) {
    const Vec3 n(0, ny, 0);
    const uint32_t centre = b.Vertex(Vec3(0, y, 0), n, Vec2(0.5f));
    // The rim gets its own vertices, separate from the side wall's, so the edge keeps a sharp
    // change of normal.
    for (int s = 0; s <= segments; ++s) {
        const float a = 2 * kPi * s / segments;
        b.Vertex(Vec3(std::sin(a) * radius, y, std::cos(a) * radius), n,
                 Vec2(0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)));
    }
    for (int s = 0; s < segments; ++s)
        b.Triangle(centre, centre + 1 + s, centre + 2 + s);
}

MeshData Sphere() {
    Builder b;
    b.BeginPart();
    constexpr int kRings = 10;
    std::vector<Ring> rings;
    for (int i = 0; i <= kRings; ++i) {
        const float phi = kPi * i / kRings; // 0 at the top
        const float ny = std::cos(phi), nr = std::sin(phi);
        rings.push_back({0.5f * ny, 0.5f * nr, nr, ny, 1 - float(i) / kRings});
    }
    Revolve(b, rings, kSegments);
    return b.Finish();
}

MeshData Capsule() {
    Builder b;
    b.BeginPart();
    constexpr int kCap = 4;
    std::vector<Ring> rings;
    for (int i = 0; i <= kCap; ++i) { // top hemisphere, centred at y = 0.5
        const float phi = 0.5f * kPi * i / kCap;
        rings.push_back({0.5f + 0.5f * std::cos(phi), 0.5f * std::sin(phi), std::sin(phi),
                         std::cos(phi), 1 - 0.25f * i / kCap});
    }
    // Both caps include a ring of full radius, at y = 0.5 and y = -0.5; Revolve joins these two
    // neighbours into the straight side, which takes v from 0.75 to 0.25.
    for (int i = 0; i <= kCap; ++i) { // bottom hemisphere, centred at y = -0.5
        const float phi = 0.5f * kPi + 0.5f * kPi * i / kCap;
        rings.push_back({-0.5f + 0.5f * std::cos(phi), 0.5f * std::sin(phi), std::sin(phi),
                         std::cos(phi), 0.25f - 0.25f * i / kCap});
    }
    Revolve(b, rings, kSegments);
    return b.Finish();
}

MeshData Cylinder() {
    Builder b;
    b.BeginPart();
    Revolve(b, {{1, 0.5f, 1, 0, 1}, {-1, 0.5f, 1, 0, 0}}, kSegments);
    Disc(b, -1, 0.5f, -1, kSegments);
    // The side and bottom disc form the first part; the top starts its own so it can take a second
    // material.
    b.BeginPart();
    Disc(b, 1, 0.5f, 1, kSegments);
    return b.Finish();
}

MeshData Plane() {
    Builder b;
    b.BeginPart();
    b.Rect(Vec3(0), Vec3(5, 0, 0), Vec3(0, 0, 5), Vec3(0, 1, 0));
    return b.Finish();
}

MeshData Quad() {
    Builder b;
    b.BeginPart();
    b.Rect(Vec3(0), Vec3(0.5f, 0, 0), Vec3(0, 0.5f, 0), Vec3(0, 0, -1));
    return b.Finish();
}

} // namespace

const MeshData& PrimitiveMesh(PrimitiveType type) {
    // The order must match PrimitiveType, whose value is the index. Initialisation of a local
    // static runs once, even with concurrent first calls.
    static const std::array<MeshData, kPrimitiveCount> meshes = {Cube(),     Sphere(), Capsule(),
                                                                 Cylinder(), Plane(),  Quad()};
    return meshes[static_cast<size_t>(type)];
}

} // namespace engine
