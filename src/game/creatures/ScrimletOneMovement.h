#pragma once
// A small creature of the first map's rooms. It sits in place with its head kept on the
// player by its head-look rig, and when an attack volume sends it, it lunges at the
// player through its own camera and ends the run with the lose screen.
//
// Two looks: seated (face shown, lunging body and light hidden, rig on) and lunging
// (face hidden, body and light shown, rig off). The lunge puts the seated look back at
// its end, so after a revive the creature sits again.
#include "engine/core/World.h"
#include "game/stage/Catch.h"

namespace engine {
class RigBuilder;
class Animator;
} // namespace engine

namespace game {

class CameraShake;

class ScrimletOneMovement : public engine::Behaviour {
public:
    engine::Ref<engine::RigBuilder> m_rigBuilder;
    engine::Ref<engine::GameObject> m_bodyScrimletOne;         // the lunging body
    engine::Ref<engine::GameObject> m_eyesAndMouthScrimletOne; // the seated look
    engine::Ref<engine::GameObject> m_lightScrimletOne;        // on for the lunge
    engine::Ref<engine::Animator> m_animScrimletOne;
    // Its object is the creature's attack camera (a virtual camera, off while seated).
    engine::Ref<CameraShake> m_camScrimletOne;
    engine::Ref<engine::Transform> m_bodyAttackScrimletOne; // moves 3 towards the camera
    engine::Ref<engine::Transform> m_targetLookPlayer;      // the head-look rig's aim target
    engine::Ref<engine::Transform> m_headScrimletOne;       // carried; nothing here uses it

    void OnEnable() override { SetRigBuilder(true); }
    // The aim target follows the player's body every physics step.
    void FixedUpdate() override;

    // The lunge. Does nothing while a scripted camera holds the view.
    void ScrimletOneAttack();
    // The end of the lunge, 1.2 s (scaled) after it struck: back to the player's view,
    // the lose screen, the seated look, the map dark.
    void HideCam();
    void OnChangedAnimScrimletOne(const std::string& _nameAnim);
    void SetRigBuilder(bool _stage);
    void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }

    static void Reflect(engine::Reflector<ScrimletOneMovement>& r);

private:
    engine::GameObject* AttackCam() const;
    stage::Catch Caught() const;
    void OnLungeStart();
};

} // namespace game
