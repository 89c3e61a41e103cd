#pragma once
// The chase's hit on the drone: each knock-out counts one; the fifth breaks the drone,
// and then `survived` is not called. The drone's own DroneMovement::DroneBroken does it
// where this build has one; a build whose drone lacks it counts the hit on the same
// fields the same way (five hits, the counter back to 0, the buttons hidden, released
// from its hover), so the chase plays alike on either.
#include <functional>
#include <utility>

#include "game/drone/DroneMovement.h"
#include "game/flow/GameController.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/UIManager.h"

namespace game::chase {

inline constexpr int kHitsToBreakDrone = 5;

template <class Drone> void CountDroneHit(Drone& drone, std::function<void()> survived) {
    if constexpr (requires { drone.DroneBroken(std::move(survived)); }) {
        drone.DroneBroken(std::move(survived));
    } else {
        drone.OnChangedCountDroneBroken(1);
        if (drone.GetCountDroneBroken() < kHitsToBreakDrone) {
            if (survived) survived();
            return;
        }
        GameController* flow = GameController::ins.Get();
        if (flow && flow->m_moveDrone) flow->ChangeDrone();
        drone.m_checkDroneBroken = true;
        drone.m_countDroneBroken = 0;
        drone.m_followPlayer = true;
        if (GamePlayUI* hud = UIManager::ins ? UIManager::ins->gamePlay.Get() : nullptr)
            hud->Active2BtnDrone(false);
    }
}

} // namespace game::chase
