#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "BotWorld.h"
#include "engine/automation/Bot.h"
#include "engine/automation/ScriptRunner.h"

namespace engine::testing {
namespace {

// Resets the stick once, after `frames` frames, as a game does when it switches its
// controls off and on.
class StickReset : public Behaviour {
public:
    Ref<ui::FloatingJoystick> stick;
    int frames = 20;
    void Update() override {
        if (--frames == 0 && stick) stick->ResetInput();
    }
    static void Reflect(Reflector<StickReset>& r) {
        r.Field("stick", &StickReset::stick);
        r.Field("frames", &StickReset::frames);
    }
};

class Bot : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterBotWorldTypes();
        TypeRegistry::Add<StickReset>("StickReset");
    }
    void TearDown() override { SetBotRigFinder(nullptr); }
    void Load(const std::string& scene) {
        Status s = c().Load(scene);
        ASSERT_TRUE(s.ok()) << s.error();
        c().Step();
    }
    int Run(const std::string& script) {
        err.str("");
        ScriptRunner runner(c().world, LinesFromText(script), {}, out, err);
        return runner.RunHeadless();
    }
    Vec3 BodyAt() { return c().Find("Body")->transform().position(); }
    Transform& Eye() { return c().Find("Body/Eye")->transform(); }
    // Degrees between the view's forward axis and the way to `point`.
    float DegreesOff(const Vec3& point) {
        const Vec3 to = glm::normalize(point - Eye().position());
        return std::acos(std::clamp(glm::dot(to, Eye().forward()), -1.0f, 1.0f)) * math::kRad2Deg;
    }
    float Flat(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

    // A fresh world (cases of a table each take one).
    void Reset() {
        ctx.reset();
        ctx = std::make_unique<SceneTestContext>();
        SetUp();
    }
    SceneTestContext& c() { return *ctx; }

    std::unique_ptr<SceneTestContext> ctx = std::make_unique<SceneTestContext>();
    std::ostringstream out, err;
};

TEST_F(Bot, WalksToAnOpenPointWhicheverWayTheViewFaces) {
    struct Case {
        const char* look;  // how the view is turned before the walk (drags)
        const char* point; // x z
        Vec3 at;
    };
    const Case cases[] = {
        {"", "0 4", {0, 0, 4}},
        {"", "-6 -5", {-6, 0, -5}},
        {"drag 600 0\n", "5 1", {5, 0, 1}},        // view turned 60 degrees right
        {"drag -900 300\n", "-3 -9", {-3, 0, -9}}, // turned left and up
    };
    for (const Case& k : cases) {
        Reset();
        Load(BotScene());
        EXPECT_EQ(Run(Str(k.look, "walkto ", k.point)), kScriptOk) << k.point << ": " << err.str();
        EXPECT_LE(Flat(BodyAt(), k.at), 0.5f) << k.point;
        EXPECT_EQ(c().Get<ui::FloatingJoystick>("Canvas/Stick")->Direction(), Vec2(0))
            << "the stick is let go at the end";
    }
}

TEST_F(Bot, WalksUpToAnObject) {
    // A solid table: its centre cannot be reached, its side can. The walk ends with the
    // body's edge within 0.5 m of the table's box.
    Load(BotScene("", R"(,
  {"name": "Table", "position": [-4, 0.5, -5], "scale": [2, 1, 1],
   "components": [{"type": "MeshRenderer"}, {"type": "BoxCollider"}]})"));
    EXPECT_EQ(Run("walkto Table"), kScriptOk) << err.str();
    const Vec3 at = BodyAt();
    const Vec2 nearest = glm::clamp(Vec2(at.x, at.z), Vec2(-5, -5.5f), Vec2(-3, -4.5f));
    EXPECT_LE(glm::distance(Vec2(at.x, at.z), nearest) - 0.4f, 0.5f);
    EXPECT_GT(at.z, -4.5f) << "it came from the start's side";
}

TEST_F(Bot, AStickResetUnderTheFingerIsPressedAgain) {
    Load(BotScene("", R"(,
  {"name": "Reset", "components": [{"type": "StickReset", "stick": "Canvas/Stick", "frames": 20}]})"));
    EXPECT_EQ(Run("walkto 0 4"), kScriptOk) << err.str();
    EXPECT_LE(Flat(BodyAt(), {0, 0, 4}), 0.5f);
}

TEST_F(Bot, AWallStopsTheWalkAndTheFailureSaysWhere) {
    Load(BotScene());
    EXPECT_EQ(Run("walkto 0 12\nprint scene"), kScriptExpectFailed);
    // The body stops at the wall's face (z 5.5), its 0.4 radius and skin short of it.
    EXPECT_NEAR(BodyAt().z, 5.02f, 0.03f);
    const std::string e = err.str();
    EXPECT_NE(e.find("script:1: walkto 0 12: stopped at (0, 5.02)"), std::string::npos) << e;
    EXPECT_NE(e.find("short of (0, 12)"), std::string::npos) << e;
    // 12 m at 4 m/s: 2 + 2 x 3 s.
    EXPECT_NE(e.find("(limit 8 s)"), std::string::npos) << e;
    EXPECT_EQ(out.str(), "") << "the script ends at the failed walk";
    // The finger lifts in the frames that follow (a console reads on).
    c().Step(2);
    EXPECT_EQ(c().Get<ui::FloatingJoystick>("Canvas/Stick")->Direction(), Vec2(0));
}

TEST_F(Bot, ABodyThatCannotMoveFailsAfterTheSpare) {
    Load(BotScene());
    c().Get<StickWalker>("Body")->speed = 0;
    const double before = c().world.clock().realtime;
    EXPECT_EQ(Run("walkto 0 4"), kScriptExpectFailed);
    EXPECT_NEAR(c().world.clock().realtime - before, 2.0, 0.1);
    EXPECT_NE(err.str().find("stopped at (0, 0), 4 m short of (0, 4)"), std::string::npos)
        << err.str();
}

TEST_F(Bot, AimTurnsTheViewOntoAnObjectBehindIt) {
    struct Case {
        const char* look;
        float degreesPerPixel;
    };
    // The bot learns the look's scale and direction from its own drags.
    const Case cases[] = {{"", 0.1f}, {"", 0.02f}, {"", 0.8f}, {"inverted", -0.1f}};
    for (const Case& k : cases) {
        Reset();
        Load(BotScene(Str(R"(, "degreesPerPixel": )", k.degreesPerPixel)));
        ASSERT_GT(DegreesOff({3, 1, -8}), 150);
        EXPECT_EQ(Run("aim Post"), kScriptOk) << k.degreesPerPixel << ": " << err.str();
        EXPECT_LE(DegreesOff({3, 1, -8}), 1.0f) << k.degreesPerPixel;
    }
}

TEST_F(Bot, AnUnreachablePitchFailsWithTheAngleLeft) {
    Load(BotScene(R"(, "maxPitch": 45)"));
    const double before = c().world.clock().realtime;
    EXPECT_EQ(Run("aim Lamp"), kScriptExpectFailed);
    EXPECT_NEAR(c().world.clock().realtime - before, 3.0, 0.1);
    // The lamp is 89.7 degrees up; the look stops at 45.
    EXPECT_NEAR(DegreesOff({0.2f, 40, 0}), 44.7f, 0.5f);
    EXPECT_NE(err.str().find("script:1: aim Lamp: 44."), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("degrees off the screen centre after 3"), std::string::npos)
        << err.str();
}

TEST_F(Bot, TheBodyIsTheOneTheViewRidesOn) {
    // A small creature right in front of the eye, nearer to it than the body's centre.
    Load(BotScene("", R"(,
  {"name": "Creature", "position": [0, 1.65, 0.55], "components": [
    {"type": "CharacterController", "radius": 0.1, "height": 0.4}]})"));
    Result<BotRig> rig = FindBotRig(c().world);
    ASSERT_TRUE(rig) << rig.error();
    EXPECT_EQ(&rig->body->gameObject(), c().Find("Body"));
    EXPECT_EQ(Run("walkto -4 -2"), kScriptOk) << err.str();
    EXPECT_LE(Flat(BodyAt(), {-4, 0, -2}), 0.5f);
}

TEST_F(Bot, AViewHandedToAnotherBodyMakesItTheBody) {
    // A drone whose camera takes the view while it is active.
    Load(BotScene("", R"(,
  {"name": "Drone", "position": [3, 2, 0], "components": [{"type": "Rigidbody", "useGravity": false}],
   "children": [{"name": "Cam", "components": [{"type": "VirtualCamera"}]}]})"));
    EXPECT_EQ(&FindBotRig(c().world).value().body->gameObject(), c().Find("Drone"));
    c().Find("Drone/Cam")->SetActive(false);
    EXPECT_EQ(&FindBotRig(c().world).value().body->gameObject(), c().Find("Body"));
}

TEST_F(Bot, ARegisteredFinderNamesTheBody) {
    // A second walker on the same stick, 3 m to the side, not carrying the view (a drone
    // flown while the view stays behind, say): the walk ends when it arrives.
    Load(BotScene("", R"(,
  {"name": "Drone", "position": [3, 1.05, 0], "components": [
    {"type": "CharacterController", "radius": 0.4, "height": 2},
    {"type": "StickWalker", "stick": "Canvas/Stick", "view": "Body/Eye"}]})"));
    Transform* drone = &c().Find("Drone")->transform();
    SetBotRigFinder([drone](World&) { return BotRig{drone, nullptr}; });
    EXPECT_EQ(Run("walkto -4 -6"), kScriptOk) << err.str();
    EXPECT_LE(Flat(drone->position(), {-4, 0, -6}), 0.5f);
    EXPECT_GT(Flat(BodyAt(), {-4, 0, -6}), 2.0f) << "the view's own body was not the one measured";
}

TEST_F(Bot, LinesItCannotRunAreScriptErrors) {
    Load(BotScene());
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"walkto", "usage: walkto <object> | <x> <z>"},
        {"walkto 1 2 3", "usage: walkto"},
        {"walkto north 2", "'north' is not a coordinate"},
        {"walkto 1e400 0", "'1e400' is not a coordinate"},
        {"walkto 0 nan", "'nan' is not a coordinate"},
        {"walkto Nowhere", "Nowhere"},
        {"aim", "usage: aim <object>"},
        {"aim 1 2", "usage: aim <object>"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Run(k.line), kScriptError) << k.line;
        EXPECT_NE(err.str().find(k.error), std::string::npos) << k.line << ": " << err.str();
    }
    c().Find("Canvas/Stick")->SetActive(false);
    c().Find("Canvas/Look")->SetActive(false);
    EXPECT_EQ(Run("walkto 0 3"), kScriptError);
    EXPECT_NE(err.str().find("no active, enabled FloatingJoystick"), std::string::npos)
        << err.str();
    EXPECT_EQ(Run("aim Post"), kScriptError);
    EXPECT_NE(err.str().find("no active, enabled TouchLookArea"), std::string::npos) << err.str();
}

} // namespace
} // namespace engine::testing
