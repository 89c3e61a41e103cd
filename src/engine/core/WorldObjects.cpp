/*
 * Makes, links, moves and copies the objects of a world. The world owns every object through
 * m_objects, while m_roots and the child lists of Transforms hold plain pointers into it. An
 * object is either live from the start or staged: linked into a tree but absent from m_roots until
 * Commit marks it live, attaches it and wakes it. Instantiate builds on that path: it clones a
 * staged tree, fills the fields once all copies exist, sets the pose and commits.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/WorldInternal.h"

namespace engine {
namespace {

// Instantiate's references: handles, with those inside the template mapped to the copy.
class CloneRefContext final : public RefContext {
public:
    // Keeps a reference to the map, so the map must outlive the context and must be complete
    // before the first ReadObject.
    explicit CloneRefContext(const std::vector<std::pair<const GameObject*, GameObject*>>& map)
        : m_map(map) {}
    // A reference travels as [index, generation], or as JSON null for none; ReadObject takes the
    // same form apart.
    Json WriteObject(const GameObject* target) override {
        if (!target) return nullptr;
        return Json::array({target->handleIndex(), target->handleGeneration()});
    }
    // If a template's root refers to its own child, the copy's root gets the copied child. A
    // target outside the template is not in the map and comes back unchanged, so the copy shares
    // it with the original.
    Result<GameObject*> ReadObject(const Json& value) override {
        if (value.is_null()) return static_cast<GameObject*>(nullptr);
        auto* target = static_cast<GameObject*>(
            ObjectTable::Lookup(value[0].get<uint32_t>(), value[1].get<uint32_t>()));
        for (const auto& [src, dst] : m_map)
            if (src == target) return dst;
        return target;
    }

private:
    const std::vector<std::pair<const GameObject*, GameObject*>>& m_map;
};

} // namespace

using namespace world_detail;

// --- objects --------------------------------------------------------------------------

GameObject* World::NewObject(std::string name) {
    auto go = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    // The slot is the index the object is about to get, so it has to be read before the push_back.
    go->m_slot = m_objects.size();
    GameObject* raw = go.get();
    m_objects.push_back(std::move(go));
    return raw;
}

// The object is marked live before Reparent, which skips the activity refresh for objects that are
// not. With a parent, the scene set here is replaced by the parent's.
GameObject* World::CreateObject(std::string name, Transform* parent) {
    GameObject* go = NewObject(std::move(name));
    go->m_live = true;
    go->m_scene = m_active.handle;
    if (parent) {
        Reparent(*go, &parent->gameObject());
    } else {
        m_roots.push_back(go);
        go->m_activeInHierarchy = true;
    }
    return go;
}

// Links both directions by hand instead of through Reparent, so neither the scene nor the active
// state is touched; Commit settles those for the whole tree. Without a parent nothing but
// m_objects holds the new object yet.
GameObject* World::CreateStaged(std::string name, GameObject* parent) {
    GameObject* go = NewObject(std::move(name));
    if (parent) {
        go->m_transform->m_parent = parent->m_transform;
        parent->m_transform->m_children.push_back(go->m_transform);
    }
    return go;
}

// Turns staged trees into live ones in passes over all roots: mark, link, preset activity, wake.
// No callback runs before the last pass, so an Awake in the first root already finds the last one
// linked and marked.
void World::Commit(const std::vector<GameObject*>& roots, int sceneHandle, Transform* parent) {
    for (GameObject* root : roots)
        ForEachInTree(*root, [&](GameObject& go) {
            go.m_live = true;
            // Objects already marked persistent keep that mark. Under a parent the parent's scene
            // wins over sceneHandle.
            if (go.m_scene != kPersistentScene)
                go.m_scene = parent ? parent->gameObject().m_scene : sceneHandle;
        });
    for (GameObject* root : roots) {
        if (parent) {
            root->m_transform->m_parent = parent;
            parent->m_children.push_back(root->m_transform);
            root->m_transform->MarkDirty();
        } else {
            m_roots.push_back(root);
        }
    }
    // Every new object's active state first, then Awake and OnEnable object by object (in
    // file order, parent before child), so lookups in them see the whole new set.
    std::vector<Ref<GameObject>> waking;
    for (GameObject* root : roots) {
        const Transform* p = root->m_transform->m_parent;
        PresetActivity(*root, p ? p->gameObject().m_activeInHierarchy : true, waking);
    }
    // The list holds Refs rather than pointers because a callback may destroy an object that is
    // still waiting its turn.
    for (const Ref<GameObject>& ref : waking)
        // An earlier callback may have switched it (or an ancestor) off: then it sleeps.
        if (GameObject* go = ref.Get(); go && go->m_activeInHierarchy) WakeComponents(*go);
}

// Sets the flag from the top down and lists the objects to wake, parent first. With an active
// root, a child whose m_activeSelf is false and a grandchild below it, only the root is listed;
// the walk stops at the child and never reaches the grandchild.
void World::PresetActivity(GameObject& go, bool parentActive,
                           std::vector<Ref<GameObject>>& waking) {
    go.m_activeInHierarchy = parentActive && go.m_activeSelf && !go.m_destroyRequested;
    if (!go.m_activeInHierarchy) return; // an inactive subtree waits for its SetActive(true)
    waking.emplace_back(&go);
    for (Transform* child : go.m_transform->m_children)
        PresetActivity(child->gameObject(), true, waking);
}

// Does nothing for null or for an object that is already live. The root is unlinked from its
// parent before it is freed, so the parent's child list keeps no pointer to it.
void World::DiscardStaged(GameObject* root) {
    if (!root || root->m_live) return;
    root->m_transform->DetachFromParent();
    Free(*root);
}

// A live object is in exactly one place: its parent's child list or m_roots. The old link is
// removed before the new one is made, and a staged object is kept out of m_roots throughout.
void World::Reparent(GameObject& child, GameObject* newParent) {
    World& w = child.world();
    Transform& t = *child.m_transform;
    if (t.m_parent) {
        t.DetachFromParent();
    } else if (child.m_live) {
        auto& r = w.m_roots;
        r.erase(std::remove(r.begin(), r.end(), &child), r.end());
    }
    if (newParent) {
        t.m_parent = newParent->m_transform;
        newParent->m_transform->m_children.push_back(&t);
        // The whole subtree joins the new parent's scene, the persistent one included. An object
        // moved out to the roots keeps the scene it had.
        ForEachInTree(child, [&](GameObject& go) { go.m_scene = newParent->m_scene; });
    } else if (child.m_live) {
        w.m_roots.push_back(&child);
    }
    if (child.m_live) {
        const bool parentLeaving = newParent && newParent->m_destroyRequested;
        if (parentLeaving)
            w.Destroy(&child); // moved into a dying tree: goes with it, OnDestroy included
        else if (child.m_destroyRequested && !child.m_destroyQueued && !child.m_destroyNotified)
            KeepFromRemoval(child); // taken out of a dying parent before its OnDestroy
    }
    t.MarkDirty();
    // Comes last, when links, scene and destroy marks are settled. A root counts as having an
    // active parent.
    if (child.m_live) w.RefreshActivity(child, newParent ? newParent->m_activeInHierarchy : true);
}

// Clears the mark that came down from a dying ancestor. The walk stops at an object that was
// queued itself or already notified, so that object and everything below it keep their marks.
void World::KeepFromRemoval(GameObject& go) {
    if (go.m_destroyQueued || go.m_destroyNotified) return; // leaving on its own account
    go.m_destroyRequested = false;
    for (Transform* c : go.m_transform->m_children)
        KeepFromRemoval(c->gameObject());
}

// Gives -1 for an object with a parent and for a staged one, since neither is in m_roots. The
// search is linear.
int World::RootIndex(const GameObject& object) {
    const auto& r = object.world().m_roots;
    auto it = std::find(r.begin(), r.end(), &object);
    return it == r.end() ? -1 : static_cast<int>(it - r.begin());
}

// UnloadScene picks roots by their scene handle, so a tree marked kPersistentScene is passed over
// when the active scene goes.
void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->m_transform->m_parent) {
        // Only whole trees survive loads: the object's root is kept with it.
        GameObject& root = object->m_transform->root().gameObject();
        if (root.m_scene != kPersistentScene)
            Log::Infof("warning: '", object->path(),
                       "' is not a root; its root is kept across scene loads");
        object = &root;
    }
    ForEachInTree(*object, [](GameObject& go) { go.m_scene = kPersistentScene; });
}

// --- Instantiate ----------------------------------------------------------------------

GameObject* World::CloneStaged(const GameObject& src, GameObject* parent,
                               std::vector<std::pair<const GameObject*, GameObject*>>& map) {
    // Copies depth first, so the map lists a parent before its children. The components made here
    // hold only what create() gives them; their fields wait until the map is complete, because a
    // reference may point to an object cloned later.
    GameObject* dst = CreateStaged(src.name, parent);
    dst->tag = src.tag;
    dst->layer = src.layer;
    dst->m_activeSelf = src.m_activeSelf;
    Transform& dt = *dst->m_transform;
    dt.m_localPosition = src.m_transform->m_localPosition;
    dt.m_localRotation = src.m_transform->m_localRotation;
    dt.m_localScale = src.m_transform->m_localScale;
    for (const auto& c : src.m_components) {
        // InstantiateImpl pairs components by position and repeats this same test; the two must
        // stay alike or fields would be written into the wrong component.
        if (c.get() == src.m_transform || c->m_destroyRequested) continue;
        std::unique_ptr<Component> copy(c->m_type->create());
        copy->m_gameObject = dst;
        copy->m_type = c->m_type;
        dst->m_components.push_back(std::move(copy));
    }
    map.emplace_back(&src, dst);
    for (Transform* child : src.m_transform->m_children)
        CloneStaged(child->gameObject(), dst, map);
    return dst;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    return InstantiateImpl(original, parent, nullptr, nullptr);
}

// Position and rotation are in world space, also when a parent is given. The other overload keeps
// the template's local pose, which then applies relative to the new parent.
GameObject* World::Instantiate(const GameObject& original, const Vec3& position,
                               const Quat& rotation, Transform* parent) {
    return InstantiateImpl(original, parent, &position, &rotation);
}

GameObject* World::InstantiateImpl(const GameObject& original, Transform* parent,
                                   const Vec3* position, const Quat* rotation) {
    World* saved = g_current;
    // Stays set through Commit, so the Awake and OnEnable calls of the copy also see this world as
    // the current one.
    g_current = this;
    std::vector<std::pair<const GameObject*, GameObject*>> map;
    GameObject* root = CloneStaged(original, nullptr, map);
    CloneRefContext refs(map);
    for (const auto& [src, dst] : map) {
        // For a source with Transform, A, B (being destroyed) and C, the copy holds Transform, A
        // and C: A pairs with index 1, B is skipped without advancing di, and C pairs with 2.
        size_t di = 1; // components in the same order; the Transform is first in both
        for (const auto& c : src->m_components) {
            if (c.get() == src->m_transform || c->m_destroyRequested) continue;
            Component* d = dst->m_components[di++].get();
            for (const FieldInfo& f : c->m_type->fields) {
                // "enabled" is copied below without callbacks; read-only state is not copied.
                if (f.name == "enabled" || f.readOnly) continue;
                // Each value goes through JSON from the source to the copy. A field that fails is
                // logged and the remaining ones are still copied.
                if (Status s = f.read(d, f.write(c.get(), refs), refs); !s)
                    Log::Errorf("Instantiate '", src->path(), "': ", c->m_type->name, ".", f.name,
                                ": ", s.error());
            }
            if (c->m_type->isBehaviour)
                static_cast<Behaviour*>(d)->m_enabled = static_cast<Behaviour*>(c.get())->m_enabled;
        }
    }
    // The pose is in place before Awake runs.
    if (position || rotation) {
        Transform& t = root->transform();
        const Mat4 parentWorld = parent ? parent->localToWorldMatrix() : Mat4(1);
        // The world position is taken into the parent's space: with an unrotated, unscaled parent
        // at (10,0,0), a position of (12,0,0) becomes the local (2,0,0). The scale stays the
        // template's.
        if (position) t.m_localPosition = Vec3(glm::inverse(parentWorld) * Vec4(*position, 1));
        if (rotation)
            t.m_localRotation = parent ? glm::inverse(parent->rotation()) * *rotation : *rotation;
    }
    Commit({root}, parent ? parent->gameObject().m_scene : m_active.handle, parent);
    g_current = saved;
    return root;
}

} // namespace engine
