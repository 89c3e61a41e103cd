#include "game/items/BatteriesOfRemote.h"

#include "game/items/ItemKindSupport.h"
#include "game/persistence/PrefsSave.h"
#include "game/stage/Stage.h"

namespace game {

void BatteriesOfRemote::PickItemNotNumber() {
    Items::PickItemNotNumber();
    gameObject().SetActive(false);
    PrefsSave::SAVE_PICK_BATTERIES = PrefsSave::SAVE_PICK_BATTERIES + 1;
    if (PrefsSave::SAVE_PICK_BATTERIES > 1) {
        if (stage::Speech* speech = stage::TheSpeech())
            speech->ActiveTutorialDrone();
        else if (stage::Hud* hud = item_kinds::Hud())
            hud->Active2BtnDrone(true); // no hints on this HUD: the drone is there all the same
    }
}

} // namespace game
