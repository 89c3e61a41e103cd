#include "App.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <random>

#include "engine/audio/AudioClip.h"
#include "engine/automation/Recording.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/FileAccess.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/PreferenceStore.h"

#include "engine/automation/Monkey.h"
#include "engine/automation/Profiler.h"
#include "engine/debug/DebugView.h"
#include "engine/physics/ProjectSettings.h"
#include "engine/render/ModelRenderer.h"
#include "engine/sdk/Mediation.h"
#include "game/GameSetup.h"
#include "game/GameTypes.h"
#include "game/stage/Controls.h"

namespace app {
namespace {

using namespace engine;

constexpr const char* kAppName = "lowlight";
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

// The header of a recording: what this run starts from, as script lines.
std::vector<std::string> RecordingHeaderLines(uint64_t seed, const std::string& scene) {
    std::vector<std::string> lines;
    lines.push_back(Str("seed ", seed));
    lines.push_back(Str("scene ", scene));
    lines.push_back(Str("device language ", SystemLanguageName(Application::systemLanguage())));
    lines.push_back(Str(
        "device network ",
        Application::internetReachability() == NetworkReachability::NotReachable ? "off" : "on"));
    if (!AdStandIns::on()) {
        lines.push_back("ads off");
    } else {
        for (AdFormat f :
             {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner})
            lines.push_back(Str("ads ", AdStandIns::FormatName(f), " ",
                                AppOpenAdSdk::FillName(AdStandIns::fill(f))));
    }
    return lines;
}

// A replay starts from what its recording started from; the command line cannot say
// otherwise.
void ApplyRecordingHeader(const RecordingHeader& h, AppOptions& options) {
    if (h.seed) options.seed = *h.seed;
    if (!h.scene.empty()) options.scene = h.scene;
    if (!h.deviceLanguage.empty()) options.deviceLanguage = h.deviceLanguage;
    if (h.network)
        Application::SetInternetReachability(*h.network
                                                 ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                 : NetworkReachability::NotReachable);
    std::string ads = h.adsOff ? "off" : "";
    for (const auto& [format, fill] : h.ads)
        ads += Str(ads.empty() ? "" : ",", format, "=", fill);
    if (!ads.empty()) options.ads = ads;
    if (h.screen)
        InputFeed::Apply({InputFeedEvent::Kind::ScreenSize, Key::None, 0, false, *h.screen});
}

// What a start of the game does to a fresh world before its first scene: the scene
// source and the game's set-up (or the bare preference store).
Status SetUpWorld(World& world, const std::string& folder) {
    InstallSceneSource(DefaultAssetsDir());
    // F3 works in every scene, with or without the game's own sources.
    world.GetSystem<DebugView>();
    // The game opens the store itself, with its save files and analytics beside it.
    if (Status s = game::SetUpGame(world, folder); !s) return s;
    return {};
}

// The project setting "advertising": {"standIns": true} gives the windowed game the
// advertisement stand-ins; false (or no setting) leaves the window advertisement-free and
// headless runs with them. Empty when the file says nothing, else "on" or "off"; an error
// for a value that is not a bool.
Result<std::string> AdvertisingSetting() {
    const std::string path = DefaultProjectSettingsPath();
    if (IsMissing(path)) return std::string();
    // Read as the project settings are (a regular file of a bounded size: a FIFO or a
    // device there must not hang the start).
    Result<Json> read = ReadJsonFile(path, file_limits::kConfig);
    if (!read) return Result<std::string>::Error(read.status().error());
    const Json& doc = read.value();
    if (!doc.is_object() || !doc.contains("advertising")) return std::string();
    const Json& section = doc["advertising"];
    if (!section.is_object() || !section.contains("standIns") || !section["standIns"].is_boolean())
        return Result<std::string>::Error(
            Str(path, ": advertising: expected {\"standIns\": true or false}"));
    return std::string(section["standIns"].get<bool>() ? "on" : "off");
}

// Whether this run shows the advertisement stand-ins: --ads says so (off or a fill),
// else the project setting, else headless runs (tests) have them and the window does not.
Status ChooseAdvertising(const AppOptions& options, bool windowed) {
    if (!options.ads.empty()) {
        if (Status s = AdStandIns::ApplyOption(options.ads); !s)
            return Status::Error(Str("--ads: ", s.error()));
    } else {
        Result<std::string> setting = AdvertisingSetting();
        if (!setting) return Status::Error(setting.error());
        AdStandIns::SetOn(setting.value() == "on" || !windowed);
    }
    Log::Info(AdStandIns::on() ? Str("advertisement stand-ins on: ", AdStandIns::Describe())
                               : std::string("advertisement-free: no advertisement stand-ins"));
    return {};
}

Status LoadFirstScene(World& world, const AppOptions& options) {
    const std::string scene = FirstScene(options);
    if (!SceneManager::source()->Exists(scene))
        return Status::Error(Str("no scene '", scene, "' in ", DefaultAssetsDir(), "/scenes"));
    return world.LoadSceneNow(scene);
}

// The rooms of a profile are found for the player's body.
constexpr const char* kProfiledPlayer = "@PlayerMovement";

// The figures of a profiled run: the table to standard output, the JSON to `path`.
Status WriteProfile(Profiler& profiler, const std::string& path) {
    const ProfileReport report = profiler.Finish();
    std::cout << FormatProfileTable(report) << std::flush;
    return WriteFileAtomically(path, ProfileJson(report).dump(2) + "\n");
}

// A whole start: set-up, then the first scene.
Status StartWorld(World& world, const AppOptions& options, const std::string& folder) {
    if (Status s = SetUpWorld(world, folder); !s) return s;
    return LoadFirstScene(world, options);
}

// The devices the monkey starts the game on: assets/config/monkey.json holds "starts", a
// list of lists of automation lines. Without the file every start is a first one.
Result<std::vector<std::vector<std::string>>> MonkeyStarts() {
    using Starts = std::vector<std::vector<std::string>>;
    const std::string path = DefaultAssetsDir() + "/config/monkey.json";
    if (IsMissing(path)) return Starts{};
    Result<Json> read = ReadJsonFile(path, file_limits::kConfig);
    if (!read) return Result<Starts>::Error(read.error());
    const Json& doc = read.value();
    const auto bad = [&path] {
        return Result<Starts>::Error(Str(path, ": expected {\"starts\": [[\"line\", ...], ...]}"));
    };
    if (!doc.is_object() || !doc.contains("starts") || !doc["starts"].is_array()) return bad();
    Starts out;
    for (const Json& list : doc["starts"]) {
        if (!list.is_array()) return bad();
        std::vector<std::string>& lines = out.emplace_back();
        for (const Json& line : list) {
            if (!line.is_string()) return bad();
            lines.push_back(line.get<std::string>());
        }
    }
    return out;
}

// Random play (Monkey.h) until its time is used up. A quit in play (the game's quit
// button) ends that start of the game as it would on a phone, and the game is started
// again on the same data folder, as the player would, until the time is played.
int RunMonkey(const AppOptions& options, const std::string& folder, uint64_t seed) {
    Result<std::vector<std::vector<std::string>>> starts = MonkeyStarts();
    if (!starts) return StartFailure(starts.error());
    Monkey monkey({options.monkeySeconds, seed, folder + "/monkey.txt", std::move(starts.value())});
    // A soak stopped by hand still ends its play and reports what it saw.
    for (int signal : {SIGINT, SIGTERM})
        std::signal(signal, [](int) { Monkey::RequestStop(); });
    int runs = 0;
    while (!monkey.done()) {
        World world;
        if (Status s = StartWorld(world, options, folder); !s) return StartFailure(s.error());
        if (runs++ > 0) Log::Info("monkey: the game is started again");
        const uint64_t before = monkey.framesPlayed();
        monkey.Play(world);
        if (!monkey.done() && monkey.framesPlayed() == before)
            return StartFailure("--monkey: the game quits before its first frame");
        if (monkey.done() && !options.dumpState.empty())
            if (Status s = WriteDump(world, options.dumpState); !s)
                return StartFailure(Str("--dump-state: ", s.error()));
        PlayerPrefs::Save();
        FileWriter::Shared().Flush();
    }
    const std::string summary = monkey.Summary();
    std::cout << summary << std::endl;
    Log::Info(summary);
    Log::Info(Str("exit ", kScriptOk));
    return kScriptOk;
}

} // namespace

int RunApp(const AppOptions& commandLine) {
    AppOptions options = commandLine;
    std::unique_ptr<Replayer> replayer;
    if (!options.replay.empty()) {
        Result<std::unique_ptr<Replayer>> opened = Replayer::Open(options.replay);
        if (!opened) return StartFailure(opened.error());
        replayer = std::move(opened.value());
        ApplyRecordingHeader(replayer->header(), options);
        options.headless = !options.window;
    }
    if (options.monkeySeconds > 0 && !options.headless)
        return StartFailure("--monkey plays headless: add --headless");
    if (options.monkeySeconds > 0 && (!options.script.empty() || options.console))
        return StartFailure("--monkey plays alone: leave out --script and --console");
    if (options.monkeySeconds > 0 && !options.profile.empty())
        return StartFailure("--profile times one start of the game: leave out --monkey");
    Result<std::string> folder =
        ChooseDataFolder(DataFolderSourcesFromEnvironment(options.dataDir), kAppName);
    if (!folder) return StartFailure(folder.error());
    if (Status s = CreateFolders(folder.value()); !s) return StartFailure(s.error());
    if (!options.profile.empty()) {
        // Found out now, not after the whole run has been played (the data folder
        // exists by now, for a FILE inside it).
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(options.profile).parent_path();
        std::error_code ec;
        if (!fs::is_directory(folder.empty() ? fs::path(".") : folder, ec))
            return StartFailure(Str("--profile: no folder ", folder.string(), " to write ",
                                    options.profile, " in"));
    }
    Application::SetPersistentDataPath(folder.value());
    // Synthesised sounds are kept between runs: the first start renders them, later
    // ones read them back. LOWLIGHT_SOUND_CACHE names another folder for them (the
    // script tests share one rather than filling every fresh data folder).
    const char* soundCache = std::getenv("LOWLIGHT_SOUND_CACHE");
    AudioClips::SetCacheDir(soundCache && *soundCache ? std::string(soundCache)
                                                      : folder.value() + "/cache/sounds");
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
    // A window that cannot open falls back to headless; the advertising is chosen for
    // the loop that will run.
    bool windowed = !options.headless;
    std::string noWindow;
    if (windowed) {
        if (Status s = WindowAvailable(); !s) {
            noWindow = s.error();
            windowed = false;
        }
    }
    if (Status s = ChooseAdvertising(options, windowed); !s) return StartFailure(s.error());
    Application::SetWindowed(windowed);

    const uint64_t seed = options.seed       ? *options.seed
                          : options.headless ? kHeadlessSeed
                                             : std::random_device{}();
    Random::InitState(seed);

    if (options.headless) {
        // No browser from a test, and no sound device needed; models without their
        // drawing data (the pose and attach points are the same).
        Application::SetUrlOpener("");
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        ModelLibrary::SetRead(ModelRead::Logic);
    }

    game::RegisterAllTypes();
    // Layer names and the collision matrix, before any scene names a layer. Without the
    // file the built-in layers stand; a bad file stops the start.
    if (!IsMissing(DefaultProjectSettingsPath()))
        if (Status s = LoadProjectSettings(); !s) return StartFailure(s.error());
    if (options.monkeySeconds > 0) return RunMonkey(options, folder.value(), seed);
    World world;
    if (Status s = SetUpWorld(world, folder.value()); !s) return StartFailure(s.error());

    InstallRecordingCommands();
    Recorder* recorder = nullptr;
    if (!options.record.empty()) {
        recorder = &world.GetSystem<Recorder>();
        if (Status s = recorder->Start(world, options.record,
                                       RecordingHeaderLines(seed, FirstScene(options)));
            !s)
            return StartFailure(s.error());
        Log::Info(Str("recording this run to ", options.record));
    }

    std::unique_ptr<Profiler> profiler;
    if (!options.profile.empty()) {
        profiler = std::make_unique<Profiler>(Profiler::Options{kProfiledPlayer});
        world.SetFrameObserver(profiler.get());
    }
    if (Status s = LoadFirstScene(world, options); !s) return StartFailure(s.error());

    std::unique_ptr<ScriptRunner> runner;
    if (!noWindow.empty()) std::cout << "game: " << noWindow << ": running headless" << std::endl;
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
    if (replayer) {
        if (windowed) {
            if (Status s = RunWindowedReplay(world, options, *replayer, exitCode); s)
                ran = true;
            else
                std::cout << "game: " << s.error() << ": running headless" << std::endl;
        }
        if (!ran) {
            while (std::optional<double> step = replayer->BeginFrame(world)) {
                world.Frame(*step);
                if (!replayer->EndFrame(world)) break;
            }
            exitCode = replayer->Finish(world, std::cout, std::cerr);
            ran = true;
        }
    } else if (windowed) {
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

    if (recorder) {
        if (Status s = recorder->Finish(world); !s) {
            std::cerr << "game: --record: " << s.error() << std::endl;
            if (exitCode == kScriptOk) exitCode = kScriptError;
        }
    }
    if (profiler) {
        world.SetFrameObserver(nullptr);
        if (Status s = WriteProfile(*profiler, options.profile); !s) {
            std::cerr << "game: --profile: " << s.error() << std::endl;
            if (exitCode == kScriptOk) exitCode = kScriptError;
        }
    }
    if (!options.dumpState.empty()) {
        if (Status s = WriteDump(world, options.dumpState); !s) {
            std::cerr << "game: --dump-state: " << s.error() << std::endl;
            if (exitCode == kScriptOk) exitCode = kScriptError;
        }
    }
    PlayerPrefs::Save();
    // The files still on their way to the disk (a checkpoint, the preferences) land first.
    FileWriter::Shared().Flush();
    Log::Info(Str("exit ", exitCode));
    return exitCode;
}

std::string ControlsHelp() {
    std::string keys = game::Controls::Legend(game::ControlScheme::KeysAndMouse, 1);
    std::string pad = game::Controls::Legend(game::ControlScheme::Pad, 1);
    std::string out = "Controls (keys can be remapped in the settings):\n";
    size_t a = 0, b = 0;
    while (a < keys.size()) {
        const size_t ea = keys.find('\n', a), eb = pad.find('\n', b);
        const std::string k = keys.substr(a, ea - a);
        const std::string p = pad.substr(b, eb - b);
        const std::string padPart = p.substr(std::min(p.find(": ") + 2, p.size()));
        out += Str("  ", k, std::string(k.size() < 34 ? 34 - k.size() : 1, ' '), "pad: ", padPart,
                   "\n");
        if (ea == std::string::npos) break;
        a = ea + 1;
        b = eb == std::string::npos ? pad.size() : eb + 1;
    }
    out += "  F3: debug view   F11 or Alt+Enter: full screen";
    return out;
}

std::string CheckAdsOption(const std::string& text) {
    auto settings = AdStandIns::ParseOption(text);
    return settings ? std::string() : settings.error();
}

} // namespace app
