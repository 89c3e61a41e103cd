#include <gtest/gtest.h>

#include <utility>

#include "engine/core/Log.h"
#include "support/Recorder.h"
#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

class Scenes : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        Journal::Clear();
        c.AddScene("First", R"({"objects": [
            {"name": "Keeper", "dontDestroyOnLoad": true, "components": [{"type": "Recorder", "label": "keep"}]},
            {"name": "Local", "components": [{"type": "Recorder", "label": "local"}]}]})");
        c.AddScene(
            "Second",
            R"({"objects": [{"name": "Next", "components": [{"type": "Recorder", "label": "next"}]}]})");
        c.AddScene("Broken", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
        ASSERT_TRUE(c.world.LoadSceneNow("First"));
    }
    SceneTestContext c;
};

// Asks for a load from inside a frame, as game code does.
class LoadAsker : public Behaviour {
public:
    std::string scene;
    void Update() override {
        if (!scene.empty()) SceneManager::LoadScene(std::exchange(scene, ""));
    }
};

TEST_F(Scenes, ALoadAskedInAFrameReplacesTheSceneAtItsEndAndKeepsSurvivors) {
    c.Step();
    Ref<GameObject> local = c.Find("Local");
    c.Find("Keeper")->AddComponent<LoadAsker>()->scene = "Second";
    Journal::Clear();
    c.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
    EXPECT_FALSE(local);
    EXPECT_NE(c.Find("Keeper"), nullptr);
    // The frame that asked ran to its end before the old scene went.
    EXPECT_EQ(Journal::Frames("local."), "local.Update local.LateUpdate local.OnDisable local.OnDestroy");
    EXPECT_EQ(Journal::Joined("next."), "next.Awake next.OnEnable");
    EXPECT_EQ(Journal::Count("keep.OnDisable"), 0);
    c.Step();
    EXPECT_EQ(Journal::Count("next.Update"), 1) << "the new scene is in place for the next frame";
}

TEST_F(Scenes, ALoadAskedBetweenFramesIsInPlaceBeforeTheNextFrame) {
    c.Step();
    Journal::Clear();
    SceneManager::LoadScene("Second");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
    c.Step();
    EXPECT_EQ(Journal::Frames("local."), "local.OnDisable local.OnDestroy");
    EXPECT_EQ(Journal::Frames("next."), "next.Awake next.OnEnable next.Start next.Update next.LateUpdate");
}

TEST_F(Scenes, ABackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
    AsyncOperationPtr op = SceneManager::LoadSceneAsync("Second");
    op->allowSceneActivation = false;
    c.Step(5);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
    EXPECT_EQ(c.Find("Next"), nullptr) << "a held scene is not live";

    bool resumed = false;
    c.Find("Keeper")->GetComponent<Recorder>()->StartCoroutine(
        [](AsyncOperationPtr o, bool* flag) -> Routine {
            co_await o;
            *flag = true;
        }(op, &resumed));
    op->allowSceneActivation = true;
    c.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1);
    EXPECT_NE(c.Find("Next"), nullptr);
    c.Step();
    EXPECT_TRUE(resumed) << "a routine of a surviving object waits on the load";
}

TEST_F(Scenes, ABadSceneLeavesTheCurrentOneAsItWas) {
    Log::Clear();
    const size_t before = c.world.objectCount();
    SceneManager::LoadScene("Broken");
    c.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "First");
    EXPECT_NE(c.Find("Local"), nullptr);
    EXPECT_EQ(c.world.objectCount(), before);
    EXPECT_TRUE(Log::ContainsError("Nope: unknown component type"));
    SceneManager::LoadScene("Missing");
    c.Step();
    EXPECT_TRUE(Log::ContainsError("cannot open"));
}

} // namespace
} // namespace engine::testing
