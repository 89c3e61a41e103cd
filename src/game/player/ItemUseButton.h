#pragma once
// The HUD's use button: press and release go to the aim ray, which forwards them to the
// usable item in the player's hand. A use acts while the button is held (a spray, a
// torch), which a click, down and up at once, cannot express.
#include "engine/core/World.h"
#include "engine/ui/PointerEvents.h"

namespace game {

class SelectionRaycast;

class ItemUseButton : public engine::Behaviour,
                      public engine::ui::IPointerDownHandler,
                      public engine::ui::IPointerUpHandler {
public:
    engine::Ref<SelectionRaycast> m_selection;

    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;

    static void Reflect(engine::Reflector<ItemUseButton>& r);
};

} // namespace game
