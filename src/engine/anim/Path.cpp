#include "engine/anim/Path.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Samples per curved segment for the length table: the distance error stays below 0.1 %
// for segments that turn by up to 90 degrees.
constexpr int kCurveSamples = 32;
} // namespace

void Path::Refresh() const {
    // The points move when this object or a child moves (world versions), when children
    // come, go or change order, or when the listed points are changed in code.
    m_signature.clear();
    m_signature.push_back(transform().worldVersion());
    if (m_points.empty())
        for (const Transform* child : transform().children()) {
            m_signature.push_back(child->handleIndex());
            m_signature.push_back(child->worldVersion());
        }
    if (!m_table.empty() && m_signature == m_builtSignature && m_points == m_builtPoints) return;
    m_builtSignature = m_signature;
    m_builtPoints = m_points;

    m_world.clear();
    if (!m_points.empty()) {
        for (const Vec3& p : m_points)
            m_world.push_back(transform().TransformPoint(p));
    } else {
        for (const Transform* child : transform().children())
            m_world.push_back(child->position());
    }

    m_table.clear();
    m_table.push_back({0, 0, 0});
    if (m_world.size() < 2) return;
    const int samples = m_kind == PathKind::Linear ? 1 : kCurveSamples;
    float distance = 0;
    Vec3 previous = m_world.front();
    for (int segment = 0; segment + 1 < static_cast<int>(m_world.size()); ++segment)
        for (int k = 1; k <= samples; ++k) {
            const float t = static_cast<float>(k) / samples;
            const Vec3 p = Evaluate(segment, t);
            distance += glm::length(p - previous);
            previous = p;
            m_table.push_back({distance, segment, t});
        }
}

Vec3 Path::Evaluate(int segment, float t) const {
    const int n = static_cast<int>(m_world.size());
    const Vec3& p1 = m_world[segment];
    const Vec3& p2 = m_world[segment + 1];
    if (m_kind == PathKind::Linear) return p1 + (p2 - p1) * t;
    // The ends continue straight on, as if mirrored points lay beyond them.
    const Vec3 p0 = segment > 0 ? m_world[segment - 1] : 2.0f * p1 - p2;
    const Vec3 p3 = segment + 2 < n ? m_world[segment + 2] : 2.0f * p2 - p1;
    // Centripetal knots (alpha 0.5), written as Hermite tangents for the unit segment.
    const float t12 = std::sqrt(glm::length(p2 - p1));
    if (t12 < math::kEpsilon) return p1;
    float t01 = std::sqrt(glm::length(p1 - p0));
    float t23 = std::sqrt(glm::length(p3 - p2));
    if (t01 < math::kEpsilon) t01 = t12;
    if (t23 < math::kEpsilon) t23 = t12;
    const Vec3 m1 = (p2 - p1) + t12 * ((p1 - p0) / t01 - (p2 - p0) / (t01 + t12));
    const Vec3 m2 = (p2 - p1) + t12 * ((p3 - p2) / t23 - (p3 - p1) / (t12 + t23));
    const float t2 = t * t, t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * p1 + (t3 - 2 * t2 + t) * m1 + (-2 * t3 + 3 * t2) * p2 +
           (t3 - t2) * m2;
}

void Path::Locate(float distance, int& segment, float& t) const {
    segment = 0;
    t = 0;
    if (m_table.size() < 2) return;
    distance = math::Clamp(distance, 0, m_table.back().distance);
    auto b = std::lower_bound(m_table.begin() + 1, m_table.end(), distance,
                              [](const Sample& s, float d) { return s.distance < d; });
    if (b == m_table.end()) b = m_table.end() - 1;
    const Sample& a = *(b - 1);
    const float span = b->distance - a.distance;
    const float f = span > 0 ? (distance - a.distance) / span : 1;
    // A sample that ends the previous segment starts this one at parameter 0.
    const float ta = a.segment == b->segment ? a.t : 0;
    segment = b->segment;
    t = ta + (b->t - ta) * f;
}

float Path::length() const {
    Refresh();
    return m_table.back().distance;
}

Vec3 Path::PointAtDistance(float distance) const {
    Refresh();
    if (m_world.empty()) return transform().position();
    if (m_world.size() == 1) return m_world.front();
    int segment;
    float t;
    Locate(distance, segment, t);
    return Evaluate(segment, t);
}

Vec3 Path::DirectionAtDistance(float distance) const {
    Refresh();
    if (m_world.size() < 2) return Vec3(0);
    int segment;
    float t;
    Locate(distance, segment, t);
    // A short chord around the point, kept inside the segment.
    constexpr float h = 1e-3f;
    const float a = std::max(0.0f, t - h), b = std::min(1.0f, t + h);
    Vec3 d = Evaluate(segment, b) - Evaluate(segment, a);
    if (glm::length(d) < 1e-7f) d = m_world[segment + 1] - m_world[segment];
    return math::Normalized(d);
}

size_t Path::pointCount() const {
    Refresh();
    return m_world.size();
}

Vec3 Path::GetPoint(size_t index) const {
    Refresh();
    return m_world.at(index);
}

Status Path::Validate() const {
    const size_t n = m_points.empty() ? transform().childCount() : m_points.size();
    if (n < 2)
        return Status::Error("a path needs two points or more (\"points\", or child objects)");
    return {};
}

void Path::Reflect(Reflector<Path>& r) {
    r.Field("points", &Path::m_points);
    r.Field("kind", &Path::m_kind);
    r.ReadOnly("length", &Path::length);
}

} // namespace engine
