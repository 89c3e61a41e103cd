/*
 * Finds the rectangle a graphic occupies and registers its scene properties; tint is left out
 * because it is runtime state.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

void Graphic::Reflect(Reflector<Graphic>& r) {
    r.Property("color", &Graphic::color, &Graphic::SetColor);
    r.Property("raycastTarget", &Graphic::raycastTarget, &Graphic::SetRaycastTarget);
}

} // namespace engine::ui
