#pragma once
// Moves its object over the navigation mesh along a path, every frame, in the
// navigation system's Update (after the behaviours' Update of that frame).
//
// Contract:
// - Enabled and active, the agent stands on the mesh: OnEnable puts it on the nearest
//   point (and a fresh bake puts every agent back on the new mesh). An agent with no mesh
//   near it stays where it is and reports isOnNavMesh false.
// - Each frame it heads for the next corner of its path at up to `speed`, gaining or
//   losing speed at `acceleration`, slowing to stop at `stoppingDistance` from the end
//   when autoBraking is on, kept on the mesh surface. It turns its object about the
//   vertical axis toward its way at angularSpeed degrees per second.
// - The transform is the agent's: setting it from outside is taken as a Warp to that
//   spot at the next frame (the path is kept and followed from there).
// - SetDestination plans at once (there is no pending state): a partial path is
//   followed to its end, an invalid one clears the path and returns false.
// - Agents with `avoidOthers` keep apart: each frame, before it moves, such an agent is
//   pushed away from every other avoiding agent closer than their two radii, by the
//   overlap (up to `speed` × 1.5 per second, sideways as much as back), so a group that
//   chases one target spreads around it instead of merging into one body. Agents
//   without it pass through each other (and are not seen by those that avoid).
// - Disabling the agent (or deactivating its object) stops it and clears its path.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavigationSystem;

class NavMeshAgent : public Behaviour {
public:
    float speed = 3.5f;         // units per second
    float angularSpeed = 120;   // degrees per second
    float acceleration = 8;     // units per second²
    float stoppingDistance = 0; // units from the end of the path
    bool autoBraking = true;
    bool updateRotation = true;
    float baseOffset = 0; // height of the object's origin above the mesh
    float radius = 0.5f;  // for placing on the mesh, and the room it keeps from others
    bool avoidOthers = false;
    float height = 2;

    bool SetDestination(const Vec3& target);
    bool SetPath(const NavMeshPath& path);
    void ResetPath();
    bool Warp(const Vec3& position);

    Vec3 destination() const { return m_destination; }
    bool hasPath() const { return !m_corners.empty(); }
    NavMeshPathStatus pathStatus() const { return m_pathStatus; }
    const std::vector<Vec3>& pathCorners() const { return m_corners; }
    // The index in pathCorners() of the corner it heads for now (0 without a path).
    size_t nextCorner() const { return m_corner; }
    // Along the rest of the path; 0 without a path.
    float remainingDistance() const;
    Vec3 velocity() const { return m_velocity; }
    bool isStopped() const { return m_isStopped; }
    void SetIsStopped(bool value) { m_isStopped = value; }
    bool isOnNavMesh() const { return m_polyRef != 0; }
    // Where the agent stands on the mesh (the transform less baseOffset).
    Vec3 nextPosition() const { return m_position; }

    void OnEnable() override;
    void OnDisable() override;
    Status Validate() const override;
    static void Reflect(Reflector<NavMeshAgent>& r);

private:
    friend class NavigationSystem;

    std::vector<Vec3> m_corners;
    size_t m_corner = 0; // the corner it is heading for
    Vec3 m_destination{0};
    NavMeshPathStatus m_pathStatus = NavMeshPathStatus::PathInvalid;
    Vec3 m_velocity{0};
    Vec3 m_position{0};
    Vec3 m_heading{0}; // the last direction it moved toward, for braking
    Vec3 m_separation{0}; // this frame's push away from the others, units
    bool m_isStopped = false;
    unsigned int m_polyRef = 0; // the mesh polygon it stands on (32-bit Detour reference)
    uint64_t m_version = 0;     // its transform's worldVersion when the agent last wrote it
    bool m_registered = false;
    bool m_warnedOffMesh = false;
};

} // namespace engine
