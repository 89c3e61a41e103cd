#include "game/items/BatteriesOfRemote.h"

#include "game/items/ItemKindSupport.h"
#include "game/persistence/PrefsSave.h"

namespace game {

void BatteriesOfRemote::PickItemNotNumber() {
    Items::PickItemNotNumber();
    gameObject().SetActive(false);
    PrefsSave::SAVE_PICK_BATTERIES = PrefsSave::SAVE_PICK_BATTERIES + 1;
    if (PrefsSave::SAVE_PICK_BATTERIES > 1)
        if (GamePlayUI* hud = item_kinds::Hud()) hud->ActiveTutorialDrone();
}

} // namespace game
