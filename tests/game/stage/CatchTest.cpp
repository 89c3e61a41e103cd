#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/creatures/StageRig.h"
#include "game/stage/AttackCameras.h"
#include "game/stage/Catch.h"

namespace game::testing {
namespace {

// The rig's map holds one attack camera, switched off as a creature's is.
constexpr const char* kCam =
    R"({"name": "Cam", "active": false, "components": [{"type": "VirtualCamera"}]})";

struct LoseCase {
    const char* name;
    stage::LoseView view;
};

class CatchTest : public ::testing::TestWithParam<LoseCase> {
protected:
    Stage rig{"catch"};
    void SetUp() override {
        ASSERT_TRUE(rig.Load(kCam));
        cam = rig.c.Find("Map1/Cam");
    }
    stage::Catch Caught(stage::LoseView view) const {
        return {"test creature", cam, 0.01f, view, 0.2f};
    }
    engine::GameObject* cam = nullptr;
};

// Both halves, for each way the view goes at the lose: the camera takes the view and the
// creature strikes once; then the lose screen over a dark map, the creature put back once,
// and no attack camera left on or listed.
TEST_P(CatchTest, TakesTheViewThenLosesTheWayTheCreatureSays) {
    const LoseCase& k = GetParam();
    int struck = 0, reset = 0;
    ASSERT_TRUE(stage::StartCatch(Caught(k.view), [&] { ++struck; }));
    EXPECT_EQ(AttackCameras::CountOn(), 1);
    rig.c.StepSeconds(0.3);
    EXPECT_EQ(struck, 1);
    EXPECT_TRUE(cam->activeSelf()) << "the attack camera holds the view";
    EXPECT_EQ(rig.Screen(), MenuUI::GamePlay);

    stage::LoseCatch(Caught(k.view), [&] { ++reset; });
    rig.c.StepSeconds(0.5);
    EXPECT_EQ(reset, 1);
    EXPECT_EQ(rig.Screen(), MenuUI::LoseUI);
    EXPECT_FALSE(rig.Shows("Map1")) << "the map goes dark under the lose screen";
    EXPECT_EQ(AttackCameras::CountOn(), 0);
    EXPECT_FALSE(cam->activeSelf());
}

const LoseCase kLoses[] = {
    {"Stays", stage::LoseView::Stays},
    {"CutsBack", stage::LoseView::CutsBack},
    {"BlendsIn", stage::LoseView::BlendsIn},
};
INSTANTIATE_TEST_SUITE_P(Stage, CatchTest, ::testing::ValuesIn(kLoses),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a game flow nothing starts, and a lose whose view must move does nothing; the
// one that needs no view still puts the creature back, with one line for the missing
// lose screen.
TEST(CatchWithoutFlow, StartsNothingAndLosesOnlyWhatNeedsNoView) {
    RegisterAllTypes();
    engine::testing::SceneTestContext c;
    ASSERT_TRUE(
        c.Load(R"({"objects": [{"name": "Cam", "components": [{"type": "VirtualCamera"}]}]})"));
    engine::GameObject* cam = c.Find("Cam");
    int struck = 0, reset = 0;
    EXPECT_FALSE(
        stage::StartCatch({"test creature", cam, 0, stage::LoseView::Stays, 0}, [&] { ++struck; }));
    EXPECT_EQ(AttackCameras::CountOn(), 0);
    stage::LoseCatch({"test creature", cam, 0, stage::LoseView::CutsBack, 0.1f}, [&] { ++reset; });
    c.StepSeconds(0.3);
    EXPECT_EQ(reset, 0);
    EXPECT_TRUE(cam->activeSelf());
    const size_t errors = engine::Log::ErrorCount();
    stage::LoseCatch({"test creature", cam, 0, stage::LoseView::Stays, 0}, [&] { ++reset; });
    EXPECT_EQ(struck, 0);
    EXPECT_EQ(reset, 1);
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_EQ(engine::Log::ErrorCount(), errors + 1);
}

} // namespace
} // namespace game::testing
