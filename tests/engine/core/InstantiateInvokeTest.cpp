/*
 * Checks copying a live object with its children, calling operations by name after a delay, and
 * reaching operations and fields through reflection. Recorder components write their callbacks to
 * the Journal and count pings, which shows what ran and when. A last test registers a component
 * type that holds a reference to itself.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "support/Recorder.h"
#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

class InstantiateInvoke : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        Journal::Clear();
        // The template refers to an object outside itself and to its own child, and the child
        // refers back to it, so a copy meets both references to keep and references to remap.
        ASSERT_TRUE(c.Load(R"({"objects": [
          {"name": "Outside"},
          {"name": "Template", "position": [1, 2, 3], "components": [
             {"type": "Recorder", "label": "t", "other": "Outside", "otherTransform": "Template/Part"}],
           "children": [{"name": "Part", "position": [0, 1, 0],
                         "components": [{"type": "Recorder", "label": "p", "other": "Template"}]}]}
        ]})"));
    }
    SceneTestContext c;
};

TEST_F(InstantiateInvoke, InstantiateCopiesFieldsAndRemapsReferencesIntoTheCopy) {
    GameObject* tmpl = c.Find("Template");
    // Loading has already logged the template's own Awake and OnEnable, which would hide what the
    // copy does.
    Journal::Clear();
    GameObject* copy = Instantiate(*tmpl);
    EXPECT_EQ(Journal::Joined(), "t.Awake t.OnEnable p.Awake p.OnEnable")
        << "the copy goes live inside the call";
    ASSERT_NE(copy, tmpl);
    auto* r = copy->GetComponent<Recorder>();
    EXPECT_EQ(r->label, "t");
    EXPECT_EQ(r->other.Get(), c.Find("Outside")) << "a reference out of the template is kept";
    EXPECT_EQ(r->otherTransform.Get(), copy->transform().Find("Part"))
        << "a reference into it follows the copy";
    // The child's reference to the template must lead to the copy, or the copied part would act on
    // the original.
    EXPECT_EQ(copy->transform().Find("Part")->GetComponent<Recorder>()->other.Get(), copy);
    EXPECT_EQ(copy->transform().position(), Vec3(1, 2, 3));

    // This form takes a position, rotation and parent; the position replaces the template's own
    // (1, 2, 3).
    GameObject* placed = c.world.Instantiate(*tmpl, Vec3(0, 0, 9), math::Identity(),
                                             &c.Find("Outside")->transform());
    EXPECT_EQ(placed->transform().parent(), &c.Find("Outside")->transform());
    EXPECT_EQ(placed->transform().position(), Vec3(0, 0, 9));
}

TEST_F(InstantiateInvoke, InvokeSurvivesDisablingAndDeactivationButNotCancelOrDestroy) {
    auto* r = c.Get<Recorder>("Template");
    r->Invoke("Ping", 0.1f);
    r->SetEnabled(false);
    c.Find("Template")->SetActive(false);
    // With frames of 1/60 s, five make 0.083 s, short of 0.1 s, and the sixth reaches it. The
    // behaviour is disabled and its object inactive all the while.
    c.Step(5);
    EXPECT_EQ(r->pings, 0);
    EXPECT_TRUE(r->IsInvoking("Ping"));
    c.Step(1);
    EXPECT_EQ(r->pings, 1) << "0.1 s of scaled time, whatever the object's state";
    EXPECT_FALSE(r->IsInvoking("Ping"));

    r->InvokeRepeating("Ping", 0, 0.05f);
    // Seven frames cover 0.117 s, so the due times 0, 0.05 and 0.1 s pass: three pings on top of
    // the first one. The ten frames after the cancel would have brought more.
    c.Step(7);
    EXPECT_EQ(r->pings, 1 + 3);
    r->CancelInvoke("Ping");
    c.Step(10);
    EXPECT_EQ(r->pings, 4);

    r->Invoke("Ping", 0.05f);
    // The object goes at the end of the next frame, before the 0.05 s are up, so the call is still
    // pending when its behaviour is freed. From here on r must not be used.
    Destroy(c.Find("Template"));
    c.Step(10); // nothing fires on a freed behaviour
    Log::Clear();
    auto* other = c.Find("Outside")->AddComponent<Recorder>();
    // SetLabel takes a string, which a delayed call has no way to supply. The error is logged
    // inside Invoke, so no frame is needed to see it.
    other->Invoke("SetLabel", 0.1f);
    EXPECT_TRUE(Log::ContainsError("SetLabel"))
        << "only operations without arguments can be invoked";
}

TEST_F(InstantiateInvoke, ReflectedOperationsAreCallableByName) {
    auto* r = c.Get<Recorder>("Template");
    const OpInfo* op = r->type().FindOp("SetLabel");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->arg, OpInfo::Arg::String);
    // ReadOpArg turns JSON into the argument kind that the operation declares, and refuses a
    // mismatch: a string passes here, while the number 3 below is an error.
    Result<OpArg> arg = ReadOpArg(op->arg, Json("renamed"), LiveRefs());
    ASSERT_TRUE(arg);
    op->invoke(r, arg.value());
    EXPECT_EQ(r->label, "renamed");
    EXPECT_FALSE(ReadOpArg(op->arg, Json(3), LiveRefs()));
    EXPECT_TRUE(r->type().FindField("enabled")) << "every behaviour reflects enabled";
}

} // namespace
} // namespace engine::testing

namespace engine::testing {
namespace {

// A component with a reference to its own type registers without looping on itself.
class Chain : public Behaviour {
public:
    Ref<Chain> next;
    static void Reflect(Reflector<Chain>& r) { r.Field("next", &Chain::next); }
};

TEST(Reflection, AComponentMayReferToItsOwnType) {
    SceneTestContext c;
    TypeRegistry::Add<Chain>("Chain");
    // A names B before B appears in the file, so the reference can be resolved only once B's
    // component exists.
    ASSERT_TRUE(c.Load(R"({"objects": [{"name": "A", "components": [{"type": "Chain", "next": "B"}]},
                                       {"name": "B", "components": [{"type": "Chain"}]}]})"));
    EXPECT_EQ(c.Get<Chain>("A")->next.Get(), c.Get<Chain>("B"));
}

} // namespace
} // namespace engine::testing
