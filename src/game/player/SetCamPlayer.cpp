#include "game/player/SetCamPlayer.h"

#include "engine/render/VirtualCamera.h"

namespace game {

void SetCamPlayer::SetRotCamFirstGame(engine::Vec2 _vectorCam, engine::Quat _quaterCam) {
    SetRotCamPlayer(_vectorCam, _quaterCam);
    m_stopRotCam = false;
}

void SetCamPlayer::SetRotCamPlayer(engine::Vec2 _vectorCam, engine::Quat _quaterCam) {
    tempCamTarget = _vectorCam;
    if (m_camTarget) m_camTarget->SetRotation(_quaterCam);
}

bool SetCamPlayer::GetCamTarget() const { return m_camTarget && m_camTarget->gameObject().activeSelf(); }

void SetCamPlayer::SetFarClipPlanePlayer(float _distance) {
    if (virCam) virCam->lens.farClipPlane = _distance;
}

void SetCamPlayer::Reflect(engine::Reflector<SetCamPlayer>& r) {
    r.Field("m_camTarget", &SetCamPlayer::m_camTarget);
    r.Field("virCam", &SetCamPlayer::virCam);
    r.Field("m_minCamAngle", &SetCamPlayer::m_minCamAngle);
    r.Field("m_maxCamAngle", &SetCamPlayer::m_maxCamAngle);
    r.Field("m_sensitivityCam", &SetCamPlayer::m_sensitivityCam);
    r.Field("tempCamTarget", &SetCamPlayer::tempCamTarget);
    r.Field("m_stopRotCam", &SetCamPlayer::m_stopRotCam);
    r.Op("SetStopRotateCam", &SetCamPlayer::SetStopRotateCam);
    r.Op("SetFarClipPlanePlayer", &SetCamPlayer::SetFarClipPlanePlayer);
}

} // namespace game
