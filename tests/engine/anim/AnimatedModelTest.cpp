// A model shows its figure's animator state: the animator's triggers, exits and clips
// stay its own; the model plays the clip each state names, from its start on entry.
#include "engine/anim/AnimatedModel.h"

#include <gtest/gtest.h>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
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

} // namespace
} // namespace engine::testing
