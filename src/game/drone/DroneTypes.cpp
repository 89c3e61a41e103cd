/*
 * Registers the drone folder's obstacle, volume and debris classes; each string is the name scene
 * files use, so it must change together with them.
 */
#include "game/drone/DroneTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/drone/DroneVolumes.h"
#include "game/drone/Explosion.h"
#include "game/drone/ObstacleUseDrone.h"

namespace game {

void RegisterDroneTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Add<ObstacleUseDrone>("ObstacleUseDrone");
    TypeRegistry::Add<BoxChangeDroneBroken>("BoxChangeDroneBroken");
    TypeRegistry::Add<BoxOnChangedLocationDrone>("BoxOnChangedLocationDrone");
    TypeRegistry::Add<Explosion>("Explosion");
}

} // namespace game
