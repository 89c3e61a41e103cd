/*
 * Enters the level behaviours in the engine's type registry under fixed strings, then names to the
 * scene checks those to be treated as volumes. The two steps are separate: a type can be
 * registered without being checked as a volume, as WallFall and LEDNode are.
 */
#include "game/level/LevelTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/level/BoxTriggerEvent.h"
#include "game/level/CorridorSwitches.h"
#include "game/level/LightEffects.h"
#include "game/level/MapController.h"
#include "game/level/MoveVolumes.h"
#include "game/level/PopupVolumes.h"
#include "game/level/WallFall.h"
#include "game/stage/SceneCheckKit.h"

namespace game {

// Each string is the name a scene file uses for the type, so changing one breaks scenes that still
// hold the old name, even though the code goes on compiling.
void RegisterLevelTypes() {
    using engine::TypeRegistry;
    // The map's own controller and its checkpoint volumes.
    TypeRegistry::Add<MapController>("MapController");
    TypeRegistry::Add<SpawnAgainPlayer>("SpawnAgainPlayer");
    TypeRegistry::Add<BoxTriggerEvent>("BoxTriggerEvent");
    TypeRegistry::Add<BoxColliderSetNameShowPop>("BoxColliderSetNameShowPop");
    TypeRegistry::Add<BoxColliderShowPop>("BoxColliderShowPop");
    TypeRegistry::Add<ShowPopColliderTrigger>("ShowPopColliderTrigger");
    TypeRegistry::Add<BoxPlayAudioSpeech>("BoxPlayAudioSpeech");
    TypeRegistry::Add<BoxAddParentPlayer>("BoxAddParentPlayer");
    TypeRegistry::Add<BoxMoveObjPosition>("BoxMoveObjPosition");
    TypeRegistry::Add<BoxMoveElevatorEndMap>("BoxMoveElevatorEndMap");
    TypeRegistry::Add<BoxFlyPlayer>("BoxFlyPlayer");
    TypeRegistry::Add<SwitchMoveCorridor1>("SwitchMoveCorridor1");
    TypeRegistry::Add<SwitchMoveCorridor2>("SwitchMoveCorridor2");
    TypeRegistry::Add<BoxActiveLightOnOff>("BoxActiveLightOnOff");
    TypeRegistry::Add<BoxFlickerLight>("BoxFlickerLight");
    TypeRegistry::Add<LEDNode>("LEDNode");
    // The falling wall.
    TypeRegistry::Add<WallFall>("WallFall");

    // Registration alone does not make a type a volume for the checks. A new volume type needs a
    // line here as well as one above.
    stage::CheckAsVolume<BoxColliderSetNameShowPop>();
    stage::CheckAsVolume<BoxColliderShowPop>();
    stage::CheckAsVolume<BoxPlayAudioSpeech>();
    stage::CheckAsVolume<BoxMoveObjPosition>();
    stage::CheckAsVolume<BoxMoveElevatorEndMap>();
    stage::CheckAsVolume<BoxActiveLightOnOff>();
    stage::CheckAsVolume<BoxFlickerLight>();
}

} // namespace game
