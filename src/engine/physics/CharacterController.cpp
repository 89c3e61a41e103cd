/*
 * Hands a character's motion to PhysicsSystem::MoveController and keeps the capsule's settings in
 * order. SimpleMove builds on Move and on the grounded state the previous move left behind, so its
 * fall speed carries over from call to call. The size setters report a shape change, Validate
 * checks the settings, and AppendTriangles gives a rough box in place of the capsule.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

void CharacterController::SetRadius(float r) {
    m_radius = r;
    ShapeChanged();
}
void CharacterController::SetHeight(float h) {
    m_height = h;
    ShapeChanged();
}
void CharacterController::SetSkinWidth(float w) {
    m_skinWidth = w;
    ShapeChanged();
}

// An inactive controller logs an error and keeps its grounded state, flags and velocity from the
// move before.
CollisionFlags CharacterController::Move(const Vec3& motion) {
    if (!isActiveAndEnabled()) {
        Log::Errorf("CharacterController.Move called on an inactive controller ('",
                    gameObject().path(), "')");
        return CollisionFlags::None;
    }
    return gameObject().world().GetSystem<PhysicsSystem>().MoveController(*this, motion);
}

bool CharacterController::SimpleMove(const Vec3& speed) {
    const float dt = gameObject().world().clock().deltaTime;
    // Uses the grounded state from before this move. With gravity.y -10 and a deltaTime of 0.1,
    // airborne calls give -1, then -2, so the drops are 0.1 and 0.2.
    m_fallSpeed =
        m_isGrounded
            ? 0
            : m_fallSpeed + gameObject().world().GetSystem<PhysicsSystem>().gravity().y * dt;
    // speed.y is ignored: height changes come only from m_fallSpeed.
    Move(Vec3(speed.x, 0, speed.z) * dt + Vec3(0, m_fallSpeed * dt, 0));
    return m_isGrounded;
}

void CharacterController::AppendTriangles(std::vector<Vec3>& v, std::vector<int>& idx) const {
    const Vec3 s = transform().lossyScale();
    const float r = m_radius * std::max(std::abs(s.x), std::abs(s.z));
    // Half the straight part between the caps. Radius 0.5 and height 2 at scale 1 give 0.5, so the
    // box reaches 1 up and down; a height under two radii clamps to a sphere's box.
    const float half = std::max(0.0f, m_height * std::abs(s.y) * 0.5f - r);
    const Vec3 c = transform().TransformPoint(center());
    // A box around the capsule is enough for the bounds; the navigation bake skips
    // controllers.
    const Vec3 e(r, half + r, r);
    // Indices start after the vertices already in `v`, so several colliders can share the arrays.
    const int base = static_cast<int>(v.size());
    // Bits 0, 1 and 2 of i pick the sign of x, y and z: corner 5 is +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        v.push_back(c + transform().rotation() *
                            Vec3(i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z));
    static constexpr int kTris[12][3] = {{0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3},
                                         {0, 4, 5}, {0, 5, 1}, {2, 3, 7}, {2, 7, 6},
                                         {0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}};
    for (const auto& t : kTris)
        idx.insert(idx.end(), {base + t[0], base + t[1], base + t[2]});
}

Status CharacterController::Validate() const {
    // The negated comparisons here also refuse NaN, which a plain `m_radius <= 0` would let
    // through. The first bad value ends the check.
    if (!(m_radius > 0))
        return Status::Error(Str("radius must be greater than 0, found ", m_radius));
    if (!(m_height > 0))
        return Status::Error(Str("height must be greater than 0, found ", m_height));
    if (!(m_skinWidth >= 0))
        return Status::Error(Str("skinWidth must not be negative, found ", m_skinWidth));
    if (!(m_stepOffset >= 0))
        return Status::Error(Str("stepOffset must not be negative, found ", m_stepOffset));
    if (!(m_slopeLimit >= 0 && m_slopeLimit <= 180))
        return Status::Error(
            Str("slopeLimit must be between 0 and 180 degrees, found ", m_slopeLimit));
    if (!(m_minMoveDistance >= 0))
        return Status::Error(
            Str("minMoveDistance must not be negative, found ", m_minMoveDistance));
    return {};
}

void CharacterController::Reflect(Reflector<CharacterController>& r) {
    r.Property("center", &Collider::center, &Collider::SetCenter);
    r.Property("radius", &CharacterController::radius, &CharacterController::SetRadius)
        .Range(0, 1e3);
    r.Property("height", &CharacterController::height, &CharacterController::SetHeight)
        .Range(0, 1e3);
    r.Property("slopeLimit", &CharacterController::slopeLimit, &CharacterController::SetSlopeLimit)
        .Range(0, 180);
    r.Property("stepOffset", &CharacterController::stepOffset, &CharacterController::SetStepOffset)
        .Range(0, 1e3);
    r.Property("skinWidth", &CharacterController::skinWidth, &CharacterController::SetSkinWidth);
    r.Property("minMoveDistance", &CharacterController::minMoveDistance,
               &CharacterController::SetMinMoveDistance);
    // Results of a move, so they can be read but not set.
    r.ReadOnly("isGrounded", &CharacterController::isGrounded);
    r.ReadOnly("velocity", &CharacterController::velocity);
}

} // namespace engine
