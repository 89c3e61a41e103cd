#pragma once
// A key: a numbered pickup that glows from the start and fills its HUD slot.
#include "game/items/Items.h"

namespace game {

class Key : public Items {
public:
    // Glows from before its first frame.
    void Start() override { ShowHighlightEffect(); }
    void ShowHighlightEffect() override { ShowHighlight(); }
    void CanShowPopupRewards(const std::string& /*name*/) override {}
    // The base pick (sound, glow off, counter, flying picture), then the key hides.
    void PickItemsNumber() override;

    static void Reflect(engine::Reflector<Key>& r) { r.Base<Items>(); }
};

} // namespace game
