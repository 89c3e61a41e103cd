/*
 * Feeds finger and mouse positions to the look area and checks the drag it reports in TouchDist,
 * frame by frame. A press ties the area to one pointer id, and each c->Step() then turns that
 * pointer's move since the last frame into TouchDist. Pushed positions count from the next step,
 * so a value is read straight after it.
 */
#include "game/player/FixedTouchField.h"
#include "PlayerRig.h"
#include "engine/core/Time.h"

namespace game::testing {
namespace {

using engine::InputFeed;
using engine::Vec2;

class TouchField : public PlayerRig {
protected:
    void SetUp() override {
        PlayerRig::SetUp();
        LoadRig();
        field = c->Get<FixedTouchField>("Canvas/Look");
        ASSERT_NE(field, nullptr);
    }
    // The time scale is static, so it is put back here even if the pause test stops early.
    void TearDown() override { engine::Time::SetTimeScale(1); }
    FixedTouchField* field = nullptr;
};

// Fingers 0 and 2 hold the left half (the stick's), finger 1 the look area. Finger 0
// lifting closes up the touch list: index 1 is then finger 2, whose big swipe must not
// be mistaken for the look finger's small one.
TEST_F(TouchField, FollowsItsOwnFingerWhenAnEarlierOneLifts) {
    InputFeed::FingerDown(0, {300, 300});
    InputFeed::FingerDown(1, {1500, 500});
    InputFeed::FingerDown(2, {400, 200});
    c->Step();
    EXPECT_TRUE(field->m_Pressed);
    EXPECT_EQ(field->m_PointerId, 1);
    EXPECT_EQ(field->TouchDist, Vec2(0)) << "no delta in the landing frame";

    InputFeed::FingerUp(0);
    c->Step(2);
    ASSERT_EQ(engine::Input::touchCount(), 2);

    InputFeed::FingerMove(2, {700, 200});
    InputFeed::FingerMove(1, {1510, 495});
    c->Step();
    // Finger 1 went from (1500, 500) to (1510, 495), hence (10, -5); reading index 1 of the list
    // would give finger 2's (300, 0).
    EXPECT_EQ(field->TouchDist, Vec2(10, -5));
    InputFeed::FingerMove(1, {1530, 495});
    c->Step();
    EXPECT_EQ(field->TouchDist, Vec2(20, 0));
    c->Step();
    EXPECT_EQ(field->TouchDist, Vec2(0)) << "a still finger turns nothing";
}

TEST_F(TouchField, ReleasingOrPausingGivesExactlyZeroInThatFrame) {
    InputFeed::FingerDown(1, {1500, 500});
    c->Step();
    InputFeed::FingerMove(1, {1540, 520});
    c->Step();
    ASSERT_EQ(field->TouchDist, Vec2(40, 20));

    engine::Time::SetTimeScale(0);
    InputFeed::FingerMove(1, {1600, 560});
    c->Step();
    EXPECT_EQ(field->TouchDist, Vec2(0)) << "paused";
    engine::Time::SetTimeScale(1);
    c->Step();
    EXPECT_EQ(field->TouchDist, Vec2(0)) << "the drag made during the pause is not replayed";
    // The area kept up with the finger during the pause, so this counts from 1600 and not from
    // 1540: 10, not 70.
    InputFeed::FingerMove(1, {1610, 560});
    c->Step();
    EXPECT_EQ(field->TouchDist, Vec2(10, 0));

    InputFeed::FingerMove(1, {1700, 600});
    // The move of (90, 40) and the lift fall in one frame, and the lift wins.
    InputFeed::FingerUp(1);
    c->Step();
    EXPECT_FALSE(field->m_Pressed);
    EXPECT_EQ(field->TouchDist, Vec2(0)) << "released in the frame it moved";
}

TEST_F(TouchField, ASecondFingerOnTheAreaDoesNotTakeItOver) {
    InputFeed::FingerDown(1, {1500, 500});
    c->Step();
    InputFeed::FingerDown(3, {1700, 300});
    c->Step();
    EXPECT_EQ(field->m_PointerId, 1);
    InputFeed::FingerUp(3);
    c->Step();
    EXPECT_TRUE(field->m_Pressed) << "the other finger's lift does not release the area";
    InputFeed::FingerMove(1, {1505, 500});
    c->Step();
    EXPECT_EQ(field->TouchDist, Vec2(5, 0));
}

TEST_F(TouchField, WithoutATouchForItsPointerTheMouseStandsIn) {
    engine::ui::PointerEventData press;
    press.pointerId = 7;
    press.position = {1200, 400};
    // No finger has the id 7, so the mouse position is used: (1230 - 1200, 380 - 400) = (30, -20).
    field->OnPointerDown(press);
    InputFeed::SetMouse({1230, 380});
    c->Step();
    EXPECT_EQ(field->TouchDist, Vec2(30, -20));
}

} // namespace
} // namespace game::testing
