// A model renderer without a window: it reads its model headless (nodes and clips only),
// poses it by its clip on the game clock, gives its nodes' world placements, and a model
// or clip that is not there is a load error naming it.
#include "engine/render/ModelRenderer.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/RenderTypes.h"
#include "support/SceneTestContext.h"

namespace engine::testing {
namespace {

class Models : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        ModelLibrary::SetRead(ModelRead::Logic);
        Log::Clear();
    }
    void TearDown() override { ModelLibrary::SetRead(ModelRead::Drawable); }
    SceneTestContext c;
};

Vec3 Where(const ModelRenderer& r, const char* node) {
    Mat4 m(1);
    EXPECT_TRUE(r.TryGetNodeWorld(node, m)) << node;
    return Vec3(m[3]);
}

TEST_F(Models, TheClipPosesTheNodesOnTheGameClock) {
    ASSERT_TRUE(c.Load(R"({"objects": [{"name": "S", "position": [3, 0, 0],
        "components": [{"type": "ModelRenderer", "model": "Scrimlet", "clip": "Attack", "speed": 1, "loop": false}]}]})"));
    c.Step();
    ModelRenderer* r = c.Get<ModelRenderer>("S");
    ASSERT_TRUE(r && r->loaded());
    EXPECT_FALSE(r->loaded()->drawable) << "a headless read keeps no drawing data";
    const Vec3 hipsAtStart = Where(*r, "Hips");
    const Vec3 clawAtStart = Where(*r, "Claw.L");
    EXPECT_NEAR(hipsAtStart.x, 3, 0.5f) << "placed by its object";
    c.Step(10); // a sixth of a second into the swipe
    EXPECT_GT(glm::distance(Where(*r, "Claw.L"), clawAtStart), 0.05f) << "the arm swings";
    EXPECT_LT(glm::distance(Where(*r, "Hips"), hipsAtStart), 1e-4f) << "the hips stay";
    // Past the clip's end it holds the last pose.
    c.Step(120);
    const Vec3 held = Where(*r, "Claw.L");
    c.Step(10);
    EXPECT_LT(glm::distance(Where(*r, "Claw.L"), held), 1e-5f);
    Mat4 none(1);
    EXPECT_FALSE(r->TryGetNodeWorld("NoSuchNode", none));
    r->Play("Dance");
    EXPECT_EQ(Log::ErrorCount(), 1u);
    EXPECT_TRUE(Log::ContainsError("has no clip 'Dance'"));
    EXPECT_EQ(r->clip, "Attack");
}

TEST_F(Models, AMissingModelOrClipFailsTheLoadNamingIt) {
    const struct {
        const char* component;
        const char* line;
    } cases[] = {
        {R"({"type": "ModelRenderer", "model": "Nothing"})", "models/Nothing.glb': no such file"},
        {R"({"type": "ModelRenderer", "model": "../scenes/Map1"})", "not a model name"},
        {R"({"type": "ModelRenderer", "model": "Scrimlet", "clip": "Dance"})",
         "has no clip 'Dance'"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.component);
        SceneTestContext ctx;
        Status s = ctx.Load(std::string(R"({"objects": [{"name": "S", "components": [)") +
                            k.component + "]}]}");
        ASSERT_FALSE(s.ok());
        EXPECT_NE(s.error().find(k.line), std::string::npos) << s.error();
    }
}

// A far model is drawn past its distance from the camera, the near one within it; the
// pose stays the near model's. One of another skeleton is refused at load.
TEST_F(Models, TheFarModelIsDrawnPastItsDistanceAndMustShareTheSkeleton) {
    ModelLibrary::SetRead(ModelRead::Drawable);
    ASSERT_TRUE(c.Load(R"({"objects": [{"name": "S", "position": [0, 0, 10],
        "components": [{"type": "ModelRenderer", "model": "Scrimlet", "farModel": "ScrimletLow", "farDistance": 6}]}]})"));
    c.Step();
    const ModelRenderer* r = c.Get<ModelRenderer>("S");
    ASSERT_TRUE(r && r->loaded());
    EXPECT_EQ(r->DrawnFrom({0, 0, 5}).get(), r->loaded()) << "5 m away: the near model";
    const Model* far = r->DrawnFrom({0, 0, -5}).get();
    ASSERT_TRUE(far);
    EXPECT_NE(far, r->loaded()) << "15 m away: the far one";
    size_t nearFaces = 0, farFaces = 0;
    for (const ModelMesh& m : r->loaded()->meshes)
        for (const ModelPrimitive& p : m.primitives)
            nearFaces += p.indices.size();
    for (const ModelMesh& m : far->meshes)
        for (const ModelPrimitive& p : m.primitives)
            farFaces += p.indices.size();
    EXPECT_LT(farFaces * 2, nearFaces);

    SceneTestContext other;
    const Status s = other.Load(R"({"objects": [{"name": "S", "components": [
        {"type": "ModelRenderer", "model": "Scrimlet", "farModel": "Infant"}]}]})");
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().find("not of model 'Scrimlet''s skeleton"), std::string::npos) << s.error();
}

} // namespace
} // namespace engine::testing
