#pragma once
// A light: directional (shines along its forward axis from infinitely far), point (from
// its position, fading to nothing at `range`) or spot (a point light limited to a cone of
// `spotAngle` degrees around its forward axis; the player's lamp). It lights the scene
// while enabled and its object is active. At most RenderSystem::kMaxLights lights shade a
// frame: directional ones first, then the nearest to the camera.
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

enum class LightType : uint8_t { Directional, Point, Spot };
template <> struct EnumNames<LightType> {
    static constexpr std::array kNames{"Directional", "Point", "Spot"};
};

class Light final : public Behaviour {
public:
    LightType type = LightType::Point; // "lightType" in scene files
    Color color = Color::White();
    float intensity = 1;
    float range = 10;     // world units (point and spot)
    float spotAngle = 30; // full cone, degrees (spot)

    void OnEnable() override;
    void OnDisable() override;
    Status Validate() const override;
    static void Reflect(Reflector<Light>& r);
};

} // namespace engine
