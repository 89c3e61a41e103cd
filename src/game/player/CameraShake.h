#pragma once
// Shakes a view by position or rotation for a while. `shake` is a pivot between the
// camera and the look pivot, so the shake adds to the look instead of fighting it; the
// player's and the drone's views each have one.
#include <functional>

#include "engine/core/World.h"

namespace game {

class CameraShake : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> shake;

    // Snaps `shake` back to rest (any running shake on it is rewound to its start and
    // ended, its completion never runs), then shakes it for `_timeShake` seconds with
    // strength `_vibration` (units, or degrees for a rotation shake): 10 vibrations,
    // randomness 90, fading out to rest, linear. `_completed` runs when it ends.
    void ShakeCamera(bool _shakePos, float _timeShake, float _vibration,
                     std::function<void()> _completed = nullptr);
    // Switching the component off switches its object off too. Its object going
    // inactive with a parent does not: the view must come back when the parent does.
    void OnDisable() override;

    static void Reflect(engine::Reflector<CameraShake>& r);
};

} // namespace game
