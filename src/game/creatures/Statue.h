#pragma once
// A breakable statue of the boss room: loose pieces (kinematic rigid bodies until it
// breaks) inside a trigger box. The boss's collider tagged "Statue", live only during its
// leaps and rushes, breaks it on entering the box. A statue is broken exactly when its
// box collider is disabled. Breaking the last standing statue of the room ends the fight
// once: the elevator light comes on, the popups change, the boss walks to the middle for
// its end sequence, and when the second figure's run begins the doors open.
#include <vector>

#include "engine/core/World.h"

namespace engine {
class BoxCollider;
class Rigidbody;
} // namespace engine

namespace game {

class SirGrumboltMovement;

class Statue : public engine::Behaviour {
public:
    static constexpr float kDoorStep = 0.077f; // local z each door moves at the end
    static constexpr float kDoorSeconds = 2.5f;

    engine::Ref<SirGrumboltMovement> m_sirGrumboltMovement;
    engine::Ref<engine::GameObject> m_lightRoomElevator;
    std::vector<engine::Ref<engine::Transform>> m_lstDoor;
    std::vector<engine::Ref<Statue>> m_lstStatue; // every statue of the room, this one too
    std::vector<engine::Ref<engine::Rigidbody>> m_lstRbStatue;
    engine::Ref<engine::BoxCollider> m_boxCollider;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void CompletedStatue();
    void SetBoxCollider(bool _stage);
    bool GetBoxCollider() const; // true while the statue stands
    static void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }

    static void Reflect(engine::Reflector<Statue>& r);

private:
    void OpenDoors();
    bool m_reported = false;
};

} // namespace game
