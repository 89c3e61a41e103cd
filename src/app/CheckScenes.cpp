// game --check-scenes: every scene and prefab of the assets staged headless, every fault
// one line on standard output; exit 1 when any was found.
#include <fstream>
#include <iostream>

#include "App.h"
#include "engine/core/FileAccess.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneCheck.h"
#include "engine/data/SceneLoader.h"

#include "engine/nav/NavigationSystem.h"
#include "engine/physics/ProjectSettings.h"
#include "game/GameTypes.h"
#include "game/flow/SceneChecks.h"

namespace app {

int CheckScenes() {
    using namespace engine;
    game::RegisterAllTypes();
    // Scenes name layers: the project's names first, as at a real start.
    if (!IsMissing(DefaultProjectSettingsPath()))
        if (Status s = LoadProjectSettings(); !s) {
            std::cout << s.error() << std::endl;
            return 1;
        }
    const std::string assets = DefaultAssetsDir();
    InstallSceneSource(assets);
    game::AddGameAssetsChecks(assets);
    std::vector<AssetsCheck> checks = AssetsChecks();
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
    World world;
    const std::vector<std::string> faults = CheckAssets(world, assets, checks);
    for (const std::string& line : faults)
        std::cout << line << "\n";
    std::cout << "check-scenes: " << assets << ": " << faults.size()
              << (faults.size() == 1 ? " fault" : " faults") << std::endl;
    return faults.empty() ? 0 : 1;
}

} // namespace app
