/*
 * Collects debug segments as point pairs in lists keyed by kind and colour. The adding methods
 * append through Batch, which finds a list or creates it, and the counting and reading methods
 * walk the same lists. Both sides depend on each list holding an even number of points, since an
 * odd one would shift the pairs after it.
 */
#include "engine/debug/DebugLines.h"

namespace engine {

Color DebugLines::KindColor(DebugKind kind) {
    switch (kind) {
    case DebugKind::Collider:
        return {0.25f, 1.0f, 0.35f, 0.9f};
    case DebugKind::Trigger:
        return {1.0f, 0.55f, 0.1f, 0.9f};
    case DebugKind::NavMesh:
        return {0.2f, 0.75f, 1.0f, 0.7f};
    case DebugKind::AgentPath:
        return {1.0f, 1.0f, 0.2f, 1.0f};
    case DebugKind::Ray:
        return {1.0f, 0.3f, 0.9f, 1.0f};
    case DebugKind::Count:
        break;
    }
    return Color::White();
}

std::string_view DebugLines::KindName(DebugKind kind) {
    switch (kind) {
    case DebugKind::Collider:
        return "colliders";
    case DebugKind::Trigger:
        return "triggers";
    case DebugKind::NavMesh:
        return "navmesh";
    case DebugKind::AgentPath:
        return "agent paths";
    case DebugKind::Ray:
        return "rays";
    case DebugKind::Count:
        break;
    }
    return "?";
}

std::vector<Vec3>& DebugLines::Batch(DebugKind kind, const Color& color) {
    // A handful of lists a frame: a linear look-up beats any index.
    for (DebugLineBatch& b : m_batches)
        if (b.kind == kind && b.color == color) return b.points;
    // Appending to a deque leaves references to its other elements valid, so a caller can hold the
    // lists of two kinds at once while new ones are created.
    m_batches.push_back({kind, color, {}});
    return m_batches.back().points;
}

void DebugLines::Add(DebugKind kind, const Vec3& a, const Vec3& b, const Color& color) {
    std::vector<Vec3>& points = Batch(kind, color);
    points.push_back(a);
    points.push_back(b);
}

// Inner points are stored twice: four points become three segments, six stored points. The input
// must not be the list Batch returns for this kind and colour, as the loop would grow what it
// reads.
void DebugLines::AddPolyline(DebugKind kind, const std::vector<Vec3>& points, const Color& color) {
    if (points.size() < 2) return;
    std::vector<Vec3>& out = Batch(kind, color);
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        out.push_back(points[i]);
        out.push_back(points[i + 1]);
    }
}

void DebugLines::AddCross(DebugKind kind, const Vec3& p, float size, const Color& color) {
    std::vector<Vec3>& out = Batch(kind, color);
    // Half the size goes each way from p, so size 2 at the origin runs from -1 to 1 on each axis.
    const float h = size * 0.5f;
    for (const Vec3& axis : {math::kRight, math::kUp, math::kForward}) {
        out.push_back(p - axis * h);
        out.push_back(p + axis * h);
    }
}

void DebugLines::Clear() {
    for (DebugLineBatch& b : m_batches)
        b.points.clear();
}

bool DebugLines::empty() const {
    for (const DebugLineBatch& b : m_batches)
        if (!b.points.empty()) return false;
    return true;
}

size_t DebugLines::Count(DebugKind kind) const {
    size_t n = 0;
    for (const DebugLineBatch& b : m_batches)
        if (b.kind == kind) n += b.points.size() / 2;
    return n;
}

std::vector<std::pair<Vec3, Vec3>> DebugLines::Segments(DebugKind kind) const {
    std::vector<std::pair<Vec3, Vec3>> out;
    for (const DebugLineBatch& b : m_batches)
        if (b.kind == kind)
            for (size_t i = 0; i + 1 < b.points.size(); i += 2)
                out.emplace_back(b.points[i], b.points[i + 1]);
    return out;
}

} // namespace engine
