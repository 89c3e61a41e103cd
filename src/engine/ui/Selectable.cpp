/*
 * Tracks which finger presses a widget and turns its state into a tint on the target graphic.
 * Pointer events and SetInteractable change the state and refresh the tint at once; LateUpdate
 * refreshes it again, which picks up changes in the canvas groups above.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

void Selectable::SetInteractable(bool v) {
    m_interactable = v;
    if (!v) m_pressed = false;
    RefreshTint();
}

bool Selectable::IsInteractable() const {
    return m_interactable && GroupStateOf(gameObject()).interactable;
}

void Selectable::Awake() {
    // A target that is already set is kept.
    if (!m_targetGraphic) m_targetGraphic = GetComponent<Graphic>();
}

void Selectable::LateUpdate() {
    RefreshTint();
}

void Selectable::OnDisable() {
    m_pressed = false;
    m_pressPointer = -1;
    // White multiplies to no change, so the graphic returns to its own colour.
    if (Graphic* g = m_targetGraphic.Get()) g->SetTint(Color::White());
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    m_pressed = true;
    m_pressPointer = e.pointerId;
    RefreshTint();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    // The latest finger to land owns the press; another one lifting does not end it.
    if (e.pointerId != m_pressPointer) return;
    m_pressed = false;
    m_pressPointer = -1;
    RefreshTint();
}

void Selectable::RefreshTint() {
    Graphic* g = m_targetGraphic.Get();
    if (!g) return;
    // Tested before the press, so a widget locked by a group while held shows the disabled colour.
    if (!IsInteractable())
        g->SetTint(m_disabledColor);
    else if (m_pressed)
        g->SetTint(m_pressedColor);
    else
        g->SetTint(m_normalColor);
}

void Selectable::Reflect(Reflector<Selectable>& r) {
    r.Property("interactable", &Selectable::interactable, &Selectable::SetInteractable);
    r.Field("targetGraphic", &Selectable::m_targetGraphic);
    r.Field("normalColor", &Selectable::m_normalColor);
    r.Field("pressedColor", &Selectable::m_pressedColor);
    r.Field("disabledColor", &Selectable::m_disabledColor);
}

} // namespace engine::ui
