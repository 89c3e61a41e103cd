/*
 * Passes each press and release of the pointer straight to the linked selection ray, and does
 * nothing while no ray is linked.
 */
#include "game/player/ItemUseButton.h"

#include "game/player/SelectionRaycast.h"

namespace game {

void ItemUseButton::OnPointerDown(engine::ui::PointerEventData&) {
    if (m_selection) m_selection->PointDownItemUse();
}

void ItemUseButton::OnPointerUp(engine::ui::PointerEventData&) {
    if (m_selection) m_selection->PointUpItemUse();
}

void ItemUseButton::Reflect(engine::Reflector<ItemUseButton>& r) {
    r.Field("m_selection", &ItemUseButton::m_selection);
}

} // namespace game
