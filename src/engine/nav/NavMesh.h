#pragma once
// Path queries over the current world's navigation mesh (baked at scene load, see
// NavigationSystem.h). Positions may lie up to the agent height above the mesh and a
// little beside it; farther away they are off the mesh.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class NavMeshPathStatus : uint8_t {
    PathComplete, // reaches the target
    PathPartial,  // ends at the reachable point closest to the target
    PathInvalid,  // no path: an end is off the mesh, or there is no mesh
};

// A path's corners: where it turns, from the start to its end, on the mesh. One path
// object may be reused for every query (its storage is kept).
class NavMeshPath {
public:
    NavMeshPathStatus status() const { return m_status; }
    const std::vector<Vec3>& corners() const { return m_corners; }
    void ClearCorners();
    // Length along the corners.
    float Length() const;

private:
    friend class NavigationSystem;
    NavMeshPathStatus m_status = NavMeshPathStatus::PathInvalid;
    std::vector<Vec3> m_corners;
};

struct NavMeshHit {
    Vec3 position{0}; // the nearest point on the mesh
    Vec3 normal{0, 1, 0};
    float distance = 0;
    bool hit = false;
};

// How much of a path a query needs.
enum class NavPathDetail : uint8_t {
    Full,       // the corners of a complete or partial path
    StatusOnly, // a target on a part of the mesh the start cannot reach at all gives a
                // partial path without corners, found without a search (a chase needs
                // only to know it cannot get there); every other path is Full
};

class NavMesh {
public:
    // Every area. The mesh has a single walkable area; a mask of 0 finds nothing.
    static constexpr int kAllAreas = -1;

    // Fills `path` from `from` to `to`; true for a complete or partial path.
    static bool CalculatePath(const Vec3& from, const Vec3& to, int areaMask, NavMeshPath& path,
                              NavPathDetail detail = NavPathDetail::Full);
    static bool CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath& path) {
        return CalculatePath(from, to, kAllAreas, path);
    }
    // The nearest point of the mesh within maxDistance of `source`.
    static bool SamplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance,
                               int areaMask = kAllAreas);
};

} // namespace engine
