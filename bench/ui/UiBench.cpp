// The interface's per-frame cost: building the draw list the renderer reads, and a frame
// of pointer routing with two fingers on the screen (a held stick and a look drag).
#include <benchmark/benchmark.h>

#include "engine/core/CoreTypes.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchLookArea.h"
#include "engine/ui/UiDrawList.h"

namespace {

using namespace engine;

// A HUD-like canvas: `widgets` buttons (an image and a label each) in a grid, under a
// canvas group, plus a stick area and a look area.
void BuildHud(World& w, int widgets) {
    // Fixes the screen the finger positions of the benchmarks refer to: the left and right halves
    // meet at x = 640.
    InputFeed::SetScreenSize({1280, 720});
    GameObject* canvas = w.CreateObject("Canvas");
    canvas->AddComponent<ui::Canvas>();
    GameObject* group = w.CreateObject("Group", &canvas->transform());
    group->AddComponent<ui::RectTransform>()->SetStretch();
    group->AddComponent<ui::CanvasGroup>()->SetAlpha(0.9f);
    GameObject* stick = w.CreateObject("Stick", &group->transform());
    auto* stickRect = stick->AddComponent<ui::RectTransform>();
    // Anchors over the left half with no extra size make the stick area exactly that half of the
    // group; the look area below takes the right half the same way.
    stickRect->SetAnchorMin({0, 0});
    stickRect->SetAnchorMax({0.5f, 1});
    stickRect->SetSizeDelta({0, 0});
    stick->AddComponent<ui::Image>()->SetColor(Color::Clear());
    stick->AddComponent<ui::FloatingJoystick>();
    GameObject* look = w.CreateObject("Look", &group->transform());
    auto* lookRect = look->AddComponent<ui::RectTransform>();
    lookRect->SetAnchorMin({0.5f, 0});
    lookRect->SetAnchorMax({1, 1});
    lookRect->SetSizeDelta({0, 0});
    look->AddComponent<ui::Image>()->SetColor(Color::Clear());
    look->AddComponent<ui::TouchLookArea>();
    for (int i = 0; i < widgets; ++i) {
        GameObject* b = w.CreateObject("Button" + std::to_string(i), &group->transform());
        auto* rt = b->AddComponent<ui::RectTransform>();
        rt->SetSizeDelta({120, 60});
        // Ten columns, 160 apart, with rows 80 apart going down. Button 23 is in column 3 of row
        // 2, at (-320, 240). At 120 by 60 the buttons leave gaps of 40 and 20.
        rt->SetAnchoredPosition({-800.0f + 160.0f * (i % 10), 400.0f - 80.0f * (i / 10)});
        auto* image = b->AddComponent<ui::Image>();
        image->SetSprite("panel");
        // Every fourth image is partly filled, so the list mixes two image types: 5 of 20 buttons,
        // or 25 of 100.
        if (i % 4 == 0) {
            image->SetType(ui::ImageType::Filled);
            image->SetFillAmount(0.6f);
        }
        b->AddComponent<ui::Button>();
        GameObject* label = w.CreateObject("Label", &b->transform());
        label->AddComponent<ui::RectTransform>()->SetStretch();
        label->AddComponent<ui::Text>()->SetText("Button " + std::to_string(i));
    }
}

void BM_BuildUiDrawList(benchmark::State& state) {
    World w;
    BuildHud(w, static_cast<int>(state.range(0)));
    // Runs one whole frame first, so that first-frame work stays out of the timing.
    w.Frame(1.0 / 60);
    // Kept outside the loop so that the item count of the last build can be read afterwards.
    ui::UiDrawList list;
    for (auto _ : state) {
        ui::BuildUiDrawList(w, list);
        benchmark::DoNotOptimize(list.items.data());
    }
    state.counters["items"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_BuildUiDrawList)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

// Times the whole World::Frame with both fingers held, so the figure includes the other work of
// the frame besides pointer routing.
void BM_FrameWithTwoFingers(benchmark::State& state) {
    World w;
    BuildHud(w, static_cast<int>(state.range(0)));
    w.Frame(1.0 / 60);
    // Finger 1 lands on the stick half and finger 0 on the look half. The frame after them handles
    // both presses, so the loop measures only moves.
    InputFeed::FingerDown(1, {300, 300});
    InputFeed::FingerDown(0, {1000, 400});
    w.Frame(1.0 / 60);
    float t = 0;
    for (auto _ : state) {
        t += 1;
        // Sways between x = 260 and 340, so the held stick keeps changing.
        InputFeed::FingerMove(1, {300 + 40 * std::sin(t * 0.1f), 300});
        // Drags right by 3 a frame and jumps back by 100 at each 33rd: t = 32 gives x = 1096, t =
        // 33 gives 999.
        InputFeed::FingerMove(0, {1000 + 3 * t - 100 * std::floor(t / 33), 400});
        w.Frame(1.0 / 60);
    }
}
BENCHMARK(BM_FrameWithTwoFingers)->Arg(20)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
