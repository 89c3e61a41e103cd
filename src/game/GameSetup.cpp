#include "game/GameSetup.h"

#include <ostream>

#include "engine/automation/Automation.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/sdk/Analytics.h"
#include "game/GameTypes.h"
#include "game/persistence/PreConstsSave.h"
#include "game/persistence/SaveSystem.h"
#include "game/services/ServicesSetup.h"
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

    engine::Automation::RegisterQuery(
        "screen", [](engine::World&, const auto&) -> engine::Result<engine::Json> {
            if (!UIManager::ins)
                return engine::Result<engine::Json>::Error("no screen switcher in the scene");
            return engine::Json(engine::EnumName(UIManager::ins->shown()));
        });
    engine::Automation::RegisterQuery(
        "popup", [](engine::World&, const auto&) -> engine::Result<engine::Json> {
            if (!PopupManager::ins)
                return engine::Result<engine::Json>::Error("no popup switcher in the scene");
            return engine::Json(engine::EnumName(PopupManager::ins->shown()));
        });
    // The analytics events sent in this run, in order.
    engine::Automation::RegisterQuery(
        "events", [](engine::World&, const auto&) -> engine::Result<engine::Json> {
            return engine::Json(engine::Analytics::Sent());
        });
    // The list a save file holds: `savefile maps` or `savefile levels` ("none" when the
    // file is absent or unreadable).
    engine::Automation::RegisterQuery(
        "savefile", [](engine::World&, const auto& args) -> engine::Result<engine::Json> {
            const std::string which = args.empty() ? "" : args[0].text;
            if (which != "maps" && which != "levels")
                return engine::Result<engine::Json>::Error("savefile: say maps or levels");
            const std::string path = which == "maps"
                                         ? PreConstsSave::Path_SAVE_MAP()
                                         : PreConstsSave::Path_SAVE_FB_LEVEL_START_MAP();
            std::optional<Save> save = SaveSystem::LoadData(path);
            if (!save) return engine::Json("none");
            if (which == "maps")
                return save->mapActive ? engine::Json(*save->mapActive) : engine::Json("none");
            return save->fbLevelStartMap ? engine::Json(*save->fbLevelStartMap)
                                         : engine::Json("none");
        });
    SetUpServices(engine::DefaultAssetsDir(), dataFolder);
    return {};
}

} // namespace game
