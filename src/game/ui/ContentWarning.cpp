#include "game/ui/ContentWarning.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "game/ui/BrightnessScreen.h"
#include "game/ui/ComfortSettings.h"

namespace game {
using namespace engine;

namespace {
// Keys and pad buttons; pointers reach the warning itself (OnPointerDown).
bool AnyKeyThisFrame() {
    for (int k = 1; k < static_cast<int>(Key::Count); ++k)
        if (Input::GetKeyDown(static_cast<Key>(k))) return true;
    for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
        if (Input::GetGamepadButtonDown(static_cast<GamepadButton>(b))) return true;
    return false;
}
} // namespace

void ContentWarning::Start() {
    // The warning is for a player at the window; headless runs are tests.
    if (ComfortSettings::contentWarningSeen() || !Application::windowed()) {
        gameObject().SetActive(false);
        return;
    }
    m_shownFor = 0;
}

void ContentWarning::Update() {
    // The brightness screen of a first start comes first; the warning waits under it.
    if (BrightnessScreen::showing()) return;
    m_shownFor += Time::unscaledDeltaTime();
    // The first moments' input is whatever started the game or closed the screen before.
    if (m_shownFor >= kSeconds || (m_shownFor > 0.5f && AnyKeyThisFrame())) Dismiss();
}

void ContentWarning::OnPointerDown(ui::PointerEventData&) {
    if (BrightnessScreen::showing() || m_shownFor <= 0.5f) return;
    Dismiss();
}

void ContentWarning::OnDisable() {
    --s_shown;
    closedFrame = engine::Time::frameCount();
}

void ContentWarning::Dismiss() {
    ComfortSettings::MarkContentWarningSeen();
    gameObject().SetActive(false);
}

void ContentWarning::Reflect(Reflector<ContentWarning>& r) {
    r.Field("m_shownFor", &ContentWarning::m_shownFor);
    r.Op("Dismiss", &ContentWarning::Dismiss);
}

} // namespace game
