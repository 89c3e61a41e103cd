#pragma once
// The candy and the candy machine, one kind for both. On a candy (PICK, ITEMNUMBER) it is
// a numbered pickup; on the machine (RELEASE, ITEMNUMBER) it takes one candy of its slot,
// shows it inside, and slides its door open 2 s later (plus the door's own delay); with
// no candy it only plays "Wrong". The rewarded video of the "MAP1_CANDIES_NSPEED" popup
// puts the player at the machine's landing spot.
#include "game/items/Items.h"

namespace game {

class Candy : public Items {
public:
    engine::Ref<engine::GameObject> m_candyRelease;            // the candy shown in the machine
    engine::Ref<engine::Transform> m_posTelePlayerToLandCandy; // where the reward puts the player

    // Also finishes a door's opening that a catch cut short (the map off during the wait).
    void OnEnable() override;
    void ShowHighlightEffect() override { ShowHighlight(); }
    void PickItemsNumber() override;
    void ReleaseItemNumber() override;
    void RewardsAll() override;

    static void Reflect(engine::Reflector<Candy>& r);

private:
    engine::Routine IEWaitMoveDoor();
    bool m_doorPending = false; // a candy went in, the door not moved yet
};

} // namespace game
