/*
 * Checks what the renderer is asked to draw, without opening a window: scenes are written as JSON,
 * loaded, stepped by hand, and the frame kept by the null backend is compared with the expected
 * batches, lights, quads, texts and particles. SceneWith adds a standard camera to the objects
 * under test, and Batch finds one mesh part in the frame. A frame shows the world as it was when
 * stepped, so a test that changes a component steps again before it reads the result. Bad scene
 * data is tested through the load status, and material properties on a bare Material with no
 * scene.
 */
#include <gtest/gtest.h>

#include <set>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ModelRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TvLedFilter.h"

namespace engine::testing {
namespace {

// The camera's place at z = -10 matters: the tests on lights, shadows and transparency count on
// distances measured from there. Its TvLedFilter is in the scene too, so a scene made by SceneWith
// starts with the filter present.
const char* kCamera = R"({"name": "Main", "tag": "MainCamera", "position": [0, 0, -10],
                          "components": [{"type": "Camera"}, {"type": "TvLedFilter"}]})";

// Expects objects to hold at least one JSON object, since a comma is written after the camera
// regardless; an empty string would leave a trailing comma. Several objects are passed with commas
// between them, and settings is a complete JSON object of its own.
std::string SceneWith(const std::string& objects, const std::string& settings = "{}") {
    return Str(R"({"settings": )", settings, R"(, "objects": [)", kCamera, ", ", objects, "]}");
}

class RenderFrameTest : public RenderFixture {
protected:
    // Gives the first match, or null when the last frame has none. Surface and transparency are
    // not compared, so where batches differ only in those, walk the batch list instead. The
    // pointer leads into the backend's kept frame, so look the batch up again after a step.
    const MeshBatch* Batch(PrimitiveType mesh, uint32_t part, const std::string& texture = "") {
        for (const MeshBatch& b : Frame().batches)
            if (b.mesh == mesh && b.part == part && b.texture == texture) return &b;
        return nullptr;
    }
};

// Ten cubes share a mesh but not a texture: six use "checker" and four have none. The sphere shows
// that another mesh gets a batch of its own.
TEST_F(RenderFrameTest, RenderersSharingMeshAndTextureAreOneBatch) {
    std::string objects;
    // The comma goes before each box except the first, so the list stays valid JSON when the
    // sphere is appended with its own leading comma.
    for (int i = 0; i < 10; ++i)
        objects += Str(i ? "," : "", R"({"name": "Box)", i, R"(", "position": [)", i,
                       R"(, 0, 0], "components": [{"type": "MeshRenderer",
                         "materials": [{"mainTexture": )",
                       i < 6 ? R"("checker")" : R"("")", "}]}]}");
    objects += R"(, {"name": "Ball", "components": [{"type": "MeshRenderer", "mesh": "Sphere"}]})";
    LoadOrFail(SceneWith(objects));
    c.Step(1);
    // A cube has a body and a top face: each textured group gives two batches.
    ASSERT_NE(Batch(PrimitiveType::Cube, 0, "checker"), nullptr);
    EXPECT_EQ(Batch(PrimitiveType::Cube, 0, "checker")->instances.size(), 6u);
    EXPECT_EQ(Batch(PrimitiveType::Cube, 1, "checker")->instances.size(), 6u);
    EXPECT_EQ(Batch(PrimitiveType::Cube, 0)->instances.size(), 4u);
    EXPECT_EQ(Batch(PrimitiveType::Sphere, 0)->instances.size(), 1u);
    // Body and top for "checker", body and top for no texture, and the sphere: 2 + 2 + 1 = 5.
    EXPECT_EQ(Frame().batches.size(), 5u);
    // Instances count mesh parts, not objects: 6 + 6 + 4 + 4 for the cubes and 1 for the sphere
    // make 21.
    EXPECT_EQ(Frame().meshInstanceCount(), 21u);
}

// Part 0 takes the first material and part 1 the second. With a single material both parts take
// it, which the cylinder shows by being blue in part 0 and part 1.
TEST_F(RenderFrameTest, SecondMaterialPaintsTheTopFaceAndOneMaterialPaintsAll) {
    LoadOrFail(SceneWith(R"(
      {"name": "Button", "components": [{"type": "MeshRenderer", "materials": [
          {"color": [1, 0, 0]}, {"color": [0, 1, 0], "mainTexture": "grid"}]}]},
      {"name": "Plain", "components": [{"type": "MeshRenderer", "mesh": "Cylinder",
          "materials": [{"color": [0, 0, 1]}]}]})"));
    c.Step(1);
    EXPECT_EQ(Batch(PrimitiveType::Cube, 0)->instances[0].color, Color(1, 0, 0));
    EXPECT_EQ(Batch(PrimitiveType::Cube, 1, "grid")->instances[0].color, Color(0, 1, 0));
    EXPECT_EQ(Batch(PrimitiveType::Cylinder, 0)->instances[0].color, Color(0, 0, 1));
    EXPECT_EQ(Batch(PrimitiveType::Cylinder, 1)->instances[0].color, Color(0, 0, 1));

    // Switching a texture at run time moves the part to the new texture's batch.
    c.Get<MeshRenderer>("Button")->materials()[1].SetTexture("_MainTex", "checker");
    c.Step(1);
    // Button was the only user of "grid", so that batch is gone altogether rather than left with
    // no instances.
    EXPECT_EQ(Batch(PrimitiveType::Cube, 1, "grid"), nullptr);
    EXPECT_NE(Batch(PrimitiveType::Cube, 1, "checker"), nullptr);
}

// Checks the ways a renderer can drop out of the frame and come back, each followed by one step.
TEST_F(RenderFrameTest, OnlyEnabledRenderersOnActiveObjectsAreDrawn) {
    LoadOrFail(SceneWith(R"({"name": "Box", "components": [{"type": "MeshRenderer"}]})"));
    auto* r = c.Get<MeshRenderer>("Box");
    struct Step {
        const char* what;
        std::function<void()> act;
        // Expected mesh instances, where the one cube counts as 2: its body and its top face.
        size_t drawn;
    };
    // The rows build on one another, since each starts from the state the last one left. The
    // destroying row must stay last, because the rows before it still use the object and its
    // renderer.
    const Step steps[] = {
        {"as loaded", [] {}, 2},
        {"renderer off", [&] { r->SetEnabled(false); }, 0},
        {"renderer on", [&] { r->SetEnabled(true); }, 2},
        {"object off", [&] { c.Find("Box")->SetActive(false); }, 0},
        {"object on", [&] { c.world.Find("Box")->SetActive(true); }, 2},
        {"destroyed", [&] { Destroy(c.Find("Box")); }, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        c.Step(1);
        EXPECT_EQ(Frame().meshInstanceCount(), s.drawn);
    }
}

// The rim needs the Outline both enabled and highlighted; the component alone changes nothing. The
// glow is added to the material's own emission and must leave no trace once the outline is off.
TEST_F(RenderFrameTest, OutlineDrawsARimAndAddsGlowWhileHighlighted) {
    LoadOrFail(SceneWith(R"({"name": "Key", "components": [
        {"type": "MeshRenderer", "materials": [{"emissionColor": [0.1, 0, 0]}]},
        {"type": "Outline", "glowColor": [1, 1, 0]}]})"));
    auto* o = c.Get<Outline>("Key");
    c.Step(1);
    EXPECT_TRUE(Frame().outlines.empty());
    EXPECT_EQ(Batch(PrimitiveType::Cube, 0)->instances[0].emission, Color(0.1f, 0, 0));

    o->highlighted = true;
    o->innerGlow = 0.5f;
    c.Step(1);
    ASSERT_EQ(Frame().outlines.size(), 1u);
    // Glow colour times innerGlow on top of the material's emission: red 0.1 + 1 x 0.5 = 0.6,
    // green 0 + 1 x 0.5 = 0.5, blue 0.
    const Color e = Batch(PrimitiveType::Cube, 0)->instances[0].emission;
    EXPECT_NEAR(e.r, 0.6f, 1e-6);
    EXPECT_NEAR(e.g, 0.5f, 1e-6);
    EXPECT_NEAR(e.b, 0.0f, 1e-6);

    // The test does not clear highlighted, so this shows that disabling the component is enough to
    // end the highlight.
    o->SetEnabled(false);
    c.Step(1);
    EXPECT_TRUE(Frame().outlines.empty());
    EXPECT_EQ(Batch(PrimitiveType::Cube, 0)->instances[0].emission, Color(0.1f, 0, 0));
}

// A modelled item keeps the highlight a primitive one had: the glow on its materials and the
// rim around the primitive its object's scale describes, placed where the object is.
TEST_F(RenderFrameTest, AnOutlineHighlightsAModelWithGlowAndItsRimHull) {
    LoadOrFail(SceneWith(R"({"name": "Battery", "position": [1, 2, 3], "scale": [0.1, 0.2, 0.1],
        "components": [{"type": "ModelRenderer", "model": "Scrimlet", "outlineMesh": "Cylinder"},
        {"type": "Outline", "glowColor": [1, 1, 0]}]})"));
    auto* o = c.Get<Outline>("Battery");
    c.Step(1);
    ASSERT_EQ(Frame().models.size(), 1u);
    EXPECT_TRUE(Frame().outlines.empty());
    EXPECT_EQ(Frame().models[0].glow, Color(0, 0, 0, 0));

    o->highlighted = true;
    o->innerGlow = 0.5f;
    c.Step(1);
    ASSERT_EQ(Frame().outlines.size(), 1u);
    EXPECT_EQ(Frame().outlines[0].mesh, PrimitiveType::Cylinder);
    // The hull uses the model's own world matrix, scale included, so rim and model cannot drift
    // apart.
    EXPECT_EQ(Frame().outlines[0].model, Frame().models[0].world);
    // Column 3 of the matrix is the translation, so its y is the 2 from the object's position.
    EXPECT_NEAR(Frame().outlines[0].model[3].y, 2, 1e-6);
    // There is no emission to add to here, so the glow is just the colour times innerGlow: 1 x 0.5
    // for red and green, 0 for blue.
    EXPECT_NEAR(Frame().models[0].glow.r, 0.5f, 1e-6);
    EXPECT_NEAR(Frame().models[0].glow.g, 0.5f, 1e-6);
    EXPECT_NEAR(Frame().models[0].glow.b, 0.0f, 1e-6);

    o->SetEnabled(false);
    c.Step(1);
    EXPECT_TRUE(Frame().outlines.empty());
    EXPECT_EQ(Frame().models[0].glow, Color(0, 0, 0, 0));
}

TEST_F(RenderFrameTest, LightsShadeWhileEnabledDirectionalFirstAtMostEight) {
    std::string objects = R"({"name": "Sun", "rotation": [90, 0, 0], "components": [
        {"type": "Light", "lightType": "Directional", "color": [1, 0.5, 0], "intensity": 2}]},
        {"name": "Lamp", "position": [0, 0, -10], "components": [
        {"type": "Light", "lightType": "Spot", "spotAngle": 60, "range": 20}]},
        {"name": "Off", "components": [{"type": "Light", "enabled": false}]})";
    // Points P0 to P9 stand at z = 10, 20 and so on to 100. With the sun and the lamp that makes
    // twelve enabled lights, more than a frame takes.
    for (int i = 0; i < 10; ++i)
        objects += Str(R"(, {"name": "P)", i, R"(", "position": [0, 0, )", 10 + i * 10,
                       R"(], "components": [{"type": "Light"}]})");
    LoadOrFail(SceneWith(objects));
    c.Step(1);
    const auto& lights = Frame().lights;
    ASSERT_EQ(lights.size(), RenderSystem::kMaxLights);
    EXPECT_EQ(lights[0].type, LightType::Directional);
    // The intensity is already multiplied in: (1, 0.5, 0) x 2 = (2, 1, 0).
    EXPECT_EQ(lights[0].color, Vec3(2, 1, 0));
    EXPECT_NEAR(glm::distance(lights[0].direction, Vec3(0, -1, 0)), 0,
                1e-5);                          // pitched 90: straight down
    EXPECT_EQ(lights[1].type, LightType::Spot); // nearest to the camera
    // spotAngle is the full width of the cone, while the frame holds the cosine of half of it: 60
    // degrees gives cos 30, about 0.866.
    EXPECT_NEAR(lights[1].cosOuter, std::cos(30 * math::kDeg2Rad), 1e-5);
    // The farthest point lights are the ones left out.
    for (const FrameLight& l : lights)
        EXPECT_LT(l.position.z, 70);
}

// Nothing here has a texture, so any split between the cubes' batches comes from their surfaces.
TEST_F(RenderFrameTest, NearestSpotCastsTheShadowAndSurfacesSplitBatchesOnHighQualityOnly) {
    LoadOrFail(SceneWith(R"(
        {"name": "Far", "position": [0, 0, 20], "components": [{"type": "Light", "lightType": "Spot"}]},
        {"name": "Near", "position": [0, 0, -9], "components": [{"type": "Light", "lightType": "Spot"}]},
        {"name": "Bulb", "position": [0, 0, -10], "components": [{"type": "Light"}]},
        {"name": "Wall", "components": [{"type": "MeshRenderer", "materials": [{"surface": "Concrete"}]}]},
        {"name": "Door", "components": [{"type": "MeshRenderer", "materials": [{"surface": "Metal"}]}]},
        {"name": "Box", "components": [{"type": "MeshRenderer"}]})"));
    struct Case {
        bool high;
        int shadows;
        // Cube bodies by surface: none, Concrete and Metal make three batches in high quality,
        // while in low quality all three cubes share one.
        size_t bodyBatches;
    };
    for (const Case& k : {Case{true, 1, 3}, Case{false, 0, 1}}) {
        SCOPED_TRACE(k.high ? "high" : "low");
        RenderSystem::SetHighQuality(k.high);
        c.Step(1);
        int shadows = 0;
        for (const FrameLight& l : Frame().lights) {
            shadows += l.castsShadow;
            if (l.castsShadow) {
                // The bulb sits at the camera itself and the near spot 1 unit away, so choosing by
                // distance alone would pick the bulb.
                EXPECT_NEAR(l.position.z, -9, 1e-5); // the near spot, not the bulb
            }
        }
        EXPECT_EQ(shadows, k.shadows);
        std::set<int> surfaces;
        size_t bodies = 0;
        // Bodies alone are counted; the top faces would add further batches for the same cubes.
        for (const MeshBatch& b : Frame().batches)
            if (b.mesh == PrimitiveType::Cube && b.part == 0) {
                ++bodies;
                surfaces.insert(b.surface);
            }
        EXPECT_EQ(bodies, k.bodyBatches);
        if (k.high) {
            // The 0 is the box, whose material names no surface.
            EXPECT_EQ(surfaces, (std::set<int>{0, static_cast<int>(Surface::Concrete),
                                               static_cast<int>(Surface::Metal)}));
        }
    }
    // The quality is set on the class, not on this test's world, so it would otherwise carry over
    // into later tests in the same process.
    RenderSystem::SetHighQuality(true);
}

TEST_F(RenderFrameTest, SceneSettingsSetFogAndAmbientAndTheNextSceneResetsThem) {
    LoadOrFail(SceneWith("{\"name\": \"X\"}", R"({"render": {"fog": true, "fogMode": "Exponential",
        "fogColor": "#102030", "fogDensity": 0.2, "ambientColor": [0.01, 0.02, 0.03]}})"));
    c.Step(1);
    EXPECT_TRUE(Frame().fog);
    EXPECT_TRUE(Frame().fogExponential);
    EXPECT_FLOAT_EQ(Frame().fogDensity, 0.2f);
    EXPECT_EQ(Frame().ambient, Color(0.01f, 0.02f, 0.03f));
    EXPECT_EQ(Frame().clearColor,
              Color(16 / 255.0f, 32 / 255.0f, 48 / 255.0f)); // fog colours the sky
    // The same context loads again, now with no render settings, so fog or ambient left from the
    // first scene would show up here.
    LoadOrFail(SceneWith("{\"name\": \"Y\"}"));
    c.Step(1);
    EXPECT_FALSE(Frame().fog);
    EXPECT_EQ(Frame().ambient, RenderSettings{}.ambientColor);
}

TEST_F(RenderFrameTest, BadRenderDataFailsTheLoadWithOneLine) {
    struct Case {
        std::string scene;
        // Text the error must contain, so that the author of a scene can find the mistake. For the
        // unknown mesh "Teapot" it is "Cube", which that scene does not contain: the message has
        // to name a mesh that exists.
        const char* mentions;
    };
    const Case cases[] = {
        {SceneWith("{\"name\": \"X\"}", R"({"render": {"fog": true, "fogStart": 9, "fogEnd": 3}})"),
         "fogEnd"},
        {SceneWith("{\"name\": \"X\"}", R"({"render": {"mist": 1}})"), "mist"},
        {SceneWith("{\"name\": \"X\"}", R"({"render": {"grain": 0.5}})"), "grain"},
        {SceneWith("{\"name\": \"X\"}", R"({"render": {"vignette": -0.1}})"), "vignette"},
        {SceneWith("{\"name\": \"X\"}", R"({"render": {"exposure": 0}})"), "exposure"},
        {SceneWith("{\"name\": \"X\"}", R"({"render": {"shafts": "bright"}})"), "shafts"},
        {SceneWith(R"({"name": "B", "components": [{"type": "MeshRenderer", "mesh": "Teapot"}]})"),
         "Cube"},
        {SceneWith(R"({"name": "B", "components": [{"type": "MeshRenderer",
                      "materials": [{"mainTexture": "no_such_texture"}]}]})"),
         "no_such_texture"},
        {SceneWith(R"({"name": "B", "components": [{"type": "MeshRenderer", "materials": []}]})"),
         "materials"},
        {SceneWith(R"({"name": "L", "components": [{"type": "Light", "range": 0}]})"), "range"},
    };
    for (const Case& k : cases) {
        Status s = c.Load(k.scene);
        ASSERT_FALSE(s.ok()) << k.mentions;
        EXPECT_NE(s.error().find(k.mentions), std::string::npos) << s.error();
        EXPECT_EQ(s.error().find('\n'), std::string::npos) << s.error();
    }
}

// An alpha of 0.5 makes the two cubes transparent. The scene lists the near cube first and the
// opaque sphere last, so loading order cannot pass for the right drawing order.
TEST_F(RenderFrameTest, TransparentMaterialsDrawAfterOpaqueOnesFarthestFirst) {
    LoadOrFail(SceneWith(R"(
      {"name": "Near", "position": [0, 0, 0], "components": [{"type": "MeshRenderer", "materials": [{"color": [1, 1, 1, 0.5]}]}]},
      {"name": "Far", "position": [0, 0, 20], "components": [{"type": "MeshRenderer", "materials": [{"color": [1, 1, 1, 0.5]}]}]},
      {"name": "Solid", "components": [{"type": "MeshRenderer", "mesh": "Sphere"}]})"));
    c.Step(1);
    const auto& b = Frame().batches;
    ASSERT_EQ(b.size(), 3u);
    EXPECT_FALSE(b[0].transparent);
    EXPECT_TRUE(b[1].transparent);
    // From the camera at z = -10 the far cube is 30 units away and the near one 10, so z = 20
    // comes first.
    EXPECT_EQ(b[1].instances[0].model[3].z, 20); // farthest first
}

TEST_F(RenderFrameTest, MaterialNamedPropertiesAndTheirErrors) {
    Material m;
    m.SetColor("_EmissionColor", Color::White());
    m.SetColor("_Color", Color(0.5f, 0, 0));
    EXPECT_EQ(m.emissionColor, Color::White());
    EXPECT_EQ(m.GetColor("_Color"), Color(0.5f, 0, 0));
    // Cleared so that the error found below can only come from the unknown name. That call must
    // also leave the colour set earlier as it was.
    Log::Clear();
    m.SetColor("_Glossiness", Color::Black());
    EXPECT_TRUE(Log::ContainsError("_Glossiness"));
    EXPECT_EQ(m.color, Color(0.5f, 0, 0));
}

TEST_F(RenderFrameTest, TvLedFilterFollowsItsEnabledSwitch) {
    LoadOrFail(SceneWith("{\"name\": \"X\"}"));
    c.Step(1);
    EXPECT_TRUE(Frame().tvLed.enabled);
    c.Get<TvLedFilter>("Main")->SetEnabled(false);
    c.Step(1);
    EXPECT_FALSE(Frame().tvLed.enabled);
}

TEST_F(RenderFrameTest, MainCameraIsTheTaggedOneElseTheFirst) {
    // Written out without SceneWith, which would add a second camera tagged MainCamera. The tagged
    // camera comes second in the list, so being picked shows that the tag outranks the order.
    LoadOrFail(R"({"objects": [
        {"name": "Other", "position": [5, 0, 0], "components": [{"type": "Camera"}]},
        {"name": "Main", "tag": "MainCamera", "position": [0, 0, -3], "components": [{"type": "Camera"}]}]})");
    c.Step(1);
    EXPECT_EQ(Frame().cameraPosition, Vec3(0, 0, -3));
    c.Get<Camera>("Main")->SetEnabled(false);
    c.Step(1);
    EXPECT_EQ(Frame().cameraPosition, Vec3(5, 0, 0));
    // With both cameras disabled the frame is still made, but marked as having no camera.
    c.Get<Camera>("Other")->SetEnabled(false);
    c.Step(1);
    EXPECT_FALSE(Frame().hasCamera);
}

TEST_F(RenderFrameTest, SlicedSpriteKeepsItsBordersAndSimpleUsesNativeSize) {
    // The built-in "image256x128" has 32 px borders at 100 px per unit.
    LoadOrFail(SceneWith(R"(
      {"name": "Bar", "components": [{"type": "SpriteRenderer", "sprite": "image256x128",
        "drawMode": "Sliced", "size": [4, 1]}]},
      {"name": "Icon", "position": [0, 3, 0], "components": [{"type": "SpriteRenderer", "sprite": "circle"}]})"));
    c.Step(1);
    const auto& quads = Frame().worldQuads;
    ASSERT_EQ(quads.size(), 2u);
    // The two batches are told apart by texture, so the test does not depend on their order.
    const QuadBatch& bar = quads[0].texture == "image256x128" ? quads[0] : quads[1];
    const QuadBatch& icon = quads[0].texture == "circle" ? quads[0] : quads[1];
    // Slicing makes a 3 x 3 grid of quads, each of two triangles with 6 vertices: 54 in all.
    EXPECT_EQ(bar.vertices.size(), 9u * 6u);
    // The left column spans the 0.32-unit border; the whole bar spans 4 units.
    float minX = 1e9f, maxX = -1e9f;
    std::set<float> xs;
    for (const QuadVertex& v : bar.vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        // Rounded to thousandths so that floats can be looked up in a set. The bar runs from -2 to
        // 2, so its left border ends at -2 + 0.32 = -1.68.
        xs.insert(std::round(v.position.x * 1000) / 1000);
    }
    EXPECT_NEAR(maxX - minX, 4, 1e-5);
    EXPECT_TRUE(xs.count(std::round((-2 + 0.32f) * 1000) / 1000)) << "left border edge";
    ASSERT_EQ(icon.vertices.size(), 6u);
    EXPECT_NEAR(icon.vertices[1].position.x - icon.vertices[0].position.x, 32 / 32.0f,
                1e-5); // 32 px at 32 px/unit
}

TEST_F(RenderFrameTest, TextMeshIsSubmittedAnchoredWithItsWorldSize) {
    LoadOrFail(SceneWith(R"({"name": "Counter", "components": [{"type": "TextMesh", "text": "0/15",
        "fontSize": 20, "characterSize": 0.5, "anchor": "LowerLeft", "color": [0, 1, 0]}]})"));
    c.Step(1);
    ASSERT_EQ(Frame().worldTexts.size(), 1u);
    const FrameText& t = Frame().worldTexts[0];
    EXPECT_EQ(t.text, "0/15");
    EXPECT_EQ(t.anchor, Vec2(0, 0));
    EXPECT_NEAR(t.worldPerPixel * t.pixelSize, 1.0f, 1e-6); // lines 0.5 x 20 / 10 = 1 unit high
    // Empty text submits no entry at all, rather than one with an empty string.
    c.Get<TextMesh>("Counter")->SetText("");
    c.Step(1);
    EXPECT_TRUE(Frame().worldTexts.empty());
}

TEST_F(RenderFrameTest, ParticleBurstEmitsOnEnableFadesAndFreezesWhenPaused) {
    LoadOrFail(SceneWith(R"({"name": "Blood", "active": false, "components": [
        {"type": "ParticleBurst", "count": 12, "lifetime": 0.5, "speed": 1, "gravity": 0}]})"));
    c.Step(1);
    EXPECT_TRUE(Frame().particles.empty());
    c.world.Find("Blood")->SetActive(true);
    auto* p = c.Get<ParticleBurst>("Blood");
    // Read before any further step: activating the object emits the whole burst at once.
    EXPECT_EQ(p->aliveCount(), 12);
    // Six steps of a sixtieth are 0.1 s of the 0.5 s lifetime, so all twelve are still there but
    // have begun to fade.
    c.Step(6);
    ASSERT_EQ(Frame().particles.size(), 12u);
    EXPECT_LT(Frame().particles[0].color.a, 1.0f);
    Time::SetTimeScale(0);
    // A full second of steps, twice the lifetime: the particles would be gone if they aged while
    // the time scale is 0.
    c.Step(60);
    EXPECT_EQ(p->aliveCount(), 12);
    Time::SetTimeScale(1);
    // Another 0.5 s on top of the 0.1 s before the pause takes the burst past its lifetime.
    c.Step(30);
    EXPECT_EQ(p->aliveCount(), 0);
}

TEST_F(RenderFrameTest, WindPresetStreamsWhilePlaying) {
    LoadOrFail(SceneWith(
        R"({"name": "Wind", "components": [{"type": "ParticleBurst", "preset": "Wind"}]})"));
    auto* p = c.Get<ParticleBurst>("Wind");
    // The scene gives no rate of its own, and the counts below rest on this one.
    EXPECT_FLOAT_EQ(p->rate, 60);
    c.Step(30); // half a second at 60 per second; lifetimes run 0.42 to 0.6 s
    // Even the shortest life, 0.42 s, keeps about 0.42 x 60 = 25 alive, so 20 leaves some slack.
    // The upper bound of 30 is all that half a second can emit.
    EXPECT_GE(p->aliveCount(), 20);
    EXPECT_LE(p->aliveCount(), 30);
    p->Stop();
    // Forty steps are about 0.67 s, longer than the longest life of 0.6 s, so anything still alive
    // means emission went on after Stop.
    c.Step(40);
    EXPECT_EQ(p->aliveCount(), 0);
}

} // namespace
} // namespace engine::testing
