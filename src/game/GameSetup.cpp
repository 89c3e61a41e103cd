#include "game/GameSetup.h"

#include <algorithm>
#include <ostream>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/automation/Automation.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/sdk/Analytics.h"
#include "game/GameTypes.h"
#include "game/localisation/Localization.h"
#include "game/persistence/PreConstsSave.h"
#include "game/persistence/SaveSystem.h"
#include "game/stage/Controls.h"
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
    // The player's keys, from this store (the monkey starts the game again on it), named
    // in the interface language.
    Controls::Load();
    Controls::SetTranslator(
        [](std::string_view term) { return Localization::TryGetTranslation(term); });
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
    // What is sounding: `sound playing <clip>` (whether any source plays that clip, heard
    // or not) and `sound level <clip>` (the loudest such source as the mix hears it:
    // volume x fade x distance, 0 when muted, paused or not playing).
    engine::Automation::RegisterQuery(
        "sound", [](engine::World& world, const auto& args) -> engine::Result<engine::Json> {
            if (args.size() != 2 || (args[0].text != "playing" && args[0].text != "level"))
                return engine::Result<engine::Json>::Error("usage: sound playing|level <clip>");
            auto* audio = world.TryGetSystem<engine::AudioSystem>();
            bool playing = false;
            float level = 0;
            for (engine::AudioSource* s :
                 audio ? audio->sources() : std::vector<engine::AudioSource*>{}) {
                if (!s->isPlaying() || !s->clip() || s->clip()->name != args[1].text) continue;
                playing = true;
                const engine::AudioVoice& v = s->voice();
                if (s->mute() || audio->groupMuted(s->group()) || audio->groupPaused(s->group()))
                    continue;
                level = std::max(level, v.volume * v.fade * v.spatialGain);
            }
            if (args[0].text == "playing") return engine::Json(playing);
            return engine::Json(level);
        });
    SetUpServices(engine::DefaultAssetsDir(), dataFolder);
    return {};
}

} // namespace game
