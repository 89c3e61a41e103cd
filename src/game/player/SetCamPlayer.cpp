#include "game/player/SetCamPlayer.h"

#include "engine/render/VirtualCamera.h"
#include "game/player/CameraShake.h"
#include "game/player/FixedTouchField.h"
#include "game/player/LookFromDrag.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

void SetCamPlayer::LateUpdate() {
    if (stage::TheFlow() && stage::TheFlow()->GetMoveDrone()) return;
    if (m_stopRotCam) return;
    LookFromDrag(tempCamTarget, m_camTarget.Get(), m_touchField.Get(), m_sensitivityCam,
                 m_minCamAngle, m_maxCamAngle);
}

void SetCamPlayer::SetRotCamFirstGame(Vec2 _vectorCam, Quat _quaterCam) {
    SetRotCamPlayer(_vectorCam, _quaterCam);
    m_stopRotCam = false;
}

void SetCamPlayer::SetRotCamPlayer(Vec2 _vectorCam, Quat _quaterCam) {
    tempCamTarget = _vectorCam;
    if (m_camTarget) m_camTarget->SetRotation(_quaterCam);
}

void SetCamPlayer::MoveSlideChangeCam(float _rotCamx, bool _stageCam) {
    if (m_camTarget) m_camTarget->SetLocalRotation(math::Euler(_rotCamx, 0, 0));
    m_stopRotCam = _stageCam;
}

bool SetCamPlayer::GetCamTarget() const {
    return m_camTarget && m_camTarget->gameObject().activeSelf();
}

void SetCamPlayer::SetFarClipPlanePlayer(float _distance) {
    if (virCam) virCam->lens.farClipPlane = _distance;
}

void SetCamPlayer::ShakeCam(bool _shakePos, float _timeShake, float _vibration) {
    if (m_camShake) m_camShake->ShakeCamera(_shakePos, _timeShake, _vibration, nullptr);
}

void SetCamPlayer::Reflect(Reflector<SetCamPlayer>& r) {
    r.Field("m_camTarget", &SetCamPlayer::m_camTarget);
    r.Field("m_camShake", &SetCamPlayer::m_camShake);
    r.Field("virCam", &SetCamPlayer::virCam);
    r.Field("m_minCamAngle", &SetCamPlayer::m_minCamAngle);
    r.Field("m_maxCamAngle", &SetCamPlayer::m_maxCamAngle);
    r.Field("m_sensitivityCam", &SetCamPlayer::m_sensitivityCam);
    r.Field("m_touchField", &SetCamPlayer::m_touchField);
    r.Field("tempCamTarget", &SetCamPlayer::tempCamTarget);
    r.Field("m_stopRotCam", &SetCamPlayer::m_stopRotCam);
    r.Op("SetStopRotateCam", &SetCamPlayer::SetStopRotateCam);
    r.Op("SetFarClipPlanePlayer", &SetCamPlayer::SetFarClipPlanePlayer);
}

} // namespace game
