/*
 * Lists the camera with its world's RenderSystem while it is enabled. The system chooses the live
 * camera; isLive merely compares against that choice.
 */
#include "engine/render/VirtualCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void LensSettings::Reflect(Reflector<LensSettings>& r) {
    r.Field("fieldOfView", &LensSettings::fieldOfView);
    r.Field("nearClipPlane", &LensSettings::nearClipPlane);
    r.Field("farClipPlane", &LensSettings::farClipPlane);
}

bool VirtualCamera::isLive() const {
    auto* rs = gameObject().world().TryGetSystem<RenderSystem>();
    return rs && rs->liveVirtualCamera() == this;
}

void VirtualCamera::OnEnable() {
    gameObject().world().GetSystem<RenderSystem>().Add(this);
}

void VirtualCamera::OnDisable() {
    // Looks the system up without requiring it, so disabling does nothing when the world has no
    // RenderSystem.
    if (auto* rs = gameObject().world().TryGetSystem<RenderSystem>()) rs->Remove(this);
}

Status VirtualCamera::Validate() const {
    // Both ends are excluded: 0 and 180 degrees give no usable perspective. NaN fails too.
    if (!(lens.fieldOfView > 0 && lens.fieldOfView < 180))
        return Status::Error("lens.fieldOfView: expected degrees in (0, 180)");
    if (!(lens.nearClipPlane > 0 && lens.farClipPlane > lens.nearClipPlane))
        return Status::Error("lens: expected 0 < nearClipPlane < farClipPlane");
    return {};
}

void VirtualCamera::Reflect(Reflector<VirtualCamera>& r) {
    r.Field("lens", &VirtualCamera::lens);
    r.Field("priority", &VirtualCamera::priority);
    r.ReadOnly("isLive", &VirtualCamera::isLive);
}

} // namespace engine
