#pragma once
// One step of a first-person look from the drag a touch area reports, shared by the
// player's and the drone's views: yaw turns without limit, pitch is clamped, and the
// step uses the fixed step rather than the frame time:
// pitch -= k * d.y * fixedDeltaTime * s, yaw += k * d.x * fixedDeltaTime * s, with k the
// view's base factor and s the stored look sensitivity + 0.1 (an unset preference reads
// 0, and the look still turns at a tenth of the 1.0 rate).
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace game {

class FixedTouchField;

// Turns `angles` (degrees: x pitch, y yaw) by the drag of `touchField` (none: no drag),
// with pitch kept in [minPitch, maxPitch], and gives `target` (if any) that world rotation.
void LookFromDrag(engine::Vec2& angles, engine::Transform* target,
                  const FixedTouchField* touchField, float factor, float minPitch,
                  float maxPitch);

} // namespace game
