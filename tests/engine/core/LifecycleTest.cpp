/*
 * Checks when behaviours hear Awake, OnEnable, Start, the updates, OnDisable and OnDestroy, and
 * how objects are activated, moved between parents and destroyed. Recorder components log
 * callbacks under their label in the Journal, so most tests act on a scene, step some frames and
 * compare the log with an expected order. Small behaviours defined here deactivate, destroy or
 * move objects from inside their own callbacks, where the order of steps matters most. Destroy
 * marks its target and the removal comes at the end of a frame, so tests step before they check
 * that something is gone.
 */
#include <gtest/gtest.h>

#include "support/Recorder.h"
#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

class Lifecycle : public ::testing::Test {
protected:
    // The Journal is shared by all tests, so entries left by an earlier one have to go before a
    // scene is loaded.
    void SetUp() override {
        RegisterTestTypes();
        Journal::Clear();
    }
    SceneTestContext c;
};

// C is active itself but sits under the inactive B, so A alone wakes on load. Tests use B and C to
// see a whole branch wake or sleep together.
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
    // After one frame 0.0167 s have passed, less than a 0.02 s step; after two, 0.033 s, enough
    // for one. The fixed step runs ahead of that frame's Update.
    EXPECT_EQ(Journal::Joined(),
              "a.Start a.Update a.LateUpdate a.FixedUpdate a.Update a.LateUpdate");
}

TEST_F(Lifecycle, SetActiveRunsAwakeAndOnEnableInsideTheCallAndStartLater) {
    ASSERT_TRUE(c.Load(kTwoObjects));
    c.Step();
    Journal::Clear();
    // The parent wakes before its child, and both do so before SetActive returns. C follows
    // because its own flag was on from the start.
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
    // Switching off a parent leaves the child's own flag alone, which is what lets the child come
    // back with the parent.
    EXPECT_TRUE(c.Find("B/C")->activeSelf());
    Journal::Clear();
    c.Step(3);
    EXPECT_EQ(Journal::Joined("b."), "");
    Journal::Clear();
    c.Find("B")->SetActive(true);
    EXPECT_EQ(Journal::Frames("b."), "b.OnEnable") << "Awake and Start run once only";
}

// Awake depends on the object being active, while OnEnable, Start and the updates also need the
// behaviour enabled. Start is held back, not lost, and runs in the first frame after
// SetEnabled(true).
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

// The behaviour was enabled on load, so its Start was already due when it was switched off. It
// must not run while disabled, and must still come once, in the same frame as the first Update.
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
    // Handles are used because they read empty once the target is freed; a raw pointer could not
    // be tested after the Step below.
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

// B and C were inactive from the load on and did not hear Awake, so they are owed neither
// OnDisable nor OnDestroy.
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
    // Lookups stop finding the component at once, while its callbacks go on until the end of the
    // frame. That is why Update is counted once after the first Step and still once after the
    // second.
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
    // What is left is the Transform.
    EXPECT_EQ(a->components().size(), 1u);
}

TEST_F(Lifecycle, FindObjectOfTypeLooksAtActiveObjectsOnly) {
    ASSERT_TRUE(c.Load(R"({"objects": [
      {"name": "Off", "active": false, "components": [{"type": "Recorder", "label": "off"}]},
      {"name": "On", "components": [{"type": "Recorder", "label": "on"}]}]})"));
    // The inactive object comes first in the file, so a search that ignored activity would return
    // "off". Passing true includes inactive objects.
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
    // The object's own flag stays on while the inactive parent switches it off in the hierarchy,
    // so it is reached as B/A until moving it back to the root makes it active again.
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
    // Awake runs inside AddComponent, before the caller can set the label, so these entries carry
    // the default r and the later ones n.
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
    // With the object inactive, adding components does not wake them, so the SetActive(true) below
    // wakes both in one pass. The first one's Awake then ends that pass before its own OnEnable
    // and before the Recorder's Awake.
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
    // The Transform belongs to the object and is freed with it, so this handle must empty along
    // with ra.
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

// Looks for recorders from its Awake and OnEnable, as a behaviour that gathers its parts
// or its peers does.
class Gatherer : public Behaviour {
public:
    // One entry per callback, as callback:label/count. "Awake:part/2" means that in Awake the
    // child found was part and two active recorders were in the world; a dash stands for no child
    // found.
    std::string seen;
    void Awake() override { Look("Awake"); }
    void OnEnable() override { Look("OnEnable"); }
    static void Reflect(Reflector<Gatherer>&) {}

private:
    void Look(const char* when) {
        Recorder* child = GetComponentInChildren<Recorder>();
        seen += Str(seen.empty() ? "" : " ", when, ":", child ? child->label : "-", "/",
                    FindObjectsOfType<Recorder>().size());
    }
};

TEST_F(Lifecycle, AwakeAndOnEnableSeeTheWholeNewSceneAndPrefabCopy) {
    TypeRegistry::Add<Gatherer>("Gatherer");
    // The gatherer comes first in the file; its child and a later root come after it, and
    // an inactive root stays out of sight.
    ASSERT_TRUE(c.Load(R"({"objects": [
      {"name": "A", "components": [{"type": "Gatherer"}],
       "children": [{"name": "Part", "components": [{"type": "Recorder", "label": "part"}]}]},
      {"name": "Off", "active": false, "components": [{"type": "Recorder", "label": "off"}]},
      {"name": "Later", "components": [{"type": "Recorder", "label": "later"}]}]})"));
    // The two are part and later, and off is inactive. Had objects woken one by one as they were
    // created, the gatherer, first in the file, would have seen neither.
    EXPECT_EQ(c.Get<Gatherer>("A")->seen, "Awake:part/2 OnEnable:part/2");
    EXPECT_FALSE(c.Find("Off")->activeInHierarchy());
    EXPECT_EQ(Journal::Joined("off."), "");

    GameObject* copy = Instantiate(*c.Find("A"));
    // The count is three because the copy's child joins the scene's two recorders before the
    // copy's Awake runs.
    EXPECT_EQ(copy->GetComponent<Gatherer>()->seen, "Awake:part/3 OnEnable:part/3")
        << "the copy's own child, among the scene's two";
}

// Deactivates another object of the same load from its Awake: that one must not wake.
class Switcher : public Behaviour {
public:
    Ref<GameObject> target;
    void Awake() override {
        if (target) target->SetActive(false);
    }
    static void Reflect(Reflector<Switcher>& r) { r.Field("target", &Switcher::target); }
};

TEST_F(Lifecycle, AnObjectSwitchedOffByAnEarlierAwakeOfTheSameLoadDoesNotWake) {
    TypeRegistry::Add<Switcher>("Switcher");
    ASSERT_TRUE(c.Load(R"({"objects": [
      {"name": "S", "components": [{"type": "Switcher", "target": "T"}]},
      {"name": "T", "components": [{"type": "Recorder", "label": "t"}],
       "children": [{"name": "U", "components": [{"type": "Recorder", "label": "u"}]}]}]})"));
    // S comes first in the file, so its Awake runs while T and U are still waiting for theirs. The
    // activation has to check again that each object is active when its turn comes. Awake is put
    // off, not dropped: the SetActive below brings it.
    EXPECT_EQ(Journal::Joined(), "");
    EXPECT_FALSE(c.Find("T/U")->activeInHierarchy());
    c.Find("T")->SetActive(true);
    EXPECT_EQ(Journal::Joined(), "t.Awake t.OnEnable u.Awake u.OnEnable");
}

// Destroys, from its OnDestroy or OnDisable, its own object or itself again.
class SelfDestroyer : public Behaviour {
public:
    enum class From { OnDisable, OnDestroy };
    // The fields are set after AddComponent, which is early enough since they are read only in
    // OnDisable and OnDestroy.
    From from = From::OnDestroy;
    bool destroyObject = true;
    void OnDisable() override {
        if (from == From::OnDisable) Act();
    }
    void OnDestroy() override {
        Journal::Add("self.OnDestroy");
        if (from == From::OnDestroy) Act();
    }

private:
    // Runs while the component is already being removed, so it asks for a second removal in the
    // middle of the first. Destroying the object then covers this component again.
    void Act() {
        if (destroyObject)
            Destroy(&gameObject());
        else
            Destroy(this);
    }
};

TEST_F(Lifecycle, EveryComponentHearsOnDestroyOnce) {
    struct Case {
        const char* name;
        bool destroyComponentFirst; // else the object
        SelfDestroyer::From from;
        bool destroyObject;
        // Whether the object itself should be gone at the end. It is false only in the last case,
        // where the component alone is destroyed and asks for nothing more than its own removal.
        bool objectGoes;
    };
    const Case cases[] = {
        {"component destroys its object in OnDestroy", true, SelfDestroyer::From::OnDestroy, true,
         true},
        {"component destroys its object in OnDisable", true, SelfDestroyer::From::OnDisable, true,
         true},
        {"object's component destroys itself again", false, SelfDestroyer::From::OnDestroy, false,
         true},
        {"component destroys itself again", true, SelfDestroyer::From::OnDestroy, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Journal::Clear();
        GameObject* go = c.world.CreateObject("X");
        auto* self = go->AddComponent<SelfDestroyer>();
        self->from = k.from;
        self->destroyObject = k.destroyObject;
        go->AddComponent<Recorder>()->label = "other";
        c.Step();
        Ref<GameObject> ref = go;
        if (k.destroyComponentFirst)
            Destroy(self);
        else
            Destroy(go);
        // The second frame gives a Destroy requested during the first one's removal time to take
        // effect.
        c.Step(2);
        EXPECT_EQ(Journal::Count("self.OnDestroy"), 1);
        // The Recorder shares the object, so it hears OnDestroy exactly when the object goes.
        EXPECT_EQ(Journal::Count("other.OnDestroy"), k.objectGoes ? 1 : 0);
        EXPECT_EQ(static_cast<bool>(ref), !k.objectGoes);
        // An object that outlived its case is removed here, so that it does not reach the next
        // one.
        if (ref) Destroy(ref.Get());
        c.Step();
    }
}

// The child is marked twice, by its own Destroy and as part of its parent. Whichever request comes
// first, it must be freed and hear OnDestroy a single time.
TEST_F(Lifecycle, DestroyingAChildAndItsParentInOneFrameFreesEachOnce) {
    for (bool parentFirst : {true, false}) {
        SCOPED_TRACE(parentFirst ? "parent first" : "child first");
        Journal::Clear();
        GameObject* parent = c.world.CreateObject("P");
        GameObject* child = c.world.CreateObject("C", &parent->transform());
        child->AddComponent<Recorder>()->label = "c";
        Ref<GameObject> childRef = child;
        Destroy(parentFirst ? parent : child);
        Destroy(parentFirst ? child : parent);
        c.Step();
        EXPECT_FALSE(childRef);
        EXPECT_EQ(Journal::Count("c.OnDestroy"), 1);
    }
}

// Takes a child out of its dying parent, as a holder drops what it carries.
class Dropper : public Behaviour {
public:
    enum class From { OnDisable, OnDestroy };
    From from = From::OnDisable;
    Ref<GameObject> item;
    Ref<Transform> to; // empty: the item becomes a root
    void OnDisable() override {
        if (from == From::OnDisable) Drop();
    }
    void OnDestroy() override {
        if (from == From::OnDestroy) Drop();
    }

private:
    // Moves the item while the removal of its old parent is under way, so the removal cannot rely
    // on a list of children taken before the callbacks ran.
    void Drop() {
        if (item) item->transform().SetParent(to.Get());
    }
};

TEST_F(Lifecycle, AChildTakenOutOfItsDyingParentLivesOnUnderItsNewParent) {
    struct Case {
        const char* name;
        Dropper::From from;
        bool toRoot;       // else under a live object
        bool itemActive;   // the item's own active state
        // A drop in OnDisable comes before the children are switched off, so the item hears
        // nothing. By OnDestroy the item has been disabled with its parent, and coming out under
        // an active parent or as a root enables it again.
        const char* heard; // the item's callbacks from the parent's destruction on
    };
    const Case cases[] = {
        {"in OnDisable, to a root", Dropper::From::OnDisable, true, true, ""},
        {"in OnDisable, to a live object", Dropper::From::OnDisable, false, true, ""},
        {"in OnDestroy, after its own OnDisable", Dropper::From::OnDestroy, true, true,
         "item.OnDisable item.OnEnable"},
        {"inactive itself, stays inactive", Dropper::From::OnDisable, true, false, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject* shelf = c.world.CreateObject("Shelf");
        GameObject* holder = c.world.CreateObject("Holder");
        GameObject* item = c.world.CreateObject("Item", &holder->transform());
        GameObject* inner = c.world.CreateObject("Inner", &item->transform());
        item->AddComponent<Recorder>()->label = "item";
        inner->AddComponent<Recorder>()->label = "inner";
        auto* dropper = holder->AddComponent<Dropper>();
        dropper->from = k.from;
        dropper->item = item;
        dropper->to = k.toRoot ? nullptr : &shelf->transform();
        // Comes after the recorders are added, so they have already heard Awake even in the case
        // where the item is inactive. This is why both hear OnDestroy at the end of every case.
        item->SetActive(k.itemActive);
        c.Step();
        Ref<GameObject> itemRef = item, holderRef = holder;
        Journal::Clear();
        Destroy(holder);
        c.Step();
        EXPECT_FALSE(holderRef);
        // The raw item pointer is used from here on, so the test must stop if the item was freed
        // with its holder.
        ASSERT_TRUE(itemRef);
        EXPECT_EQ(item->transform().parent(), k.toRoot ? nullptr : &shelf->transform());
        // A mark left over from the parent's destruction would remove the item at a later frame's
        // end.
        EXPECT_FALSE(item->isDestroyRequested());
        EXPECT_EQ(item->activeInHierarchy(), k.itemActive);
        EXPECT_EQ(inner->activeInHierarchy(), k.itemActive);
        // The prefix item.On picks out OnEnable, OnDisable and OnDestroy and leaves the updates
        // out of the comparison.
        EXPECT_EQ(Journal::Joined("item.On"), k.heard);
        EXPECT_EQ(Journal::Count("inner.OnDestroy") + Journal::Count("item.OnDestroy"), 0);
        Journal::Clear();
        c.Step();
        EXPECT_EQ(Journal::Count("item.Update"), k.itemActive ? 1 : 0) << "it plays on";
        Destroy(item);
        c.Step();
        EXPECT_EQ(Journal::Count("item.OnDestroy"), 1) << "both woke when they were created";
        EXPECT_EQ(Journal::Count("inner.OnDestroy"), 1);
        // The shelf is made for each case even when the item goes to the root, so it is removed
        // each time.
        Destroy(shelf);
        c.Step();
    }
}

// The reverse of the test above: an object that nobody asked to destroy enters a holder on its way
// out. The Dropper keeps its default, OnDisable, so the move happens once the removal has begun,
// and the newcomer must still hear OnDisable and then OnDestroy like any child.
TEST_F(Lifecycle, AnObjectMovedIntoADyingParentGoesWithItAndHearsOnDestroy) {
    GameObject* holder = c.world.CreateObject("Holder");
    GameObject* loose = c.world.CreateObject("Loose");
    loose->AddComponent<Recorder>()->label = "loose";
    auto* dropper = holder->AddComponent<Dropper>();
    dropper->item = loose;
    dropper->to = &holder->transform(); // "drops" it into the dying holder
    c.Step();
    Ref<GameObject> looseRef = loose;
    Journal::Clear();
    Destroy(holder);
    c.Step();
    EXPECT_FALSE(looseRef);
    EXPECT_EQ(Journal::Joined("loose.On"), "loose.OnDisable loose.OnDestroy");
}

} // namespace
} // namespace engine::testing
