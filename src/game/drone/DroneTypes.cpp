/*
 * Enters the drone behaviours in the type registry under fixed names and marks two of them as
 * volumes for the scene checks.
 */
#include "game/drone/DroneTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/drone/DroneController.h"
#include "game/drone/DroneMovement.h"
#include "game/drone/DroneVolumes.h"
#include "game/drone/Explosion.h"
#include "game/drone/ObstacleUseDrone.h"
#include "game/drone/SetCamDrone.h"
#include "game/stage/SceneCheckKit.h"

namespace game {

void RegisterDroneTypes() {
    using engine::TypeRegistry;
    // Scene files refer to types by these strings, so changing one cuts off the scenes that use
    // it, even if the class keeps its name.
    TypeRegistry::Add<DroneController>("DroneController");
    TypeRegistry::Add<DroneMovement>("DroneMovement");
    TypeRegistry::Add<SetCamDrone>("SetCamDrone");
    TypeRegistry::Add<ObstacleUseDrone>("ObstacleUseDrone");
    TypeRegistry::Add<BoxChangeDroneBroken>("BoxChangeDroneBroken");
    TypeRegistry::Add<BoxOnChangedLocationDrone>("BoxOnChangedLocationDrone");
    TypeRegistry::Add<Explosion>("Explosion");

    stage::CheckAsVolume<ObstacleUseDrone>();
    stage::CheckAsVolume<BoxChangeDroneBroken>();
}

} // namespace game
