/*
 * Loads project files through LoadProjectSettings and checks what reaches the layer table, the
 * physics settings and the project names. Most tests write a short JSON text to a temporary file
 * first; one loads the project's own file from the default path. The settings are read back
 * through static and free calls, not from a returned object, so what one load leaves behind is
 * what the next check sees. The refusal cases share one test body, fed by a table of texts and
 * expected message fragments.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include "PhysicsFixture.h"
#include "engine/core/ProjectNames.h"
#include "engine/physics/ProjectSettings.h"

namespace engine::testing {
namespace {

class ProjectSettingsTest : public PhysicsTest {
protected:
    // One file per process: CTest runs the cases of this table side by side.
    std::string Write(const std::string& text) {
        // Repeated calls in one process return the same path, and each call replaces the text of
        // the one before.
        const std::string path =
            ::testing::TempDir() + "project_settings_test_" + std::to_string(::getpid()) + ".json";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the loader opens the path.
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(ProjectSettingsTest, TheProjectFileLoadsAndNamesTheGameLayers) {
    ASSERT_TRUE(LoadProjectSettings()) << DefaultProjectSettingsPath();
    // NameToLayer gives -1 for an unknown name, so zero or more means the name is in the table.
    for (const char* name : {"Default", "Ignore Raycast", "Ground", "Player", "NotAffectRaycast"})
        EXPECT_GE(Layers::NameToLayer(name), 0) << name;
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), 2)
        << "the default ray mask leaves out layer 2";
    EXPECT_EQ(ProjectNamed().groundLayer, "Ground");
    EXPECT_EQ(ProjectNamed().roomsFolder, "Rooms");
}

TEST_F(ProjectSettingsTest, TheEngineNamesOnlyItsOwnLayersAndNoFloorsOrRooms) {
    // Names and layers outlive a load, so both are put back to the engine's own state before the
    // defaults are checked.
    SetProjectNames({});
    Layers::ResetToDefaults();
    for (const char* name : {"Default", "TransparentFX", "Ignore Raycast", "Water", "UI"})
        EXPECT_GE(Layers::NameToLayer(name), 0) << name;
    for (int layer = 6; layer < Layers::kCount; ++layer)
        EXPECT_EQ(Layers::LayerToName(layer), "") << layer;
    // The ground layer has to be named in a layer table: "Floors" is accepted here because the
    // same file lists it, while the UnknownGroundLayer case below is refused.
    const std::string path = Write(R"({"layers": ["Default", "Floors"],
                                       "world": {"groundLayer": "Floors", "roomsFolder": "Areas"}})");
    ASSERT_TRUE(LoadProjectSettings(path));
    EXPECT_EQ(ProjectNamed().groundLayer, "Floors");
    EXPECT_EQ(ProjectNamed().roomsFolder, "Areas");
}

TEST_F(ProjectSettingsTest, AppliesLayersGravityAndTheCollisionMatrix) {
    // A name's position in the array is its layer number, and empty strings hold unused places:
    // "Ground" is 6, "Player" 7 and "Ghosts" 11.
    const std::string path = Write(R"({
        "layers": ["Default", "", "Ignore Raycast", "", "", "", "Ground", "Player", "", "", "", "Ghosts"],
        "physics": {"gravity": [0, -20, 0], "queriesHitTriggers": false,
                    "ignoreLayerCollisions": [["Ghosts", "Ground"]]}})");
    ASSERT_TRUE(LoadProjectSettings(path));
    EXPECT_EQ(Layers::NameToLayer("Ghosts"), 11);
    EXPECT_EQ(Layers::NameToLayer("Water"), -1) << "the file's table replaces the defaults";
    // The file lists the pair once, as Ghosts then Ground, yet it must be ignored in both orders.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(11, 6));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(6, 11));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(7, 6));
    World fresh;
    EXPECT_EQ(Physics::gravity(), Vec3(0, -20, 0));
    EXPECT_FALSE(Physics::queriesHitTriggers());
    // A ghost falls through the ground; a player-layer body does not.
    auto make = [&](const char* name, const Vec3& p, const Vec3& size, const char* layer) {
        GameObject* go = fresh.CreateObject(name);
        go->transform().SetPosition(p);
        go->layer = Layers::NameToLayer(layer);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    };
    // Centred at -0.5 and 1 high, the floor has its top at y = 0, so the unit crate comes to rest
    // with its centre at 0.5.
    make("Floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20), "Ground");
    GameObject* ghost = make("Ghost", Vec3(0, 1, 0), Vec3(1), "Ghosts");
    ghost->AddComponent<Rigidbody>();
    GameObject* crate = make("Crate", Vec3(3, 1, 0), Vec3(1), "Player");
    crate->AddComponent<Rigidbody>();
    for (int i = 0; i < 60; ++i)
        fresh.Frame(kStep);
    // The ghost starts at y = 1; below -1 its centre has passed the underside of the floor.
    EXPECT_LT(ghost->transform().position().y, -1.0f);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
}

// One refused file. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores; the message is a fragment to look for, not the whole error.
struct BadFile {
    const char* name;
    const char* text;
    const char* message;
};

class BadProjectFileTest : public ProjectSettingsTest,
                           public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadProjectFileTest, IsRefusedWithoutChangingAnything) {
    const std::string path = Write(GetParam().text);
    const Status s = LoadProjectSettings(path);
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().find(path), std::string::npos) << s.error();
    EXPECT_NE(s.error().find(GetParam().message), std::string::npos) << s.error();
    // Water is missing from the tables in kBadFiles, so a table applied before its fault was found
    // would show here.
    EXPECT_EQ(Layers::NameToLayer("Water"), 4) << "the defaults are untouched";
    EXPECT_EQ(Physics::defaultGravity(), Vec3(0, -9.81f, 0));
    EXPECT_EQ(ProjectNamed().groundLayer, "Ground");
}

// clang-format off
const BadFile kBadFiles[] = {
    {"NotJson", "{ layers: ", "not valid JSON"},
    {"UnknownSection", R"({"render": {}})", "render: no such section"},
    {"LayerTableTooLong", R"({"layers": [)" "\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\",\"j\",\"k\",\"l\",\"m\",\"n\",\"o\",\"p\","
                         "\"q\",\"r\",\"s\",\"t\",\"u\",\"v\",\"w\",\"x\",\"y\",\"z\",\"A\",\"B\",\"C\",\"D\",\"E\",\"F\",\"G\"]}",
     "at most 32 layers"},
    {"DuplicateLayerName", R"({"layers": ["Default", "Default"]})", "layers[1]: the name 'Default' is used twice"},
    {"UnknownLayerInMatrix", R"({"physics": {"ignoreLayerCollisions": [["Player", "Lava"]]}})",
     "physics.ignoreLayerCollisions[0]: no layer named 'Lava'"},
    {"BadGravity", R"({"physics": {"gravity": [0, -9.81]}})", "physics.gravity: expected [x, y, z]"},
    {"UnknownSetting", R"({"physics": {"gravityScale": 2}})", "physics.gravityScale: no such setting"},
    {"UnknownGroundLayer", R"({"world": {"groundLayer": "Lava"}})", "world.groundLayer: no layer named 'Lava'"},
    {"GroundLayerNotAName", R"({"world": {"groundLayer": 6}})", "world.groundLayer: expected a layer name"},
    {"UnknownWorldSetting", R"({"world": {"floorLayer": "Ground"}})", "world.floorLayer: no such setting"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Physics, BadProjectFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProjectSettingsTest, MissingFileIsAnError) {
    // A path that cannot be opened has its own message, distinct from those for bad content.
    const Status s = LoadProjectSettings("/nonexistent/project.json");
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().find("cannot open"), std::string::npos);
}

} // namespace
} // namespace engine::testing
