#include "game/drone/SetCamDrone.h"

#include "game/flow/GameController.h"

namespace game {
using namespace engine;

bool SetCamDrone::Steered() const {
    return GameController::ins && GameController::ins->m_moveDrone;
}

void SetCamDrone::Reflect(Reflector<SetCamDrone>& r) {
    r.Base<SetCamBase>();
    r.Op("SetFarClipPlaneDrone", &SetCamDrone::SetFarClipPlaneDrone);
}

} // namespace game
