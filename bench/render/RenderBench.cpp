// Frame cost of a 500-object lit scene with 20 interface widgets (20 sprites when the
// interface module is not built): the CPU time of building and submitting one frame, and
// whole frames per second in a 1280 x 720 window (Xvfb's software GL in CI).
#include <benchmark/benchmark.h>

#include "engine/render/GlBackend.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Window.h"
#include "support/SceneTestContext.h"
#ifdef LOWLIGHT_RENDER_UI
#include "engine/ui/UiTypes.h"
#endif

namespace engine {
namespace {

std::string Scene() {
    std::string objects =
        R"({"name": "Main", "tag": "MainCamera", "position": [0, 6, -28], "rotation": [12, 0, 0],
        "components": [{"type": "Camera"}]},
      {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "lightType": "Directional",
        "intensity": 0.6}]},
      {"name": "Lamp", "position": [0, 4, -10], "rotation": [20, 0, 0], "components": [{"type": "Light",
        "lightType": "Spot", "range": 40, "spotAngle": 50, "intensity": 1.5}]},
      {"name": "RedLamp", "position": [-8, 2, 0], "components": [{"type": "Light", "color": [1, 0.2, 0.1], "range": 12}]},
      {"name": "BlueLamp", "position": [8, 2, 8], "components": [{"type": "Light", "color": [0.2, 0.4, 1], "range": 12}]},
      {"name": "Floor", "position": [0, -0.5, 10], "scale": [4, 1, 4], "components": [{"type": "MeshRenderer",
        "mesh": "Plane", "materials": [{"mainTexture": "grid", "mainTextureScale": [8, 8]}]}]})";
    const char* meshes[] = {"Cube", "Cube", "Sphere", "Cylinder", "Capsule"};
    const char* textures[] = {"", "checker", "noise"};
    for (int i = 0; i < 499; ++i) {
        const int x = i % 25, z = i / 25;
        objects +=
            Str(R"(, {"name": "Obj)", i, R"(", "position": [)", (x - 12) * 1.6f, ", ",
                (i % 3) * 0.4f, ", ", z * 1.6f,
                R"(], "scale": [0.7, 0.7, 0.7], "components": [{"type": "MeshRenderer", "mesh": ")",
                meshes[i % 5], R"(", "materials": [{"mainTexture": ")", textures[i % 3],
                R"(", "color": [)", 0.5f + 0.5f * (i % 7) / 6, ", 0.7, ", 0.5f + 0.5f * (i % 5) / 4,
                "]}]}]}");
    }
#ifdef LOWLIGHT_RENDER_UI
    std::string widgets;
    for (int i = 0; i < 10; ++i) {
        widgets += Str(
            i ? "," : "", R"({"name": "Btn)", i, R"(", "components": [{"type": "RectTransform",
            "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)",
            40 + i * 180, R"(, 40], "sizeDelta": [160, 90]}, {"type": "Image", "sprite": "panel",
            "color": [0.2, 0.2, 0.25, 0.8]}]},
          {"name": "Txt)",
            i,
            R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
            "pivot": [0, 0], "anchoredPosition": [)",
            40 + i * 180, R"(, 40], "sizeDelta": [160, 90]}, {"type": "Text", "text": "Item )", i,
            R"(", "fontSize": 32, "alignment": "MiddleCenter"}]})");
    }
    objects += Str(R"(, {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)",
                   widgets, "]}");
#else
    for (int i = 0; i < 20; ++i)
        objects +=
            Str(R"(, {"name": "Quad)", i, R"(", "position": [)", (i - 10) * 1.2f,
                R"(, 5, -20], "components": [{"type": "SpriteRenderer", "sprite": "panel"}]})");
#endif
    return Str(R"({"settings": {"render": {"fog": true, "fogStart": 20, "fogEnd": 70,
        "ambientColor": [0.05, 0.05, 0.07]}}, "objects": [)",
               objects, "]}");
}

// The types must be registered before Load reads components by their type names. A load error is
// printed to stderr and does not stop the constructor.
struct BenchScene {
    testing::SceneTestContext c;
    BenchScene() {
        RegisterRenderTypes();
#ifdef LOWLIGHT_RENDER_UI
        RegisterUiTypes();
#endif
        Status s = c.Load(Scene());
        if (!s.ok()) std::fprintf(stderr, "bench scene: %s\n", s.error().c_str());
        c.Step(2);
    }
};

// Building the frame from the live components, as the Render phase does before the
// backend sees it (the null backend: no GL).
void BM_Submission(benchmark::State& state) {
    // The library may call a benchmark function several times while it looks for an iteration
    // count; the scene is then built afresh, outside the timed loop.
    BenchScene scene;
    RenderSystem& rs = scene.c.world.GetSystem<RenderSystem>();
    size_t instances = 0;
    for (auto _ : state) {
        const RenderFrame& f = rs.BuildFrame(scene.c.world);
        instances = f.meshInstanceCount();
        benchmark::DoNotOptimize(&f);
    }
    state.counters["instances"] = static_cast<double>(instances);
    // Builds one more frame after the loop to read its batch count, so this call is not timed.
    state.counters["batches"] = static_cast<double>(rs.BuildFrame(scene.c.world).batches.size());
}
BENCHMARK(BM_Submission)->Unit(benchmark::kMicrosecond);

// Whole frames in a window: World::Frame (with building, GL submission and drawing) and
// the buffer swap, vertical sync off and no frame-rate cap.
void BM_WindowedFrame(benchmark::State& state) {
    BenchScene scene;
    WindowOptions options;
    options.title = "render bench";
    // Declared after the scene, so it is destroyed before it. Without a window, or if it cannot be
    // attached, the benchmark is reported as skipped with the error and returns before the loop.
    Result<std::unique_ptr<Window>> window = Window::Open(options);
    if (!window) {
        state.SkipWithError(window.error().c_str());
        return;
    }
    if (Status s = window.value()->AttachTo(scene.c.world); !s) {
        state.SkipWithError(s.error().c_str());
        return;
    }
    // With either limit on, fps would show the wait and not the cost of a frame.
    QualitySettings::SetVSyncCount(0);
    QualitySettings::SetTargetFrameRate(-1);
    RenderSystem& rs = scene.c.world.GetSystem<RenderSystem>();
    for (int i = 0; i < 10; ++i) { // warm up: uploads and text rasterization
        window.value()->PumpEvents();
        scene.c.world.Frame(1.0 / 60);
        window.value()->Present();
    }
    double submit = 0;
    for (auto _ : state) {
        window.value()->PumpEvents();
        scene.c.world.Frame(1.0 / 60);
        // Read after Frame and before the next one, so the sum takes in each timed frame once.
        submit += rs.lastSubmitSeconds();
        window.value()->Present();
    }
    // Null when the backend is not the GL one; draw_calls is then 0. Otherwise it is the count of
    // the last frame, not an average.
    auto* gl = dynamic_cast<GlBackend*>(&rs.backend());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Mean seconds per frame turned into microseconds: 0.09 s over 180 frames gives 500. The lower
    // bound of 1 avoids a division by zero.
    state.counters["submit_us"] = submit / std::max<double>(1, state.iterations()) * 1e6;
    state.counters["draw_calls"] = gl ? gl->lastStats().drawCalls : 0;
    // Must come after the last use of gl and while the window is still open, or the render system
    // would keep its backend past the window.
    rs.SetBackend(nullptr);
}
// Real time makes the fps rate count wall-clock time, including waits in the swap that use no CPU.
BENCHMARK(BM_WindowedFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The film look's cost: whole frames as above at the brightness's default gamma (1.5, so
// the world goes through a full-screen pass either way), without (0) and with (1) the maps'
// film look (tone curve on a half-float world, vignette, grain, fringe, shafts), on high
// (1) and low (0) quality. The red and blue point lights are lamps, for the shafts.
//   xvfb-run -a -s "-screen 0 1280x720x24" taskset -c 0,1 build/bench/render/render_bench
//     --benchmark_filter=FilmLook --benchmark_repetitions=5
void BM_FilmLook(benchmark::State& state) {
    const bool film = state.range(0) != 0, high = state.range(1) != 0;
    BenchScene scene;
    Result<std::unique_ptr<Window>> window = Window::Open(WindowOptions{});
    if (!window) {
        state.SkipWithError(window.error().c_str());
        return;
    }
    if (Status s = window.value()->AttachTo(scene.c.world); !s) {
        state.SkipWithError(s.error().c_str());
        return;
    }
    QualitySettings::SetVSyncCount(0);
    QualitySettings::SetTargetFrameRate(-1);
    QualitySettings::SetGamma(1.5f);
    RenderSystem::SetHighQuality(high);
    RenderSystem& rs = scene.c.world.GetSystem<RenderSystem>();
    RenderSettings& look = rs.settings();
    look.toneMap = film;
    look.exposure = film ? 1.05f : 1;
    look.grain = film ? 0.035f : 0;
    look.vignette = film ? 0.25f : 0;
    look.fringe = film ? 1.2f : 0;
    look.shafts = film ? 0.45f : 0;
    for (int i = 0; i < 10; ++i) {
        window.value()->PumpEvents();
        scene.c.world.Frame(1.0 / 60);
        window.value()->Present();
    }
    for (auto _ : state) {
        window.value()->PumpEvents();
        scene.c.world.Frame(1.0 / 60);
        window.value()->Present();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    rs.SetBackend(nullptr);
    QualitySettings::SetGamma(1);
    RenderSystem::SetHighQuality(true);
}
BENCHMARK(BM_FilmLook)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->ArgNames({"film", "high"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

} // namespace
} // namespace engine

BENCHMARK_MAIN();
