#include <gtest/gtest.h>

#include "support/Recorder.h"
#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        Journal::Clear();
    }
    SceneTestContext c;
};

constexpr const char* kTwoObjects = R"({"objects": [
  {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
  {"name": "B", "active": false, "components": [{"type": "Recorder", "label": "b"}],
   "children": [{"name": "C", "components": [{"type": "Recorder", "label": "c"}]}]}
]})";

TEST_F(Lifecycle, LoadAwakensActiveObjectsAndStartsBeforeTheFirstUpdate) {
    ASSERT_TRUE(c.Load(kTwoObjects));
    EXPECT_EQ(Journal::Joined(), "a.Awake a.OnEnable");
    Journal::Clear();
    c.Step(2); // the second frame holds the first fixed step (1/60 s frames, 0.02 s steps)
    EXPECT_EQ(Journal::Joined(),
              "a.Start a.Update a.LateUpdate a.FixedUpdate a.Update a.LateUpdate");
}

TEST_F(Lifecycle, SetActiveRunsAwakeAndOnEnableInsideTheCallAndStartLater) {
    ASSERT_TRUE(c.Load(kTwoObjects));
    c.Step();
    Journal::Clear();
    c.Find("B")->SetActive(true);
    EXPECT_EQ(Journal::Joined(), "b.Awake b.OnEnable c.Awake c.OnEnable");
    EXPECT_TRUE(c.Find("B/C")->activeInHierarchy());
    Journal::Clear();
    c.Step();
    EXPECT_EQ(Journal::Frames("b."), "b.Start b.Update b.LateUpdate");

    Journal::Clear();
    c.Find("B")->SetActive(false);
    EXPECT_EQ(Journal::Joined(), "b.OnDisable c.OnDisable");
    EXPECT_FALSE(c.Find("B/C")->activeInHierarchy());
    EXPECT_TRUE(c.Find("B/C")->activeSelf());
    Journal::Clear();
    c.Step(3);
    EXPECT_EQ(Journal::Joined("b."), "");
    Journal::Clear();
    c.Find("B")->SetActive(true);
    EXPECT_EQ(Journal::Frames("b."), "b.OnEnable") << "Awake and Start run once only";
}

TEST_F(Lifecycle, DisabledBehaviourAwakensButIsNotEnabledOrUpdated) {
    ASSERT_TRUE(c.Load(R"({"objects": [{"name": "A",
        "components": [{"type": "Recorder", "label": "a", "enabled": false}]}]})"));
    EXPECT_EQ(Journal::Joined(), "a.Awake");
    c.Step(3);
    EXPECT_EQ(Journal::Joined(), "a.Awake");
    auto* r = c.Get<Recorder>("A");
    r->SetEnabled(true);
    EXPECT_EQ(Journal::Joined(), "a.Awake a.OnEnable");
    Journal::Clear();
    c.Step();
    EXPECT_EQ(Journal::Frames(), "a.Start a.Update a.LateUpdate");
}

TEST_F(Lifecycle, DisabledBeforeItsFirstFrameStartsOnlyOnceReEnabled) {
    ASSERT_TRUE(c.Load(kTwoObjects));
    c.Get<Recorder>("A")->SetEnabled(false);
    c.Step(2);
    EXPECT_EQ(Journal::Count("a.Start"), 0);
    c.Get<Recorder>("A")->SetEnabled(true);
    c.Step();
    EXPECT_EQ(Journal::Count("a.Start"), 1);
    EXPECT_EQ(Journal::Count("a.Update"), 1);
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrame) {
    ASSERT_TRUE(c.Load(kTwoObjects));
    c.Find("B")->SetActive(true);
    c.Step();
    Ref<GameObject> b = c.Find("B");
    Ref<Recorder> childRecorder = c.Get<Recorder>("B/C");
    Journal::Clear();
    Destroy(b.Get());
    EXPECT_TRUE(b) << "still there until the end of the frame";
    EXPECT_EQ(Journal::Joined(), "");
    c.Step();
    EXPECT_FALSE(b);
    EXPECT_FALSE(childRecorder) << "children go with their parent";
    // The frame ran in full before the removal.
    EXPECT_EQ(Journal::Frames("b."), "b.Update b.LateUpdate b.OnDisable b.OnDestroy");
    EXPECT_EQ(Journal::Count("c.OnDestroy"), 1);
    EXPECT_EQ(c.Find("B"), nullptr);
}

TEST_F(Lifecycle, NeverActivatedObjectIsDestroyedWithoutCallbacks) {
    ASSERT_TRUE(c.Load(kTwoObjects));
    Journal::Clear();
    Destroy(c.Find("B"));
    c.Step();
    EXPECT_EQ(Journal::Joined("b."), "");
    EXPECT_EQ(Journal::Joined("c."), "");
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
    ASSERT_TRUE(c.Load(kTwoObjects));
    GameObject* a = c.Find("A");
    Destroy(a->GetComponent<Recorder>());
    EXPECT_EQ(a->GetComponent<Recorder>(), nullptr)
        << "a component marked for removal is no longer found";
    c.Step();
    EXPECT_EQ(Journal::Count("a.OnDestroy"), 1);
    EXPECT_EQ(Journal::Count("a.Update"), 1)
        << "it still takes part in the frame that destroyed it";
    c.Step();
    EXPECT_EQ(Journal::Count("a.Update"), 1);
    EXPECT_EQ(c.Find("A"), a);
    EXPECT_EQ(a->components().size(), 1u);
}

TEST_F(Lifecycle, FindObjectOfTypeLooksAtActiveObjectsOnly) {
    ASSERT_TRUE(c.Load(R"({"objects": [
      {"name": "Off", "active": false, "components": [{"type": "Recorder", "label": "off"}]},
      {"name": "On", "components": [{"type": "Recorder", "label": "on"}]}]})"));
    ASSERT_NE(FindObjectOfType<Recorder>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Recorder>()->label, "on");
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 2u);
    c.Find("On")->SetActive(false);
    EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveParentDeactivates) {
    ASSERT_TRUE(c.Load(kTwoObjects));
    c.Step();
    Journal::Clear();
    c.Find("A")->transform().SetParent(&c.Find("B")->transform());
    EXPECT_EQ(Journal::Joined(), "a.OnDisable");
    EXPECT_FALSE(c.Find("B/A")->activeInHierarchy());
    c.Find("B/A")->transform().SetParent(nullptr);
    EXPECT_TRUE(c.Find("A")->activeInHierarchy());
}

TEST_F(Lifecycle, AddComponentOnALiveObjectAwakensAtOnce) {
    ASSERT_TRUE(c.Load(kTwoObjects));
    c.Step();
    Journal::Clear();
    auto* r = c.Find("A")->AddComponent<Recorder>();
    EXPECT_EQ(Journal::Joined(), "r.Awake r.OnEnable");
    r->label = "n";
    c.Step();
    EXPECT_EQ(Journal::Frames("n."), "n.Start n.Update n.LateUpdate");
}

// A behaviour that deactivates its own object in Awake: nothing after it runs.
class SelfDeactivating : public Behaviour {
public:
    void Awake() override {
        Journal::Add("self.Awake");
        gameObject().SetActive(false);
    }
    void OnEnable() override { Journal::Add("self.OnEnable"); }
};

TEST_F(Lifecycle, DeactivatingInsideAwakeStopsTheRestOfTheActivation) {
    World& w = c.world;
    GameObject* go = w.CreateObject("X");
    go->SetActive(false);
    go->AddComponent<SelfDeactivating>();
    go->AddComponent<Recorder>()->label = "after";
    go->SetActive(true);
    EXPECT_EQ(Journal::Joined(), "self.Awake");
    EXPECT_FALSE(go->activeInHierarchy());
}

TEST(RefTest, ReadsEmptyOnceItsTargetIsFreedEvenWhenTheSlotIsReused) {
    World w;
    GameObject* a = w.CreateObject("A");
    Ref<GameObject> ra = a;
    Ref<Transform> rt = &a->transform();
    EXPECT_EQ(ra.Get(), a);
    w.Destroy(a);
    w.Frame(1.0 / 60);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rt);
    EXPECT_TRUE(ra == nullptr);
    // New objects may take the freed slots; the old handles stay empty.
    for (int i = 0; i < 4; ++i)
        w.CreateObject("B");
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rt);
    EXPECT_FALSE(Ref<GameObject>());
}

} // namespace
} // namespace engine::testing
