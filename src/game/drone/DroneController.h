#pragma once
// The drone's forms and bodies: the piloted form with its camera target, the visible
// body seen from outside, and the propellers.
#include <vector>

#include "engine/core/World.h"

namespace game {

class DroneController : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> m_droneFake; // the piloted form
    engine::Ref<engine::GameObject> m_droneReal; // the visible body
    engine::Ref<engine::GameObject> m_camTarget;
    bool m_canColliderObstacle = false;

    // A map start or a revive: the drone waits at its spawn, seen from outside.
    void OnStartDrone(bool _stageCamPlayer, engine::Vec3 _posSpawn);
    void ChangeIntoDrone();
    void ChangeIntoPlayer();
    void ActiveDroneFake(bool _stage) { ActiveObj(m_droneFake.Get(), _stage); }
    void ActiveDroneReal(bool _stage) { ActiveObj(m_droneReal.Get(), _stage); }
    void ActiveCamTarget(bool _stage) { ActiveObj(m_camTarget.Get(), _stage); }
    void SetLocalScaleDrone(engine::Vec3 _vectorScale);
    void SetPosDrone(engine::Vec3 _posSpawn) { transform().SetPosition(_posSpawn); }
    bool GetCheckUseDrone() const { return m_droneFake && m_droneFake->activeSelf(); }
    void SetColliderObstacle(bool _stage) { m_canColliderObstacle = _stage; }
    bool GetColliderObstacle() const { return m_canColliderObstacle; }
    void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }

    static void Reflect(engine::Reflector<DroneController>& r);
};

} // namespace game
