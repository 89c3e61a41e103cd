#pragma once
// Reaching parts of the game that the volumes call by their registered names: the ad
// manager's automatic reward countdown, the item-rewards popup's offer, the HUD's
// notification. These come with their own screens and managers; going through the
// reflection registry keeps the volumes independent of when those land. A name that
// is not registered (yet) is one log line per name, and the caller carries on.
#include <optional>
#include <string>

#include "engine/core/Reflection.h"

namespace engine {
class Component;
}

namespace game::peers {

// Invokes operation `op` (no argument) of `target`; false when there is no target or
// no such operation.
bool CallOp(engine::Component* target, const std::string& op);
// The value of field `field`, or none.
std::optional<engine::Json> ReadField(const engine::Component* target, const std::string& field);
// Writes field `field`; false when there is no target, no such field or a wrong value.
bool WriteField(engine::Component* target, const std::string& field, const engine::Json& value);

} // namespace game::peers
