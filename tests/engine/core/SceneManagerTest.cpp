/*
 * Checks scene loads: when the switch happens, which objects survive it and which lifecycle calls
 * it causes. The fixture registers the test component types, adds scenes as JSON text and loads
 * First, whose Keeper survives loads while Local does not. Recorder components write their calls
 * to the shared Journal, which tests clear just before the stretch they examine. LoadScene only
 * makes a request; the Step in progress, or else the next one, carries it out.
 */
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
        // Loads without a Step, because some tests look for Local or count the objects straight
        // after SetUp.
        ASSERT_TRUE(c.world.LoadSceneNow("First"));
    }
    SceneTestContext c;
};

// Asks for a load from inside a frame, as game code does.
class LoadAsker : public Behaviour {
public:
    std::string scene;
    void Update() override {
        // The exchange empties scene before asking. On an object that survives the load, a name
        // left in place would ask again every frame.
        if (!scene.empty()) SceneManager::LoadScene(std::exchange(scene, ""));
    }
};

TEST_F(Scenes, ALoadAskedInAFrameReplacesTheSceneAtItsEndAndKeepsSurvivors) {
    // Gets Start out of the way, so the calls recorded in the next frame begin with Update.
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
    // By the end of the asking frame Next is awake and enabled, but its Start and Update wait for
    // the next frame.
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
    // The old scene gets no Update in this Step, while the new one runs a whole first frame in it.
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
    // The routine runs on Keeper because the load takes Local away, and a routine ends with its
    // object.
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
    // An equal count shows that X, whose component failed, did not stay behind half built.
    EXPECT_EQ(c.world.objectCount(), before);
    EXPECT_TRUE(Log::ContainsError("Nope: unknown component type"));
    SceneManager::LoadScene("Missing");
    c.Step();
    EXPECT_TRUE(Log::ContainsError("cannot open"));
}

// Leaves something behind when it goes, as a breaking crate drops debris or a holder its
// item: a new object with a recorder, made in OnDisable or OnDestroy.
class Litter : public Behaviour {
public:
    bool inDisable = false;
    std::string label;
    void OnDisable() override {
        if (inDisable) Spawn();
    }
    void OnDestroy() override {
        if (!inDisable) Spawn();
    }

private:
    // The label is set before Instantiate, so the copy carries it too and each Litter accounts for
    // two recorders with its label.
    void Spawn() {
        GameObject* go = gameObject().world().CreateObject("Debris-" + label);
        go->AddComponent<Recorder>()->label = label;
        // A prefab copy too, and a child of the new object.
        gameObject().world().CreateObject("Bit", &go->transform());
        Instantiate(*go)->name = "Copy-" + label;
    }
};

TEST_F(Scenes, ObjectsMadeWhileASceneUnloadsGoWithIt) {
    GameObject* local = c.Find("Local");
    auto* a = local->AddComponent<Litter>();
    a->label = "fromDisable";
    // One Litter spawns in OnDisable and the other in OnDestroy, so both moments of the unload
    // leave objects behind.
    a->inDisable = true;
    local->AddComponent<Litter>()->label = "fromDestroy";
    c.Step();
    const size_t survivors = 1; // Keeper
    Journal::Clear();
    SceneManager::LoadScene("Second");
    c.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Second");
    for (const char* name : {"Debris-fromDisable", "Debris-fromDestroy", "Copy-fromDisable",
                             "Copy-fromDestroy", "Bit"})
        EXPECT_EQ(c.Find(name), nullptr) << name;
    EXPECT_EQ(c.world.objectCount(), survivors + 1) << "Keeper and Next only";
    EXPECT_EQ(Journal::Count("fromDestroy.OnDestroy"), 2) << "the debris and its copy went";
    EXPECT_EQ(Journal::Count("fromDisable.OnDestroy"), 2);
    Journal::Clear();
    c.Step(2);
    EXPECT_EQ(Journal::Joined("fromD"), "") << "nothing of the old scene plays in the new one";
    std::vector<std::string> labels;
    // Looks for the recorders themselves, so a leftover is caught whatever its object is called.
    for (Recorder* r : FindObjectsOfType<Recorder>(true))
        labels.push_back(r->label);
    EXPECT_EQ(labels, (std::vector<std::string>{"keep", "next"}));
}

TEST_F(Scenes, ObjectsMadeWhileTheWorldClosesAreFreedWithIt) {
    const size_t before = ObjectTable::LiveCount();
    {
        SceneTestContext other;
        other.world.CreateObject("Crate")->AddComponent<Litter>()->label = "atClose";
        other.Step();
        // Cleared last, so the journal holds only what the destruction of other causes at the
        // closing brace.
        Journal::Clear();
    }
    EXPECT_EQ(Journal::Count("atClose.OnDestroy"), 2) << "what it left went the same way";
    EXPECT_EQ(ObjectTable::LiveCount(), before);
    // Makes the fixture's world current again after the inner context, ahead of the fixture's
    // teardown.
    c.world.MakeCurrent();
}

} // namespace
} // namespace engine::testing
