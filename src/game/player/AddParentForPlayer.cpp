/*
 * Moves the player's transform under a carrier while it stays in the trigger and restores its
 * default parent on exit. m_playerAdded is the state between the two: once filled, it stops the
 * repeated stay calls from parenting again.
 */
#include "game/player/AddParentForPlayer.h"

#include "engine/physics/Collider.h"
#include "game/player/PlayerMovement.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

void AddParentForPlayer::OnTriggerStay(Collider& other) {
    if (!other.CompareTag("Player") || m_playerAdded) return;
    stage::Flow* flow = stage::TheFlow();
    if (!flow || !flow->PlayerBody()) return;
    Transform& player = flow->PlayerBody()->transform();
    m_playerAdded = &player;
    player.SetParent(m_parentAddPlayer.Get());
}

void AddParentForPlayer::OnTriggerExit(Collider& other) {
    if (!other.CompareTag("Player")) return;
    // Cleared before the flow check, so the next stay can pick the player up even if no flow
    // exists now.
    m_playerAdded.Reset();
    stage::Flow* flow = stage::TheFlow();
    if (!flow) return;
    flow->SetParentDefaultPlayer();
    if (flow->PlayerBody()) flow->PlayerBody()->transform().SetRotation(math::Identity());
}

void AddParentForPlayer::Reflect(Reflector<AddParentForPlayer>& r) {
    r.Field("m_parentAddPlayer", &AddParentForPlayer::m_parentAddPlayer);
    r.Field("m_playerAdded", &AddParentForPlayer::m_playerAdded);
}

} // namespace game
