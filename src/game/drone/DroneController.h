#pragma once
// The drone's forms and bodies: the piloted form with its camera target, the visible
// body seen from outside (whose scale is the drone's size), the propellers, and where
// the whole drone stands. The piloted form being active is the game's one test of
// whether the user is flying the drone (the aim ray reads it, Parts of the flow too).
#include <vector>

#include "engine/core/World.h"

namespace engine {
class TweenAnimation;
class TweenVisualManager;
} // namespace engine

namespace game {

class DroneController : public engine::Behaviour {
public:
    // The persistent root: kept across scene loads from the controller's creation, and
    // the drone's parent again after every start (a ride may have carried it off).
    engine::Ref<engine::GameObject> m_objDontDestroyOnLoad;
    engine::Ref<engine::GameObject> m_droneFake;   // the piloted form
    engine::Ref<engine::GameObject> m_droneReal;   // the visible body
    engine::Ref<engine::GameObject> m_campTartget; // the drone camera's target; on while piloting
    std::vector<engine::Ref<engine::TweenVisualManager>> m_lstTweenVisual; // propellers
    std::vector<engine::Ref<engine::TweenAnimation>> m_lstTweenAnimation;  // propellers' spin
    // Obstacle-contact flag; the chasing creatures also share it as their knock-out lock.
    bool m_canColliderObstacle = false;

    void Awake() override;

    // A map start or a revive: the drone waits at `_posSpawn`, seen from outside, at the
    // map's size (4 on the second map, else 10), propellers on from the second map on.
    void OnStartDrone(bool _stageCamPlayer, engine::Vec3 _posSpawn);
    // Camera target on, piloted form on, visible body off, propellers on.
    void ChangeIntoDrone();
    // Camera target off, piloted form off, visible body on.
    void ChangeIntoPlayer();
    void ActiveDroneFake(bool _stage) { ActiveObj(m_droneFake.Get(), _stage); }
    void ActiveDroneReal(bool _stage) { ActiveObj(m_droneReal.Get(), _stage); }
    void ActiveCamTarget(bool _stage) { ActiveObj(m_campTartget.Get(), _stage); }
    // Enables or disables every spin, then every visual manager.
    void OnOffDronePropeller(bool _stage);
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
