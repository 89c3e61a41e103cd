#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

// A node of the scene: name, tag, layer, whether it is active, one Transform and its
// other components. Created and owned by a World (World::CreateObject, the scene loader,
// Instantiate); freed by Destroy at the end of a frame or when its scene is unloaded.
class GameObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0; // 0..31, named in the project's layer table (Layers.h)

    bool activeSelf() const { return m_activeSelf; }
    // Active itself and every ancestor active. Always false for an object not yet live
    // (still being loaded) or already removed.
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    // Activating runs Awake (first time) and OnEnable of its behaviours and those of its
    // children that become active, at once, parent before child. (At a load or an
    // Instantiate, the whole new set is active before the first Awake: see Behaviour.h.)
    // Deactivating runs OnDisable the same way and stops the routines of every behaviour that goes
    // inactive.
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }

    Transform& transform() const { return *m_transform; }
    World& world() const { return *m_world; }
    int sceneHandle() const { return m_scene; }
    bool isLive() const { return m_live; }
    // True from Destroy (of it or, once the removal has begun, of an ancestor) until it is
    // freed; false again for a child taken out of its dying parent before its OnDestroy.
    bool isDestroyRequested() const { return m_destroyRequested; }

    // Adds a component. On a live, active object its Awake and OnEnable run inside the call.
    template <class T> T* AddComponent() { return static_cast<T*>(AddComponent(TypeOf<T>())); }
    // Adds a component by registered type; null (with an error line) for an abstract type.
    Component* AddComponent(const TypeInfo& type);

    // The first component of type T (or derived from it), or null.
    template <class T> T* GetComponent() const {
        for (const auto& c : m_components)
            if (T* t = As<T>(c.get()); t && !c->m_destroyRequested) return t;
        return nullptr;
    }
    // The first component of type T (or derived from it) that `accept` takes, or null;
    // nothing is allocated.
    template <class T, class F> T* FindComponent(F&& accept) const {
        for (const auto& c : m_components)
            if (T* t = As<T>(c.get()); t && !c->m_destroyRequested && accept(*t)) return t;
        return nullptr;
    }
    template <class T> bool TryGetComponent(T*& out) const {
        return (out = GetComponent<T>()) != nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        AppendComponents<T>(out);
        return out;
    }
    // GetComponents appended to `out` (of T* or of anything made from one, a Ref<T>), for
    // a caller that reuses one buffer.
    template <class T, class Out> void AppendComponents(Out& out) const {
        for (const auto& c : m_components)
            if (T* t = As<T>(c.get()); t && !c->m_destroyRequested) out.emplace_back(t);
    }
    // Depth first from this object; inactive objects are skipped unless asked for.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy && m_live) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : m_transform->children())
            if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = m_transform; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    Component* GetComponent(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    // The path of names from the root of its scene: "Player/CamPivot".
    std::string path() const;

    ~GameObject() override;

private:
    friend class World;
    friend class Transform;
    explicit GameObject(World& world, std::string name);

    // The component as a T, or null. A component's TypeInfo is that of its own class, so a
    // final class (nothing derives from it) and Behaviour are told by the TypeInfo alone;
    // dynamic_cast, which compares type names up the class tree, is left for the rest.
    // Lookups run per mesh and per contact every frame, where that difference shows.
    template <class T> static T* As(Component* c) {
        if constexpr (std::is_same_v<T, Component>)
            return c;
        else if constexpr (std::is_same_v<T, Behaviour>)
            return c->m_type->isBehaviour ? static_cast<Behaviour*>(c) : nullptr;
        else if constexpr (std::is_final_v<T>)
            return c->m_type == &TypeOf<T>() ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }

    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && m_live && !m_activeInHierarchy) return;
        for (T* t : GetComponents<T>())
            out.push_back(t);
        for (Transform* c : m_transform->children())
            c->gameObject().CollectInChildren<T>(out, includeInactive);
    }

    World* m_world;
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_live = false;
    // Leaving at the end of the frame: its own Destroy, or one of an ancestor's (set on the
    // whole tree when the removal begins).
    bool m_destroyRequested = false;
    bool m_destroyQueued = false;   // Destroy was called on this object itself
    bool m_destroyNotified = false; // its behaviours have heard OnDestroy
    bool m_unlinking = false;       // being taken out of its parent's or the root list
    int m_scene = 0;
    size_t m_slot = 0; // index in the world's object list
};

template <class T> T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent() const {
    return m_gameObject->GetComponentInParent<T>();
}

// Feeds the path of names from the root down to `go` into `h` (what GameObject::path()
// spells, without building it); a null object hashes as none.
uint64_t HashObjectPath(uint64_t h, const GameObject* go);

// References are written as the path of the target's object; a component reference
// resolves to that object's first component of the field's type.
template <class T> struct FieldCodec<Ref<T>> {
    static std::string Expected() {
        if constexpr (std::is_same_v<T, GameObject>)
            return "an object path";
        else
            // The C++ name: T's own registry entry may be the one being built right now (a
            // component with a reference to its own type).
            return Str("an object path to an object with a ", detail::DemangledName(typeid(T)));
    }
    static Json Write(const Ref<T>& ref, RefContext& c) {
        T* t = ref.Get();
        if (!t) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>)
            return c.WriteObject(t);
        else
            return c.WriteObject(&t->gameObject());
    }
    // The same object path as written, for the checksums of a recording.
    static uint64_t Hash(const Ref<T>& ref, uint64_t h) {
        const T* t = ref.Get();
        if constexpr (std::is_same_v<T, GameObject>)
            return HashObjectPath(h, t);
        else
            return HashObjectPath(h, t ? &t->gameObject() : nullptr);
    }
    static Status Read(Ref<T>& ref, const Json& j, RefContext& c) {
        if (j.is_null()) {
            ref.Reset();
            return {};
        }
        Result<GameObject*> go = c.ReadObject(j);
        if (!go) return go.status();
        if constexpr (std::is_same_v<T, GameObject>) {
            ref = go.value();
        } else {
            T* t = go.value()->template GetComponent<T>();
            if (!t)
                return Status::Error(Str("'", go.value()->path(), "' has no ", TypeOf<T>().name));
            ref = t;
        }
        return {};
    }
};

} // namespace engine
