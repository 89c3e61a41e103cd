#include "game/ui/ContentWarning.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "game/ui/ComfortSettings.h"

namespace game {
using namespace engine;

namespace {
bool AnyInputThisFrame() {
    for (int k = 1; k < static_cast<int>(Key::Count); ++k)
        if (Input::GetKeyDown(static_cast<Key>(k))) return true;
    for (int b = 0; b < 3; ++b)
        if (Input::GetMouseButtonDown(b)) return true;
    for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
        if (Input::GetGamepadButtonDown(static_cast<GamepadButton>(b))) return true;
    for (const Touch& t : Input::touches())
        if (t.phase == TouchPhase::Began) return true;
    return false;
}
} // namespace

void ContentWarning::Start() {
    if (ComfortSettings::contentWarningSeen()) {
        gameObject().SetActive(false);
        return;
    }
    // Stored as soon as it shows: a game closed during the warning has still shown it.
    ComfortSettings::MarkContentWarningSeen();
    m_shownFor = 0;
}

void ContentWarning::Update() {
    m_shownFor += Time::unscaledDeltaTime();
    // The first frame's input is whatever started the game; it does not count.
    if (m_shownFor >= kSeconds || (m_shownFor > 0.5f && AnyInputThisFrame())) Dismiss();
}

void ContentWarning::Dismiss() {
    gameObject().SetActive(false);
}

void ContentWarning::Reflect(Reflector<ContentWarning>& r) {
    r.Field("m_shownFor", &ContentWarning::m_shownFor);
    r.Op("Dismiss", &ContentWarning::Dismiss);
}

} // namespace game
