#pragma once
// A cassette: a numbered pickup that glows while active and fills its HUD slot.
#include "game/items/Items.h"

namespace game {

class Cassettes : public Items {
public:
    void OnEnable() override { ShowHighlightEffect(); }
    void ShowHighlightEffect() override { ShowHighlight(); }
    // The base pick, then the cassette hides.
    void PickItemsNumber() override {
        Items::PickItemsNumber();
        gameObject().SetActive(false);
    }

    static void Reflect(engine::Reflector<Cassettes>& r) { r.Base<Items>(); }
};

} // namespace game
