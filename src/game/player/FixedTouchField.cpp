#include "game/player/FixedTouchField.h"

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "game/persistence/ViewPrefs.h"

namespace game {
using namespace engine;

void FixedTouchField::OnPointerDown(ui::PointerEventData& e) {
    // A second finger on the area does not take it over (the base keeps the first).
    if (m_Pressed) return;
    TouchLookArea::OnPointerDown(e);
    m_Pressed = true;
    m_PointerId = e.pointerId;
    m_PointerOld = e.position;
}

void FixedTouchField::OnPointerUp(ui::PointerEventData& e) {
    TouchLookArea::OnPointerUp(e);
    if (e.pointerId == m_PointerId) m_Pressed = false;
}

void FixedTouchField::OnDisable() {
    TouchLookArea::OnDisable();
    m_Pressed = false;
    TouchDist = Vec2(0);
}

Vec2 FixedTouchField::DesktopLook() {
    Vec2 d = Input::cursorLocked() ? Input::mouseDelta() : Vec2(0);
    d += Vec2(Input::GetGamepadAxis(GamepadAxis::RightX),
              Input::GetGamepadAxis(GamepadAxis::RightY)) *
         (kPadLookPixelsPerSecond * Time::unscaledDeltaTime());
    if (ViewPrefs::invertLook()) d.y = -d.y;
    return d;
}

void FixedTouchField::Update() {
    Vec2 drag(0);
    if (m_Pressed) {
        const Touch* finger = m_PointerId >= 0 ? Input::FindTouch(m_PointerId) : nullptr;
        const Vec2 now = finger ? finger->position : Input::mousePosition();
        drag = now - m_PointerOld;
        m_PointerOld = now;
    }
    // While paused the finger is still followed, so the look does not jump by the whole
    // pause's drag when the game resumes.
    TouchDist = Time::timeScale() == 0 ? Vec2(0) : drag + DesktopLook();
}

void FixedTouchField::Reflect(Reflector<FixedTouchField>& r) {
    r.Base<TouchLookArea>();
    r.Field("TouchDist", &FixedTouchField::TouchDist);
    r.Field("m_PointerOld", &FixedTouchField::m_PointerOld);
    r.Field("m_PointerId", &FixedTouchField::m_PointerId);
    r.Field("m_Pressed", &FixedTouchField::m_Pressed);
}

} // namespace game
