// A model shows its figure's animator state: the animator's triggers, exits and clips
// stay its own; the model plays the clip each state names, from its start on entry.
#include "engine/anim/AnimatedModel.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/RigBuilder.h"
#include "engine/core/Log.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/RenderTypes.h"
#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

TEST(AnimatedModel, TheModelPlaysTheClipOfTheAnimatorsState) {
    RegisterRenderTypes();
    RegisterAnimTypes();
    ModelLibrary::SetRead(ModelRead::Logic);
    SceneTestContext c;
    ASSERT_TRUE(c.Load(R"({"objects": [{"name": "Figure", "components": [
      {"type": "Animator", "defaultState": "Idle",
       "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Attack", "clip": "Lunge", "next": "Idle"},
                  {"name": "Sit", "clip": "Idle"}],
       "transitions": [{"trigger": "Attack", "to": "Attack"}, {"trigger": "Sit", "to": "Sit"}],
       "clips": [{"name": "Idle", "loop": true, "length": 1}, {"name": "Lunge", "loop": false, "length": 0.5}]},
      {"type": "ModelRenderer", "model": "Scrimlet"},
      {"type": "AnimatedModel", "states": [{"state": "Idle", "clip": "Idle"},
                                           {"state": "Attack", "clip": "Lunge", "speed": 2, "loop": false}]}]}]})"));
    c.Step(2);
    auto* model = c.Get<ModelRenderer>("Figure");
    auto* animator = c.Get<Animator>("Figure");
    ASSERT_TRUE(model && animator);
    EXPECT_EQ(model->clip, "Idle");
    c.Step(20);
    animator->SetTrigger("Attack");
    c.Step(2);
    EXPECT_EQ(animator->currentState(), "Attack");
    EXPECT_EQ(model->clip, "Lunge");
    EXPECT_FLOAT_EQ(model->speed, 2);
    EXPECT_FALSE(model->loop);
    EXPECT_LT(model->time, 0.1f) << "from the clip's start";
    // The animator's own exit brings it back to Idle, and the model with it.
    c.Step(60);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_EQ(model->clip, "Idle");
    // A state the model does not name keeps the model's clip as it is.
    animator->SetTrigger("Attack");
    c.Step(2);
    animator->SetTrigger("Sit");
    c.Step(2);
    EXPECT_EQ(animator->currentState(), "Sit");
    EXPECT_EQ(model->clip, "Lunge");
    ModelLibrary::SetRead(ModelRead::Drawable);
}

class AnimatedModels : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        RegisterAnimTypes();
        ModelLibrary::SetRead(ModelRead::Logic);
        Log::Clear();
    }
    void TearDown() override { ModelLibrary::SetRead(ModelRead::Drawable); }
    SceneTestContext c;
};

Vec3 NodeAt(const ModelRenderer& r, const char* node) {
    Mat4 m(1);
    EXPECT_TRUE(r.TryGetNodeWorld(node, m)) << node;
    return Vec3(m[3]);
}

// A figure that faces +X (yawed 90), its head rig aiming at a target on its right (-Z), and
// its model on a child scaled 2: the model's head, ahead of its neck at rest, swings to the
// figure's right with the rig, and back when the game switches the rig off.
TEST_F(AnimatedModels, TheModelsNeckTurnsWithTheFiguresHeadRigInWorldAxes) {
    ASSERT_TRUE(c.Load(R"({"objects": [
      {"name": "Target", "position": [0, 2, -20]},
      {"name": "Figure", "rotation": [0, 90, 0], "components": [
        {"type": "Animator", "defaultState": "Idle", "states": [{"name": "Idle", "clip": "Idle"}],
         "clips": [{"name": "Idle", "loop": true, "length": 1}]},
        {"type": "RigBuilder"}],
       "children": [
        {"name": "Neck", "position": [0, 2, 0]},
        {"name": "HeadLook", "components": [{"type": "MultiAimConstraint", "constrainedObject": "Figure/Neck",
          "sourceObjects": [{"transform": "Target", "weight": 1}], "yawLimit": 90}]},
        {"name": "Model", "scale": [2, 2, 2], "components": [
          {"type": "ModelRenderer", "model": "Scrimlet"},
          {"type": "AnimatedModel", "aims": [{"node": "Neck", "constraint": "Figure/HeadLook"}]}]}]}]})"));
    c.Step(3);
    const auto* model = c.Get<ModelRenderer>("Figure/Model");
    ASSERT_TRUE(model);
    Vec3 look = NodeAt(*model, "Head") - NodeAt(*model, "Neck");
    EXPECT_LT(look.z, -0.1f) << "turned toward the target, on the figure's right";
    EXPECT_LT(std::abs(look.x), std::abs(look.z) * 0.3f);
    c.Get<RigBuilder>("Figure")->SetEnabled(false);
    c.Step(2);
    look = NodeAt(*model, "Head") - NodeAt(*model, "Neck");
    EXPECT_GT(look.x, 0.1f) << "back to the model's own pose, ahead of the figure";
    EXPECT_LT(std::abs(look.z), 0.02f);
}

// A change of clip blends: right after it the model shows the pose it had, once the fade
// is over the new clip's pose as if it had been played without one.
TEST_F(AnimatedModels, ACrossFadeStartsFromThePoseShownAndEndsOnTheNewClip) {
    ASSERT_TRUE(c.Load(R"({"objects": [
      {"name": "A", "components": [{"type": "ModelRenderer", "model": "Scrimlet", "clip": "Walk"}]},
      {"name": "B", "components": [{"type": "ModelRenderer", "model": "Scrimlet", "clip": "Walk"}]}]})"));
    c.Step(9);
    auto* faded = c.Get<ModelRenderer>("A");
    auto* cut = c.Get<ModelRenderer>("B");
    const Vec3 before = NodeAt(*faded, "Claw.L");
    faded->CrossFade("Attack", 0.25f);
    cut->Play("Attack");
    EXPECT_LT(glm::distance(NodeAt(*faded, "Claw.L"), before), 1e-4f) << "no jump at the change";
    EXPECT_GT(glm::distance(NodeAt(*cut, "Claw.L"), before), 0.02f) << "the clips' poses differ";
    c.Step(6);
    const float halfway = glm::distance(NodeAt(*faded, "Claw.L"), NodeAt(*cut, "Claw.L"));
    EXPECT_GT(halfway, 1e-3f) << "still blending";
    c.Step(12);
    EXPECT_LT(glm::distance(NodeAt(*faded, "Claw.L"), NodeAt(*cut, "Claw.L")), 1e-4f);
}

TEST_F(AnimatedModels, AStateOrAimTheModelCannotShowFailsTheLoadNamingIt) {
    const struct {
        const char* animated;
        const char* line;
    } cases[] = {
        {R"({"type": "AnimatedModel", "states": [{"state": "Idle", "clip": "Dance"}]})",
         "has no clip 'Dance'"},
        {R"({"type": "AnimatedModel", "aims": [{"node": "Tail"}]})", "has no node 'Tail'"},
        {R"({"type": "AnimatedModel", "aims": [{"node": ""}]})", "names a node"},
        {R"({"type": "AnimatedModel", "states": [{"state": "Idle", "clip": "Idle", "fade": -1}]})",
         "fade"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.animated);
        SceneTestContext ctx;
        Status s =
            ctx.Load(std::string(R"({"objects": [{"name": "S", "components": [)") +
                     R"({"type": "ModelRenderer", "model": "Scrimlet"}, )" + k.animated + "]}]}");
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.error().find(k.line), std::string::npos) << s.error();
    }
}

} // namespace
} // namespace engine::testing
