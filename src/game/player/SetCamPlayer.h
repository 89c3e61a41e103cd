#pragma once
// The player's first-person view: its pivot, its look angles and its far clip.
#include "engine/core/World.h"

namespace engine {
class VirtualCamera;
}

namespace game {

class SetCamPlayer : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> m_camTarget; // the look pivot carrying the virtual camera
    engine::Ref<engine::VirtualCamera> virCam;
    float m_minCamAngle = -75; // degrees, looking up
    float m_maxCamAngle = 65;  // degrees, looking down
    float m_sensitivityCam = 10;
    engine::Vec2 tempCamTarget{0}; // pitch, yaw in degrees
    bool m_stopRotCam = false;

    void OnEnable() override { m_stopRotCam = false; }

    void SetRotCamFirstGame(engine::Vec2 _vectorCam, engine::Quat _quaterCam);
    void SetRotCamPlayer(engine::Vec2 _vectorCam, engine::Quat _quaterCam);
    void SetStopRotateCam(bool _stage) { m_stopRotCam = _stage; }
    bool GetStopRotateCam() const { return m_stopRotCam; }
    engine::Vec2 GetRotCamPlayer() const { return tempCamTarget; }
    // Whether the pivot's own object is active: the view is on the player.
    bool GetCamTarget() const;
    void SetFarClipPlanePlayer(float _distance);

    static void Reflect(engine::Reflector<SetCamPlayer>& r);
};

} // namespace game
