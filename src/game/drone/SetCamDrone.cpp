/*
 * Answers whether the drone's view may turn by asking the stage flow on each call; without a flow
 * it may not.
 */
#include "game/drone/SetCamDrone.h"

#include "game/stage/Stage.h"

namespace game {
using namespace engine;

bool SetCamDrone::Steered() const {
    return stage::TheFlow() && stage::TheFlow()->GetMoveDrone();
}

void SetCamDrone::Reflect(Reflector<SetCamDrone>& r) {
    r.Base<SetCamBase>();
    r.Op("SetFarClipPlaneDrone", &SetCamDrone::SetFarClipPlaneDrone);
}

} // namespace game
