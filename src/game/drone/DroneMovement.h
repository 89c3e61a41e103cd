#pragma once
// The drone's flight state: whether it may move, its speed, its hit count and whether
// it follows the player.
#include "engine/core/World.h"

namespace game {

class DroneMovement : public engine::Behaviour {
public:
    bool canMove = false;
    float m_speedDrone = 5; // units per second
    bool m_followPlayer = false;
    bool m_checkDroneBroken = false;
    int m_countDroneBroken = 0;

    // Hit count 0, not following, not broken, upright.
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
    void OnChangedCountDroneBroken(int _number) {
        m_countDroneBroken = _number == 0 ? 0 : m_countDroneBroken + _number;
    }
    int GetCountDroneBroken() const { return m_countDroneBroken; }
    void SetPosDrone(engine::Vec3 _posSpawn) { transform().SetPosition(_posSpawn); }

    static void Reflect(engine::Reflector<DroneMovement>& r);
};

} // namespace game
