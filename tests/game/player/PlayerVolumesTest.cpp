/*
 * Puts the player of the small rig world into two trigger volumes, a lift that takes it as a child
 * and a dead zone that ends the run. The fixture loads these objects beside the rig; a test then
 * sets the body's position, steps a few frames and reads the transform, the UI manager and the
 * log. The log is shared by the whole process and cleared in the rig's SetUp, so counts taken from
 * it belong to one test.
 */
#include <algorithm>

#include "PlayerRig.h"
#include "engine/core/Log.h"
#include "game/level/MapController.h"
#include "game/player/AddParentForPlayer.h"
#include "game/ui/UIManager.h"

namespace game::testing {
namespace {

using engine::Vec3;
namespace math = engine::math;

// A lift whose volume carries the player, and a map with a dead-zone pit, its lose
// screen and a crate (no player) that falls into the pit too.
constexpr const char* kVolumes = R"(,
  {"name": "Lift", "position": [0, 0, 5], "children": [{"name": "Volume", "position": [0, 1.5, 0], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3]}, {"type": "AddParentForPlayer", "m_parentAddPlayer": "Lift"}]}]},
  {"name": "Screens", "components": [{"type": "UIManager", "loseUI": "Screens/Lose"}],
   "children": [{"name": "Lose", "active": false, "components": [{"type": "UIControl", "menuUI": "LoseUI"}]}]},
  {"name": "Map", "components": [{"type": "MapController"}], "children": [
     {"name": "Pit", "layer": "NotAffectRaycast", "position": [10, -3, 0], "components": [
        {"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "DeadZone"}]},
     {"name": "Crate", "position": [10, -1, 0], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
        {"type": "Rigidbody"}]}]})";

class Volumes : public PlayerRig {
protected:
    void SetUp() override {
        PlayerRig::SetUp();
        LoadRig(kVolumes);
        // The rig's scene gives the flow controller no map, so it is set by hand, after the load
        // that creates both.
        GameController::ins->mapController = c->Get<MapController>("Map");
    }
    // A vibration shows up only as a log line here, so a change to that text or to the 20 ms makes
    // the count 0.
    size_t Vibrations() const {
        const auto& lines = engine::Log::Lines();
        return static_cast<size_t>(
            std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
                return l.find("vibrate 20 ms") != std::string::npos;
            }));
    }
};

TEST_F(Volumes, ALiftCarriesThePlayerAndLetsItGoUprightWhereverItLeaves) {
    engine::Transform* lift = &c->Find("Lift")->transform();
    // The volume spans x -1.5 to 1.5 and z 3.5 to 6.5, so this point is inside it.
    Body().SetPosition({0, 0.1f, 5});
    c->Step(3);
    ASSERT_EQ(Body().parent(), lift);
    lift->SetPositionAndRotation({4, 0, 5}, math::Euler(0, 90, 0));
    c->Step();
    EXPECT_NEAR(Body().position().x, 4, 1e-3f) << "carried along";
    EXPECT_GT(math::Angle(Body().rotation(), math::Identity()), 89);

    // The lift is still turned by 90 degrees, so an upright body afterwards means its rotation was
    // reset on leaving.
    Body().SetPosition({-6, 0.1f, -6});
    c->Step(3);
    EXPECT_EQ(Body().parent(), nullptr) << "back under its default parent";
    EXPECT_LT(math::Angle(Body().rotation(), math::Identity()), 1e-3f);
    EXPECT_FALSE(c->Get<AddParentForPlayer>("Lift/Volume")->m_playerAdded);
}

TEST_F(Volumes, FallingIntoADeadZoneLosesOnceWithAShortVibration) {
    c->Step(60);
    EXPECT_EQ(Vibrations(), 0u) << "a falling crate is not the player";
    EXPECT_TRUE(c->Find("Map")->activeSelf());

    // The floor also covers x = 10, so the body is placed below it, inside the pit's y range of -4
    // to -2.
    Body().SetPosition({10, -3.5f, 0});
    c->Step(3);
    EXPECT_EQ(Vibrations(), 1u) << "both of the player's colliders enter, one death";
    EXPECT_EQ(UIManager::ins->shown(), MenuUI::LoseUI);
    EXPECT_FALSE(c->Find("Map")->activeSelf());
}

} // namespace
} // namespace game::testing
