#pragma once
// The drone's view: its pivot, look angles and far clip.
#include "engine/core/World.h"

namespace engine {
class VirtualCamera;
}

namespace game {

class SetCamDrone : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> m_camTarget;
    engine::Ref<engine::VirtualCamera> virCam;
    float m_minCamAngle = -75;
    float m_maxCamAngle = 65;
    float m_sensitivityCam = 10;
    engine::Vec2 tempCamTarget{0}; // pitch, yaw in degrees
    bool m_stopRotCam = false;

    void SetRotCamFirstGame(engine::Vec2 _vectorCam, engine::Quat _quaterCam) {
        SetRotCamDrone(_vectorCam, _quaterCam);
        m_stopRotCam = false;
    }
    void SetRotCamDrone(engine::Vec2 _vectorCam, engine::Quat _quaterCam) {
        tempCamTarget = _vectorCam;
        if (m_camTarget) m_camTarget->SetRotation(_quaterCam);
    }
    void SetFarClipPlaneDrone(float _distance);
    void SetStopRotateCam(bool _stage) { m_stopRotCam = _stage; }
    bool GetStopRotateCam() const { return m_stopRotCam; }
    // The drone view is live while the pivot's object is active.
    bool GetCamTarget() const { return m_camTarget && m_camTarget->gameObject().activeSelf(); }

    static void Reflect(engine::Reflector<SetCamDrone>& r);
};

} // namespace game
