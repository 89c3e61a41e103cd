#pragma once
// The stick of the kangaroo room: a numbered pickup whose pickup slides the door panels
// open, pairs parting in opposite directions along their local z (even panels by
// +distanceMove, odd ones by -distanceMove, over timeMove). While it is active the
// chase's music plays. Picked once: it is spent and unseen, its object stays active.
#include <vector>

#include "game/items/Items.h"

namespace game {

class StickKangaru : public Items {
public:
    std::vector<engine::Ref<engine::Transform>> m_lstDoorSlide; // the panels that slide open

    void OnEnable() override;
    void PickItemsNumber() override;

    static void Reflect(engine::Reflector<StickKangaru>& r);
};

} // namespace game
