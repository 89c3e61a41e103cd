/*
 * Enlarges a stretched root by pairing a scale with a negative size delta, so it still spans
 * exactly the canvas.
 */
#include "engine/ui/InterfaceScale.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

float ApplyInterfaceScale(RectTransform& root, float scale, Vec2 content) {
    const Transform* parent = root.transform().parent();
    const Canvas* canvas = parent ? parent->gameObject().GetComponent<Canvas>() : nullptr;
    if (!canvas || root.anchorMin() != Vec2(0) || root.anchorMax() != Vec2(1)) return 1;
    const Vec2 room = canvas->size();
    float s = std::max(1.0f, scale);
    for (int axis = 0; axis < 2; ++axis)
        if (content[axis] > 0) s = std::min(s, room[axis] / content[axis]);
    s = std::max(1.0f, s);
    root.SetPivot(Vec2(0.5f));
    // With room 1920 and s 1.25 the delta is -384: the rectangle is 1536 wide, and 1536 x 1.25
    // covers 1920 again.
    root.SetSizeDelta(room * (1 / s - 1));
    root.transform().SetLocalScale(Vec3(s, s, 1));
    return s;
}

} // namespace engine::ui
