#pragma once
// A first-person view's look, shared by the player's (SetCamPlayer) and the drone's
// (SetCamDrone): turns the camera pivot from the drags the touch area reports (yaw
// without limit, pitch clamped), scaled by the stored look sensitivity, while this view
// is the one steered; places the view at spawn, tilts it for slide rides, freezes it on
// request, shakes it, and sets the far clip per map.
#include "engine/core/World.h"

namespace engine {
class VirtualCamera;
}

namespace game {

class CameraShake;
class FixedTouchField;

class SetCamBase : public engine::Behaviour {
public:
    // The camera's pivot: its world rotation is the view direction (and the axes that
    // steer the walk or the flight), its object being active is this view being live.
    engine::Ref<engine::Transform> m_camTarget;
    engine::Ref<CameraShake> m_camShake;
    engine::Ref<engine::VirtualCamera> virCam; // only its lens's far clip is written here
    float m_minCamAngle = -75;                 // degrees, the highest look up
    float m_maxCamAngle = 65;                  // degrees, the lowest look down
    float m_sensitivityCam = 10;
    engine::Ref<FixedTouchField> m_touchField;
    engine::Vec2 tempCamTarget{0}; // the look angles in degrees: x pitch, y yaw
    bool m_stopRotCam = false;     // look frozen

    // Becoming active unfreezes the look.
    void OnEnable() override { m_stopRotCam = false; }
    // After the frame's updates (the touch area has its delta by then), while this view
    // is steered and the look is not frozen: one look step (LookFromDrag) with
    // m_sensitivityCam as its base factor.
    void LateUpdate() override;

    void SetRotCamFirstGame(engine::Vec2 _vectorCam, engine::Quat _quaterCam);
    void SetRotCam(engine::Vec2 _vectorCam, engine::Quat _quaterCam);
    // Tilts the pivot to Euler(_rotCamx, 0, 0) locally and freezes or frees the look.
    // The stored angles stay, so unfreezing returns the view to where it was.
    void MoveSlideChangeCam(float _rotCamx, bool _stageCam);
    void SetStopRotateCam(bool _stage) { m_stopRotCam = _stage; }
    bool GetStopRotateCam() const { return m_stopRotCam; }
    engine::Vec2 GetRotCam() const { return tempCamTarget; }
    // Whether the pivot's own object is active: this view is live.
    bool GetCamTarget() const;
    void SetFarClipPlane(float _distance);
    void ShakeCam(bool _shakePos, float _timeShake, float _vibration);

    // The fields and SetStopRotateCam; each view adds its own far-clip operation.
    static void Reflect(engine::Reflector<SetCamBase>& r);

protected:
    // Whether the drags steer this view this frame.
    virtual bool Steered() const = 0;
};

} // namespace game
