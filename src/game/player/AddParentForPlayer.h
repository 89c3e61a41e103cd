#pragma once
// A trigger volume on a moving object (a lift, a cart) that carries the player along
// while the player stands in it: the player's object is re-parented under
// m_parentAddPlayer, and put back under its default parent, upright, when it leaves.
#include "engine/core/World.h"

namespace game {

class AddParentForPlayer : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> m_parentAddPlayer; // what the player rides with
    engine::Ref<engine::Transform> m_playerAdded;     // the player's transform while carried

    // Stay rather than Enter: a player that was put down while still inside is taken
    // up again at the next step.
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    static void Reflect(engine::Reflector<AddParentForPlayer>& r);
};

} // namespace game
