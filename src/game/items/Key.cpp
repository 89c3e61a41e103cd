/*
 * Runs a key's pickup, firing its scene event before hiding it.
 */
#include "game/items/Key.h"

namespace game {

void Key::PickItemsNumber() {
    Items::PickItemsNumber();
    CanShowPopupRewards(nameReward);
    onPicked.Invoke();
    gameObject().SetActive(false);
}

} // namespace game
