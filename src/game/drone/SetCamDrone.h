#pragma once
// The drone's view: turns the camera pivot from the drags the touch area reports (yaw
// without limit, pitch clamped) while the user pilots, scaled by the stored look
// sensitivity; places the view at spawn, tilts it, freezes it on request, shakes it,
// and sets the far clip per map.
#include "engine/core/World.h"

namespace engine {
class VirtualCamera;
}

namespace game {

class CameraShake;
class FixedTouchField;

class SetCamDrone : public engine::Behaviour {
public:
    // The drone camera's pivot: its world rotation is the view (and the flight's axes),
    // its object being active is the drone view being live.
    engine::Ref<engine::Transform> m_camTarget;
    engine::Ref<CameraShake> m_camShake;
    engine::Ref<engine::VirtualCamera> virCam; // only its lens's far clip is written here
    float m_minCamAngle = -75;                 // degrees, the highest look up
    float m_maxCamAngle = 65;                  // degrees, the lowest look down
    float m_sensitivityCam = 10;
    engine::Ref<FixedTouchField> m_touchField;
    engine::Vec2 tempCamTarget{0}; // the look angles in degrees: x pitch, y yaw
    bool m_stopRotCam = false;     // look frozen (the flight still follows the frozen view)

    // Becoming active unfreezes the look.
    void OnEnable() override { m_stopRotCam = false; }
    // After the frame's updates, only while the drone is piloted and the look is not
    // frozen: one look step (LookFromDrag) with m_sensitivityCam as its base factor.
    void LateUpdate() override;

    void SetRotCamFirstGame(engine::Vec2 _vectorCam, engine::Quat _quaterCam) {
        SetRotCamDrone(_vectorCam, _quaterCam);
        m_stopRotCam = false;
    }
    void SetRotCamDrone(engine::Vec2 _vectorCam, engine::Quat _quaterCam) {
        tempCamTarget = _vectorCam;
        if (m_camTarget) m_camTarget->SetRotation(_quaterCam);
    }
    // Tilts the pivot to Euler(_rotCamx, 0, 0) locally and freezes or frees the look.
    void MoveSlideChangeCam(float _rotCamx, bool _stageCam);
    void ShakeCam(bool _shakePos, float _timeShake, float _vibration);
    void SetFarClipPlaneDrone(float _distance);
    void SetStopRotateCam(bool _stage) { m_stopRotCam = _stage; }
    bool GetStopRotateCam() const { return m_stopRotCam; }
    // The drone view is live while the pivot's object is active.
    bool GetCamTarget() const { return m_camTarget && m_camTarget->gameObject().activeSelf(); }

    static void Reflect(engine::Reflector<SetCamDrone>& r);
};

} // namespace game
