#include "engine/ui/FloatingJoystick.h"

#include "engine/core/Input.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void FloatingJoystick::Start() {
    ShowBackground(false);
}

void FloatingJoystick::ShowBackground(bool show) {
    if (RectTransform* bg = m_background.Get()) bg->gameObject().SetActive(show);
}

Vec2 FloatingJoystick::Direction() const {
    if (!isActiveAndEnabled()) return Vec2(0);
    if (m_pointerId >= 0 || m_input != Vec2(0)) return m_input;
    return Input::moveVector();
}

void FloatingJoystick::ResetInput() {
    m_input = Vec2(0);
    if (RectTransform* h = m_handle.Get()) h->SetAnchoredPosition(Vec2(0));
    ShowBackground(false);
}

void FloatingJoystick::OnEnable() {
    // The controls go off under a held finger whenever a camera shot or a ride takes the
    // view. The finger that held the stick takes it up again where it is now, provided
    // it stayed down and its drags still come here; a finger that lifted meanwhile (its
    // up went nowhere while the stick was off) is forgotten.
    if (m_pointerId < 0) return;
    const UiSystem* ui = gameObject().world().TryGetSystem<UiSystem>();
    const PointerEventData* finger = ui ? ui->TryGetPointer(m_pointerId) : nullptr;
    if (!finger || finger->pointerDrag.Get() != &gameObject()) {
        m_pointerId = -1;
        return;
    }
    ShowBackground(true);
    FollowFinger(finger->position);
}

void FloatingJoystick::OnDisable() {
    // Reads 0 while off, but keeps its finger for OnEnable.
    ResetInput();
}

float FloatingJoystick::RadiusPixels() const {
    const RectTransform* bg = m_background.Get();
    if (!bg) return 0;
    // Measured whether the ring is shown or not: hidden objects keep their layout.
    std::optional<UiFrame> frame = FrameOf(bg->gameObject());
    if (!frame) return 0;
    return frame->rect.size().x * 0.5f * frame->scale;
}

void FloatingJoystick::OnPointerDown(PointerEventData& e) {
    m_pointerId = e.pointerId;
    if (RectTransform* bg = m_background.Get()) {
        // The ring's pivot goes where the finger landed, in this area's frame.
        if (std::optional<UiFrame> area = FrameOf(gameObject()))
            if (std::optional<Vec2> local = ScreenToLocal(*area, e.position)) {
                const Vec3 lp = bg->transform().localPosition();
                bg->transform().SetLocalPosition({local->x, local->y, lp.z});
            }
        ShowBackground(true);
    }
    FollowFinger(e.position);
}

void FloatingJoystick::OnPointerUp(PointerEventData& e) {
    if (e.pointerId != m_pointerId) return;
    m_pointerId = -1;
    ResetInput();
}

void FloatingJoystick::OnInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

void FloatingJoystick::OnDrag(PointerEventData& e) {
    if (e.pointerId != m_pointerId) return;
    if (RectTransform* bg = m_background.Get(); bg && !bg->gameObject().activeSelf())
        ShowBackground(true);
    FollowFinger(e.position);
}

void FloatingJoystick::FollowFinger(Vec2 screenPoint) {
    const RectTransform* bg = m_background.Get();
    std::optional<UiFrame> frame = bg ? FrameOf(bg->gameObject()) : std::nullopt;
    const float radius = RadiusPixels();
    if (!frame || radius <= 0) {
        m_input = Vec2(0);
        return;
    }
    const Vec2 centre = Apply(frame->toScreen, Vec2(0));
    Vec2 input = (screenPoint - centre) / radius;
    const float length = glm::length(input);
    if (length <= m_deadZone)
        input = Vec2(0);
    else if (length > 1)
        input /= length;
    m_input = input;
    if (RectTransform* h = m_handle.Get())
        h->SetAnchoredPosition(input * (frame->rect.size().x * 0.5f) * m_handleRange);
}

Status FloatingJoystick::Validate() const {
    if (!m_background)
        return Status::Error("background: expected the ring's object (a child of the stick area)");
    if (m_background->transform().parent() != &transform())
        return Status::Error("background: expected a child of the stick area");
    if (m_handleRange < 0) return Status::Error("handleRange: expected a non-negative number");
    if (m_deadZone < 0 || m_deadZone >= 1)
        return Status::Error("deadZone: expected a number in [0, 1)");
    return {};
}

void FloatingJoystick::Reflect(Reflector<FloatingJoystick>& r) {
    r.Field("background", &FloatingJoystick::m_background);
    r.Field("handle", &FloatingJoystick::m_handle);
    r.Field("handleRange", &FloatingJoystick::m_handleRange);
    r.Field("deadZone", &FloatingJoystick::m_deadZone);
    r.ReadOnly("Horizontal", &FloatingJoystick::Horizontal);
    r.ReadOnly("Vertical", &FloatingJoystick::Vertical);
    r.Op("ResetInput", &FloatingJoystick::ResetInput);
}

} // namespace engine::ui
