/*
 * Turns the command line into one AppOptions and hands it to RunApp, whose result is the exit
 * code. The data folders are settled first, through environment variables. CLI11 then checks
 * values and forbidden combinations while parsing, so a bad command line ends the program before
 * the app starts. The scene check replaces the run.
 */
#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "App.h"

namespace {

// An installed game (bin/lowlight beside share/lowlight/) reads its assets and voices from
// its own tree, wherever that was installed; a build-tree binary has no such folders and
// keeps the source tree's. LOWLIGHT_ASSETS and LOWLIGHT_VOICES, when set, win.
void UseInstalledData() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // On Linux this link holds the absolute path of the running binary, so the result does not
    // depend on the working directory. If it cannot be read, both variables stay as they are.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return;
    // Two steps up from the binary: /opt/game/bin/lowlight gives /opt/game, then
    // /opt/game/share/lowlight.
    const fs::path share = exe.parent_path().parent_path() / "share" / "lowlight";
    for (const auto& [variable, folder] :
         {std::pair{"LOWLIGHT_ASSETS", "assets"}, std::pair{"LOWLIGHT_VOICES", "voices"}}) {
        const char* set = std::getenv(variable);
        // A variable set to an empty string counts as unset. Each folder is judged alone, so a
        // tree with assets but no voices redirects just the assets.
        if ((set && *set) || !fs::is_directory(share / folder, ec)) continue;
        // The 1 lets setenv replace an existing value, which here can only be an empty one; with 0
        // the empty value would stay.
        setenv(variable, (share / folder).c_str(), 1);
    }
}

} // namespace

int main(int argc, char** argv) {
    UseInstalledData();
    app::AppOptions o;
    CLI::App cli{"Lowlight: a first-person horror and puzzle game.\n"
                 "Windowed when a display is present; --headless runs fixed 1/60 s frames, driven "
                 "by a script."};
    cli.add_flag("--headless", o.headless, "no window and no sound device; fixed frames and seed");
    cli.add_option("--script", o.script,
                   "run the automation commands in FILE, then exit with its result")
        ->check(CLI::ExistingFile);
    cli.add_flag("--console", o.console, "read automation commands from standard input");
    cli.add_option("--data-dir", o.dataDir, "the data folder (default $XDG_DATA_HOME/lowlight)");
    uint64_t seed = 0;
    CLI::Option* seedOption =
        cli.add_option("--seed", seed, "seed of the random numbers (headless default 1)");
    cli.add_option("--dump-state", o.dumpState,
                   "write every object and reflected field as JSON to FILE at exit");
    cli.add_option("--device-language", o.deviceLanguage,
                   "the device language (English, Spanish...)");
    cli.add_option("--ads", o.ads,
                   "the advertisement stand-ins (headless runs have them, the window does "
                   "not): fill, nofill or fail for every format, format=mode,... (appopen, "
                   "interstitial, rewarded, banner), or off for none")
        ->check(CLI::Validator([](const std::string& text) { return app::CheckAdsOption(text); },
                               "ADS"));
    cli.add_flag("--fullscreen", o.fullscreen, "open the window fullscreen");
    cli.add_option("--window-size", o.windowSize, "the window's size in points, WIDTHxHEIGHT")
        ->check(CLI::Validator(
            [](const std::string& text) {
                // The trailing %c catches leftovers: 1280x720 fills three values and passes, while
                // 1280x720p fills four and 1280x two, so both are refused.
                int w = 0, h = 0;
                char x = 0, rest = 0;
                if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' ||
                    w < 160 || h < 160 || w > 16384 || h > 16384)
                    return std::string("expected WIDTHxHEIGHT, each 160 to 16384");
                // CLI11 takes an empty string as valid and other text as the error message.
                return std::string();
            },
            "WxH"));
    cli.add_option("--scene", o.scene, "the first scene (default Loading, else Demo)");
    cli.add_option("--frames", o.frames, "frames a headless run without script or console lasts")
        ->check(CLI::NonNegativeNumber);
    CLI::Option* record = cli.add_option(
        "--record", o.record,
        "write the run to FILE as it goes (an automation script), its end state beside it");
    CLI::Option* replay = cli.add_option("--replay", o.replay,
                                         "play the run recorded in FILE again, frame for frame "
                                         "(headless unless --window); exit 1 where it diverges")
                              ->check(CLI::ExistingFile);
    CLI::Option* window = cli.add_flag("--window", o.window, "a replay opens the window");
    CLI::Option* fixedStep = cli.add_flag(
        "--fixed-step", o.fixedStep,
        "windowed frames of 1/60 s of game time however long they take to draw, as headless "
        "(a script plays the window as it plays headless)");
    replay->excludes(record);
    window->needs(replay);
    fixedStep->excludes(replay);
    // Given a name, excludes looks it up at once and throws if it is not registered yet, so this
    // loop has to follow the calls that add these options.
    for (const char* other :
         {"--script", "--console", "--headless", "--seed", "--device-language", "--ads"})
        replay->excludes(other);
    cli.add_option("--profile", o.profile,
                   "time every frame: per room p50, p99 and the slowest frame by engine part, "
                   "the peak memory, each scene load and the start; a table at exit and JSON "
                   "to FILE");
    cli.add_option("--monkey", o.monkeySeconds,
                   "headless random play for SECONDS of game time (soaks); with --seed N")
        ->check(CLI::PositiveNumber);
    bool checkScenes = false;
    cli.add_flag("--check-scenes", checkScenes,
                 "check every scene and prefab of the assets; each fault one line, exit 1 if any");
    // Set before parsing, because --help prints the footer from there.
    cli.footer(app::ControlsHelp());
    // Returns from main on a parse error, and also after --help, which CLI11 handles the same way
    // but with exit code 0.
    CLI11_PARSE(cli, argc, argv);
    if (checkScenes) return app::CheckScenes();
    // The count tells an explicit --seed 0 from no seed at all; without the option o.seed keeps
    // its initial value.
    if (seedOption->count() > 0) o.seed = seed;
    return app::RunApp(o);
}
