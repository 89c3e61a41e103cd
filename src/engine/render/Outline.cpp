/*
 * Computes the glow that a highlighted object adds to its surface emission.
 */
#include "engine/render/Outline.h"

namespace engine {

Color Outline::glowEmission() const {
    if (!highlighted || !enabled()) return Color(0, 0, 0, 0);
    // A negative innerGlow counts as 0, so the glow cannot darken the surface: -0.5 gives black, 2
    // doubles glowColor.
    const float g = std::max(0.0f, innerGlow);
    return Color(glowColor.r * g, glowColor.g * g, glowColor.b * g, 0);
}

void Outline::Reflect(Reflector<Outline>& r) {
    r.Field("highlighted", &Outline::highlighted);
    r.Field("innerGlow", &Outline::innerGlow);
    r.Field("outlineColor", &Outline::outlineColor);
    r.Field("glowColor", &Outline::glowColor);
    r.Field("outlineWidth", &Outline::outlineWidth);
    r.Op("SetHighlighted", &Outline::SetHighlighted);
}

} // namespace engine
