#pragma once
// The boss room, its statues, the gun creature's gallery and greeting: the calls into the
// chase groups of the small creatures.
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace game {

// The chase groups (ControlScrimletOneChasePlayer) are reached by their registered
// operation names, so these rooms do not depend on the chase's own headers. A group
// object without such a component, or without the operation, is one log line (once per
// operation) and is skipped.
void CallChaseGroups(const std::vector<engine::Ref<engine::GameObject>>& groups,
                     const std::string& op);
void CallChaseGroups(const std::vector<engine::Ref<engine::GameObject>>& groups,
                     const std::string& op, bool arg);

} // namespace game
