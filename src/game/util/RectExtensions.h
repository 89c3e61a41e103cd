#pragma once
// One-call setters for interface rectangles. A rectangle's local position is its
// Transform's (see RectTransform.h: the next layout takes it over as the anchored
// position), so a widget placed here stays where it was put when the screen size
// changes later.
#include "engine/core/Math.h"

namespace engine::ui {
class RectTransform;
}

namespace game {

class RectExtensions {
public:
    static void SetLocalPosition(engine::ui::RectTransform& _trans, const engine::Vec3& _newPos);
    static void SetLocalScale(engine::ui::RectTransform& _trans, const engine::Vec3& _newScale);
};

} // namespace game
