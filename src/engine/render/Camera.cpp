/*
 * Turns a camera's transform and lens into view and projection matrices, and converts between
 * screen points and world rays. An enabled camera is registered with its world's RenderSystem,
 * which also supplies the main one. The ray and point helpers work the perspective out again from
 * the tangent of half the field of view, so they have to stay in step with ProjectionMatrix.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {

Camera* Camera::main() {
    World* w = World::TryCurrent();
    if (!w) return nullptr;
    RenderSystem* rs = w->TryGetSystem<RenderSystem>();
    return rs ? rs->mainCamera() : nullptr;
}

Mat4 Camera::ViewMatrix() const {
    // Camera space is the camera's own frame: x right, y up, z forward (left-handed).
    const Mat4 pose =
        glm::translate(Mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
    // Only position and rotation enter the pose, so the object's scale cannot stretch the view.
    return glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix(float aspectRatio) const {
    return glm::perspectiveLH_NO(fieldOfView * math::kDeg2Rad, aspectRatio, nearClipPlane,
                                 farClipPlane);
}

float Camera::aspect() const {
    const Vec2 s = Input::screenSize();
    // A screen of zero height falls back to 16:9 instead of dividing by zero.
    return s.y > 0 ? s.x / s.y : 16.0f / 9.0f;
}

ViewRay Camera::ViewportPointToRay(Vec2 viewportPoint) const {
    const float tanHalf = std::tan(0.5f * fieldOfView * math::kDeg2Rad);
    // A point on the plane one unit ahead: the viewport's centre (0.5, 0.5) gives (0, 0, 1), and
    // at 60 degrees the top edge gives y = 0.577.
    const Vec3 local((viewportPoint.x * 2 - 1) * tanHalf * aspect(),
                     (viewportPoint.y * 2 - 1) * tanHalf, 1);
    const Quat q = transform().rotation();
    const Vec3 dir = glm::normalize(q * local);
    // Dividing by the cosine to the forward axis starts the ray on the near plane itself. With a
    // near distance of 0.3, a ray 60 degrees off axis starts 0.6 along its length.
    return {transform().position() + dir * (nearClipPlane / glm::dot(dir, q * math::kForward)),
            dir};
}

ViewRay Camera::ScreenPointToRay(Vec2 screenPoint) const {
    const Vec2 s = Input::screenSize();
    return ViewportPointToRay(
        Vec2(screenPoint.x / std::max(1.0f, s.x), screenPoint.y / std::max(1.0f, s.y)));
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    const float tanHalf = std::tan(0.5f * fieldOfView * math::kDeg2Rad);
    const Vec2 s = Input::screenSize();
    // A point in the camera's own plane has no projection, so it gets the screen's centre with z
    // 0.
    if (std::abs(local.z) < 1e-6f) return Vec3(s * 0.5f, 0);
    // For a point behind the camera the negative z mirrors x and y, so check the sign of the
    // returned z before using them.
    const float x = local.x / (local.z * tanHalf * aspect());
    const float y = local.y / (local.z * tanHalf);
    return Vec3((x * 0.5f + 0.5f) * s.x, (y * 0.5f + 0.5f) * s.y, local.z);
}

void Camera::OnEnable() {
    gameObject().world().GetSystem<RenderSystem>().Add(this);
}
void Camera::OnDisable() {
    if (auto* rs = gameObject().world().TryGetSystem<RenderSystem>()) rs->Remove(this);
}

Status Camera::Validate() const {
    // Written as a negated condition so that NaN, which fails every comparison, is rejected too.
    if (!(fieldOfView > 0 && fieldOfView < 180))
        return Status::Error("fieldOfView: expected degrees in (0, 180)");
    if (!(nearClipPlane > 0 && farClipPlane > nearClipPlane))
        return Status::Error("nearClipPlane / farClipPlane: expected 0 < near < far");
    return {};
}

void Camera::Reflect(Reflector<Camera>& r) {
    r.Field("fieldOfView", &Camera::fieldOfView).Range(1, 179);
    r.Field("nearClipPlane", &Camera::nearClipPlane).Range(1e-4, 1e5);
    r.Field("farClipPlane", &Camera::farClipPlane).Range(1e-3, 1e7);
    r.Field("backgroundColor", &Camera::backgroundColor);
}

} // namespace engine
