#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "App.h"
#include "engine/automation/Automation.h"
#include "engine/automation/Recording.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/GlBackend.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"

#include "engine/audio/AudioSystem.h"

#include "engine/render/TextRaster.h"
#include "engine/ui/Text.h"

#include <SDL.h>

#include "engine/sdk/AppState.h"

namespace app {

using namespace engine;

namespace {
// While the window is open, best-fit texts measure their lines with the font it draws
// them in (headless runs draw nothing, so nothing is fitted or measured there).
struct TextMeasureWhileWindowed {
    TextMeasureWhileWindowed() {
        ui::SetTextWidthMeasure(
            [](const std::string&, const std::string& line, int pixels) -> std::optional<float> {
                const Result<Vec2> size = TextRaster::Measure(line, pixels);
                if (!size) return std::nullopt;
                return size.value().x;
            });
        ui::SetTextLineHeightMeasure([](const std::string&, int pixels) -> std::optional<float> {
            const Result<float> height = TextRaster::LineHeight(pixels);
            if (!height) return std::nullopt;
            return height.value();
        });
    }
    ~TextMeasureWhileWindowed() {
        ui::SetTextWidthMeasure(nullptr);
        ui::SetTextLineHeightMeasure(nullptr);
    }
};
} // namespace

Status WindowAvailable() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!wayland || !*wayland))
        return Status::Error("no display (DISPLAY / WAYLAND_DISPLAY)");
    return {};
}

namespace {

// Real frame times as the window loop sees them (one turn: events, the frame, the
// present), gathered while `framestats` measures.
struct FrameTimes {
    bool on = false;
    std::chrono::steady_clock::time_point last{};
    std::vector<double> turns;  // seconds
    std::vector<double> render; // CPU seconds of the Render phase
    int coldShaders = 0;        // lit shaders compiled during the frames (GL backend)
    double cpuStart = 0;        // the process's CPU seconds (every thread) when it began
};

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
FrameTimes& Times() {
    static FrameTimes t;
    return t;
}

void NoteFrame(World& world) {
    FrameTimes& t = Times();
    const auto now = std::chrono::steady_clock::now();
    if (t.on && t.last != std::chrono::steady_clock::time_point{}) {
        t.turns.push_back(std::chrono::duration<double>(now - t.last).count());
        t.render.push_back(world.GetSystem<RenderSystem>().lastSubmitSeconds());
        if (auto* gl = dynamic_cast<GlBackend*>(&world.GetSystem<RenderSystem>().backend()))
            t.coldShaders += gl->lastStats().coldShaders;
    }
    t.last = now;
}

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    const auto k = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

// framestats <seconds>: runs that long with the frame pacing off (no vertical sync, no
// target rate, so a frame takes what its work takes), then prints one line:
//   framestats frames=N fps=F ms=M p90_ms=P render_ms=R cpu_ms=C max_ms=X cold=K
// with the median frame rate and time, the 90th percentile, the median CPU time of the
// Render phase, the process's CPU time a frame over every thread (the software
// rasterizer's too), which a busy machine disturbs less than the frame rate, and the
// longest frame, and how many lit shaders the frames drew first (each compiled then, a
// tenth of a second under software GL, unless the scene's warm-up had). The first frame counted is
// the one after the command, so a script that moves the view and then measures sees the first frame
// of the new view (a hitch there is the room's first sight). The pacing is put back afterwards.
Status FrameStats(CommandContext& c) {
    if (c.args().size() != 1) return Status::Error("usage: framestats <seconds>");
    double seconds = 0;
    if (std::sscanf(c.args()[0].text.c_str(), "%lf", &seconds) != 1 || !(seconds > 0) ||
        seconds > 600)
        return Status::Error(
            "framestats: the time must be a number of seconds, above 0 and at most 600");
    const int vsync = QualitySettings::vSyncCount();
    const int target = QualitySettings::targetFrameRate();
    QualitySettings::SetVSyncCount(0);
    QualitySettings::SetTargetFrameRate(-1);
    FrameTimes& t = Times();
    t.turns.clear();
    t.render.clear();
    t.coldShaders = 0;
    t.on = true;
    t.last = std::chrono::steady_clock::now();
    t.cpuStart = ProcessCpuSeconds();
    c.WaitSeconds(seconds);
    c.Then([vsync, target](CommandContext& c) -> Status {
        FrameTimes& t = Times();
        t.on = false;
        QualitySettings::SetVSyncCount(vsync);
        QualitySettings::SetTargetFrameRate(target);
        const double ms = Quantile(t.turns, 0.5) * 1000;
        const double cpu = (ProcessCpuSeconds() - t.cpuStart) * 1000 /
                           static_cast<double>(std::max<size_t>(t.turns.size(), 1));
        const double longest =
            t.turns.empty() ? 0.0 : *std::max_element(t.turns.begin(), t.turns.end()) * 1000;
        char line[224];
        std::snprintf(line, sizeof line,
                      "framestats frames=%zu fps=%.1f ms=%.2f p90_ms=%.2f render_ms=%.2f "
                      "cpu_ms=%.2f max_ms=%.2f cold=%d",
                      t.turns.size(), ms > 0 ? 1000 / ms : 0.0, ms, Quantile(t.turns, 0.9) * 1000,
                      Quantile(t.render, 0.5) * 1000, cpu, longest, t.coldShaders);
        c.out() << line << std::endl;
        return {};
    });
    return {};
}

} // namespace

Status RunWindowedLoop(World& world, const AppOptions& options, ScriptRunner* runner) {
    // Screenshots need the frame on the back buffer, which only this loop has.
    Automation::RegisterCommand("screenshot", [](CommandContext& c) -> Status {
        if (c.args().size() != 1) return Status::Error("usage: screenshot <file.png>");
        return SaveScreenshot(c.args()[0].text);
    });
    // Frame times are real only in the window.
    Automation::RegisterCommand("framestats", FrameStats);
    // Headless runs keep the null backend; a machine without a sound device plays on
    // silently.
    if (Status s = world.GetSystem<AudioSystem>().OpenDevice(); !s)
        Log::Info(Str("no sound device, playing silently: ", s.error()));
    WindowOptions window;
    window.fullscreen = options.fullscreen;
    if (int w = 0, h = 0; std::sscanf(options.windowSize.c_str(), "%dx%d", &w, &h) == 2) {
        window.width = w;
        window.height = h;
        window.fitToScreen = false; // the size asked for is the size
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
    TextMeasureWhileWindowed measure;
    return RunWindowed(world, window, [runner, &world] {
        NoteFrame(world);
        // Losing the window's focus is leaving the app; regaining it, coming back.
        if (SDL_Window* w = SDL_GL_GetCurrentWindow())
            AppStateEventNotifier::Notify((SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS)
                                              ? AppState::Foreground
                                              : AppState::Background);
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
    TextMeasureWhileWindowed measure;
    Status s = RunWindowed(world, window, [&world, &replayer] { return replayer.EndFrame(world); });
    if (!s) return s;
    exitCode = replayer.Finish(world, std::cout, std::cerr);
    return {};
}

} // namespace app
