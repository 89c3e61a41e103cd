#include "game/ui/BrightnessScreen.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/platform/Application.h"
#include "engine/render/QualitySettings.h"
#include "game/audio/AudioManager.h"
#include "game/ui/ComfortSettings.h"

namespace game {
using namespace engine;

namespace {
int& ShownCount() {
    static int n = 0;
    return n;
}
} // namespace

bool BrightnessScreen::showing() {
    return ShownCount() > 0;
}

void BrightnessScreen::OnEnable() {
    ++ShownCount();
}

void BrightnessScreen::OnDisable() {
    --ShownCount();
    closedFrame = Time::frameCount();
}

void BrightnessScreen::Start() {
    // A headless run (a test) has no screen to set up: the default brightness stands.
    if (ComfortSettings::brightnessChosen() || !Application::windowed()) {
        gameObject().SetActive(false);
        return;
    }
    const float value = ComfortSettings::brightness();
    if (ui::Slider* s = m_slider.Get()) s->SetValueWithoutNotify(value);
    Show(value);
}

void BrightnessScreen::Update() {
    ui::Slider* s = m_slider.Get();
    const float value = s ? s->value() : ComfortSettings::brightness();
    if (value != ComfortSettings::brightness()) ComfortSettings::SetBrightness(value);
    Show(value);
    if (Input::GetKeyDown(Key::Return) || Input::GetKeyDown(Key::Space) ||
        Input::GetGamepadButtonDown(GamepadButton::South))
        Continue();
    // The arrows and the pad's cross move the slider a step.
    const float step = (Input::GetKeyDown(Key::RightArrow) ||
                        Input::GetGamepadButtonDown(GamepadButton::DPadRight))
                           ? 0.05f
                       : (Input::GetKeyDown(Key::LeftArrow) ||
                          Input::GetGamepadButtonDown(GamepadButton::DPadLeft))
                           ? -0.05f
                           : 0.0f;
    if (step != 0 && s) s->SetValue(std::clamp(value + step, 0.0f, 1.0f));
}

void BrightnessScreen::Show(float value) {
    QualitySettings::SetGamma(ComfortSettings::GammaFor(value)); // the world behind, live
    // The interface is drawn without the world's gamma, so the symbol takes it here: it
    // shows as a shade of the world would.
    const float shade = std::pow(m_symbolShade, 1.0f / ComfortSettings::GammaFor(value));
    if (ui::Image* symbol = m_symbol.Get()) symbol->SetColor(Color(shade, shade, shade, 1));
}

void BrightnessScreen::Continue() {
    if (AudioManager::ins) AudioManager::ins->Click();
    ComfortSettings::SetBrightness(m_slider ? m_slider->value() : ComfortSettings::brightness());
    ComfortSettings::MarkBrightnessChosen();
    gameObject().SetActive(false);
}

void BrightnessScreen::Reflect(Reflector<BrightnessScreen>& r) {
    r.Field("m_slider", &BrightnessScreen::m_slider);
    r.Field("m_symbol", &BrightnessScreen::m_symbol);
    r.Field("m_symbolShade", &BrightnessScreen::m_symbolShade);
    r.Op("Continue", &BrightnessScreen::Continue);
}

} // namespace game
