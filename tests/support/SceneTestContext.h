#pragma once
// A small world stepped by hand: load a scene from a JSON string, run frames of a fixed
// length, look objects up. Each context owns its World and makes it current.
//
//   SceneTestContext c;
//   ASSERT_TRUE(c.Load(R"({"objects": [{"name": "A", "components": [{"type": "Door"}]}]})"));
//   c.Step(30);                       // half a second of 1/60 s frames
//   EXPECT_TRUE(c.Find("A")->activeInHierarchy());
#include <string>

#include "engine/core/CoreTypes.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"

namespace engine::testing {

class SceneTestContext {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    SceneTestContext() {
        RegisterCoreTypes();
        detail::InputReset();
        m_source = &InstallSceneSource(DefaultAssetsDir());
    }

    World world;

    // Loads a scene document as the active scene, at once. The status carries the
    // loader's line when the document is bad.
    Status Load(const std::string& json, const std::string& sceneName = "Test") {
        Json doc = Json::parse(json, nullptr, false, true);
        if (doc.is_discarded()) return Status::Error("test scene: not valid JSON");
        Result<StagedScene> staged = SceneLoader::Stage(world, doc, "test scene", sceneName);
        if (!staged) return staged.status();
        world.ActivateStaged(std::move(staged.value()));
        return {};
    }
    // Makes a scene loadable by name through SceneManager (LoadScene / LoadSceneAsync).
    void AddScene(const std::string& name, const std::string& json) {
        m_source->AddInline(name, json);
    }

    void Step(int frames = 1, double frameSeconds = kFrame) {
        for (int i = 0; i < frames; ++i)
            world.Frame(frameSeconds);
    }
    // Whole frames covering `seconds` (rounded to the nearest frame).
    void StepSeconds(double seconds, double frameSeconds = kFrame) {
        Step(static_cast<int>(seconds / frameSeconds + 0.5), frameSeconds);
    }

    GameObject* Find(const std::string& pathOrName) const { return world.Find(pathOrName); }
    template <class T> T* Get(const std::string& pathOrName) const {
        GameObject* go = Find(pathOrName);
        return go ? go->GetComponent<T>() : nullptr;
    }

private:
    JsonSceneSource* m_source = nullptr;
};

} // namespace engine::testing
