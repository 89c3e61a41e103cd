/*
 * Keeps one piece of state between the two trigger handlers: the stay handler fills m_playerAdded
 * and then ignores further steps, and the exit handler empties it, so the next contact can attach
 * again.
 */
#include "game/player/AddParentForPlayer.h"

#include "engine/physics/Collider.h"
#include "game/flow/GameController.h"
#include "game/player/PlayerMovement.h"

namespace game {
using namespace engine;

void AddParentForPlayer::OnTriggerStay(Collider& other) {
    if (!other.CompareTag("Player") || m_playerAdded) return;
    GameController* flow = GameController::ins.Get();
    if (!flow || !flow->playerMovement) return;
    // The transform moved is the one of playerMovement, not that of the touching collider.
    Transform& player = flow->playerMovement->transform();
    m_playerAdded = &player;
    player.SetParent(m_parentAddPlayer.Get());
}

void AddParentForPlayer::OnTriggerExit(Collider& other) {
    if (!other.CompareTag("Player")) return;
    m_playerAdded.Reset();
    GameController* flow = GameController::ins.Get();
    if (!flow) return;
    flow->SetParentDefaultPlayer();
    // Done after the parent change, so no tilt from the carrier remains.
    if (flow->playerMovement) flow->playerMovement->transform().SetRotation(math::Identity());
}

void AddParentForPlayer::Reflect(Reflector<AddParentForPlayer>& r) {
    r.Field("m_parentAddPlayer", &AddParentForPlayer::m_parentAddPlayer);
    r.Field("m_playerAdded", &AddParentForPlayer::m_playerAdded);
}

} // namespace game
