/*
 * Derives the canvas scale from the current screen size and registers the canvas with the UI
 * system while it is enabled. size() divides by scaleFactor(), and neither result is cached, so
 * both follow screen and setting changes at once.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

float Canvas::scaleFactor() const {
    const Vec2 screen = Input::screenSize();
    // The setters accept any value, so this keeps zero or negative sizes out of the divisions and
    // logarithms below.
    if (screen.x <= 0 || screen.y <= 0 || m_referenceResolution.x <= 0 ||
        m_referenceResolution.y <= 0)
        return 1;
    if (m_screenMatchMode == ScreenMatchMode::Expand)
        return std::min(screen.x / m_referenceResolution.x, screen.y / m_referenceResolution.y);
    const float logWidth = std::log2(screen.x / m_referenceResolution.x);
    const float logHeight = std::log2(screen.y / m_referenceResolution.y);
    // Blending logarithms makes doubling and halving cancel out: width ratio 2 and height ratio
    // 0.5 at match 0.5 give 2^0 = 1, where a plain average would give 1.25.
    return std::exp2(math::LerpUnclamped(logWidth, logHeight, math::Clamp01(m_matchWidthOrHeight)));
}

Vec2 Canvas::size() const {
    return Input::screenSize() / scaleFactor();
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::OnEnable() {
    Ui(gameObject().world()).AddCanvas(*this);
}

void Canvas::OnDisable() {
    // Unlike OnEnable, this tolerates a world that has no UI system.
    if (UiSystem* ui = gameObject().world().TryGetSystem<UiSystem>()) ui->RemoveCanvas(*this);
}

Status Canvas::Validate() const {
    if (m_referenceResolution.x <= 0 || m_referenceResolution.y <= 0)
        return Status::Error("referenceResolution: expected a positive width and height");
    if (m_matchWidthOrHeight < 0 || m_matchWidthOrHeight > 1)
        return Status::Error("matchWidthOrHeight: expected a number in [0, 1]");
    return {};
}

void Canvas::Reflect(Reflector<Canvas>& r) {
    r.Field("referenceResolution", &Canvas::m_referenceResolution);
    r.Field("matchWidthOrHeight", &Canvas::m_matchWidthOrHeight);
    r.Field("sortingOrder", &Canvas::m_sortingOrder);
    r.Field("screenMatchMode", &Canvas::m_screenMatchMode);
    r.ReadOnly("scaleFactor", &Canvas::scaleFactor);
}

} // namespace engine::ui
