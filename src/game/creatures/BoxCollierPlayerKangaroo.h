#pragma once
// The kangaroo's catch volume (a sphere trigger on the kangaroo). The player entering it
// while it is armed is caught: the view cuts to the attack camera, which shakes while the
// kangaroo stops and attacks; 2.1 s later (and a frame) the lose screen shows and the map
// goes dark. A slide makes the player safe (m_canAttackPlayer true) until the volume is
// next switched on. The attack camera is switched off whenever the volume is switched on
// or off, so a revive after a catch never comes back inside it.
#include "engine/core/World.h"

namespace engine {
class Animator;
class SphereCollider;
} // namespace engine

namespace game {

class CameraShake;
class KangarooMovement;

class BoxCollierPlayerKangaroo : public engine::Behaviour {
public:
    static constexpr float kAttackSeconds = 2; // the attack before the lose screen
    static constexpr float kLoseBlendSeconds = 0.1f;

    engine::Ref<KangarooMovement> m_kangarooMovement;
    engine::Ref<CameraShake> m_cam;       // its object is the attack camera
    engine::Ref<engine::Animator> m_anim; // trigger "Attack"
    engine::Ref<engine::SphereCollider> m_sphereColliderZub;
    bool m_canAttackPlayer = false; // true once the player is safe: the volume no longer catches

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;

    void SetSphereColliderZub(bool _stage);
    void SetCanAttackPlayer(bool _stage) { m_canAttackPlayer = _stage; }
    bool GetCanAttackPlayer() const { return m_canAttackPlayer; }
    // True while the attack camera's object is active.
    bool GetActiveCamAttack() const;
    void ActiveObj(engine::GameObject* _obj, bool _stage);

    static void Reflect(engine::Reflector<BoxCollierPlayerKangaroo>& r);

private:
    engine::Routine IeCheckLoseKangaroo();
    engine::GameObject* AttackCam() const;
    // The view is in the attack camera: shake it, freeze the kangaroo, attack.
    void OnAttackCamIn();
};

} // namespace game
