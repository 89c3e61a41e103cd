#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Space { World, Self };

// Position, rotation and scale relative to the parent (or the world for a root), with
// the world pose derived and cached. Every object has exactly one, created with it.
// Setting any world value converts it through the parent; re-parenting keeps the world
// pose unless asked not to.
class Transform final : public Component {
public:
    Transform() = default;

    Vec3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vec3& p);
    Quat localRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quat& q);
    Vec3 localScale() const { return m_localScale; }
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return math::ToEuler(m_localRotation); }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(math::Euler(e)); }

    Vec3 position() const;
    void SetPosition(const Vec3& p);
    Quat rotation() const;
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(math::Euler(e)); }
    // The world scale, ignoring any skew from rotated, non-uniformly scaled parents.
    Vec3 lossyScale() const;
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 right() const { return rotation() * math::kRight; }
    Vec3 up() const { return rotation() * math::kUp; }
    Vec3 forward() const { return rotation() * math::kForward; }
    void SetForward(const Vec3& f) { SetRotation(math::LookRotation(f)); }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
    Vec3 TransformVector(const Vec3& v) const;

    void Translate(const Vec3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vec3& eulerDegrees, Space relativeTo = Space::Self);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& worldPoint, const Vec3& worldUp = math::kUp);

    Transform* parent() const { return m_parent; }
    // Re-parents; with keepWorld the world pose stays as it was. A null parent makes
    // this a root. Making an object its own ancestor is refused with an error line.
    void SetParent(Transform* newParent, bool keepWorld = true);
    Transform& root();
    size_t childCount() const { return m_children.size(); }
    Transform* GetChild(size_t i) const { return m_children[i]; }
    const std::vector<Transform*>& children() const { return m_children; }
    // A child by name, or a path of names separated by '/', below this transform.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }

    // Grows whenever this transform's world pose may have changed (its own or an
    // ancestor's change, a new parent). Systems that mirror the pose compare it to skip
    // the copy. The values come from one counter for all transforms, so no two transforms
    // (not even one freed and another made at its address) ever hold the same value: the
    // same transform with the same version has the same local and world pose.
    uint64_t worldVersion() const { return m_worldVersion; }

    static void Reflect(Reflector<Transform>& r);

private:
    friend class GameObject;
    friend class World;
    void MarkDirty();
    void DetachFromParent();
    static uint64_t NextWorldVersion();

    Vec3 m_localPosition{0};
    Quat m_localRotation{1, 0, 0, 0};
    Vec3 m_localScale{1};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    mutable Mat4 m_world{1};
    mutable bool m_dirty = true;
    uint64_t m_worldVersion = NextWorldVersion();
};

} // namespace engine
