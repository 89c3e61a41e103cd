#pragma once
// A door that a use turns open only when it is a prison door (one with a compartment,
// or marked so in the scene) and unlocked; a locked one plays "Wrong" and stays
// selectable. Opening also opens its small compartment: the upper flap slides in, the
// lower one swings level. A plain door of this kind ignores every use.
#include <string>

#include "game/items/Items.h"

namespace game {

class Door : public Items {
public:
    engine::Ref<engine::Transform> m_compartmentDoorAbove; // upper flap; makes it a prison door
    engine::Ref<engine::Transform> m_compartmentDoorUnder; // lower flap
    std::string nameSound;                                 // played when the door opens
    bool m_prisonDoor = false;
    bool m_unlockDoor = false; // the scene's events unlock it (SetUnlockDoor)
    bool m_doorJail = false;   // nothing reads it

    // Replaces the base step: a compartment makes it a prison door.
    void Start() override;
    void RotationObj() override;
    void CanShowPopupRewards(const std::string& /*name*/) override {}
    void OpenPrisonDoor();
    void SetUnlockDoor(bool _stage) { m_unlockDoor = _stage; }

    static void Reflect(engine::Reflector<Door>& r);

private:
    void SetPrisionDoor(bool _stage) { m_prisonDoor = _stage; }
    bool GetPrisionDoor() const { return m_prisonDoor; }
    bool GetUnlockDoor() const { return m_unlockDoor; }
};

} // namespace game
