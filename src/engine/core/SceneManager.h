#pragma once
// Scenes by name. A load in single mode replaces every object not marked to survive
// scene loads; it is carried out at the end of the frame that asked for it, so the new
// scene is in place for the next frame. A scene that fails to load (missing or bad file)
// leaves the current scene as it was, with one error line.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/Result.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class World;

struct Scene {
    int handle = 0;
    std::string name;
    bool IsValid() const { return handle != 0; }
};

// A background load. progress runs to 0.9 while the scene is read and waits there
// until allowSceneActivation is true; the scene then goes live at the end of that
// frame, progress reads 1 and isDone true. A load that fails is done too, with failed
// set. A routine may wait for it: `co_await op;` with the shared pointer.
class AsyncOperation {
public:
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    bool failed = false;
    std::string sceneName;
};
using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

// The wait holds its own share of the operation, so it outlives whoever asked.
WaitUntil operator co_await(const AsyncOperationPtr& op);

// A scene read from its file into objects that are not live yet: no callback has run
// and nothing of it is in the world's lists. Committing makes it live; discarding frees
// it as if it had never been.
struct StagedScene {
    std::string name;
    std::vector<GameObject*> roots;
    Json settings = Json::object(); // the file's "settings" block, for the systems
};

// Reads scene files into staged objects. The data module installs the JSON reader.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual Result<StagedScene> Stage(World& world, const std::string& name) = 0;
    virtual bool Exists(const std::string& name) const = 0;
};

class SceneManager {
public:
    static void LoadScene(const std::string& name);
    static AsyncOperationPtr LoadSceneAsync(const std::string& name);
    static Scene GetActiveScene();
    static void SetSource(std::shared_ptr<SceneSource> source);
    static SceneSource* source();
};

} // namespace engine
