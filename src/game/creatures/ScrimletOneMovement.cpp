/*
 * Turns a seated creature's lunge into the end of a run. ScrimletOneAttack swaps the visible
 * objects and starts a catch; the catch's callback, OnLungeStart, moves the body and schedules
 * HideCam, which hands over to the lose sequence and restores the seated objects in that
 * sequence's callback. Caught describes the catch for both ends, so StartCatch and LoseCatch get
 * the same label, camera and blend times. FixedUpdate runs apart from this chain and feeds the aim
 * target.
 */
#include "game/creatures/ScrimletOneMovement.h"

#include "engine/anim/Animator.h"
#include "engine/anim/RigBuilder.h"
#include "engine/platform/Application.h"
#include "engine/tween/Tweens.h"
#include "game/player/CameraShake.h"
#include "game/player/PlayerController.h"
#include "game/stage/AttackCameras.h"
#include "game/stage/Catch.h"
#include "game/stage/PreConstsAudio.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

namespace {
constexpr float kScrimletCutToCam = 0.01f;    // seconds of blend into the creature's camera
constexpr float kCutBack = 0.001f;            // and back to the player's
constexpr float kScrimletSoundDelay = 0.2f;   // unscaled seconds before the attack sound
constexpr float kScrimletLungeLength = 3;     // units the body comes towards the camera
constexpr float kScrimletLungeTime = 1.1f;    // seconds
constexpr float kScrimletHideCamAfter = 1.2f; // scaled seconds from the strike to HideCam
constexpr int kScrimletVibrationMs = 20;
} // namespace

// Null when the camera field is empty; Caught passes that null on, and ScrimletOneAttack logs it.
GameObject* ScrimletOneMovement::AttackCam() const {
    return m_camScrimletOne ? &m_camScrimletOne->gameObject() : nullptr;
}

// Its camera takes the view at once; the lose cuts back to the player's view first.
stage::Catch ScrimletOneMovement::Caught() const {
    return {Str("ScrimletOneMovement ", gameObject().path()), AttackCam(), kScrimletCutToCam,
            stage::LoseView::CutsBack, kCutBack};
}

void ScrimletOneMovement::FixedUpdate() {
    stage::Flow* gc = stage::TheFlow();
    if (!gc || !gc->Player() || !m_targetLookPlayer) return;
    m_targetLookPlayer->SetPosition(gc->Player()->transform().position());
}

void ScrimletOneMovement::ScrimletOneAttack() {
    stage::Flow* gc = stage::TheFlow();
    // Tested before anything changes, so a refused attack leaves the seated look and the rig as
    // they were.
    if (!gc || !gc->GetCanAttackPlayer()) return;
    // HideCam's callback does not turn the rig on again; within this class OnEnable does that.
    SetRigBuilder(false);
    ActiveObj(m_eyesAndMouthScrimletOne.Get(), false);
    ActiveObj(m_bodyScrimletOne.Get(), true);
    ActiveObj(m_lightScrimletOne.Get(), true);
    GameObject* cam = AttackCam();
    // A missing camera is logged but does not stop the lunge: the catch still starts, and just the
    // aim target stays where it is.
    if (!cam) Log::Errorf("'", gameObject().name, "' lunges without an attack camera");
    if (m_targetLookPlayer && cam) {
        m_targetLookPlayer->SetParent(&cam->transform());
        m_targetLookPlayer->SetLocalPosition(Vec3(0));
    }
    Ref<ScrimletOneMovement> self = this;
    stage::StartCatch(Caught(), [self] {
        if (self) self->OnLungeStart();
    });
}

void ScrimletOneMovement::OnLungeStart() {
    // The position is copied now, so the delayed sound needs nothing from the creature when it
    // plays.
    Tweens::DelayedCall(kScrimletSoundDelay, [at = transform().position()] {
        stage::PlaySoundAt(PreConstsAudio::AUDIO_SCRIMLETONEATTACK, at);
    });
    Vibration::Vibrate(kScrimletVibrationMs);
    // The end point is relative: from local z 0 the body goes to 3. InExpo holds it nearly still
    // at first; halfway through the 1.1 s it has covered about 3% of the way.
    if (Transform* body = m_bodyAttackScrimletOne.Get())
        Tweens::LocalMoveZ(*body, body->localPosition().z + kScrimletLungeLength,
                           kScrimletLungeTime)
            .SetEase(Ease::InExpo);
    // At normal time scale this comes 0.1 s after the body's tween ends, so the lunge is seen
    // complete.
    Invoke("HideCam", kScrimletHideCamAfter);
}

void ScrimletOneMovement::HideCam() {
    Ref<ScrimletOneMovement> self = this;
    stage::LoseCatch(Caught(), [self] {
        if (ScrimletOneMovement* s = self.Get()) {
            // The body returns to its parent's origin, not to a remembered place. Without this
            // reset the next lunge would start from z 3 and end at 6.
            if (s->m_bodyAttackScrimletOne) s->m_bodyAttackScrimletOne->SetLocalPosition(Vec3(0));
            s->ActiveObj(s->m_eyesAndMouthScrimletOne.Get(), true);
            s->ActiveObj(s->m_bodyScrimletOne.Get(), false);
            s->ActiveObj(s->m_lightScrimletOne.Get(), false);
        }
    });
}

void ScrimletOneMovement::OnChangedAnimScrimletOne(const std::string& _nameAnim) {
    if (m_animScrimletOne) m_animScrimletOne->SetTrigger(_nameAnim);
}

void ScrimletOneMovement::SetRigBuilder(bool _stage) {
    if (m_rigBuilder) m_rigBuilder->SetEnabled(_stage);
}

void ScrimletOneMovement::Reflect(Reflector<ScrimletOneMovement>& r) {
    r.Field("m_rigBuilder", &ScrimletOneMovement::m_rigBuilder);
    r.Field("m_bodyScrimletOne", &ScrimletOneMovement::m_bodyScrimletOne);
    r.Field("m_eyesAndMouthScrimletOne", &ScrimletOneMovement::m_eyesAndMouthScrimletOne);
    r.Field("m_lightScrimletOne", &ScrimletOneMovement::m_lightScrimletOne);
    r.Field("m_animScrimletOne", &ScrimletOneMovement::m_animScrimletOne);
    r.Field("m_camScrimletOne", &ScrimletOneMovement::m_camScrimletOne);
    r.Field("m_bodyAttackScrimletOne", &ScrimletOneMovement::m_bodyAttackScrimletOne);
    r.Field("m_targetLookPlayer", &ScrimletOneMovement::m_targetLookPlayer);
    r.Field("m_headScrimletOne", &ScrimletOneMovement::m_headScrimletOne);
    r.Op("ScrimletOneAttack", &ScrimletOneMovement::ScrimletOneAttack);
    r.Op("HideCam", &ScrimletOneMovement::HideCam);
    r.Op("OnChangedAnimScrimletOne", &ScrimletOneMovement::OnChangedAnimScrimletOne);
    r.Op("SetRigBuilder", &ScrimletOneMovement::SetRigBuilder);
}

} // namespace game
