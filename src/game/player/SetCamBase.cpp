/*
 * Keeps two forms of the look in step: the angles in tempCamTarget, which the look step works
 * from, and the pivot's rotation, which is what the player sees. Placing the view writes both, the
 * slide tilt writes only the pivot, and m_stopRotCam decides whether LateUpdate may turn the view
 * further.
 */
#include "game/player/SetCamBase.h"

#include "engine/render/VirtualCamera.h"
#include "game/persistence/ViewPrefs.h"
#include "game/player/CameraShake.h"
#include "game/player/FixedTouchField.h"
#include "game/player/LookFromDrag.h"

namespace game {
using namespace engine;

void SetCamBase::LateUpdate() {
    // The field of view the player chose in the settings.
    if (virCam) virCam->lens.fieldOfView = ViewPrefs::fieldOfView();
    // The field of view is written before this test, so a changed setting also reaches a frozen or
    // unsteered view; only the look step is skipped.
    if (!Steered() || m_stopRotCam) return;
    LookFromDrag(tempCamTarget, m_camTarget.Get(), m_touchField.Get(), m_sensitivityCam,
                 m_minCamAngle, m_maxCamAngle);
}

void SetCamBase::SetRotCamFirstGame(Vec2 _vectorCam, Quat _quaterCam) {
    SetRotCam(_vectorCam, _quaterCam);
    m_stopRotCam = false;
}

void SetCamBase::SetRotCam(Vec2 _vectorCam, Quat _quaterCam) {
    // Angles and rotation arrive separately, so the caller must pass a pair that describes the
    // same direction. The angles are stored even when there is no pivot.
    tempCamTarget = _vectorCam;
    if (m_camTarget) m_camTarget->SetRotation(_quaterCam);
}

void SetCamBase::MoveSlideChangeCam(float _rotCamx, bool _stageCam) {
    if (m_camTarget) m_camTarget->SetLocalRotation(math::Euler(_rotCamx, 0, 0));
    m_stopRotCam = _stageCam;
}

bool SetCamBase::GetCamTarget() const {
    return m_camTarget && m_camTarget->gameObject().activeSelf();
}

void SetCamBase::SetFarClipPlane(float _distance) {
    if (virCam) virCam->lens.farClipPlane = _distance;
}

void SetCamBase::ShakeCam(bool _shakePos, float _timeShake, float _vibration) {
    if (m_camShake) m_camShake->ShakeCamera(_shakePos, _timeShake, _vibration, nullptr);
}

void SetCamBase::Reflect(Reflector<SetCamBase>& r) {
    r.Field("m_camTarget", &SetCamBase::m_camTarget);
    r.Field("m_camShake", &SetCamBase::m_camShake);
    r.Field("virCam", &SetCamBase::virCam);
    r.Field("m_minCamAngle", &SetCamBase::m_minCamAngle);
    r.Field("m_maxCamAngle", &SetCamBase::m_maxCamAngle);
    r.Field("m_sensitivityCam", &SetCamBase::m_sensitivityCam);
    r.Field("m_touchField", &SetCamBase::m_touchField);
    r.Field("tempCamTarget", &SetCamBase::tempCamTarget);
    r.Field("m_stopRotCam", &SetCamBase::m_stopRotCam);
    r.Op("SetStopRotateCam", &SetCamBase::SetStopRotateCam);
}

} // namespace game
