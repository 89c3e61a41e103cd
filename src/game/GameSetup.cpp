#include "game/GameSetup.h"

#include "engine/automation/Automation.h"
#include "engine/core/World.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/sdk/Analytics.h"
#include "game/GameTypes.h"
#include "game/persistence/PreConstsSave.h"
#include "game/ui/PopupManager.h"
#include "game/ui/UIManager.h"

namespace game {

engine::Status SetUpGame(engine::World& world, const std::string& dataFolder) {
    RegisterGameTypes();
    PreConstsSave::SetPersistentDataPath(dataFolder);
    // A damaged store has logged its line and reads as defaults; play goes on.
    (void)engine::PlayerPrefs::Open(dataFolder + "/preferences.json");
    engine::EnablePreferenceFlush(world);
    engine::Analytics::SetOutput(dataFolder + "/analytics.jsonl");

    engine::Automation::RegisterQuery("screen", [](engine::World&, const auto&) -> engine::Result<engine::Json> {
        if (!UIManager::ins) return engine::Result<engine::Json>::Error("no screen switcher in the scene");
        return engine::Json(engine::EnumName(UIManager::ins->shown()));
    });
    engine::Automation::RegisterQuery("popup", [](engine::World&, const auto&) -> engine::Result<engine::Json> {
        if (!PopupManager::ins) return engine::Result<engine::Json>::Error("no popup switcher in the scene");
        return engine::Json(engine::EnumName(PopupManager::ins->shown()));
    });
    return {};
}

} // namespace game
