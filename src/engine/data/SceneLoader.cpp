/*
 * Turns JSON scenes and prefabs into staged object trees, and dumps a world back to JSON. Loading
 * has two phases: BuildRoots creates objects and components and queues their field values, then
 * Finish registers paths, reads the queued values and validates, so a field may name an object
 * that stands later in the document. StageChecked drives this for scenes; PlacePrefab does it for
 * one prefab and then makes it live. A Builder whose roots are not taken discards them when it is
 * destroyed. The scene source installed last decides which folder prefabs are read from.
 */
#include "engine/data/SceneLoader.h"

#include <sys/stat.h>

#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "engine/core/FileAccess.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/data/JsonText.h"

#ifndef LOWLIGHT_ASSETS_DIR
// The last resort of DefaultAssetsDir(): unless the build defines another folder, a path relative
// to the working directory of the process.
#define LOWLIGHT_ASSETS_DIR "assets"
#endif

namespace engine {
namespace {

// Depth counts the prefab files entered on the way down, not objects. A placement in the scene has
// depth 0 and the one at depth 15 is still built; a placement at depth 16 is refused. This is what
// ends a prefab that includes itself, unless kMaxObjectDepth ends it first.
constexpr int kMaxPrefabDepth = 16;

// Error lines are one line of reasonable length, whatever names a file holds.
constexpr size_t kMaxErrorLine = 600;
// Passes a success or a short enough error through untouched, so it can wrap a result without a
// test at the call.
Status Clipped(Status s) {
    if (s || s.error().size() <= kMaxErrorLine) return s;
    return Status::Error(ClipForMessage(s.error(), kMaxErrorLine));
}

// Paths of one file's objects: a scene's from its roots, a prefab's from its root.
class PathRefs final : public RefContext {
public:
    // Keys start at the name of the file's own root, as in "Door/Handle", wherever the tree hangs
    // in the world. Filled by Register once the tree is complete; a lookup before that finds
    // nothing.
    std::map<std::string, GameObject*> paths;
    // Searches by pointer, so the cost grows with the number of paths. A null target, or an object
    // of another file, is written as null.
    Json WriteObject(const GameObject* target) override {
        for (const auto& [p, go] : paths)
            if (go == target) return p;
        return nullptr;
    }
    // A JSON null is a valid empty reference and gives a null pointer with success; a string that
    // names no registered path is an error. Callers must therefore test the Result and the pointer
    // separately.
    Result<GameObject*> ReadObject(const Json& value) override {
        if (value.is_null()) return static_cast<GameObject*>(nullptr);
        if (!value.is_string()) return Result<GameObject*>::Error("expected an object path");
        auto it = paths.find(value.get<std::string>());
        if (it == paths.end())
            return Result<GameObject*>::Error(
                Str("no object at path '", ClipForMessage(value.get<std::string>()),
                    "' in this file"));
        return it->second;
    }
};

// JSON has no comments, so a key that starts with "//" serves as one: "//note" is skipped, "a//b"
// is an ordinary key. The same test is used for document keys, object keys and component fields.
bool IsComment(const std::string& key) {
    return key.rfind("//", 0) == 0;
}

// One component entry waiting for Finish. The fields are a copy, but `refs` is a borrowed pointer
// that must stay valid until then. `file` is the file the entry was written in, so that a fault
// inside a prefab is reported against the prefab and not the scene that places it.
struct PendingFields {
    Component* component;
    Json fields;
    RefContext* refs;
    std::string file;
};

// Builds one file's objects staged, then reads their fields once every object exists.
class Builder {
public:
    Builder(World& world, std::string assets) : m_world(world), m_assets(std::move(assets)) {}

    // Covers the early error returns and an exception thrown during the build: roots collected so
    // far are discarded unless TakeRoots() handed them over.
    ~Builder() {
        if (!m_committed)
            for (GameObject* root : m_roots)
                m_world.DiscardStaged(root);
    }

    // Stops at the first structural fault, even when faults are being collected: the list set by
    // CollectFaults takes field values, clamped values and Validate() results, not broken
    // structure.
    Status BuildRoots(const Json& objects, const std::string& file) {
        if (!objects.is_array())
            return Status::Error(Str(file, ": \"objects\": expected a list of objects"));
        for (const Json& entry : objects) {
            GameObject* go = nullptr;
            Status s = BuildObject(entry, nullptr, file, m_sceneRefs, 0, &go);
            if (go) m_roots.push_back(go); // freed with the rest when the build fails
            if (!s) return s;
        }
        return {};
    }

    // Registers every path of the finished trees, then reads fields and validates.
    Status Finish(const std::string& file) {
        // Paths come first for the whole forest, because a field of the first root may refer to an
        // object under the last one. Prefab trees have their own tables, filled in BuildPrefab.
        for (GameObject* root : m_roots)
            if (Status s = Register(m_sceneRefs, *root, root->name, file); !s) return s;
        // The order of the queue decides who wins. A prefab's own entries are queued before those
        // of its placement, so with intensity 1 in the prefab and 3 in the placement, 1 is read
        // first and then overwritten by 3. Fields the placement leaves out keep the prefab's
        // value.
        for (PendingFields& p : m_pending) {
            const TypeInfo& type = p.component->type();
            for (auto it = p.fields.begin(); it != p.fields.end(); ++it) {
                if (it.key() == "type" || IsComment(it.key())) continue;
                const FieldInfo* field = type.FindField(it.key());
                const std::string where =
                    Str(p.file, ": ", p.component->gameObject().path(), ": ", type.name, ".");
                // Works on a copy, so the queued entry stays as it was written while the value may
                // be brought into the field's range before it is read.
                Json value = it.value();
                const std::string kept = field ? ClampToFieldRange(*field, value) : "";
                Status s = field ? field->read(p.component, value, *p.refs)
                                 : Status::Error("no such field");
                // A failed read takes precedence over the range message, so one field of one entry
                // gives at most one line here.
                if (!s) {
                    Status fault = Status::Error(Str(where, it.key(), ": ", s.error()));
                    if (!m_faults) return fault;
                    m_faults->push_back(fault.error());
                } else if (!kept.empty()) {
                    OutOfRange(Str(where, it.key(), ": ", kept));
                }
            }
        }
        // Runs after the last field is read, so a Validate() that looks at another component or
        // object sees loaded values instead of defaults.
        for (GameObject* root : m_roots)
            if (Status s = ValidateTree(*root, file); !s) return s;
        return {};
    }

    // A value with no sense that the loader can go on with (kept at the nearest sensible
    // one): a fault for the checker, one line for a real load.
    void OutOfRange(const std::string& line) {
        if (m_faults)
            m_faults->push_back(line);
        else
            Log::Error(line);
    }

    // With a list, faults of field values and of Validate() are added to it and the build
    // goes on (the checker's use); without one, the first fault ends the build.
    void CollectFaults(std::vector<std::string>* faults) { m_faults = faults; }

    // Hands ownership to the caller, after which the destructor leaves the roots alone. Call it
    // once Finish has succeeded; from then on the caller has to commit or discard them.
    std::vector<GameObject*> TakeRoots() {
        m_committed = true;
        return m_roots;
    }

private:
    // The path is built up on the way down instead of taken from go.path(), since a prefab root
    // may already hang under a scene object. Under "Hall", a prefab's handle is "Hall/Door/Handle"
    // to the scene but has to be "Door/Handle" in the prefab's own table.
    Status Register(PathRefs& refs, GameObject& go, const std::string& path,
                    const std::string& file) {
        // emplace leaves an existing key alone and reports it. Two unnamed placements of one
        // prefab under the same parent end here, since both roots carry the name from the prefab
        // file; giving one of them a "name" resolves it.
        if (!refs.paths.emplace(path, &go).second)
            return Status::Error(
                Str(file, ": ", path, ": duplicate path (two objects of one parent share a name)"));
        for (Transform* c : go.transform().children())
            if (Status s = Register(refs, c->gameObject(), path + "/" + c->name(), file); !s)
                return s;
        return {};
    }

    // Visits an object's components before its children. When faults are collected it goes on
    // through the whole tree and returns success, so the caller must look at the list as well as
    // the status.
    Status ValidateTree(GameObject& go, const std::string& file) {
        for (const auto& c : go.components())
            if (Status s = c->Validate(); !s) {
                Status fault = Status::Error(
                    Str(file, ": ", go.path(), ": ", c->type().name, ": ", s.error()));
                if (!m_faults) return fault;
                m_faults->push_back(fault.error());
            }
        for (Transform* c : go.transform().children())
            if (Status s = ValidateTree(c->gameObject(), file); !s) return s;
        return {};
    }

    // The keys an object may carry besides its components and children.
    Status ApplyCommon(GameObject& go, const Json& entry, const std::string& where) {
        if (auto it = entry.find("tag"); it != entry.end()) {
            if (!it->is_string()) return Status::Error(Str(where, ": tag: expected a string"));
            go.tag = it->get<std::string>();
        }
        if (auto it = entry.find("layer"); it != entry.end()) {
            // Stays -1 for a value that is neither a string nor an integer, such as 2.5 or true,
            // so that the range test below refuses it with the same message.
            int layer = -1;
            if (it->is_string())
                layer = Layers::NameToLayer(it->get<std::string>());
            else if (it->is_number_integer())
                layer = it->get<int>();
            if (layer < 0 || layer >= Layers::kCount)
                return Status::Error(
                    Str(where, ": layer: expected a layer name or 0..31, found ",
                        JsonForMessage(*it)));
            go.layer = layer;
        }
        if (auto it = entry.find("active"); it != entry.end()) {
            if (!it->is_boolean())
                return Status::Error(Str(where, ": active: expected true or false"));
            go.SetActive(it->get<bool>());
        }
        Transform& t = go.transform();
        // A missing key counts as success and `apply` is not called, which leaves that part of the
        // transform untouched.
        auto vec3 = [&](const char* key, auto apply) -> Status {
            auto it = entry.find(key);
            if (it == entry.end()) return {};
            Vec3 v;
            if (Status s = FieldCodec<Vec3>::Read(v, *it, m_sceneRefs); !s)
                return Status::Error(
                    Str(where, ": ", key, ": expected [x, y, z], found ", JsonForMessage(*it)));
            apply(v);
            return {};
        };
        // Positions and scales past these are no place in a level: the physics and the
        // navigation grid would work in numbers that have lost their precision.
        auto within = [&](const char* key, float limit, Vec3 v) {
            // Clamps each axis by itself: with a limit of 100, [150, 0, -3] becomes [100, 0, -3].
            // The load goes on with the kept value, and OutOfRange decides where the line goes.
            const Vec3 kept = glm::clamp(v, Vec3(-limit), Vec3(limit));
            if (kept != v)
                OutOfRange(Str(where, ": ", key, ": ", JsonForMessage(Json::array({v.x, v.y, v.z})),
                               " is outside ", -limit, " to ", limit, "; kept as ",
                               JsonForMessage(Json::array({kept.x, kept.y, kept.z}))));
            return kept;
        };
        if (Status s =
                vec3("position",
                     [&](Vec3 v) { t.SetLocalPosition(within("position", kMaxCoordinate, v)); });
            !s)
            return s;
        // Euler angles go in without a limit, unlike position and scale.
        if (Status s = vec3("rotation", [&](Vec3 v) { t.SetLocalEulerAngles(v); }); !s) return s;
        if (Status s =
                vec3("scale", [&](Vec3 v) { t.SetLocalScale(within("scale", kMaxScale, v)); });
            !s)
            return s;
        if (auto it = entry.find("dontDestroyOnLoad"); it != entry.end()) {
            if (!it->is_boolean())
                return Status::Error(Str(where, ": dontDestroyOnLoad: expected true or false"));
            // Only noted here. The world is told after the whole build has succeeded, so an object
            // that is about to be discarded is not marked.
            if (it->get<bool>()) m_persistent.push_back(&go);
        }
        return {};
    }

    // `prefab` is true for a placement, which alone may carry "prefab" and "overrides". An unknown
    // key is an error and not a warning, so a misspelt "positon" cannot silently leave an object
    // at its default place.
    Status CheckKeys(const Json& entry, const std::string& where, bool prefab) {
        static const std::set<std::string> plain = {
            "name",       "tag",      "layer", "active",
            "position",   "rotation", "scale", "dontDestroyOnLoad",
            "components", "children"};
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& k = it.key();
            if (plain.count(k) || IsComment(k) || (prefab && (k == "prefab" || k == "overrides")))
                continue;
            return Status::Error(Str(where, ": unknown key \"", ClipForMessage(k), "\"",
                                     prefab ? "" : " (or a misspelt \"prefab\")"));
        }
        return {};
    }

    // Components listed on an object. With merge, a type the object already has takes
    // the listed fields instead of a second copy (prefab instances and overrides).
    Status AddComponents(GameObject& go, const Json& entry, const std::string& file,
                         RefContext& refs, bool merge) {
        // Creates or finds the components now but only queues their fields. Without merge, two
        // entries of one type give two components; with merge, both would write to the same one.
        auto it = entry.find("components");
        if (it == entry.end()) return {};
        const std::string where = Str(file, ": ", go.path());
        if (!it->is_array()) return Status::Error(Str(where, ": components: expected a list"));
        for (const Json& c : *it) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                return Status::Error(
                    Str(where, ": components: each needs \"type\": \"<registered type>\""));
            const std::string typeName = c["type"].get<std::string>();
            const TypeInfo* type = TypeRegistry::Find(typeName);
            if (!type)
                return Status::Error(
                    Str(where, ": ", ClipForMessage(typeName), ": unknown component type"));
            Component* target = nullptr;
            // Transform is looked up even without merge because an object already has one, and
            // listing it is meant to set its fields. The loop does not stop at a match, so when an
            // object has several components of the type, the last one takes the values.
            if (typeName == "Transform" || merge) {
                for (const auto& existing : go.components())
                    if (&existing->type() == type) target = existing.get();
            }
            if (!target) {
                // A registered type without a create function can't be instantiated. The test
                // comes after the lookup, so it applies only where a new component is needed.
                if (!type->create)
                    return Status::Error(Str(where, ": ", typeName, ": the type is abstract"));
                target = go.AddComponent(*type);
            }
            // Stores the address of `refs`, so what is passed in must outlive this call: it is
            // m_sceneRefs or an element of m_prefabRefs, both of which live as long as the
            // builder.
            m_pending.push_back({target, c, &refs, file});
        }
        return {};
    }

    // `*out` is set as soon as the object exists, before the steps that may fail, so that
    // BuildRoots can record a half-built root for discarding. Children need no such record, since
    // they already hang under `parent`.
    Status BuildObject(const Json& entry, GameObject* parent, const std::string& file,
                       RefContext& refs, int depth, GameObject** out) {
        const std::string parentPath = parent ? parent->path() + "/" : "";
        // Counted across prefabs: each file is bounded by kMaxJsonDepth, the whole tree
        // by this (and the recursion with it).
        if (m_level >= kMaxObjectDepth)
            return Status::Error(Str(file, ": ", ClipForMessage(parentPath),
                                     "?: objects nest deeper than ", kMaxObjectDepth, " levels"));
        // Counts this call for as long as it runs and uncounts it on whichever return is taken. A
        // placement uses two levels, one for itself and one for the prefab's root: a scene root at
        // level 1 with a placement as its child puts the prefab's root at level 3.
        struct Level {
            int& n;
            explicit Level(int& l) : n(++l) {}
            ~Level() { --n; }
        } level(m_level);
        if (!entry.is_object())
            return Status::Error(Str(file, ": ", parentPath, "?: expected an object"));
        // Comes before the name check because a placement may leave "name" out and take that of
        // the prefab's root. It also returns before the object count, so a placement adds the
        // objects its prefab creates and nothing for itself.
        if (entry.contains("prefab")) return BuildPrefab(entry, parent, file, refs, depth, out);
        if (!entry.contains("name") || !entry["name"].is_string() ||
            entry["name"].get<std::string>().empty())
            return Status::Error(Str(file, ": ", parentPath, "?: every object needs a \"name\""));
        const std::string name = entry["name"].get<std::string>();
        // Paths are joined with '/', so an object named "A/B" could not be told from a child B of
        // A.
        if (name.find('/') != std::string::npos)
            return Status::Error(Str(file, ": ", parentPath, name, ": a name may not contain '/'"));
        // The depth caps bound the nesting, not the count: a few prefabs that each place
        // several of the next multiply into millions of objects.
        if (++m_objects > kMaxSceneObjects)
            return Status::Error(Str(file, ": ", parentPath, name, ": the scene holds more than ",
                                     kMaxSceneObjects,
                                     " objects (prefabs that place many of one another?)"));
        GameObject* go = m_world.CreateStaged(name, parent);
        *out = go;
        const std::string where = Str(file, ": ", go->path());
        // Keys are checked before anything is applied. The object has to exist by now, because the
        // message uses its path.
        if (Status s = CheckKeys(entry, where, false); !s) return s;
        if (Status s = ApplyCommon(*go, entry, where); !s) return s;
        if (Status s = AddComponents(*go, entry, file, refs, false); !s) return s;
        if (auto it = entry.find("children"); it != entry.end()) {
            if (!it->is_array())
                return Status::Error(Str(where, ": children: expected a list of objects"));
            for (const Json& child : *it) {
                GameObject* c = nullptr;
                // Depth is passed on unchanged: an ordinary child is still in the same file, and
                // only entering a prefab file adds one.
                if (Status s = BuildObject(child, go, file, refs, depth, &c); !s) return s;
            }
        }
        return {};
    }

    // `refs` are the paths of the file that places the prefab (the scene, or the prefab
    // that holds this placement): the placement's own components, overrides and extra
    // children name objects of that file, as everything else written in it does.
    Status BuildPrefab(const Json& entry, GameObject* parent, const std::string& file,
                       RefContext& refs, int depth, GameObject** out) {
        const std::string parentPath = parent ? parent->path() + "/" : "";
        if (!entry["prefab"].is_string())
            return Status::Error(Str(file, ": ", parentPath, "?: prefab: expected a prefab name"));
        const std::string prefabName = entry["prefab"].get<std::string>();
        if (Status s = CheckAssetName(prefabName, "prefab"); !s)
            return Status::Error(Str(file, ": ", parentPath, "?: ", s.error()));
        if (depth >= kMaxPrefabDepth)
            return Status::Error(Str(file, ": ", parentPath, prefabName,
                                     ": prefabs nest too deep (one includes itself?)"));
        const std::string prefabFile = m_assets + "/prefabs/" + prefabName + ".json";
        // Cached by name for the life of this builder, so fifty placements of one prefab read and
        // parse its file once, while the next load reads it afresh. The recursion below may add
        // more prefabs while this entry is in use, which is fine because a std::map does not move
        // its elements on insertion.
        auto cached = m_prefabs.find(prefabName);
        if (cached == m_prefabs.end()) {
            // A missing prefab is the placing file's fault (a misspelt name); a bad one is
            // the prefab file's own, the same line wherever it is placed.
            if (IsMissing(prefabFile))
                return Status::Error(Str(file, ": ", parentPath, prefabName, ": prefab not found (",
                                         prefabFile, ")"));
            Result<Json> doc = ReadJsonFile(prefabFile);
            if (!doc) return Status::Error(Str("prefab ", prefabName, ": ", doc.error()));
            cached = m_prefabs.emplace(prefabName, std::move(doc.value())).first;
        }
        // The prefab's own references resolve within the prefab, by its own names.
        PathRefs& prefabRefs = m_prefabRefs.emplace_back();
        GameObject* root = nullptr;
        Status built =
            BuildObject(cached->second, parent, prefabFile, prefabRefs, depth + 1, &root);
        *out = root;
        if (!built) return built;
        // Must come before the placement's rename, overrides and extra children. With a root
        // "Door" placed as "Front", the prefab's own reference to "Door/Handle" still resolves,
        // while the scene finds the same object as "Front/Handle".
        if (Status s = Register(prefabRefs, *root, root->name, prefabFile); !s) return s;
        if (auto it = entry.find("name"); it != entry.end()) {
            if (!it->is_string() || it->get<std::string>().empty() ||
                it->get<std::string>().find('/') != std::string::npos)
                return Status::Error(
                    Str(file, ": ", parentPath, prefabName, ": name: expected a name without '/'"));
            root->name = it->get<std::string>();
        }
        const std::string where = Str(file, ": ", root->path());
        if (Status s = CheckKeys(entry, where, true); !s) return s;
        if (Status s = ApplyCommon(*root, entry, where); !s) return s;
        // Uses the placing file's `refs` and merge: naming a component the root already has
        // changes its fields, and any other type is added to the root.
        if (Status s = AddComponents(*root, entry, file, refs, true); !s) return s;
        if (auto it = entry.find("overrides"); it != entry.end()) {
            if (!it->is_object())
                return Status::Error(Str(where, ": overrides: expected {\"<child path>\": {...}}"));
            for (auto o = it->begin(); o != it->end(); ++o) {
                // The key is a path below the root and leaves out the root's name, so a rename
                // does not affect it. The extra children are built after this loop and therefore
                // can't be overridden.
                Transform* t = root->transform().Find(o.key());
                if (!t)
                    return Status::Error(
                        Str(where, ": overrides: no child '", ClipForMessage(o.key()),
                            "' in prefab ", prefabName));
                const std::string owhere = Str(file, ": ", t->gameObject().path());
                if (!o.value().is_object())
                    return Status::Error(Str(owhere, ": expected an object of overrides"));
                // CheckKeys accepts both of these as plain object keys, so they have to be refused
                // here, where they would otherwise be ignored without a word.
                for (auto k = o.value().begin(); k != o.value().end(); ++k)
                    if (k.key() == "name" || k.key() == "children")
                        return Status::Error(
                            Str(owhere, ": overrides cannot change \"", k.key(), "\""));
                if (Status s = CheckKeys(o.value(), owhere, false); !s) return s;
                if (Status s = ApplyCommon(t->gameObject(), o.value(), owhere); !s) return s;
                if (Status s = AddComponents(t->gameObject(), o.value(), file, refs, true);
                    !s)
                    return s;
            }
        }
        if (auto it = entry.find("children"); it != entry.end()) {
            if (!it->is_array())
                return Status::Error(Str(where, ": children: expected a list of objects"));
            for (const Json& child : *it) {
                GameObject* c = nullptr;
                // Passes `refs` and `depth`, not prefabRefs and depth + 1, because these children
                // are written in the placing file and belong to it.
                if (Status s = BuildObject(child, root, file, refs, depth, &c); !s) return s;
            }
        }
        return {};
    }

public:
    // Read by StageChecked after Finish. The pointers are not owned and are good only while the
    // roots are.
    std::vector<GameObject*> m_persistent;

private:
    World& m_world;
    std::string m_assets;
    std::vector<GameObject*> m_roots;
    // Filled while objects are built and read in order by Finish; later entries for the same
    // component overwrite earlier ones.
    std::vector<PendingFields> m_pending;
    PathRefs m_sceneRefs;
    // A deque because m_pending keeps pointers to its elements: emplace_back on a deque leaves
    // them valid, while a vector could move them when it grows.
    std::deque<PathRefs> m_prefabRefs;
    std::map<std::string, Json> m_prefabs;
    int m_level = 0; // objects being built, outermost first
    int m_objects = 0; // objects staged from this document, prefabs' included
    bool m_committed = false;
    // Null means strict loading, where the first fault ends the build. Otherwise it points to the
    // caller's list, which must outlive the builder's work.
    std::vector<std::string>* m_faults = nullptr;
};

// Does not own the source; InstallSceneSource passes the shared pointer to SceneManager. Null
// until the first install.
JsonSceneSource* g_source = nullptr;

std::string AssetsForPrefabs() {
    return g_source ? g_source->assetsDir() : DefaultAssetsDir();
}

} // namespace

std::string DefaultAssetsDir() {
    // A variable that is set but empty counts as unset, so the built-in folder is used.
    if (const char* env = std::getenv("LOWLIGHT_ASSETS"); env && *env) return env;
    return LOWLIGHT_ASSETS_DIR;
}

Result<StagedScene> SceneLoader::Stage(World& world, const Json& document, const std::string& file,
                                       const std::string& sceneName) {
    // The builder checks kinds before it reads a value, so the JSON library has nothing
    // to throw; should it still, the file fails with one line instead of the game.
    try {
        // The null fault list selects strict loading. The exception handler sits outside the
        // builder's scope, so by the time it runs the builder has been destroyed and its recorded
        // roots discarded.
        Result<StagedScene> staged = StageChecked(world, document, file, sceneName, nullptr);
        if (!staged) return Clipped(staged.status());
        return staged;
    } catch (const std::exception& e) {
        return Result<StagedScene>::Error(Str(file, ": ", ClipForMessage(e.what())));
    }
}

// Success does not mean there were no faults: bad values and failed Validate() calls go to
// `faults` and the staged scene still comes back. An error is a structural fault and is returned,
// not added to the list, so the caller has to report both.
Result<StagedScene> SceneLoader::StageCollecting(World& world, const Json& document,
                                                 const std::string& file,
                                                 const std::string& sceneName,
                                                 std::vector<std::string>& faults) {
    try {
        Result<StagedScene> staged = StageChecked(world, document, file, sceneName, &faults);
        if (!staged) return Clipped(staged.status());
        return staged;
    } catch (const std::exception& e) {
        return Result<StagedScene>::Error(Str(file, ": ", ClipForMessage(e.what())));
    }
}

Result<StagedScene> SceneLoader::StageChecked(World& world, const Json& document,
                                              const std::string& file,
                                              const std::string& sceneName,
                                              std::vector<std::string>* faults) {
    if (!document.is_object())
        return Result<StagedScene>::Error(Str(file, ": expected {\"objects\": [...]}"));
    // Refuses unknown top-level keys before anything is staged, so that a misspelt "objects" does
    // not load as an empty scene.
    for (auto it = document.begin(); it != document.end(); ++it)
        if (it.key() != "objects" && it.key() != "settings" && !IsComment(it.key()))
            return Result<StagedScene>::Error(Str(file, ": unknown key \"", ClipForMessage(it.key()),
                                                  "\" (expected \"objects\", \"settings\")"));
    StagedScene scene;
    scene.name = sceneName;
    if (auto it = document.find("settings"); it != document.end()) {
        if (Status s = CheckSceneSettings(*it); !s)
            return Result<StagedScene>::Error(Str(file, ": ", s.error()));
        scene.settings = *it;
    }
    Builder builder(world, AssetsForPrefabs());
    // Has to precede BuildRoots, since positions and scales are clamped, and reported, while
    // objects are being built.
    builder.CollectFaults(faults);
    // A document without "objects" is a valid empty scene. Being static and const, this list can
    // be passed by reference like the one in the document, with no copy of either.
    static const Json kNoObjects = Json::array();
    const auto objects = document.find("objects");
    if (Status s = builder.BuildRoots(objects != document.end() ? *objects : kNoObjects, file); !s)
        return s;
    if (Status s = builder.Finish(file); !s) return s;
    // Reached only when nothing can fail any more, so no object marked here is discarded by the
    // builder.
    for (GameObject* go : builder.m_persistent)
        world.DontDestroyOnLoad(go);
    scene.roots = builder.TakeRoots();
    return scene;
}

// The path doubles as the file name in error lines. A file that can't be read or parsed returns
// the reader's own error.
Result<StagedScene> SceneLoader::StageFile(World& world, const std::string& path,
                                           const std::string& sceneName) {
    Result<Json> doc = ReadJsonFile(path);
    if (!doc) return doc.status();
    return Stage(world, doc.value(), path, sceneName);
}

namespace {
// Builds a prefab staged, lets `pose` place its root, then makes it live.
Result<GameObject*> PlacePrefab(World& world, const std::string& prefabName, Transform* parent,
                                const std::function<void(Transform&)>& pose) {
    Builder builder(world, AssetsForPrefabs());
    // Wraps the name as a scene with a single placement, [{"prefab": "KitWall"}], so the prefab
    // goes through the same checks as one placed in a level. It also means a successful build has
    // exactly one root, which roots.front() relies on.
    const Json entry = Json::array({Json{{"prefab", prefabName}}});
    const std::string where = Str("prefab ", ClipForMessage(prefabName));
    if (Status s = CheckAssetName(prefabName, "prefab"); !s) return s;
    try {
        if (Status s = builder.BuildRoots(entry, where); !s) return Clipped(s);
        if (Status s = builder.Finish(where); !s) return Clipped(s);
    } catch (const std::exception& e) {
        return Status::Error(Str(where, ": ", ClipForMessage(e.what())));
    }
    std::vector<GameObject*> roots = builder.TakeRoots();
    if (pose) pose(roots.front()->transform());
    // The root joins the active scene, under `parent` if there is one. Taking the roots came
    // first, so the builder no longer discards them.
    world.Commit(roots, world.activeScene().handle, parent);
    return roots.front();
}
} // namespace

// With no pose given, the root keeps the local position, rotation and scale from its prefab file,
// which then count relative to `parent`.
Result<GameObject*> SceneLoader::InstantiatePrefab(World& world, const std::string& prefabName,
                                                   Transform* parent) {
    return PlacePrefab(world, prefabName, parent, nullptr);
}

Result<GameObject*> SceneLoader::InstantiatePrefab(World& world, const std::string& prefabName,
                                                   const Vec3& position, const Quat& rotation,
                                                   Transform* parent) {
    // The pose is in place before Awake runs: set relative to the parent to come.
    return PlacePrefab(world, prefabName, parent, [&](Transform& t) {
        if (parent) {
            // The root has no parent yet, so the world pose is turned into the local one that will
            // give it back. With an unrotated, unscaled parent at x = 10, a wanted x of 12 is
            // stored as 2.
            t.SetLocalPosition(parent->InverseTransformPoint(position));
            // World rotation is the parent's times the local one, so the inverse goes on the left;
            // swapping the factors gives a different rotation.
            t.SetLocalRotation(glm::inverse(parent->rotation()) * rotation);
        } else {
            t.SetPositionAndRotation(position, rotation);
        }
    });
}

Result<StagedScene> JsonSceneSource::Stage(World& world, const std::string& name) {
    // Inline text takes precedence over a scene file of the same name. Exists() asks in the same
    // order, and the two must stay in step.
    if (auto it = m_inline.find(name); it != m_inline.end()) {
        Result<Json> doc = ParseJsonText(it->second, Str("scene ", name, " (inline)"));
        if (!doc) return doc.status();
        return SceneLoader::Stage(world, doc.value(), Str("scene ", name), name);
    }
    if (Status s = CheckAssetName(name, "scene"); !s) return s;
    return SceneLoader::StageFile(world, m_assets + "/scenes/" + name + ".json", name);
}

bool JsonSceneSource::Exists(const std::string& name) const {
    if (m_inline.count(name)) return true;
    // Checked before the name becomes part of a path, as Stage() does for files; inline names are
    // exempt in both.
    if (!IsPlainAssetName(name)) return false;
    struct stat st {};
    // Tells whether a regular file is there, not whether it loads: a scene with broken JSON exists
    // and fails in Stage().
    return ::stat((m_assets + "/scenes/" + name + ".json").c_str(), &st) == 0 &&
           S_ISREG(st.st_mode);
}

// A later call replaces the source for scenes and prefabs alike. The returned reference is valid
// only as long as someone, such as SceneManager, still holds the shared pointer.
JsonSceneSource& InstallSceneSource(const std::string& assetsDir) {
    auto source = std::make_shared<JsonSceneSource>(assetsDir);
    g_source = source.get();
    SceneManager::SetSource(source);
    return *source;
}

// A snapshot for inspection and not a scene file: "activeSelf" and "activeInHierarchy" are keys
// the loader refuses. Children are dumped by recursion, in the order the transform lists them.
Json DumpObject(const GameObject& go) {
    Json out;
    out["name"] = go.name;
    out["tag"] = go.tag;
    out["layer"] = Layers::LayerToName(go.layer);
    out["activeSelf"] = go.activeSelf();
    out["activeInHierarchy"] = go.activeInHierarchy();
    Json comps = Json::array();
    for (const auto& c : go.components()) {
        Json fields = WriteFields(c->type().fields, c.get(), LiveRefs());
        // Set after the fields are written, so the type's name wins should a field have that key
        // as well.
        fields["type"] = c->type().name;
        comps.push_back(std::move(fields));
    }
    out["components"] = std::move(comps);
    Json children = Json::array();
    for (const Transform* t : go.transform().children())
        children.push_back(DumpObject(t->gameObject()));
    out["children"] = std::move(children);
    return out;
}

// Names the active scene, but the objects come from the world's whole root list and are not
// filtered by scene.
Json DumpState(const World& world) {
    Json out;
    out["scene"] = world.activeScene().name;
    out["frame"] = world.clock().frameCount;
    out["time"] = world.clock().time;
    Json roots = Json::array();
    for (const GameObject* root : world.roots())
        roots.push_back(DumpObject(*root));
    out["objects"] = std::move(roots);
    return out;
}

} // namespace engine
