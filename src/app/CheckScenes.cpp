// game --check-scenes: every scene and prefab of the assets staged headless, every fault
// one line on standard output; exit 1 when any was found.
#include <fstream>
#include <iostream>

#include "App.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneCheck.h"
#include "engine/data/SceneLoader.h"

#include "engine/physics/ProjectSettings.h"
#include "game/GameTypes.h"
#include "game/flow/SceneChecks.h"

namespace app {

int CheckScenes() {
    using namespace engine;
    game::RegisterAllTypes();
    // Scenes name layers: the project's names first, as at a real start.
    if (std::ifstream(DefaultProjectSettingsPath()))
        if (Status s = LoadProjectSettings(); !s) {
            std::cout << s.error() << std::endl;
            return 1;
        }
    const std::string assets = DefaultAssetsDir();
    InstallSceneSource(assets);
    game::AddGameAssetsChecks(assets);
    World world;
    const std::vector<std::string> faults = CheckAssets(world, assets, AssetsChecks());
    for (const std::string& line : faults)
        std::cout << line << "\n";
    std::cout << "check-scenes: " << assets << ": " << faults.size()
              << (faults.size() == 1 ? " fault" : " faults") << std::endl;
    return faults.empty() ? 0 : 1;
}

} // namespace app
