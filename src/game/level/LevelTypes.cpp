#include "game/level/LevelTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/creatures/BoxCollierPlayerKangaroo.h"
#include "game/creatures/KangarooMovement.h"
#include "game/level/BoxTriggerEvent.h"
#include "game/level/CorridorSwitches.h"
#include "game/level/LightEffects.h"
#include "game/level/MoveVolumes.h"
#include "game/level/PopupVolumes.h"
#include "game/level/WallFall.h"
#include "game/stage/Stage.h"

namespace game {

void RegisterLevelTypes() {
    using engine::TypeRegistry;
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
    // The kangaroo chase and the falling wall.
    TypeRegistry::Add<KangarooMovement>("KangarooMovement");
    TypeRegistry::Add<BoxCollierPlayerKangaroo>("BoxCollierPlayerKangaroo");
    TypeRegistry::Add<WallFall>("WallFall");
}

} // namespace game
