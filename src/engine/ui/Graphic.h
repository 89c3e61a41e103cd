#pragma once
// The base of everything an interface draws (Image, Text). A graphic under a canvas is
// drawn in hierarchy order (parents before children, siblings in order, so later ones
// cover earlier ones) and, when raycastTarget is on, catches the pointers that land in
// its rectangle: even a fully transparent one, which is how invisible touch blockers
// are made. Inactive objects and disabled graphics are neither drawn nor hit.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine::ui {

class RectTransform;

class Graphic : public Behaviour {
public:
    Color color() const { return m_color; }
    void SetColor(Color c) { m_color = c; }
    bool raycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool v) { m_raycastTarget = v; }

    // The state colour of a button or slider that targets this graphic (pressed,
    // disabled); multiplies color when drawn. Runtime only, never scene data.
    Color tint() const { return m_tint; }
    void SetTint(Color c) { m_tint = c; }

    RectTransform* rectTransform() const;

    static void Reflect(Reflector<Graphic>& r);

protected:
    Color m_color = Color::White();
    bool m_raycastTarget = true;
    Color m_tint = Color::White();
};

} // namespace engine::ui
