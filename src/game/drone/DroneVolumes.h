#pragma once
// Story volumes around the drone, each firing once on the player's entry (tag "Player").
#include "engine/core/World.h"

namespace engine {
class BoxCollider;
}

namespace game {

// Breaks the drone (released, broken, full size, its buttons gone) and flies a decoy
// model to 4.7 above the player, 50 units a second, passing through walls; when the
// decoy is within 1.5 of that point it is hidden, the buttons come back and the drone
// is repaired. A missing decoy skips the flight: the drone is repaired at once, with
// one error line, so the player is never left without a drone.
class BoxChangeDroneBroken : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> m_droneFake;     // the decoy model placed in the map
    engine::Ref<engine::Transform> m_droneReal;     // the drone (runtime)
    engine::Ref<engine::Transform> m_posDroneFake;  // a marker kept with the volume; unused
    engine::Ref<engine::BoxCollider> m_boxCollider; // own trigger, fetched before the first frame

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void MoveChangeDroneFake();
    void SetBoxCollider(bool _stage);
    void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }

    static void Reflect(engine::Reflector<BoxChangeDroneBroken>& r);

private:
    engine::Routine IEMoveChangeDroneFake();
    bool m_reported = false;
};

// Moves the HUD's drone-teleport button to the map's teleport point m_vtTeleportDrone:
// on entry it hides its own object and shows m_objChangedVt.
class BoxOnChangedLocationDrone : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> m_objChangedVt;
    int m_vtTeleportDrone = 0; // index into the map controller's teleport points

    void OnTriggerEnter(engine::Collider& other) override;
    // What the player's entry does: the volume goes, m_objChangedVt shows, the map's
    // teleport point becomes this one's.
    void Reached();
    void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }

    static void Reflect(engine::Reflector<BoxOnChangedLocationDrone>& r);
};

} // namespace game
