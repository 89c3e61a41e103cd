/*
 * Registers the component types of the modules compiled into this build. Each optional module
 * passes two gates, its LOWLIGHT_HAS_ macro and the presence of its types header, and only then is
 * the header included and a LOWLIGHT_REGISTER_ macro set that compiles in the matching call
 * further down. A module that misses either gate is left out without an error. CheckScenes runs
 * this before it creates its World.
 */
#include "App.h"
#include "engine/core/CoreTypes.h"

// Each module's registration is included only when the build links that module.
#if defined(LOWLIGHT_HAS_TWEEN) && __has_include("engine/tween/TweenTypes.h")
#include "engine/tween/TweenTypes.h"
// Tested below in place of the two gates, so the call exists exactly when its declaration was
// included; the other modules follow the same pattern.
#define LOWLIGHT_REGISTER_TWEEN 1
#endif
#if defined(LOWLIGHT_HAS_PHYSICS) && __has_include("engine/physics/PhysicsTypes.h")
#include "engine/physics/PhysicsTypes.h"
#define LOWLIGHT_REGISTER_PHYSICS 1
#endif
#if defined(LOWLIGHT_HAS_NAV) && __has_include("engine/nav/NavTypes.h")
#include "engine/nav/NavTypes.h"
#define LOWLIGHT_REGISTER_NAV 1
#endif
#if defined(LOWLIGHT_HAS_RENDER) && __has_include("engine/render/RenderTypes.h")
#include "engine/render/RenderTypes.h"
#define LOWLIGHT_REGISTER_RENDER 1
#endif
#if defined(LOWLIGHT_HAS_UI) && __has_include("engine/ui/UiTypes.h")
#include "engine/ui/UiTypes.h"
#define LOWLIGHT_REGISTER_UI 1
#endif
#if defined(LOWLIGHT_HAS_AUDIO) && __has_include("engine/audio/AudioTypes.h")
#include "engine/audio/AudioTypes.h"
#define LOWLIGHT_REGISTER_AUDIO 1
#endif
#if defined(LOWLIGHT_HAS_ANIM) && __has_include("engine/anim/AnimTypes.h")
#include "engine/anim/AnimTypes.h"
#define LOWLIGHT_REGISTER_ANIM 1
#endif
#if defined(LOWLIGHT_HAS_SDK) && __has_include("engine/sdk/SdkTypes.h")
#include "engine/sdk/SdkTypes.h"
#define LOWLIGHT_REGISTER_SDK 1
#endif
#if defined(LOWLIGHT_HAS_GAME) && __has_include("game/GameTypes.h")
#include "game/GameTypes.h"
#define LOWLIGHT_REGISTER_GAME 1
#endif

namespace app {

void RegisterModuleTypes() {
    // Unguarded: every build has the core types, and they go in ahead of the modules' own.
    engine::RegisterCoreTypes();
#ifdef LOWLIGHT_REGISTER_TWEEN
    engine::RegisterTweenTypes();
#endif
#ifdef LOWLIGHT_REGISTER_PHYSICS
    engine::RegisterPhysicsTypes();
#endif
#ifdef LOWLIGHT_REGISTER_NAV
    engine::RegisterNavTypes();
#endif
#ifdef LOWLIGHT_REGISTER_RENDER
    engine::RegisterRenderTypes();
#endif
#ifdef LOWLIGHT_REGISTER_UI
    engine::RegisterUiTypes();
#endif
#ifdef LOWLIGHT_REGISTER_AUDIO
    engine::RegisterAudioTypes();
#endif
#ifdef LOWLIGHT_REGISTER_ANIM
    engine::RegisterAnimTypes();
#endif
#ifdef LOWLIGHT_REGISTER_SDK
    engine::RegisterSdkTypes();
#endif
#ifdef LOWLIGHT_REGISTER_GAME
    game::RegisterGameTypes();
#endif
}

} // namespace app
