/*
 * Hides the key only after the base pick and reward hook.
 */
#include "game/items/Key.h"

namespace game {

void Key::PickItemsNumber() {
    Items::PickItemsNumber();
    CanShowPopupRewards(nameReward);
    gameObject().SetActive(false);
}

} // namespace game
