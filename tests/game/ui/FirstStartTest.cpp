// The window's first start: the brightness screen, then the content warning, each once
// per data folder; the click that dismisses the warning presses nothing beneath it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiAutomation.h"
#include "game/support/GameTestSupport.h"
#include "game/ui/BrightnessScreen.h"
#include "game/ui/ComfortSettings.h"
#include "game/ui/ContentWarning.h"
#include "support/SceneTestContext.h"

namespace game::testing {
namespace {

using engine::Application;
using engine::QualitySettings;

// A play button under the warning, the warning over the whole screen, and the brightness
// screen over both.
constexpr const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1920, 1080]}], "children": [
    {"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [400, 120]}, {"type": "Image"}, {"type": "Button"}]},
    {"name": "Warning", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
        {"type": "Image", "raycastTarget": true}, {"type": "CanvasGroup"}, {"type": "ContentWarning"}]},
    {"name": "Brightness", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
        {"type": "Image", "raycastTarget": true},
        {"type": "BrightnessScreen", "m_slider": "Canvas/Brightness/Slider", "m_symbol": "Canvas/Brightness/Symbol"}],
     "children": [
       {"name": "Symbol", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
       {"name": "Slider", "components": [{"type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [600, 40]},
           {"type": "Image"}, {"type": "Slider", "value": 0.5}]}]}]}]})";

class FirstStart : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        Application::SetWindowed(true);
    }
    void TearDown() override {
        Application::SetWindowed(false);
        QualitySettings::SetGamma(1);
        engine::InputFeed::ReleaseAll();
    }
    // A start of the game on the data folder as it stands.
    void Start() {
        c = std::make_unique<engine::testing::SceneTestContext>();
        ASSERT_TRUE(c->Load(kScene));
        c->Step();
        presses = 0;
        c->Get<engine::ui::Button>("Canvas/Play")->onClick().AddListener([this] { ++presses; });
    }
    bool Shown(const char* path) { return c->Find(path)->activeSelf(); }

    ScratchDataFolder data{"first-start"};
    std::unique_ptr<engine::testing::SceneTestContext> c;
    int presses = 0;
};

TEST_F(FirstStart, BrightnessThenTheWarningThenNeitherAgain) {
    Start();
    ASSERT_TRUE(Shown("Canvas/Brightness"));
    ASSERT_TRUE(Shown("Canvas/Warning"));
    EXPECT_NEAR(QualitySettings::gamma(), 1.5f, 1e-5f) << "the default brightness, live";
    // The warning waits under the brightness screen: its time does not run.
    c->StepSeconds(ContentWarning::kSeconds + 1);
    EXPECT_TRUE(Shown("Canvas/Warning"));
    // The slider is live: the world's gamma and the symbol's shade follow it.
    auto* symbol = c->Get<engine::ui::Image>("Canvas/Brightness/Symbol");
    const float dim = symbol->color().r;
    c->Get<engine::ui::Slider>("Canvas/Brightness/Slider")->SetValue(1);
    c->Step();
    EXPECT_NEAR(QualitySettings::gamma(), 2.2f, 1e-5f);
    EXPECT_GT(symbol->color().r, dim);
    EXPECT_NEAR(symbol->color().r, std::pow(0.035f, 1 / 2.2f), 1e-4f);
    EXPECT_FALSE(ComfortSettings::brightnessChosen());
    engine::InputFeed::PressKey(engine::Key::Return);
    c->Step();
    EXPECT_FALSE(Shown("Canvas/Brightness"));
    EXPECT_TRUE(ComfortSettings::brightnessChosen());
    EXPECT_NEAR(ComfortSettings::brightness(), 1, 1e-5f);

    // Now the warning: shown, not yet seen; a click on the play button's place dismisses
    // it and presses nothing.
    c->StepSeconds(1);
    EXPECT_TRUE(Shown("Canvas/Warning"));
    EXPECT_FALSE(ComfortSettings::contentWarningSeen()) << "seen when dismissed, not shown";
    ASSERT_TRUE(engine::ui::SimulateClick(*c->Find("Canvas/Play")));
    c->Step(3);
    EXPECT_FALSE(Shown("Canvas/Warning"));
    EXPECT_TRUE(ComfortSettings::contentWarningSeen());
    EXPECT_EQ(presses, 0);
    ASSERT_TRUE(engine::ui::SimulateClick(*c->Find("Canvas/Play")));
    c->Step(3);
    EXPECT_EQ(presses, 1) << "the next click is the button's";

    QualitySettings::SetGamma(1);
    Start();
    EXPECT_FALSE(Shown("Canvas/Brightness"));
    EXPECT_FALSE(Shown("Canvas/Warning"));
    ComfortSettings::ApplyStored();
    EXPECT_NEAR(QualitySettings::gamma(), 2.2f, 1e-5f) << "the stored brightness applies";
}

TEST_F(FirstStart, AGameClosedDuringTheWarningShowsItAgainAndHeadlessRunsShowNeither) {
    ComfortSettings::MarkBrightnessChosen();
    Start();
    EXPECT_FALSE(Shown("Canvas/Brightness"));
    EXPECT_TRUE(Shown("Canvas/Warning"));
    c->StepSeconds(2);
    Start(); // closed and started again
    EXPECT_TRUE(Shown("Canvas/Warning"));
    // A key dismisses it too, after its first half second.
    engine::InputFeed::PressKey(engine::Key::Space);
    c->Step();
    EXPECT_TRUE(Shown("Canvas/Warning")) << "too early";
    c->StepSeconds(1);
    engine::InputFeed::PressKey(engine::Key::Space);
    c->Step(2);
    EXPECT_FALSE(Shown("Canvas/Warning"));

    engine::PlayerPrefs::DeleteAll();
    Application::SetWindowed(false);
    Start();
    EXPECT_FALSE(Shown("Canvas/Brightness"));
    EXPECT_FALSE(Shown("Canvas/Warning"));
    ASSERT_TRUE(engine::ui::SimulateClick(*c->Find("Canvas/Play")));
    c->Step(3);
    EXPECT_EQ(presses, 1) << "the first click is the button's";
}

} // namespace
} // namespace game::testing
