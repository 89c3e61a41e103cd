#pragma once
// A trigger volume that kills the player on contact (a pit, a drop): a 20 ms vibration,
// the lose screen, and the current map switched off (a revive switches it back on
// without reloading it).
#include "engine/core/World.h"

namespace game {

class DeadZone : public engine::Behaviour {
public:
    // The map's deactivation also switches this volume off, so the player's second
    // collider entering in the same step is not heard: one death per fall.
    void OnTriggerEnter(engine::Collider& other) override;

    static void Reflect(engine::Reflector<DeadZone>&) {}
};

} // namespace game
