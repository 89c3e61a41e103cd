/*
 * Turns a part toward the weighted directions of its sources, always starting from the pose under
 * the constraint. Apply adopts the part's rotation as that pose when it differs from what was last
 * written, then aims, limits and blends from it. Restore uses the same record to decide whether
 * the part may be put back, and OnDisable goes through it.
 */
#include "engine/anim/MultiAimConstraint.h"

#include <algorithm>
#include <cmath>

namespace engine {

void WeightedTransform::Reflect(Reflector<WeightedTransform>& r) {
    r.Field("transform", &WeightedTransform::transform);
    r.Field("weight", &WeightedTransform::weight);
}

void MultiAimConstraint::SetWeight(float weight) {
    // NaN and infinities become 0, which leaves the pose alone; a clamp by itself cannot be relied
    // on to remove NaN.
    m_weight = std::isfinite(weight) ? math::Clamp01(weight) : 0.0f;
}

Transform* MultiAimConstraint::Part() const {
    Transform* part = m_constrainedObject.Get();
    return part ? part : &transform();
}

void MultiAimConstraint::Apply() {
    if (!isActiveAndEnabled()) return;
    Transform* part = Part();
    const Quat current = part->localRotation();
    // Someone else posed the part since our last write (the animator, each frame, for an
    // animated head): that pose is the new one under the constraint.
    if (!m_hasWritten || current != m_written) m_rest = current;

    Quat out = m_rest;
    Quat turn = math::Identity();
    const Vec3 origin = part->position();
    Vec3 sum(0);
    for (const WeightedTransform& s : m_sourceObjects) {
        const Transform* t = s.transform.Get();
        if (!t || s.weight <= 0) continue;
        const Vec3 d = t->position() - origin;
        const float length = glm::length(d);
        // Each source adds a unit direction scaled by its weight, so distance does not count:
        // equal weights at 2 and 20 units pull equally. Equal pulls from opposite sides cancel,
        // and the part then keeps its pose.
        if (length > math::kEpsilon) sum += d * (std::min(s.weight, 1.0f) / length);
    }
    if (m_weight > 0 && glm::length(sum) > math::kEpsilon) {
        // The direction in the frame of the pose under the constraint: yaw turns +Z toward
        // +X, positive pitch tips it down (the world convention of Math.h).
        const Quat parent = part->parent() ? part->parent()->rotation() : math::Identity();
        const Vec3 local = glm::inverse(parent * m_rest) * sum;
        float yaw = std::atan2(local.x, local.z) * math::kRad2Deg;
        float pitch =
            std::atan2(-local.y, std::sqrt(local.x * local.x + local.z * local.z)) * math::kRad2Deg;
        yaw = math::Clamp(yaw, -m_yawLimit, m_yawLimit);
        pitch = math::Clamp(pitch, -m_pitchLimit, m_pitchLimit);
        // With yawLimit 80, a level target 120 degrees to the side gives yaw 80; weight 0.5 then
        // turns the part 40 degrees from its pose.
        out = m_rest * math::Slerp(math::Identity(), math::Euler(pitch, yaw, 0), m_weight);
        turn = parent * out * glm::inverse(parent * m_rest);
    }
    if (current != out) part->SetLocalRotation(out);
    // Read back instead of copied from out, so the next Apply compares with what the transform
    // really holds.
    m_written = part->localRotation();
    m_hasWritten = true;
    m_worldTurn = turn;
}

void MultiAimConstraint::Restore() {
    m_worldTurn = math::Identity();
    if (!m_hasWritten) return;
    m_hasWritten = false;
    Transform* part = Part();
    // A rotation that differs was set by other code since the last Apply, so it stays.
    if (part->localRotation() == m_written) part->SetLocalRotation(m_rest);
}

void MultiAimConstraint::OnDisable() {
    Restore();
}

Status MultiAimConstraint::Validate() const {
    // Negated so that NaN, which fails the comparison, is rejected too.
    if (!(m_yawLimit >= 0) || !(m_pitchLimit >= 0))
        return Status::Error("yawLimit and pitchLimit are degrees either side: 0 or more");
    for (size_t i = 0; i < m_sourceObjects.size(); ++i)
        if (!(m_sourceObjects[i].weight >= 0 && m_sourceObjects[i].weight <= 1))
            return Status::Error(Str("sourceObjects[", i, "]: weight must be within [0, 1]"));
    return {};
}

void MultiAimConstraint::Reflect(Reflector<MultiAimConstraint>& r) {
    r.Field("constrainedObject", &MultiAimConstraint::m_constrainedObject);
    r.Field("sourceObjects", &MultiAimConstraint::m_sourceObjects);
    r.Property("weight", &MultiAimConstraint::weight, &MultiAimConstraint::SetWeight);
    r.Field("yawLimit", &MultiAimConstraint::m_yawLimit);
    r.Field("pitchLimit", &MultiAimConstraint::m_pitchLimit);
}

} // namespace engine
