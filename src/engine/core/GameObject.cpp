/*
 * Builds a scene object around its Transform, adds further components, finds them by run-time
 * type, and spells or hashes its path of names. The object owns its components, while activation
 * and the news of an added component go to its World. The Component accessors at the end forward
 * to the owning object.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string objectName)
    : name(std::move(objectName)), m_world(&world) {
    // The Transform is linked by hand here: AddComponent refuses that type, and the world is not
    // told of this one.
    auto t = std::make_unique<Transform>();
    t->m_gameObject = this;
    t->m_type = &TypeOf<Transform>();
    m_transform = t.get();
    m_components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go in reverse order of addition; the Transform last.
    while (!m_components.empty())
        m_components.pop_back();
}

void GameObject::SetActive(bool value) {
    m_world->SetActive(*this, value);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) {
        Log::Errorf("cannot add ", type.name, " to '", name, "': the type is abstract");
        return nullptr;
    }
    if (&type == &TypeOf<Transform>()) {
        Log::Errorf("cannot add a second Transform to '", name, "'");
        return nullptr;
    }
    std::unique_ptr<Component> c(type.create());
    c->m_gameObject = this;
    c->m_type = &type;
    Component* raw = c.get();
    m_components.push_back(std::move(c));
    // Called last, once the component is owned and linked, because its Awake and OnEnable may run
    // inside this call.
    m_world->OnComponentAdded(*raw);
    return raw;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
    for (const auto& c : m_components)
        if (!c->m_destroyRequested &&
            (c->m_type == &type || (type.isInstance && type.isInstance(c.get()))))
            return c.get();
    return nullptr;
}

std::string GameObject::path() const {
    std::string p = name;
    for (const Transform* t = m_transform->parent(); t; t = t->parent())
        p = t->name() + "/" + p;
    return p;
}

namespace {
uint64_t HashPathFromRoot(uint64_t h, const GameObject& go) {
    // Recursing before mixing this name gives root-first order: for A/B it mixes A, then '/', then
    // B.
    if (const Transform* parent = go.transform().parent())
        h = HashMix(HashPathFromRoot(h, parent->gameObject()), '/');
    return HashText(h, go.name);
}
} // namespace

uint64_t HashObjectPath(uint64_t h, const GameObject* go) {
    // The closing 1 or 0 marks whether there was an object at all.
    return go ? HashMix(HashPathFromRoot(h, *go), 1) : HashMix(h, 0);
}

// Component accessors that need GameObject complete.
Transform& Component::transform() const {
    return m_gameObject->transform();
}
const std::string& Component::name() const {
    return m_gameObject->name;
}
const std::string& Component::tag() const {
    return m_gameObject->tag;
}
bool Component::CompareTag(std::string_view t) const {
    return m_gameObject->tag == t;
}

} // namespace engine
