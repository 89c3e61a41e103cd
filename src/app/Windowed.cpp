#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <utility>

#include "App.h"
#include "engine/automation/Automation.h"
#include "engine/automation/Recording.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Window.h"

#if defined(LOWLIGHT_HAS_AUDIO) && __has_include("engine/audio/AudioSystem.h")
#include "engine/audio/AudioSystem.h"
#define LOWLIGHT_WINDOW_SOUND 1
#endif

#ifdef LOWLIGHT_WINDOW_APP_STATE
#include <SDL.h>

#include "engine/sdk/AppState.h"
#endif

namespace app {

using namespace engine;

Status WindowAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wayland || !*wayland))
        return Status::Error("no display (DISPLAY / WAYLAND_DISPLAY)");
    return {};
}

Status RunWindowedLoop(World& world, const AppOptions& options, ScriptRunner* runner) {
    // Screenshots need the frame on the back buffer, which only this loop has.
    Automation::RegisterCommand("screenshot", [](CommandContext& c) -> Status {
        if (c.args().size() != 1) return Status::Error("usage: screenshot <file.png>");
        return SaveScreenshot(c.args()[0].text);
    });
#ifdef LOWLIGHT_WINDOW_SOUND
    // Headless runs keep the null backend; a machine without a sound device plays on
    // silently.
    if (Status s = world.GetSystem<AudioSystem>().OpenDevice(); !s)
        Log::Info(Str("no sound device, playing silently: ", s.error()));
#endif
    WindowOptions window;
    window.fullscreen = options.fullscreen;
    if (int w = 0, h = 0; std::sscanf(options.windowSize.c_str(), "%dx%d", &w, &h) == 2) {
        window.width = w;
        window.height = h;
    }
    if (options.fixedStep) {
        // As headless: the script runs up to its first wait before the first frame (and
        // after each frame below), and every frame is the headless frame's length.
        window.frameStep = [runner, first = true]() mutable -> std::optional<double> {
            if (std::exchange(first, false) && runner &&
                runner->Advance() != ScriptRunner::Next::Frame)
                return std::nullopt;
            return kHeadlessFrame;
        };
    }
    return RunWindowed(world, window, [runner] {
#ifdef LOWLIGHT_WINDOW_APP_STATE
        // Losing the window's focus is leaving the app; regaining it, coming back.
        if (SDL_Window* w = SDL_GL_GetCurrentWindow())
            AppStateEventNotifier::Notify((SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS)
                                              ? AppState::Foreground
                                              : AppState::Background);
#endif
        return !runner || runner->Advance() == ScriptRunner::Next::Frame;
    });
}

Status RunWindowedReplay(World& world, const AppOptions& options, Replayer& replayer,
                         int& exitCode) {
    WindowOptions window;
    window.fullscreen = options.fullscreen;
    // The window opens at the recorded screen size, so that the layout is the recorded one.
    if (const auto& screen = replayer.header().screen) {
        window.width = static_cast<int>(screen->x);
        window.height = static_cast<int>(screen->y);
    }
    window.frameStep = [&world, &replayer] { return replayer.BeginFrame(world); };
    Status s = RunWindowed(world, window, [&world, &replayer] { return replayer.EndFrame(world); });
    if (!s) return s;
    exitCode = replayer.Finish(world, std::cout, std::cerr);
    return {};
}

} // namespace app
