/*
 * Pointer clicks and the reflected Press operation share one path, so the active, enabled and
 * interactable checks in Press come before onClick is invoked either way.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    m_onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

Status Button::Validate() const {
    if (Status s = m_onClick.CheckStaticArguments(); !s)
        return Status::Error(Str("onClick", s.error()));
    return {};
}

void Button::Reflect(Reflector<Button>& r) {
    r.Base<Selectable>();
    r.Field("onClick", &Button::m_onClick);
    r.Op("Press", &Button::Press);
}

} // namespace engine::ui
