#pragma once
// The boss room, its statues, the gun creature's gallery and greeting: the calls into the
// chase groups of the small creatures.
#include <functional>
#include <vector>

#include "engine/core/World.h"

namespace game {

class ControlScrimletOneChasePlayer;

// `step` on the chase controller (ControlScrimletOneChasePlayer) of each group object. A
// group object without one is one log line (once per object and `stepName`) and is
// skipped.
void EachChaseGroup(const std::vector<engine::Ref<engine::GameObject>>& groups,
                    const char* stepName,
                    const std::function<void(ControlScrimletOneChasePlayer&)>& step);

} // namespace game
