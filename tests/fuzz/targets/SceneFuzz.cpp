// A scene file: parsed, checked and staged by the loader with every type of the game
// registered, then discarded. Prefabs it places come from assets/prefabs.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/World.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneLoader.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/tween/TweenTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

int Scene(const uint8_t* data, size_t size) {
    static const bool once = [] {
        game::RegisterAllTypes();
        engine::InstallSceneSource(engine::DefaultAssetsDir());
        return true;
    }();
    (void)once;
    QuietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Result<engine::Json> doc = engine::ParseJsonText(text, "fuzz.json");
    if (!doc) {
        if (std::getenv("LOWLIGHT_FUZZ_VERBOSE"))
            std::fprintf(stderr, "scene: %s\n", doc.error().c_str());
        return 0;
    }
    engine::World world;
    engine::Result<engine::StagedScene> staged =
        engine::SceneLoader::Stage(world, doc.value(), "fuzz.json", "Fuzz");
    if (staged)
        for (engine::GameObject* root : staged->roots)
            world.DiscardStaged(root);
    // LOWLIGHT_FUZZ_VERBOSE=1 shows what the loader made of each input (a replay, say).
    if (std::getenv("LOWLIGHT_FUZZ_VERBOSE"))
        std::fprintf(stderr, "scene: %s\n",
                     staged ? "staged" : engine::ClipForMessage(staged.error()).c_str());
    return 0;
}

} // namespace fuzz
