#pragma once
// The greeting on the first map: when the player arrives at the top of the elevator, the
// view cuts to a scene camera, the cabin settles, the camera turns onto Glimmox behind
// its glass, the view goes back to the player and Glimmox says five lines while its head
// follows the player. Then the cabin rises away. The volume acts once per map load.
#include <functional>
#include <vector>

#include "engine/core/World.h"

namespace engine {
class BoxCollider;
}

namespace game {

class BoxLookGlimmoxTalk : public engine::Behaviour {
public:
    static constexpr const char* kLines[] = {"Map1_Text1_1_HEYIHAVETO", "Map1_Text1_2_YOUCANFIND",
                                             "Map1_Text1_3_JUSTGOSTRAIGHT",
                                             "Map1_Text1_4_THESCRIMLET", "Map1_Text1_5_ITSBESTTO"};

    engine::Ref<engine::GameObject> m_cam;
    engine::Ref<engine::GameObject> m_elevator;
    engine::Ref<engine::Transform> m_posTelePlayer;
    engine::Ref<engine::Transform> m_glass;
    std::vector<engine::Ref<engine::Transform>> m_posLookGlimmox; // 0 frames Glimmox
    engine::Ref<engine::Transform> m_targetLookPlayer;
    engine::Ref<engine::BoxCollider> m_boxCollider;

    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;

    engine::Routine IEWaitActiveUI();
    void MoveCamOther(engine::Transform* _obj, engine::Transform* _targetMove, float _timeMove,
                      float _timeDelay, std::function<void()> _completed);
    void SetBoxCollider(bool _stage);
    static void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }

    static void Reflect(engine::Reflector<BoxLookGlimmoxTalk>& r);

private:
    void Arrived();
    void Talk();
    void Speak(size_t line);
    void RideAway();
    bool m_reported = false;
};

} // namespace game
