#include <cstdlib>

#include "App.h"
#include "engine/automation/Automation.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/World.h"
#include "engine/render/Window.h"

namespace app {

using namespace engine;

Status WindowAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wayland || !*wayland)) return Status::Error("no display (DISPLAY / WAYLAND_DISPLAY)");
    return {};
}

Status RunWindowedLoop(World& world, const AppOptions& options, ScriptRunner* runner) {
    // Screenshots need the frame on the back buffer, which only this loop has.
    Automation::RegisterCommand("screenshot", [](CommandContext& c) -> Status {
        if (c.args().size() != 1) return Status::Error("usage: screenshot <file.png>");
        return SaveScreenshot(c.args()[0].text);
    });
    WindowOptions window;
    window.fullscreen = options.fullscreen;
    return RunWindowed(world, window, [runner] {
        return !runner || runner->Advance() == ScriptRunner::Next::Frame;
    });
}

} // namespace app
