#include "game/drone/SetCamDrone.h"

#include "engine/render/VirtualCamera.h"

namespace game {

void SetCamDrone::SetFarClipPlaneDrone(float _distance) {
    if (virCam) virCam->lens.farClipPlane = _distance;
}

void SetCamDrone::Reflect(engine::Reflector<SetCamDrone>& r) {
    r.Field("m_camTarget", &SetCamDrone::m_camTarget);
    r.Field("virCam", &SetCamDrone::virCam);
    r.Field("m_minCamAngle", &SetCamDrone::m_minCamAngle);
    r.Field("m_maxCamAngle", &SetCamDrone::m_maxCamAngle);
    r.Field("m_sensitivityCam", &SetCamDrone::m_sensitivityCam);
    r.Field("tempCamTarget", &SetCamDrone::tempCamTarget);
    r.Field("m_stopRotCam", &SetCamDrone::m_stopRotCam);
}

} // namespace game
