#include "game/drone/DroneController.h"

namespace game {

void DroneController::OnStartDrone(bool _stageCamPlayer, engine::Vec3 _posSpawn) {
    ActiveCamTarget(_stageCamPlayer);
    ActiveDroneFake(_stageCamPlayer);
    ActiveDroneReal(!_stageCamPlayer);
    SetPosDrone(_posSpawn);
}

void DroneController::ChangeIntoDrone() {
    ActiveCamTarget(true);
    ActiveDroneFake(true);
    ActiveDroneReal(false);
}

void DroneController::ChangeIntoPlayer() {
    ActiveCamTarget(false);
    ActiveDroneFake(false);
    ActiveDroneReal(true);
}

void DroneController::SetLocalScaleDrone(engine::Vec3 _vectorScale) {
    if (m_droneReal) m_droneReal->transform().SetLocalScale(_vectorScale);
}

void DroneController::Reflect(engine::Reflector<DroneController>& r) {
    r.Field("m_droneFake", &DroneController::m_droneFake);
    r.Field("m_droneReal", &DroneController::m_droneReal);
    r.Field("m_camTarget", &DroneController::m_camTarget);
    r.Field("m_canColliderObstacle", &DroneController::m_canColliderObstacle);
    r.Op("ChangeIntoDrone", &DroneController::ChangeIntoDrone);
    r.Op("ChangeIntoPlayer", &DroneController::ChangeIntoPlayer);
}

} // namespace game
