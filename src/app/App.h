#pragma once
// The game's start-up and its two loops, shared by main() and nothing else.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Result.h"

namespace engine {
class Replayer;
class ScriptRunner;
class World;
} // namespace engine

namespace app {

// A headless frame, and a windowed one under --fixed-step: 1/60 s of game time.
inline constexpr double kHeadlessFrame = 1.0 / 60.0;

struct AppOptions {
    bool headless = false;
    bool console = false;
    bool fullscreen = false;
    std::string windowSize; // "WIDTHxHEIGHT", checked by the command line; empty: 1280x720
    std::string script;
    std::string dataDir;
    std::string dumpState;
    std::string deviceLanguage;
    std::string ads; // what the advertisement stand-ins answer (AdStandIns::ApplyOption)
    std::string scene;
    std::string record;  // --record FILE: the run is written there as it goes (Recording.h)
    std::string replay;  // --replay FILE: the recorded run plays again
    bool window = false; // --window: a replay opens the window (headless otherwise)
    // --fixed-step: windowed frames are kHeadlessFrame long, however long they take to
    // draw, so a script drives the window exactly as it drives the headless game.
    bool fixedStep = false;
    std::string profile; // --profile FILE: figures per room to stdout and, as JSON, to FILE
    std::optional<uint64_t> seed;
    int frames = 600;         // a headless run with neither script nor console stops after these
    double monkeySeconds = 0; // > 0: random play for that long (Monkey.h), headless only
};

// Everything after the command line: data folder, log, types, scene, loop. Returns the
// process's exit code (the script's, or 2 when start-up fails).
int RunApp(const AppOptions& options);

// Stages every scene and prefab of the assets folder and prints each fault, one line
// each (CheckScenes.cpp). Returns 1 when any was found, else 0.
int CheckScenes();

// The controls by action for --help: each action's key and pad button (the defaults;
// the settings popup remaps keys).
std::string ControlsHelp();

// Empty when `text` is a valid --ads value, else what is wrong with it.
std::string CheckAdsOption(const std::string& text);

// Why this run cannot open a window, or ok when it can try: the window backend must be
// built and a display (DISPLAY or WAYLAND_DISPLAY) present.
engine::Status WindowAvailable();
// Runs the window's loop with real time (or fixed steps with --fixed-step); the script, if any,
// advances after each frame and the window closes when it ends. Fails (nothing run) when the window
// cannot open.
engine::Status RunWindowedLoop(engine::World& world, const AppOptions& options,
                               engine::ScriptRunner* runner);
// The same window playing a recording: each frame's step and inputs come from it and the
// window's own input is shut out. Sets `exitCode` from the replay.
engine::Status RunWindowedReplay(engine::World& world, const AppOptions& options,
                                 engine::Replayer& replayer, int& exitCode);

} // namespace app
