/*
 * Lets the drags turn the player's view unless a stage flow exists and reports that the drone is
 * being piloted.
 */
#include "game/player/SetCamPlayer.h"

#include "game/stage/Stage.h"

namespace game {
using namespace engine;

bool SetCamPlayer::Steered() const {
    return !stage::TheFlow() || !stage::TheFlow()->GetMoveDrone();
}

void SetCamPlayer::Reflect(Reflector<SetCamPlayer>& r) {
    r.Base<SetCamBase>();
    r.Op("SetFarClipPlanePlayer", &SetCamPlayer::SetFarClipPlanePlayer);
}

} // namespace game
