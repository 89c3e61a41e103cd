#pragma once
// The boss room's entrance volume. The first time the player walks in it seals the room
// (objects and popups switched, the chase groups sent away, the doors closed), lights the
// lamps one by one 0.5 s apart, shows the room through its own camera for 5 s and, 2 s
// after the view is back, starts the boss. It is not re-armed by a revive: the boss then
// restarts by itself.
#include <vector>

#include "engine/core/World.h"

namespace engine {
class BoxCollider;
}

namespace game {

class SirGrumboltMovement;

class BoxDisplaySirGrumbolt : public engine::Behaviour {
public:
    static constexpr float kDoorStep = 0.077f;  // local z each door moves
    static constexpr float kLampSeconds = 0.5f; // between two lamps (scaled)
    static constexpr float kViewSeconds = 5;    // the room camera holds the view (unscaled)
    static constexpr float kStartSeconds = 2;   // back to the player, then the boss (unscaled)

    engine::Ref<engine::GameObject> m_cam;
    std::vector<engine::Ref<engine::GameObject>> m_lstObjActiveFalse;
    std::vector<engine::Ref<engine::GameObject>> m_lstObjActiveTrue;
    std::vector<engine::Ref<engine::Transform>> m_lstDoor;
    std::vector<engine::Ref<engine::GameObject>> m_lightRoomGrumbolt;
    std::vector<engine::Ref<engine::GameObject>> m_lstControlScrimletOneChasePlayer;
    engine::Ref<SirGrumboltMovement> m_sirGrumboltMovement;
    engine::Ref<engine::BoxCollider> m_boxCollider;

    void Start() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

    engine::Routine IEDisplayGrumboltRoomGrumbolt();
    void SetBoxCollider(bool _stage);
    void DelayTime(float _timeDelay, std::function<void()> _conple);

    static void Reflect(engine::Reflector<BoxDisplaySirGrumbolt>& r);

private:
    void BackToPlayer();
    bool m_reported = false;
};

} // namespace game
