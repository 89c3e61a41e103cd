#pragma once
// The kangaroo of the final set. Each time its object becomes active it waits 1 s, hops
// along its waypoints in order (0.5 s turn, then a 1 s jump, 3 s a waypoint), then runs
// after the player over the navigation mesh: every physics step it plans a path to the
// player and, unless the player is within 8 m, moves its marker onto the player and sends
// the agent there. Within 8 m the agent keeps its last destination (the catch volume does
// the rest); the chase's first step sets one wherever the player stands. Going inactive puts it
// back on its start point with the agent off, so the next activation starts over from the first
// waypoint.
//
// Waypoints, the start point and the kangaroo share one parent: their local positions are
// in that parent's space (its scale sizes the fixed 0.05 hop).
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"

namespace engine {
class Animator;
class NavMeshAgent;
} // namespace engine

namespace game {

class KangarooMovement : public engine::Behaviour {
public:
    static constexpr float kKeepDestinationDistance = 8; // metres to the player

    engine::Ref<engine::NavMeshAgent> aIKangaroo;  // enabled only for the chase
    engine::Ref<engine::Animator> anim;            // triggers "Jump", "Idle", "Run"
    engine::Ref<engine::Transform> body;           // the body model
    engine::Ref<engine::Transform> targetKangaroo; // the marker the chase moves onto the player
    bool canMove = false;                          // not read
    engine::Ref<engine::GameObject> cam;           // not read
    std::vector<engine::Ref<engine::Transform>> posMoveKangaroo; // the hop waypoints, in order
    engine::Ref<engine::Transform> m_posSpawnZub;                // the start point
    engine::NavMeshPath navMeshPath;                             // reused path buffer

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override { MoveZub(); }
    void KangarooMove();
    // True once the hops are over and the agent runs.
    bool IsChasing() const;

    static void Reflect(engine::Reflector<KangarooMovement>& r);

private:
    void MoveZub();
    engine::Routine IEKangarooMove();
    void Trigger(const char* name);

    bool m_hasDestination = false; // the chase has sent the agent somewhere
};

} // namespace game
