/*
 * Gives behaviours the path-following interface of an agent and keeps its path state; the movement
 * itself is done elsewhere. Enabling registers the agent with the world's NavigationSystem, which
 * places it on the mesh, plans for it and steps it each Update by writing these private fields
 * directly. Planning and warping are therefore passed on to that system, while setting a
 * ready-made path only changes fields here. The corner list and m_corner must stay consistent:
 * while there are corners, m_corner is a valid index into them.
 */
#include "engine/nav/NavMeshAgent.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavigationSystem.h"

namespace engine {

bool NavMeshAgent::SetDestination(const Vec3& target) {
    // An agent that is off the mesh is still let through when its transform has changed since the
    // system last wrote it, because PlanAgent then tries to place it again.
    if (!m_registered || (!isOnNavMesh() && transform().worldVersion() == m_version)) {
        Log::Errorf("SetDestination on '", gameObject().path(),
                    "': the agent is not active on a navigation mesh");
        return false;
    }
    return gameObject().world().GetSystem<NavigationSystem>().PlanAgent(*this, target);
}

bool NavMeshAgent::SetPath(const NavMeshPath& path) {
    if (!m_registered || path.status() == NavMeshPathStatus::PathInvalid || path.corners().empty())
        return false;
    m_corners = path.corners();
    // The path starts where it was planned from; an agent already there heads for the
    // next corner instead of stepping back to it.
    const Vec3 d = m_corners.front() - m_position;
    // Height is ignored in this test. With radius 0.3 the limit is 0.5, so a first corner 0.4 away
    // is skipped and the agent starts at index 1.
    m_corner =
        m_corners.size() > 1 && glm::length(Vec3(d.x, 0, d.z)) < std::max(radius, 0.5f) ? 1 : 0;
    m_pathStatus = path.status();
    m_destination = m_corners.back();
    return true;
}

// m_destination and m_velocity stay as they are, so a moving agent brakes to a halt over the next
// steps instead of stopping dead.
void NavMeshAgent::ResetPath() {
    m_corners.clear();
    m_corner = 0;
    m_pathStatus = NavMeshPathStatus::PathInvalid;
}

bool NavMeshAgent::Warp(const Vec3& position) {
    // The path and velocity go first, so they are lost even when the placement below fails.
    ResetPath();
    m_velocity = Vec3(0);
    if (!m_registered) {
        transform().SetPosition(position);
        return false;
    }
    return gameObject().world().GetSystem<NavigationSystem>().PlaceAgent(*this, position, true);
}

float NavMeshAgent::remainingDistance() const {
    if (m_corners.empty()) return 0;
    // Lengths are measured in three dimensions. Standing at the origin with corners (0,0,0),
    // (3,0,0), (3,0,4) and m_corner 1, the result is 3 + 4 = 7.
    float total = glm::length(m_corners[m_corner] - m_position);
    for (size_t i = m_corner + 1; i < m_corners.size(); ++i)
        total += glm::length(m_corners[i] - m_corners[i - 1]);
    return total;
}

void NavMeshAgent::OnEnable() {
    gameObject().world().GetSystem<NavigationSystem>().Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (auto* s = gameObject().world().TryGetSystem<NavigationSystem>()) s->Unregister(*this);
    ResetPath();
    m_velocity = Vec3(0);
}

Status NavMeshAgent::Validate() const {
    // The tests are written as negated comparisons so that NaN, which compares false with
    // everything, is rejected too.
    if (!(speed >= 0)) return Status::Error(Str("speed must not be negative, found ", speed));
    if (!(acceleration > 0))
        return Status::Error(Str("acceleration must be greater than 0, found ", acceleration));
    if (!(angularSpeed >= 0))
        return Status::Error(Str("angularSpeed must not be negative, found ", angularSpeed));
    if (!(stoppingDistance >= 0))
        return Status::Error(
            Str("stoppingDistance must not be negative, found ", stoppingDistance));
    if (!(radius > 0) || !(height > 0))
        return Status::Error("radius and height must be greater than 0");
    return {};
}

void NavMeshAgent::Reflect(Reflector<NavMeshAgent>& r) {
    r.Field("speed", &NavMeshAgent::speed).Range(0, 1e4);
    r.Field("angularSpeed", &NavMeshAgent::angularSpeed).Range(0, 1e6);
    r.Field("acceleration", &NavMeshAgent::acceleration).Range(0, 1e6);
    r.Field("stoppingDistance", &NavMeshAgent::stoppingDistance).Range(0, 1e5);
    r.Field("autoBraking", &NavMeshAgent::autoBraking);
    r.Field("updateRotation", &NavMeshAgent::updateRotation);
    r.Field("baseOffset", &NavMeshAgent::baseOffset);
    r.Field("radius", &NavMeshAgent::radius).Range(0, 1e3);
    r.Field("height", &NavMeshAgent::height).Range(0, 1e3);
    r.Field("avoidOthers", &NavMeshAgent::avoidOthers);
    r.Property("isStopped", &NavMeshAgent::isStopped, &NavMeshAgent::SetIsStopped);
    r.ReadOnly("remainingDistance", &NavMeshAgent::remainingDistance);
    r.ReadOnly("velocity", &NavMeshAgent::velocity);
    r.ReadOnly("destination", &NavMeshAgent::destination);
    r.ReadOnly("hasPath", &NavMeshAgent::hasPath);
    r.ReadOnly("isOnNavMesh", &NavMeshAgent::isOnNavMesh);
    r.Op("ResetPath", &NavMeshAgent::ResetPath);
}

} // namespace engine
