#pragma once
// The built-in primitive meshes, generated once on the CPU and shared by every renderer.
// Sizes follow the conventions level designers expect: a cube of side 1, a sphere of
// diameter 1, a capsule and a cylinder 2 high and 1 wide, a 10 x 10 plane on XZ facing
// up, and a 1 x 1 quad on XY facing -Z (toward a camera that looks along +Z).
//
// Winding: seen from outside a face, its triangles run counter-clockwise on screen in our
// left-handed frame, which means the numeric cross product (b - a) x (c - a) points
// against the outward normal. The GL backend culls with that rule.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

enum class PrimitiveType : uint8_t { Cube, Sphere, Capsule, Cylinder, Plane, Quad };
template <> struct EnumNames<PrimitiveType> {
    static constexpr std::array kNames{"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
};
inline constexpr int kPrimitiveCount = 6;

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

// A run of indices drawn with one material. Cube and cylinder have two parts, the body
// and the top face (+Y), so a second material can paint the face of a button; the other
// primitives have one.
struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<SubMesh> subMeshes;
    Vec3 boundsMin{0};
    Vec3 boundsMax{0};
};

// The shared mesh of a primitive; built on first use, never freed.
const MeshData& PrimitiveMesh(PrimitiveType type);

} // namespace engine
