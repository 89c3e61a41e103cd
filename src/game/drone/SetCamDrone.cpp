#include "game/drone/SetCamDrone.h"

#include "engine/render/VirtualCamera.h"
#include "game/player/CameraShake.h"
#include "game/player/FixedTouchField.h"
#include "game/player/LookFromDrag.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

void SetCamDrone::LateUpdate() {
    if (!stage::TheFlow() || !stage::TheFlow()->GetMoveDrone()) return;
    if (m_stopRotCam) return;
    LookFromDrag(tempCamTarget, m_camTarget.Get(), m_touchField.Get(), m_sensitivityCam,
                 m_minCamAngle, m_maxCamAngle);
}

void SetCamDrone::MoveSlideChangeCam(float _rotCamx, bool _stageCam) {
    if (m_camTarget) m_camTarget->SetLocalRotation(math::Euler(_rotCamx, 0, 0));
    m_stopRotCam = _stageCam;
}

void SetCamDrone::ShakeCam(bool _shakePos, float _timeShake, float _vibration) {
    if (m_camShake) m_camShake->ShakeCamera(_shakePos, _timeShake, _vibration, nullptr);
}

void SetCamDrone::SetFarClipPlaneDrone(float _distance) {
    if (virCam) virCam->lens.farClipPlane = _distance;
}

void SetCamDrone::Reflect(Reflector<SetCamDrone>& r) {
    r.Field("m_camTarget", &SetCamDrone::m_camTarget);
    r.Field("m_camShake", &SetCamDrone::m_camShake);
    r.Field("virCam", &SetCamDrone::virCam);
    r.Field("m_minCamAngle", &SetCamDrone::m_minCamAngle);
    r.Field("m_maxCamAngle", &SetCamDrone::m_maxCamAngle);
    r.Field("m_sensitivityCam", &SetCamDrone::m_sensitivityCam);
    r.Field("m_touchField", &SetCamDrone::m_touchField);
    r.Field("tempCamTarget", &SetCamDrone::tempCamTarget);
    r.Field("m_stopRotCam", &SetCamDrone::m_stopRotCam);
    r.Op("SetStopRotateCam", &SetCamDrone::SetStopRotateCam);
    r.Op("SetFarClipPlaneDrone", &SetCamDrone::SetFarClipPlaneDrone);
}

} // namespace game
