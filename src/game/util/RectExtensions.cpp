/*
 * Forwards a rectangle's local position or scale to the Transform it belongs to, replacing all
 * three components at once.
 */
#include "game/util/RectExtensions.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace game {

void RectExtensions::SetLocalPosition(engine::ui::RectTransform& _trans,
                                      const engine::Vec3& _newPos) {
    _trans.transform().SetLocalPosition(_newPos);
}

void RectExtensions::SetLocalScale(engine::ui::RectTransform& _trans,
                                   const engine::Vec3& _newScale) {
    _trans.transform().SetLocalScale(_newScale);
}

} // namespace game
