#include "engine/ui/TouchLookArea.h"

#include "engine/core/Time.h"

namespace engine::ui {

Vec2 TouchLookArea::delta() const {
    return m_pressed && m_deltaFrame == Time::frameCount() ? m_delta : Vec2(0);
}

void TouchLookArea::OnPointerDown(PointerEventData& e) {
    if (m_pressed) return; // a second finger on the area does not take it over
    m_pressed = true;
    m_pointerId = e.pointerId;
    m_position = m_pressPosition = e.position;
    m_delta = Vec2(0);
    m_deltaFrame = 0;
}

void TouchLookArea::OnPointerUp(PointerEventData& e) {
    if (!m_pressed || e.pointerId != m_pointerId) return;
    m_pressed = false;
    m_pointerId = -1;
    m_position = e.position;
    m_delta = Vec2(0);
}

void TouchLookArea::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

void TouchLookArea::OnDrag(PointerEventData& e) {
    if (!m_pressed || e.pointerId != m_pointerId) return;
    // Several fingers' events never mix: each routes its own drag to this area only if
    // it landed here, and only the holding finger is counted.
    m_delta = (m_deltaFrame == Time::frameCount() ? m_delta : Vec2(0)) + e.delta;
    m_deltaFrame = Time::frameCount();
    m_position = e.position;
}

void TouchLookArea::OnDisable() {
    m_pressed = false;
    m_pointerId = -1;
    m_delta = Vec2(0);
}

void TouchLookArea::Reflect(Reflector<TouchLookArea>& r) {
    r.ReadOnly("pressed", &TouchLookArea::pressed);
    r.ReadOnly("pointerId", &TouchLookArea::pointerId);
    r.ReadOnly("position", &TouchLookArea::position);
    r.ReadOnly("delta", &TouchLookArea::delta);
}

} // namespace engine::ui
