#pragma once
// The 3D button that opens a door. Pressed through the piloted drone, it opens at once;
// pressed on foot, the drone flies to it for the player (on the second map growing to
// full size for the flight and shrinking back over the player after the press). A
// broken drone refuses with "Wrong". The button works once: from the first accepted
// press on it can no longer be selected, and a press that arrives while the drone is
// still on its way is ignored, so a door never opens twice as far. A press whose door had
// not moved yet when the map went off (a catch during the flight) opens it when the map
// comes back with the revive.
#include <string>
#include <vector>

#include "game/items/Items.h"

namespace game {

class ButtonDoor : public Items {
public:
    std::vector<std::string> m_lstNamePopStart;              // map popups allowed by the press
    std::vector<std::string> m_lstNamePopStop;               // map popups forbidden by the press
    std::string m_nameSoundBtn;                              // the click
    std::string m_nameSoundOpenDoor;                         // the opening door
    engine::Ref<engine::Transform> m_posDroneMoveActiveDoor; // where the drone flies to press it
    bool m_pressed = false;                                  // runtime: the button has been used

    // Replaces the base step: only the renderer is fetched (the button has no body).
    void Start() override;
    void OnEnable() override;
    void ReleaseItemNotNumber() override;

    static void Reflect(engine::Reflector<ButtonDoor>& r);

private:
    void OpenDoorBtn();
    engine::Routine IEWaitMoveDoor();
    void SetListShowPopup(const std::vector<std::string>& _lstPopup, bool _stage);
    // The drone's flight to the button has ended: press it, give the drone back.
    void DroneArrived();
    bool m_doorPending = false; // pressed, the door not moved yet
    bool m_doorMoved = false;
};

} // namespace game
