/*
 * Forwards path and position queries to the NavigationSystem of the current world, looked up anew
 * on each call, and gives NavMeshPath its reset and length.
 */
#include "engine/nav/NavMesh.h"

#include "engine/core/World.h"
#include "engine/nav/NavigationSystem.h"

namespace engine {

// Corners and status are reset together, so an emptied path never still claims to be complete.
void NavMeshPath::ClearCorners() {
    m_corners.clear();
    m_status = NavMeshPathStatus::PathInvalid;
}

float NavMeshPath::Length() const {
    float total = 0;
    // Starts at the second corner, so a path with none or one has length 0.
    for (size_t i = 1; i < m_corners.size(); ++i)
        total += glm::length(m_corners[i] - m_corners[i - 1]);
    return total;
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path,
                            NavPathDetail detail) {
    return World::Current().GetSystem<NavigationSystem>().CalculatePath(from, to, areaMask, path,
                                                                        detail);
}

bool NavMesh::SamplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance, int areaMask) {
    return World::Current().GetSystem<NavigationSystem>().SamplePosition(source, hit, maxDistance,
                                                                         areaMask);
}

} // namespace engine
