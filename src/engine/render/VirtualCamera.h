#pragma once
// A virtual camera: a place the view can be, with its own lens. It takes the view while
// its object is active and it is enabled: among the active ones, the highest priority
// wins and, at equal priority, the most recently activated one. When the live one is
// deactivated the view returns to the one that was live before it (if still active).
// The CameraBrain on the main camera follows the live one, blending on a change.
#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"

namespace engine {

struct LensSettings {
    float fieldOfView = 60;     // vertical, degrees
    float nearClipPlane = 0.1f; // world units
    float farClipPlane = 1000;  // world units
    static void Reflect(Reflector<LensSettings>& r);
};

class VirtualCamera final : public Behaviour {
public:
    LensSettings lens;
    int priority = 10;

    // Whether the brain follows this one now.
    bool isLive() const;
    // Raised each time this camera becomes active; orders cameras of equal priority.
    uint64_t activationStamp() const { return m_stamp; }

    // Joins the world's list of candidates (OnEnable) and leaves it (OnDisable); the brain
    // notices the change in the same frame's LateUpdate.
    void OnEnable() override;
    void OnDisable() override;
    Status Validate() const override;
    static void Reflect(Reflector<VirtualCamera>& r);

private:
    friend class RenderSystem;
    uint64_t m_stamp = 0;
};

} // namespace engine
