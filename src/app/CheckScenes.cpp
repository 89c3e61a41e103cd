// game --check-scenes: every scene and prefab of the assets staged headless, every fault
// one line on standard output; exit 1 when any was found.
#include <fstream>
#include <iostream>

#include "App.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneCheck.h"
#include "engine/core/FileAccess.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneLoader.h"

#if defined(LOWLIGHT_HAS_NAV) && __has_include("engine/nav/NavigationSystem.h")
#include "engine/nav/NavigationSystem.h"
#define LOWLIGHT_CHECK_NAV 1
#endif
#if defined(LOWLIGHT_HAS_PHYSICS) && __has_include("engine/physics/ProjectSettings.h")
#include "engine/physics/ProjectSettings.h"
#define LOWLIGHT_CHECK_LAYERS 1
#endif
#if defined(LOWLIGHT_HAS_GAME) && __has_include("game/flow/SceneChecks.h")
#include "game/flow/SceneChecks.h"
#define LOWLIGHT_CHECK_GAME 1
#endif

namespace app {

int CheckScenes() {
    using namespace engine;
    RegisterModuleTypes();
#ifdef LOWLIGHT_CHECK_LAYERS
    // Scenes name layers: the project's names first, as at a real start.
    if (!IsMissing(DefaultProjectSettingsPath()))
        if (Status s = LoadProjectSettings(); !s) {
            std::cout << s.error() << std::endl;
            return 1;
        }
#endif
    const std::string assets = DefaultAssetsDir();
    InstallSceneSource(assets);
#ifdef LOWLIGHT_CHECK_GAME
    game::AddGameAssetsChecks(assets);
#endif
    std::vector<AssetsCheck> checks = AssetsChecks();
#ifdef LOWLIGHT_CHECK_NAV
    // A scene's navigation bake over its staged floors: a grid past the bake's limit is
    // refused when the scene goes live, so it is a fault here.
    checks.push_back([](const std::vector<CheckedFile>& files, std::vector<std::string>& faults) {
        for (const CheckedFile& file : files) {
            if (!file.scene) continue;
            Result<Json> doc = ReadJsonFile(file.path);
            if (!doc || !doc.value().is_object()) continue; // already a fault of its own
            const Json& settings = doc.value().value("settings", Json::object());
            if (!settings.is_object() || !settings.contains("navigation")) continue;
            Result<NavBakeSettings> bake = NavBakeSettings::FromJson(settings["navigation"]);
            if (!bake) continue; // the loader reports the block
            if (Status s = CheckBakeGrid(file.roots, bake.value()); !s)
                faults.push_back(Str(file.path, ": navigation bake: ", s.error()));
        }
    });
#endif
    World world;
    const std::vector<std::string> faults = CheckAssets(world, assets, checks);
    for (const std::string& line : faults)
        std::cout << line << "\n";
    std::cout << "check-scenes: " << assets << ": " << faults.size()
              << (faults.size() == 1 ? " fault" : " faults") << std::endl;
    return faults.empty() ? 0 : 1;
}

} // namespace app
