#pragma once
// One of the remote control's two batteries. The first only counts; the second makes the
// drone available (its hint and both drone buttons appear). The count is stored, so it
// survives quitting and counts on from the stored value on a continued map.
#include "game/items/Items.h"

namespace game {

class BatteriesOfRemote : public Items {
public:
    void OnEnable() override { ShowHighlightEffect(); }
    void ShowHighlightEffect() override { ShowHighlight(); }
    void PickItemNotNumber() override;

    static void Reflect(engine::Reflector<BatteriesOfRemote>& r) { r.Base<Items>(); }
};

} // namespace game
