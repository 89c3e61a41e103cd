/*
 * Calls the registration function of each engine module and each game folder, grouped so that a
 * caller can take the engine's types, the game's or both. The combined call runs the engine group
 * first. Nothing is stored here.
 */
#include "game/GameTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/audio/AudioTypes.h"
#include "game/creatures/CreaturesTypes.h"
#include "game/drone/DroneTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/items/ItemsTypes.h"
#include "game/level/LevelTypes.h"
#include "game/localisation/LocalisationTypes.h"
#include "game/persistence/SavePosItem.h"
#include "game/player/PlayerTypes.h"
#include "game/services/ServicesSetup.h"
#include "game/ui/UiTypes.h"

namespace game {

void RegisterGameTypes() {
    RegisterPersistenceTypes();
    // The content. The scene checks take the volume types in this order.
    RegisterPlayerTypes();
    RegisterItemsTypes();
    RegisterLevelTypes();
    RegisterDroneTypes();
    RegisterCreaturesTypes();
    // The shell.
    RegisterFlowTypes();
    RegisterUiTypes();
    RegisterAudioTypes();
    RegisterLocalisationTypes();
    RegisterServicesTypes();
}

// The engine:: prefix matters: RegisterUiTypes and RegisterAudioTypes exist in both namespaces,
// and inside namespace game the bare names would call the game's functions, leaving the engine's
// UI and audio types out.
void RegisterEngineTypes() {
    engine::RegisterCoreTypes();
    engine::RegisterTweenTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterNavTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    engine::RegisterAudioTypes();
    engine::RegisterAnimTypes();
}

void RegisterAllTypes() {
    RegisterEngineTypes();
    RegisterGameTypes();
}

} // namespace game
