#include "game/player/PlayerMovement.h"

#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"

namespace game {

void PlayerMovement::SetStartPlayer(float _speedPlayer, bool _changeGravity) {
    m_speed = _speedPlayer;
    m_velocity = {0, -50, 0};
    SetBoxPlayer(true);
    if (_changeGravity) m_gravity = -50;
}

void PlayerMovement::SetBoxPlayer(bool _stage) {
    if (m_characControl) m_characControl->SetEnabled(_stage);
    if (m_capsualCol) m_capsualCol->SetEnabled(_stage);
}

void PlayerMovement::Reflect(engine::Reflector<PlayerMovement>& r) {
    r.Field("m_speed", &PlayerMovement::m_speed);
    r.Field("m_jumpHeight", &PlayerMovement::m_jumpHeight);
    r.Field("m_gravity", &PlayerMovement::m_gravity);
    r.Field("m_velocity", &PlayerMovement::m_velocity);
    r.Field("m_canMove", &PlayerMovement::m_canMove);
    r.Field("m_capsualCol", &PlayerMovement::m_capsualCol);
    r.Field("m_characControl", &PlayerMovement::m_characControl);
    r.Op("SetBoxPlayer", &PlayerMovement::SetBoxPlayer);
    r.Op("SetSpeedPlayer", &PlayerMovement::SetSpeedPlayer);
    r.Op("SetGravityPlayer", &PlayerMovement::SetGravityPlayer);
}

} // namespace game
