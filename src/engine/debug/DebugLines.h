#pragma once
// Line lists of the debug view, one list per kind and colour, in world space. The view
// gathers them each frame it is on (DebugView.h) and the renderer draws each list with
// one call, depth-tested against the scene. Plain data: tests read them without GL.
#include <array>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class DebugKind : uint8_t {
    Collider,  // solid colliders (boxes, spheres, capsules, meshes)
    Trigger,   // trigger volumes
    NavMesh,   // the baked navigation polygons' edges
    AgentPath, // each navigation agent's way ahead, from the agent to its path's end
    Ray,       // query rays that code feeds (the game's selection ray)
    Count
};
inline constexpr size_t kDebugKindCount = static_cast<size_t>(DebugKind::Count);

struct DebugLineBatch {
    DebugKind kind = DebugKind::Collider;
    Color color;
    std::vector<Vec3> points; // pairs: each pair is one segment
};

class DebugLines {
public:
    // The colour a kind is drawn in unless the feeder gives one, and its legend name.
    static Color KindColor(DebugKind kind);
    static std::string_view KindName(DebugKind kind);

    void Add(DebugKind kind, const Vec3& a, const Vec3& b) { Add(kind, a, b, KindColor(kind)); }
    void Add(DebugKind kind, const Vec3& a, const Vec3& b, const Color& color);
    // Segments through consecutive points.
    void AddPolyline(DebugKind kind, const std::vector<Vec3>& points, const Color& color);
    // Three short segments crossing at `p`, `size` units long each.
    void AddCross(DebugKind kind, const Vec3& p, float size, const Color& color);
    // The point list of (kind, color), to append pairs to directly. The reference stays
    // valid as long as these lists do (lists are never removed, only emptied).
    std::vector<Vec3>& Batch(DebugKind kind, const Color& color);

    // Empties every list, keeping their storage for the next frame.
    void Clear();
    bool empty() const;
    size_t Count(DebugKind kind) const; // segments of that kind, all colours
    // Every segment of a kind, list by list (tests and tools).
    std::vector<std::pair<Vec3, Vec3>> Segments(DebugKind kind) const;
    const std::deque<DebugLineBatch>& batches() const { return m_batches; }

private:
    std::deque<DebugLineBatch> m_batches;
};

} // namespace engine
