#include "game/player/SetCamPlayer.h"

#include "game/flow/GameController.h"

namespace game {
using namespace engine;

bool SetCamPlayer::Steered() const {
    return !GameController::ins || !GameController::ins->m_moveDrone;
}

void SetCamPlayer::Reflect(Reflector<SetCamPlayer>& r) {
    r.Base<SetCamBase>();
    r.Op("SetFarClipPlanePlayer", &SetCamPlayer::SetFarClipPlanePlayer);
}

} // namespace game
