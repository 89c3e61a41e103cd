#include "App.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>

#include "engine/automation/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PreferenceStore.h"

#if defined(LOWLIGHT_HAS_SDK) && __has_include("engine/sdk/Mediation.h")
#include "engine/sdk/Mediation.h"
#define LOWLIGHT_APP_OPEN_ADS 1
#endif
#if defined(LOWLIGHT_HAS_PHYSICS) && __has_include("engine/physics/ProjectSettings.h")
#include "engine/physics/ProjectSettings.h"
#define LOWLIGHT_PROJECT_SETTINGS 1
#endif
#if defined(LOWLIGHT_HAS_GAME) && __has_include("game/GameSetup.h")
#include "game/GameSetup.h"
#define LOWLIGHT_GAME_SETUP 1
#endif

namespace app {
namespace {

using namespace engine;

constexpr const char* kAppName = "lowlight";
constexpr double kHeadlessFrame = 1.0 / 60.0;
// Headless runs draw the same numbers every time unless --seed says otherwise.
constexpr uint64_t kHeadlessSeed = 1;

int StartFailure(const std::string& line) {
    std::cerr << "game: " << line << std::endl;
    return kScriptError;
}

// Each run starts a fresh log; the previous run's stays beside it.
void OpenLogFile(const std::string& folder) {
    const std::string path = folder + "/debug.log";
    std::rename(path.c_str(), (folder + "/debug.previous.log").c_str());
    Log::SetFile(path);
}

std::string FirstScene(const AppOptions& options) {
    if (!options.scene.empty()) return options.scene;
    SceneSource* source = SceneManager::source();
    return source && source->Exists("Loading") ? "Loading" : "Demo";
}

Status WriteDump(const World& world, const std::string& path) {
    return WriteFileAtomically(path, DumpState(world).dump(2) + "\n");
}

} // namespace

int RunApp(const AppOptions& options) {
    Result<std::string> folder =
        ChooseDataFolder(DataFolderSourcesFromEnvironment(options.dataDir), kAppName);
    if (!folder) return StartFailure(folder.error());
    if (Status s = CreateFolders(folder.value()); !s) return StartFailure(s.error());
    Application::SetPersistentDataPath(folder.value());
    OpenLogFile(folder.value());
    Log::Info(Str("data folder ", folder.value()));
    Log::Info(Str("assets ", DefaultAssetsDir()));

    if (!options.deviceLanguage.empty()) {
        std::optional<SystemLanguage> language = SystemLanguageFromName(options.deviceLanguage);
        if (!language)
            return StartFailure(Str("--device-language: no language named '",
                                    options.deviceLanguage,
                                    "' (English, Spanish, Vietnamese, Russian...)"));
        Application::SetSystemLanguage(*language);
    }
    Log::Info(Str("device language ", SystemLanguageName(Application::systemLanguage())));
#ifdef LOWLIGHT_APP_OPEN_ADS
    if (!options.ads.empty()) {
        if (Status s = AdStandIns::ApplyOption(options.ads); !s)
            return StartFailure(Str("--ads: ", s.error()));
    }
#endif

    const uint64_t seed = options.seed       ? *options.seed
                          : options.headless ? kHeadlessSeed
                                             : std::random_device{}();
    Random::InitState(seed);

    if (options.headless) {
        // No browser from a test, and no sound device needed.
        Application::SetUrlOpener("");
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    RegisterModuleTypes();
#ifdef LOWLIGHT_PROJECT_SETTINGS
    // Layer names and the collision matrix, before any scene names a layer. Without the
    // file the built-in layers stand; a bad file stops the start.
    if (std::ifstream(DefaultProjectSettingsPath()))
        if (Status s = LoadProjectSettings(); !s) return StartFailure(s.error());
#endif
    World world;
    InstallSceneSource(DefaultAssetsDir());
#ifdef LOWLIGHT_GAME_SETUP
    // The game opens the store itself, with its save files and analytics beside it.
    if (Status s = game::SetUpGame(world, folder.value()); !s) return StartFailure(s.error());
#else
    // A damaged store has already logged its line and reads as defaults.
    (void)PlayerPrefs::Open(folder.value() + "/preferences.json");
    EnablePreferenceFlush(world);
#endif

    const std::string scene = FirstScene(options);
    if (!SceneManager::source()->Exists(scene))
        return StartFailure(Str("no scene '", scene, "' in ", DefaultAssetsDir(), "/scenes"));
    if (Status s = world.LoadSceneNow(scene); !s) return StartFailure(s.error());

    std::unique_ptr<ScriptRunner> runner;
    bool windowed = !options.headless;
    if (windowed) {
        if (Status s = WindowAvailable(); !s) {
            std::cout << "game: " << s.error() << ": running headless" << std::endl;
            windowed = false;
        }
    }
    if (!options.script.empty()) {
        Result<std::unique_ptr<LineSource>> lines = LinesFromFile(options.script);
        if (!lines) return StartFailure(lines.error());
        runner = std::make_unique<ScriptRunner>(world, std::move(lines.value()),
                                                ScriptRunner::Options{options.script, false},
                                                std::cout, std::cerr);
    } else if (options.console) {
        // Headless, the game waits for each command; windowed, it keeps drawing.
        auto lines = windowed ? LinesFromDescriptor(0) : LinesFromStream(std::cin);
        runner = std::make_unique<ScriptRunner>(
            world, std::move(lines), ScriptRunner::Options{"console", true}, std::cout, std::cerr);
    }

    int exitCode = kScriptOk;
    bool ran = false;
    if (windowed) {
        if (Status s = RunWindowedLoop(world, options, runner.get()); s)
            ran = true;
        else
            std::cout << "game: " << s.error() << ": running headless" << std::endl;
        if (runner) exitCode = runner->exitCode();
    }
    if (!ran) {
        if (runner) {
            exitCode = runner->RunHeadless(kHeadlessFrame);
        } else {
            int frames = 0;
            while (frames < options.frames && !world.quitRequested()) {
                world.Frame(kHeadlessFrame);
                ++frames;
            }
            std::cout << "game: headless run without a script: " << frames << " frames ("
                      << frames * kHeadlessFrame << " s), exiting" << std::endl;
        }
    }

    if (!options.dumpState.empty()) {
        if (Status s = WriteDump(world, options.dumpState); !s) {
            std::cerr << "game: --dump-state: " << s.error() << std::endl;
            if (exitCode == kScriptOk) exitCode = kScriptError;
        }
    }
    PlayerPrefs::Save();
    Log::Info(Str("exit ", exitCode));
    return exitCode;
}

std::string CheckAdsOption(const std::string& text) {
#ifdef LOWLIGHT_APP_OPEN_ADS
    auto settings = AdStandIns::ParseOption(text);
    return settings ? std::string() : settings.error();
#else
    (void)text;
    return "this build has no advertisement stand-ins";
#endif
}

#ifndef LOWLIGHT_HAS_WINDOW
Status WindowAvailable() {
    return Status::Error("this build has no window backend");
}
Status RunWindowedLoop(World&, const AppOptions&, ScriptRunner*) {
    return Status::Error("this build has no window backend");
}
#endif

} // namespace app
