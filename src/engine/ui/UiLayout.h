#pragma once
// Where interface elements are on screen. A frame maps an element's own coordinates
// (canvas units, origin at its pivot) to screen pixels; frames are computed from the
// root canvas down, so a walk over a canvas's tree passes each parent's frame to its
// children (UiSystem and the draw list do that once a frame). See RectTransform.h for
// the layout rules.
#include <array>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

class Canvas;

// A 2D affine map: x' = m[0] * x + m[1] * y + m[2] (column vectors of glm::mat3).
using Affine2 = glm::mat3;

inline Vec2 Apply(const Affine2& m, Vec2 p) {
    const glm::vec3 r = m * glm::vec3(p, 1);
    return {r.x, r.y};
}

struct UiFrame {
    Affine2 toScreen{1}; // element-local (canvas units from the pivot) to screen pixels
    Rect rect;           // the element's rectangle in element-local units
    float scale = 1;     // screen pixels per canvas unit of the root canvas
};

// The frame of a root canvas for the current screen size.
UiFrame CanvasFrame(const Canvas& canvas);
// The frame of `child` inside its parent's frame.
UiFrame ChildFrame(const UiFrame& parent, const GameObject& child);
// The frame of any object under a root canvas (walking up to it), or nothing when the
// object is under no canvas.
std::optional<UiFrame> FrameOf(const GameObject& go);

std::array<Vec2, 4> Corners(const UiFrame& f); // lower left, upper left, upper right, lower right
bool Contains(const UiFrame& f, Vec2 screenPoint);
std::optional<Vec2> ScreenToLocal(const UiFrame& f, Vec2 screenPoint);

// The root canvas an object is under (the topmost ancestor-or-self with a Canvas).
Canvas* RootCanvasOf(const GameObject& go);

} // namespace engine::ui
