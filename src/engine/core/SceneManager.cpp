/*
 * Passes scene requests by name on to the current world, which queues them and carries them out,
 * and keeps the one installed scene reader that the world asks for when it processes a load.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/World.h"

namespace engine {
namespace {
std::shared_ptr<SceneSource>& Source() {
    static std::shared_ptr<SceneSource> source;
    return source;
}
} // namespace

// A null operation counts as done, so a routine waiting on it goes on instead of hanging.
WaitUntil operator co_await(const AsyncOperationPtr& op) {
    return WaitUntil([op] { return !op || op->isDone; });
}

void SceneManager::LoadScene(const std::string& name) {
    World::Current().RequestLoad(name, std::make_shared<AsyncOperation>());
}

AsyncOperationPtr SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    World::Current().RequestLoad(name, op);
    return op;
}

Scene SceneManager::GetActiveScene() {
    return World::Current().activeScene();
}
void SceneManager::SetSource(std::shared_ptr<SceneSource> source) {
    Source() = std::move(source);
}
SceneSource* SceneManager::source() {
    return Source().get();
}

} // namespace engine
