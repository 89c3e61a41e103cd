/*
 * Gathers type registration into one call that runs each engine module's own registration function
 * in turn, then the game's.
 */
#include "App.h"
#include "engine/core/CoreTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"

namespace app {

void RegisterModuleTypes() {
    engine::RegisterCoreTypes();
    engine::RegisterTweenTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterNavTypes();
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    engine::RegisterAudioTypes();
    engine::RegisterAnimTypes();
    // Comes last, so the engine registrations above have all returned before the game's types are
    // added.
    game::RegisterGameTypes();
}

} // namespace app
