#include "game/creatures/BoxCollierPlayerKangaroo.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "game/creatures/KangarooMovement.h"
#include "game/level/MapController.h"
#include "game/player/CameraShake.h"
#include "game/stage/AttackCameras.h"
#include "game/stage/Catch.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

GameObject* BoxCollierPlayerKangaroo::AttackCam() const {
    return m_cam ? &m_cam->gameObject() : nullptr;
}

void BoxCollierPlayerKangaroo::OnEnable() {
    m_canAttackPlayer = false;
    SetSphereColliderZub(true);
    ActiveObj(AttackCam(), false);
}

void BoxCollierPlayerKangaroo::OnDisable() {
    // Losing deactivates the map and with it this volume: the attack camera goes off
    // here, so the map coming back on a revive does not bring the view back into it.
    if (GameObject* cam = AttackCam()) AttackCameras::Off(cam);
    ActiveObj(AttackCam(), false);
    if (m_kangarooMovement) ActiveObj(&m_kangarooMovement->gameObject(), false);
}

void BoxCollierPlayerKangaroo::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player") || m_canAttackPlayer) return;
    // Off before anything waits, so one arming catches once.
    if (m_sphereColliderZub && !m_sphereColliderZub->enabled()) return;
    StartCoroutine(IeCheckLoseKangaroo());
}

void BoxCollierPlayerKangaroo::SetSphereColliderZub(bool _stage) {
    if (m_sphereColliderZub) m_sphereColliderZub->SetEnabled(_stage);
}

bool BoxCollierPlayerKangaroo::GetActiveCamAttack() const {
    const GameObject* cam = AttackCam();
    return cam && cam->activeInHierarchy();
}

void BoxCollierPlayerKangaroo::ActiveObj(GameObject* _obj, bool _stage) {
    if (_obj) _obj->SetActive(_stage);
}

void BoxCollierPlayerKangaroo::OnAttackCamIn() {
    if (m_cam) m_cam->ShakeCamera(false, 2, 30);
    if (KangarooMovement* kangaroo = m_kangarooMovement.Get()) {
        if (kangaroo->aIKangaroo) kangaroo->aIKangaroo->SetEnabled(false);
        kangaroo->transform().SetLocalRotation(Quat(1, 0, 0, 0));
        if (kangaroo->body) kangaroo->body->SetLocalRotation(Quat(1, 0, 0, 0));
    }
    if (m_anim) m_anim->SetTrigger("Attack");
}

Routine BoxCollierPlayerKangaroo::IeCheckLoseKangaroo() {
    SetSphereColliderZub(false);
    // The kangaroo's camera cuts in, holds through the bite, and is blended into again
    // for the lose; it stays listed with the creatures' cameras, which reviving switches off.
    const stage::Catch caught{Str("BoxCollierPlayerKangaroo ", gameObject().path()), AttackCam(), 0,
                              stage::LoseView::BlendsIn, kLoseBlendSeconds};
    Ref<BoxCollierPlayerKangaroo> self = this;
    if (!stage::StartCatch(caught, [self] {
            if (self) self->OnAttackCamIn();
        })) {
        Log::Error("kangaroo: the player is caught but there is no game flow to lose through");
        co_return;
    }
    co_await WaitSeconds(kAttackSeconds);
    if (!self) co_return;
    stage::LoseCatch({caught.who, AttackCam(), 0, stage::LoseView::BlendsIn, kLoseBlendSeconds});
}

void BoxCollierPlayerKangaroo::Reflect(Reflector<BoxCollierPlayerKangaroo>& r) {
    r.Field("m_kangarooMovement", &BoxCollierPlayerKangaroo::m_kangarooMovement);
    r.Field("m_cam", &BoxCollierPlayerKangaroo::m_cam);
    r.Field("m_anim", &BoxCollierPlayerKangaroo::m_anim);
    r.Field("m_sphereColliderZub", &BoxCollierPlayerKangaroo::m_sphereColliderZub);
    r.Field("m_canAttackPlayer", &BoxCollierPlayerKangaroo::m_canAttackPlayer);
    r.ReadOnly("activeCamAttack", &BoxCollierPlayerKangaroo::GetActiveCamAttack);
    r.Op("SetSphereColliderZub", &BoxCollierPlayerKangaroo::SetSphereColliderZub);
    r.Op("SetCanAttackPlayer", &BoxCollierPlayerKangaroo::SetCanAttackPlayer);
}

} // namespace game
