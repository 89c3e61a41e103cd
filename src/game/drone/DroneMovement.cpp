#include "game/drone/DroneMovement.h"

namespace game {

void DroneMovement::RepairDrone() {
    m_countDroneBroken = 0;
    m_followPlayer = false;
    m_checkDroneBroken = false;
    transform().SetRotation(engine::math::Identity());
}

void DroneMovement::Reflect(engine::Reflector<DroneMovement>& r) {
    r.Field("canMove", &DroneMovement::canMove);
    r.Field("m_speedDrone", &DroneMovement::m_speedDrone);
    r.Field("m_followPlayer", &DroneMovement::m_followPlayer);
    r.Field("m_checkDroneBroken", &DroneMovement::m_checkDroneBroken);
    r.Field("m_countDroneBroken", &DroneMovement::m_countDroneBroken);
    r.Op("RepairDrone", &DroneMovement::RepairDrone);
    r.Op("SetSpeedDrone", &DroneMovement::SetSpeedDrone);
    r.Op("SetFollowPlayer", &DroneMovement::SetFollowPlayer);
}

} // namespace game
