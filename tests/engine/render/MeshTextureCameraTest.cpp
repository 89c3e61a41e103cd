/*
 * Checks the built-in meshes, the texture registry and the camera's conversions between screen and
 * world through the data they return, without drawing. The mesh and star tests read built-in data.
 * The tests on TexturesTest work through the static Textures functions, whose asset directory
 * outlives a single test, so the fixture sets it before each test and puts it back afterwards. The
 * camera test sets a screen size, places a camera and steps the scene once before it converts
 * anything.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stb_image_write.h>

#include "RenderFixture.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/Textures.h"

namespace engine::testing {
namespace {

TEST(PrimitiveMesh, SizesNormalsAndPartsFollowTheConventions) {
    struct Case {
        PrimitiveType type;
        Vec3 min, max;
        size_t parts;
    };
    // Extents are in the mesh's own units: capsule and cylinder are 2 high, the plane is 10 x 10
    // and lies flat, the quad has no depth. Two parts mean the top face can take a material of its
    // own.
    const Case cases[] = {
        {PrimitiveType::Cube, Vec3(-0.5f), Vec3(0.5f), 2},
        {PrimitiveType::Sphere, Vec3(-0.5f), Vec3(0.5f), 1},
        {PrimitiveType::Capsule, Vec3(-0.5f, -1, -0.5f), Vec3(0.5f, 1, 0.5f), 1},
        {PrimitiveType::Cylinder, Vec3(-0.5f, -1, -0.5f), Vec3(0.5f, 1, 0.5f), 2},
        {PrimitiveType::Plane, Vec3(-5, 0, -5), Vec3(5, 0, 5), 1},
        {PrimitiveType::Quad, Vec3(-0.5f, -0.5f, 0), Vec3(0.5f, 0.5f, 0), 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(EnumName(k.type)));
        const MeshData& m = PrimitiveMesh(k.type);
        EXPECT_NEAR(glm::distance(m.boundsMin, k.min), 0, 1e-4);
        EXPECT_NEAR(glm::distance(m.boundsMax, k.max), 0, 1e-4);
        ASSERT_EQ(m.subMeshes.size(), k.parts);
        // The parts cover the index list exactly, one after the other.
        uint32_t next = 0;
        for (const SubMesh& s : m.subMeshes) {
            EXPECT_EQ(s.firstIndex, next);
            EXPECT_GT(s.indexCount, 0u);
            next += s.indexCount;
        }
        // The sum reaching the list's size proves that no index is left out at the end; the check
        // on firstIndex has already ruled out gaps and overlaps.
        EXPECT_EQ(next, m.indices.size());
        for (uint32_t i : m.indices)
            ASSERT_LT(i, m.vertices.size());
        // Normals are unit length and face away from the centre (the flat ones: along
        // their face), so lighting and culling see the outside.
        for (const MeshVertex& v : m.vertices) {
            EXPECT_NEAR(glm::length(v.normal), 1, 1e-4);
            // The solid shapes are centred on the origin, so a vertex position also points
            // outwards. A sphere vertex gives about 0.5, and the small negative limit only allows
            // for rounding.
            if (k.type == PrimitiveType::Plane)
                EXPECT_EQ(v.normal, Vec3(0, 1, 0));
            else if (k.type == PrimitiveType::Quad)
                EXPECT_EQ(v.normal, Vec3(0, 0, -1));
            else
                EXPECT_GE(glm::dot(v.normal, v.position), -1e-5f);
        }
    }
    // The cube's second part is its top face only.
    const MeshData& cube = PrimitiveMesh(PrimitiveType::Cube);
    const SubMesh& top = cube.subMeshes[1];
    for (uint32_t i = top.firstIndex; i < top.firstIndex + top.indexCount; ++i)
        EXPECT_EQ(cube.vertices[cube.indices[i]].normal, Vec3(0, 1, 0));
}

// Gives each test an empty asset tree on disk. The process id in its name keeps test programs that
// run at the same time apart.
class TexturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() / Str("lowlight_tex_", ::getpid());
        // The sprites folder has to exist first, because neither stbi_write_png nor fopen creates
        // directories.
        std::filesystem::create_directories(m_dir / "sprites");
        Textures::SetAssetsDir(m_dir.string());
    }
    void TearDown() override {
        // The registry is pointed away from the folder before the folder is deleted, so later
        // tests don't look in a directory that is gone.
        Textures::SetAssetsDir(DefaultAssetsDir());
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir;
};

TEST_F(TexturesTest, PngSpritesLoadWithTheirSidecarAndMissingNamesAreMagenta) {
    // A 4 x 2 picture: top row red, bottom row blue.
    uint8_t px[4 * 2 * 4];
    // Pixels 0 to 3 are the top row and 4 to 7 the bottom one. Pixel 5, for example, fills bytes
    // 20 to 23 with 0, 0, 255, 255.
    for (int i = 0; i < 8; ++i) {
        const bool top = i < 4;
        px[i * 4 + 0] = top ? 255 : 0, px[i * 4 + 1] = 0, px[i * 4 + 2] = top ? 0 : 255,
                   px[i * 4 + 3] = 255;
    }
    // The last argument is the row stride: 4 pixels of 4 bytes make 16.
    ASSERT_TRUE(stbi_write_png((m_dir / "sprites" / "Bar.png").c_str(), 4, 2, 4, px, 16));
    std::FILE* f = std::fopen((m_dir / "sprites" / "Bar.json").c_str(), "w");
    std::fputs(R"({"border": [1, 0, 1, 0], "pixelsPerUnit": 2})", f);
    std::fclose(f);

    ASSERT_TRUE(Textures::Exists("Bar"));
    auto img = Textures::Get("Bar");
    ASSERT_EQ(img->width, 4);
    ASSERT_EQ(img->height, 2);
    EXPECT_EQ(img->At(0, 0)[0], 255); // rows from the top
    EXPECT_EQ(img->At(0, 1)[2], 255);
    EXPECT_EQ(Textures::Sprite("Bar").border, Vec4(1, 0, 1, 0));
    EXPECT_EQ(Textures::Sprite("Bar").pixelsPerUnit, 2);

    Log::Clear();
    EXPECT_FALSE(Textures::Exists("Nope"));
    // A missing name still yields an image that can be read, so a caller gets a visible colour and
    // a logged error rather than null.
    auto missing = Textures::Get("Nope");
    EXPECT_EQ(missing->At(0, 0)[0], 255);
    EXPECT_EQ(missing->At(0, 0)[1], 0);
    EXPECT_TRUE(Log::ContainsError("Nope"));
}

TEST_F(TexturesTest, GeneratedTexturesCanBeAddedAndReplaced) {
    Textures::Generate("stripe", [] {
        Image i;
        i.width = i.height = 1;
        i.pixels = {10, 20, 30, 255};
        return i;
    });
    EXPECT_EQ(Textures::Get("stripe")->At(0, 0)[1], 20);
    const uint64_t v = Textures::version();
    Textures::Generate("stripe", [] {
        Image i;
        i.width = i.height = 1;
        i.pixels = {1, 2, 3, 255};
        return i;
    });
    // Replacing a texture under the same name must raise the version, and the next Get must return
    // the new pixels, not the ones already fetched.
    EXPECT_GT(Textures::version(), v);
    EXPECT_EQ(Textures::Get("stripe")->At(0, 0)[1], 2);
}

TEST(BuiltInTextures, TheStarStandsOnTwoLegsWithItsPointUp) {
    auto star = Textures::Get("star");
    ASSERT_EQ(star->width, 64);
    // Maps 0..1 to pixels 0..63, with v counted from the top. (0.5, 0.92) reads column 31, row 57.
    auto alpha = [&star](float u, float v) {
        return star->At(static_cast<int>(u * 63), static_cast<int>(v * 63))[3];
    };
    EXPECT_EQ(alpha(0.5f, 0.5f), 255) << "the middle";
    EXPECT_GT(alpha(0.5f, 0.08f), 200) << "the point, in the top rows like a loaded picture";
    EXPECT_EQ(alpha(0.5f, 0.92f), 0) << "between the legs";
    EXPECT_GT(alpha(0.32f, 0.75f), 200) << "a leg";
    EXPECT_EQ(alpha(0.02f, 0.02f), 0) << "a corner";
    int partly = 0; // the edge is smoothed, not stepped
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            partly += star->At(x, y)[3] > 0 && star->At(x, y)[3] < 255;
    EXPECT_GT(partly, 40);
}

TEST(CameraMaths, ScreenPointsAndRaysAgree) {
    SceneTestContext c;
    RegisterRenderTypes();
    InputFeed::SetScreenSize(Vec2(1280, 720));
    GameObject* go = c.world.CreateObject("Cam");
    go->transform().SetPosition(Vec3(1, 2, 3));
    go->transform().SetRotation(math::Euler(10, 30, 0));
    auto* cam = go->AddComponent<Camera>();
    c.Step(1);
    EXPECT_EQ(Camera::main(), cam);

    // The middle of a 1280 x 720 screen must look straight along the object's forward axis.
    const ViewRay centre = cam->ScreenPointToRay(Vec2(640, 360));
    EXPECT_NEAR(glm::distance(centre.direction, go->transform().forward()), 0, 1e-5);
    for (Vec2 p : {Vec2(0, 0), Vec2(1280, 720), Vec2(100, 600)}) {
        const ViewRay r = cam->ScreenPointToRay(p);
        // Any distance along the ray should land on the same pixel; 7 is just one in front of the
        // camera.
        const Vec3 s = cam->WorldToScreenPoint(r.origin + r.direction * 7.0f);
        EXPECT_NEAR(s.x, p.x, 1e-2);
        EXPECT_NEAR(s.y, p.y, 1e-2);
        EXPECT_GT(s.z, 0);
    }
    // A point behind the camera reports a negative depth.
    EXPECT_LT(cam->WorldToScreenPoint(go->transform().position() - go->transform().forward()).z, 0);
}

} // namespace
} // namespace engine::testing
