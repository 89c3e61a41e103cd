#pragma once
// The drone's flight: it flies where its camera looks, the stick (or the keyboard axes
// in keyboard mode) moving it forward, back and sideways relative to the view, so a
// push forward while looking up climbs. On the second map an idle drone hovers over the
// player. It counts hits, breaks at the fifth, and is repaired at every spawn.
#include <functional>

#include "engine/core/World.h"

namespace engine {
class CharacterController;
class Rigidbody;
namespace ui {
class FloatingJoystick;
}
} // namespace engine

namespace game {

class DroneMovement : public engine::Behaviour {
public:
    engine::Ref<engine::CharacterController> controller; // moves the drone with collisions
    // Fetched when the object becomes active: frozen in every axis while the drone is
    // whole (only the controller moves it), free to fall while it is broken.
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Transform> camTarget; // the view pivot: its axes steer the flight
    engine::Vec3 move{0};                     // this frame's flight direction, not normalised
    bool canMove = false;                     // flight input accepted; set by the flow controller
    engine::Ref<engine::ui::FloatingJoystick> m_floatingJoystick;
    float m_speedDrone = 15;     // units per second; every spawn sets the flow controller's speed
    int m_countDroneBroken = 0;  // hits since the last repair or breakdown
    bool m_editor = false;       // keyboard mode: the axes instead of the stick (Z toggles)
    bool m_followPlayer = false; // true: released; false: held over the player on the second map
    bool m_checkDroneBroken = false;

    void OnEnable() override;
    // Every frame while the user pilots it: flies by the input along the view.
    void Update() override;
    // After the frame's updates: on the second map, a drone neither piloted nor
    // released sits 4.8 above the player.
    void LateUpdate() override;

    // Counts one hit. The fifth breaks the drone (count back to 0, drone buttons gone,
    // full size, propellers off, released, falling) and `_acBroken` is not called; the
    // others call it. A drone that breaks while it is piloted first hands control and
    // the view back to the player, who would otherwise be left looking through a broken
    // drone with no button to leave it.
    void DroneBroken(std::function<void()> _acBroken = nullptr);
    // Hit count 0, held over the player again, not broken, upright, frozen.
    void RepairDrone();
    void SetStartDrone(float _speedDrone) {
        m_speedDrone = _speedDrone;
        RepairDrone();
    }
    void SetSpeedDrone(float _speedDrone) { m_speedDrone = _speedDrone; }
    void SetFollowPlayer(bool _stage) { m_followPlayer = _stage; }
    bool GetFollowPlayer() const { return m_followPlayer; }
    void SetCheckDroneBroken(bool _stage) { m_checkDroneBroken = _stage; }
    bool GetCheckDroneBroken() const { return m_checkDroneBroken; }
    // 0 resets the count; any other number is added to it.
    void OnChangedCountDroneBroken(int _number) {
        m_countDroneBroken = _number == 0 ? 0 : m_countDroneBroken + _number;
    }
    int GetCountDroneBroken() const { return m_countDroneBroken; }
    void SetPosDrone(engine::Vec3 _posSpawn) { transform().SetPosition(_posSpawn); }
    void ActiveObj(engine::GameObject* _obj, bool _stage) {
        if (_obj) _obj->SetActive(_stage);
    }

    static void Reflect(engine::Reflector<DroneMovement>& r);
};

} // namespace game
