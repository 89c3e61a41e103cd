/*
 * Turns one drag reading into a new pitch and yaw, writes them back to the caller's angles and
 * rotates the target to match.
 */
#include "game/player/LookFromDrag.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/persistence/PrefsSave.h"
#include "game/player/FixedTouchField.h"

namespace game {
using namespace engine;

void LookFromDrag(Vec2& angles, Transform* target, const FixedTouchField* touchField,
                  float factor, float minPitch, float maxPitch) {
    const float s = PrefsSave::SAVESENDITIVITY + 0.1f;
    const Vec2 d = touchField ? touchField->TouchDist : Vec2(0);
    const float t = Time::fixedDeltaTime();
    const float pitch = math::Clamp(angles.x - factor * (d.y * t * s), minPitch, maxPitch);
    const float yaw = angles.y + factor * (d.x * t * s);
    // The clamped pitch is what gets stored, so drag past a limit is not saved up and reversing
    // turns the view at once.
    angles = Vec2(pitch, yaw);
    if (target) target->SetRotation(math::Euler(pitch, yaw, 0));
}

} // namespace game
