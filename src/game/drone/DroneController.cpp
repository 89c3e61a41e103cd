/*
 * Switches the drone between its piloted and its waiting form by turning objects on and off, and
 * resets it at a start. OnStartDrone goes through ChangeIntoPlayer, so a start ends in the waiting
 * form even if the drone was being flown before. The setters skip references that are not set, so
 * a rig may lack a part.
 */
#include "game/drone/DroneController.h"

#include "engine/tween/TweenAnimation.h"
#include "game/persistence/PrefsSave.h"

namespace game {
using namespace engine;

void DroneController::Awake() {
    DontDestroyOnLoad(m_objDontDestroyOnLoad.Get());
}

void DroneController::OnStartDrone(bool _stageCamPlayer, Vec3 _posSpawn) {
    // LEVEL_CONTINUE_GAME counts from 0: 0 is the first map, 1 the second.
    const bool secondMap = PrefsSave::LEVEL_CONTINUE_GAME == 1;
    SetLocalScaleDrone(Vec3(secondMap ? 4.0f : 10.0f));
    // On the first map the propellers keep their scene state until the first flight.
    if (PrefsSave::LEVEL_CONTINUE_GAME > 0) OnOffDronePropeller(true);
    // A revive can come while the flag is still set; left on, it would carry over into the new
    // start.
    m_canColliderObstacle = false;
    // The root itself (a rig without a separate root) stays where it is: a transform
    // cannot be its own parent.
    if (GameObject* root = m_objDontDestroyOnLoad.Get(); root && root != &gameObject())
        transform().SetParent(&root->transform());
    ActiveCamTarget(_stageCamPlayer);
    ChangeIntoPlayer();
    // Set after the change of parent, so the drone ends at the given point whatever the new parent
    // did to its position.
    SetPosDrone(_posSpawn);
}

void DroneController::ChangeIntoDrone() {
    ActiveCamTarget(true);
    ActiveDroneFake(true);
    ActiveDroneReal(false);
    OnOffDronePropeller(true);
}

// Leaves the propellers alone, so after a flight they keep spinning until
// OnOffDronePropeller(false) is called, as a breakdown does.
void DroneController::ChangeIntoPlayer() {
    ActiveCamTarget(false);
    ActiveDroneFake(false);
    ActiveDroneReal(true);
}

// Switches the components, not their objects. Null entries in either list are skipped.
void DroneController::OnOffDronePropeller(bool _stage) {
    for (auto& spin : m_lstTweenAnimation)
        if (spin) spin->SetEnabled(_stage);
    for (auto& visual : m_lstTweenVisual)
        if (visual) visual->SetEnabled(_stage);
}

void DroneController::SetLocalScaleDrone(Vec3 _vectorScale) {
    if (m_droneReal) m_droneReal->transform().SetLocalScale(_vectorScale);
}

void DroneController::Reflect(Reflector<DroneController>& r) {
    r.Field("m_objDontDestroyOnLoad", &DroneController::m_objDontDestroyOnLoad);
    r.Field("m_droneFake", &DroneController::m_droneFake);
    r.Field("m_droneReal", &DroneController::m_droneReal);
    r.Field("m_campTartget", &DroneController::m_campTartget);
    r.Field("m_lstTweenVisual", &DroneController::m_lstTweenVisual);
    r.Field("m_lstTweenAnimation", &DroneController::m_lstTweenAnimation);
    r.Field("m_canColliderObstacle", &DroneController::m_canColliderObstacle);
    // OnStartDrone and SetPosDrone are not registered here, so they cannot be called by operation
    // name.
    r.Op("ChangeIntoDrone", &DroneController::ChangeIntoDrone);
    r.Op("ChangeIntoPlayer", &DroneController::ChangeIntoPlayer);
    r.Op("ActiveDroneFake", &DroneController::ActiveDroneFake);
    r.Op("ActiveDroneReal", &DroneController::ActiveDroneReal);
    r.Op("ActiveCamTarget", &DroneController::ActiveCamTarget);
    r.Op("OnOffDronePropeller", &DroneController::OnOffDronePropeller);
    r.Op("SetColliderObstacle", &DroneController::SetColliderObstacle);
}

} // namespace game
