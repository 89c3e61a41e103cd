#pragma once
// A full-screen TV-LED look on the camera it sits on (the main camera): LED rows with dark
// gaps between them and a horizontal colour bleed, as a drone's video feed. Applied to
// the 3D view, under the interface, while the component is enabled.
#include "engine/core/Behaviour.h"

namespace engine {

class TvLedFilter final : public Behaviour {
public:
    float scanlineCount = 240;      // LED rows over the screen height
    float scanlineStrength = 0.45f; // 0 no gaps, 1 black gaps
    float bleed = 1.5f;             // colour bleed, in pixels
    float brightness = 1.15f;       // makes up for the dark gaps

    Status Validate() const override;
    static void Reflect(Reflector<TvLedFilter>& r);
};

} // namespace engine
