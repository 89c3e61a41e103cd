#include "engine/nav/NavTypes.h"

#include "engine/core/TypeInfo.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshModifier.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {
namespace {

// Scene loads reach only the systems that exist; the physics system forwards them here
// so a scene with navigation settings and no agent yet is still baked. When the
// navigation system exists the world calls it itself.
void BakeOnLoad(World& world, const Scene& scene, const Json& settings) {
    if (world.TryGetSystem<NavigationSystem>() || !settings.contains("navigation")) return;
    world.GetSystem<NavigationSystem>().OnSceneLoaded(world, scene, settings);
}

} // namespace

void RegisterNavTypes() {
    TypeRegistry::Add<NavMeshAgent>("NavMeshAgent");
    TypeRegistry::Add<NavMeshModifier>("NavMeshModifier");
    RegisterSceneSettings("navigation", [](const Json& block) -> Status {
        Result<NavBakeSettings> s = NavBakeSettings::FromJson(block);
        return s ? Status{} : s.status();
    });
    AddSceneLoadedHook(&BakeOnLoad);
}

} // namespace engine
