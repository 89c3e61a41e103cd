#pragma once
// Scene and prefab files (JSON) into objects. The loader checks a whole file before any
// object of it goes live: it builds the objects staged (no callback runs), reads every
// field, resolves every reference and asks each component to Validate(); on the first
// fault it frees what it built and returns one line naming the file, the object path,
// the component, the field and what was expected. The world is left as it was.
//
// A scene file:
//   { "settings": { "navigation": {...}, "render": {...} },
//     "objects": [ <object>, ... ] }
// An object:
//   { "name": "Door", "tag": "Untagged", "layer": "Default", "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//     "dontDestroyOnLoad": false,
//     "components": [ { "type": "Door", "m_speed": 2, "m_target": "Room/Hinge" } ],
//     "children": [ <object>, ... ] }
// A placed prefab (assets/prefabs/<Name>.json holds one object):
//   { "prefab": "Scrimlet", "name": "Scrimlet1", "position": [...],
//     "components": [ { "type": "Animator", "speed": 2 } ],   // merged into the root's
//     "overrides": { "Head": { "active": false, "components": [...] } } }
// References are object paths from a root of the same file ("Player/CamPivot"); inside
// a prefab file, from the prefab's root. A component reference resolves to the object's
// first component of the field's type.
//
// Bounds (far above any real scene; past them the load fails with one line):
//   a file's values nest at most kMaxJsonDepth (256) levels of [ and { (JsonText.h);
//   objects nest at most kMaxObjectDepth levels, prefabs included;
//   prefabs place prefabs at most 16 deep;
//   a scene stages at most kMaxSceneObjects objects, its prefabs' included;
//   scene and prefab names are plain names: no '/', '\\' or '..' (IsPlainAssetName).
// An error line quotes at most kQuoteLimit (200) characters of an offending value.
#include <map>
#include <vector>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace engine {

inline constexpr int kMaxObjectDepth = 100;
inline constexpr int kMaxSceneObjects = 50000;
// Sensible bounds of an object's local position and scale, on each axis.
inline constexpr float kMaxCoordinate = 100000;
inline constexpr float kMaxScale = 10000;

class SceneLoader {
public:
    // Stages a scene document. `file` is only used in messages.
    static Result<StagedScene> Stage(World& world, const Json& document, const std::string& file,
                                     const std::string& sceneName);
    // Reads and stages a file; a missing or unparsable file is an error line too.
    static Result<StagedScene> StageFile(World& world, const std::string& path,
                                         const std::string& sceneName);
    // Places a prefab live, under `parent` or in the active scene.
    static Result<GameObject*> InstantiatePrefab(World& world, const std::string& prefabName,
                                                 Transform* parent = nullptr);
    static Result<GameObject*> InstantiatePrefab(World& world, const std::string& prefabName,
                                                 const Vec3& position, const Quat& rotation,
                                                 Transform* parent = nullptr);

    // As Stage, but a fault of a field's value (a reference that names nothing...) or of a
    // component's Validate() is added to `faults` and the staging goes on; only a fault of
    // the file's structure fails it. The caller discards the staged roots.
    static Result<StagedScene> StageCollecting(World& world, const Json& document,
                                               const std::string& file,
                                               const std::string& sceneName,
                                               std::vector<std::string>& faults);

private:
    static Result<StagedScene> StageChecked(World& world, const Json& document,
                                            const std::string& file, const std::string& sceneName,
                                            std::vector<std::string>* faults);
};

// Scenes by name from assets/scenes/<Name>.json, prefabs from assets/prefabs/; scenes
// added inline (tests) come first.
class JsonSceneSource final : public SceneSource {
public:
    explicit JsonSceneSource(std::string assetsDir) : m_assets(std::move(assetsDir)) {}
    Result<StagedScene> Stage(World& world, const std::string& name) override;
    bool Exists(const std::string& name) const override;
    void AddInline(const std::string& name, std::string json) { m_inline[name] = std::move(json); }
    const std::string& assetsDir() const { return m_assets; }

private:
    std::string m_assets;
    std::map<std::string, std::string> m_inline;
};

// Installs a JsonSceneSource over `assetsDir` for SceneManager and prefabs, returning it.
JsonSceneSource& InstallSceneSource(const std::string& assetsDir);
// The assets folder: $LOWLIGHT_ASSETS if set, else the path compiled in by the build.
std::string DefaultAssetsDir();

// The whole live tree with every reflected field, for --dump-state and debugging.
Json DumpState(const World& world);
// One object (and its children) as DumpState writes it.
Json DumpObject(const GameObject& go);

} // namespace engine
