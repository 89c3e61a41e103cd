#pragma once
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class GameObject;
class Transform;
class World;

// A part attached to one GameObject. Components are created by GameObject::AddComponent
// (or the scene loader) and freed with their object, or by Destroy(component) at the end
// of the frame.
class Component : public Object {
public:
    GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;
    const TypeInfo& type() const { return *m_type; }

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // Checked by the scene loader after the fields are read and before anything of the
    // file goes live. A bad value (a zero-size collider, say) fails the whole load.
    virtual Status Validate() const { return {}; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    GameObject* m_gameObject = nullptr;
    const TypeInfo* m_type = nullptr;
    bool m_destroyRequested = false;
};

namespace detail {
template <class T> Component* CreateComponent() {
    if constexpr (std::is_abstract_v<T>)
        return nullptr;
    else
        return new T();
}
template <class T> bool IsInstance(const Component* c) {
    return dynamic_cast<const T*>(c) != nullptr;
}
} // namespace detail

} // namespace engine
