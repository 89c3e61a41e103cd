#pragma once
// The outline highlight of a renderer on the same object: while `highlighted`, a rim of
// `outlineColor` is drawn around the mesh and `innerGlow` x `glowColor` is added to the
// surface's emission (items pulse it between 0 and 1 from a routine). Nothing is drawn
// while not highlighted or while the component is disabled.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class Outline final : public Behaviour {
public:
    bool highlighted = false;
    float innerGlow = 0; // 0 none, 1 full glow; values above 1 glow brighter
    Color outlineColor{1.0f, 0.85f, 0.3f, 1};
    Color glowColor{1.0f, 0.75f, 0.25f, 1};
    float outlineWidth = 0.03f; // world units

    void SetHighlighted(bool value) { highlighted = value; }
    // The emission added to the renderer's materials this frame.
    Color glowEmission() const;

    static void Reflect(Reflector<Outline>& r);
};

} // namespace engine
