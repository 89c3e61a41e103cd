#pragma once
// A key: a numbered pickup that glows from the start and fills its HUD slot. Picking it
// runs its scene event `onPicked` (the map wires there the door it unlocks), so the key
// alone opens its door.
#include "engine/core/SceneEvent.h"
#include "game/items/Items.h"

namespace game {

class Key : public Items {
public:
    engine::SceneEvent onPicked;

    // Glows from before its first frame.
    void Start() override { ShowHighlightEffect(); }
    void ShowHighlightEffect() override { ShowHighlight(); }
    void CanShowPopupRewards(const std::string& /*name*/) override {}
    // The base pick (sound, glow off, counter, flying picture), the key's event, then the
    // key hides.
    void PickItemsNumber() override;
    engine::Status Validate() const override { return onPicked.CheckStaticArguments(); }

    static void Reflect(engine::Reflector<Key>& r) {
        r.Base<Items>();
        r.Field("onPicked", &Key::onPicked);
    }
};

} // namespace game
