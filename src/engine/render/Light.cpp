/*
 * Registers an enabled light with its world's RenderSystem, takes it out again on disable, and
 * checks and reflects the fields a scene sets.
 */
#include "engine/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Light::OnEnable() {
    gameObject().world().GetSystem<RenderSystem>().Add(this);
}

void Light::OnDisable() {
    // The system may already be absent here, and then there is nothing to leave.
    if (auto* rs = gameObject().world().TryGetSystem<RenderSystem>()) rs->Remove(this);
}

Status Light::Validate() const {
    if (intensity < 0) return Status::Error("intensity: expected a number >= 0");
    // Negated comparisons make a NaN fail as well; `range <= 0` would let it through.
    if (!(range > 0)) return Status::Error("range: expected a number > 0");
    if (!(spotAngle > 0 && spotAngle < 180))
        return Status::Error("spotAngle: expected degrees in (0, 180)");
    return {};
}

void Light::Reflect(Reflector<Light>& r) {
    r.Field("lightType", &Light::type); // "type" names the component in scene files
    r.Field("color", &Light::color);
    r.Field("intensity", &Light::intensity).Range(0, 1e4);
    r.Field("range", &Light::range).Range(0, 1e5);
    r.Field("spotAngle", &Light::spotAngle).Range(0, 180);
}

} // namespace engine
