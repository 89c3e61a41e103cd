/*
 * Keeps each object's local pose and derives its world pose through the parents. Setters store
 * local values and mark the whole subtree dirty; the world matrix is rebuilt when it is next asked
 * for. World setters convert through the parent and end in the local setters, so both routes mark
 * dirty alike. A change of parent goes through World::Reparent, which keeps the root list and
 * activity right, and the pose is fitted to the new parent afterwards.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

uint64_t Transform::NextWorldVersion() {
    // Transforms change on the main thread only.
    static uint64_t last = 0;
    return ++last;
}

// Goes down the whole subtree even where a node is already dirty, because each change must also
// show as a new version to systems that compare it.
void Transform::MarkDirty() {
    m_worldVersion = NextWorldVersion();
    m_dirty = true;
    for (Transform* c : m_children)
        c->MarkDirty();
}

void Transform::SetLocalPosition(const Vec3& p) {
    m_localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
    // Products of many rotations drift from unit length, and the matrix built from such a
    // quaternion would distort the object.
    m_localRotation = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
    m_localScale = s;
    MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
    if (m_dirty) {
        Mat4 local = glm::translate(Mat4(1), m_localPosition) * glm::mat4_cast(m_localRotation) *
                     glm::scale(Mat4(1), m_localScale);
        // The parent brings its own cache up to date first, so the walk up ends at the first clean
        // ancestor.
        m_world = m_parent ? m_parent->localToWorldMatrix() * local : local;
        m_dirty = false;
    }
    return m_world;
}

Vec3 Transform::position() const {
    return m_parent ? Vec3(localToWorldMatrix()[3]) : m_localPosition;
}

void Transform::SetPosition(const Vec3& p) {
    SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p);
}

Quat Transform::rotation() const {
    return m_parent ? glm::normalize(m_parent->rotation() * m_localRotation) : m_localRotation;
}

void Transform::SetRotation(const Quat& q) {
    SetLocalRotation(m_parent ? glm::inverse(m_parent->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    // The position depends on the parent alone, so turning the object afterwards leaves it in
    // place.
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::lossyScale() const {
    return m_parent ? m_parent->lossyScale() * m_localScale : m_localScale;
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
    return Vec3(localToWorldMatrix() * Vec4(p, 1));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
    return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(p, 1));
}

Vec3 Transform::TransformVector(const Vec3& v) const {
    // A w of 0 leaves the translation out, while rotation and scale still apply.
    return Vec3(localToWorldMatrix() * Vec4(v, 0));
}

void Transform::Translate(const Vec3& delta, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space relativeTo) {
    const Quat q = math::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(m_localRotation * q);
    else
        SetRotation(q * rotation());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat q = math::AngleAxis(degrees, axis);
    // The offset from the point is turned: at (2,0,0), 180 degrees about the y axis through
    // (1,0,0) takes the offset (1,0,0) to (-1,0,0) and the object to the origin.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
    const Vec3 d = worldPoint - position();
    // A point almost at the object gives no direction, so the rotation stays as it was.
    if (glm::length(d) > 1e-6f) SetRotation(math::LookRotation(d, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->m_parent)
        t = t->m_parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this transform, so it counts as its own child; SetParent relies on that
    // to refuse an object as its own parent.
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == &ancestor) return true;
    return false;
}

void Transform::DetachFromParent() {
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_parent = nullptr;
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == m_parent) return;
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Errorf("cannot make '", name(), "' a child of its own descendant '", newParent->name(),
                    "'");
        return;
    }
    // Read before Reparent, while the old parent still defines the world pose.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    World::Reparent(gameObject(), newParent ? &newParent->gameObject() : nullptr);
    if (keepWorld) {
        m_localPosition = m_parent ? m_parent->InverseTransformPoint(worldPos) : worldPos;
        m_localRotation =
            m_parent ? glm::normalize(glm::inverse(m_parent->rotation()) * worldRot) : worldRot;
        if (m_parent) {
            const Vec3 ps = m_parent->lossyScale();
            // A world scale of 6 under a parent scale of 2 gives 3; a parent scale of 0 gives 0
            // instead of a division by zero.
            for (int i = 0; i < 3; ++i)
                m_localScale[i] = ps[i] != 0 ? worldScale[i] / ps[i] : 0;
        } else {
            m_localScale = worldScale;
        }
    }
    // Reparent marked the subtree before the local values above were written, and callbacks it ran
    // may have cached a matrix since.
    MarkDirty();
}

// "Canvas/HomeUI" takes the first child named Canvas, then the first HomeUI below it. A second
// Canvas is not tried when the first has no such child. An empty path gives this transform itself.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->m_children)
            if (c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    // Roots have no sibling list of their own; a root that is not live yet gives -1.
    if (!m_parent) return World::RootIndex(gameObject());
    const auto& s = m_parent->m_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& s = m_parent->m_children;
    // Taken out first, so the index counts places among the others: moving A to 2 in [A, B, C]
    // leaves [B, C] and then gives [B, C, A].
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // With three children this passes 3, and SetSiblingIndex clamps it to 2, the last place once
    // this one is taken out.
    if (m_parent) SetSiblingIndex(static_cast<int>(m_parent->m_children.size()));
}

void Transform::Reflect(Reflector<Transform>& r) {
    r.Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition);
    // Exchanged as Euler angles, not as the stored quaternion.
    r.Property("localRotation", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles);
    r.Property("localScale", &Transform::localScale, &Transform::SetLocalScale);
    r.Property("position", &Transform::position, &Transform::SetPosition);
    r.Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles);
    r.Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles);
    r.ReadOnly("forward", &Transform::forward);
}

} // namespace engine
