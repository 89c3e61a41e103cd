/*
 * Drives the player's look and the camera shake through a loaded rig, frame by frame. The look
 * tests write a pixel delta straight into the touch field, step, then read both the stored pitch
 * and yaw and the pivot's transform, because a slide or a freeze can make the two differ. The
 * shake tests build on the same fixture, with one more object whose pivot has a known rest
 * position. Sensitivity and the drone flag live outside the rig, so the tests that depend on them
 * set them first.
 */
#include "PlayerRig.h"
#include "engine/render/VirtualCamera.h"
#include "game/persistence/PrefsSave.h"
#include "game/player/CameraShake.h"
#include "game/player/FixedTouchField.h"

namespace game::testing {
namespace {

using engine::Vec2;
using engine::Vec3;
namespace math = engine::math;

// The look reads the touch area's delta after the frame's updates; here the area itself
// is switched off so each test sets the delta it wants.
class Look : public PlayerRig {
protected:
    void SetUp() override {
        PlayerRig::SetUp();
        // The text opens with a comma because it continues the rig's own list of objects. Pivot
        // rests at height 2, not at the origin, so a shake that ended at zero instead of at rest
        // would be noticed.
        LoadRig(R"(, {"name": "Shaker", "children": [{"name": "Pivot", "position": [0, 2, 0],
                       "components": [{"type": "CameraShake", "shake": "Shaker/Pivot"}]}]})");
        field = c->Get<FixedTouchField>("Canvas/Look");
        field->SetEnabled(false);
        pivot = &c->Find("Player/CamPivot")->transform();
    }
    // Holds the same delta for the given number of frames, then clears it, so that later steps in
    // a test do not go on turning the view.
    void Drag(Vec2 d, int frames = 1) {
        field->TouchDist = d;
        c->Step(frames);
        field->TouchDist = Vec2(0);
    }
    FixedTouchField* field = nullptr;
    engine::Transform* pivot = nullptr;
};

TEST_F(Look, TheDragTurnsByTheFixedStepAndTheStoredSensitivity) {
    struct Case {
        float sensitivity; // the stored preference
        Vec2 drag;         // pixels in one frame
        Vec2 angles;       // pitch, yaw after it, from (0, 0)
    };
    // The rate is the stored sensitivity plus 0.1: 0.5 gives 0.6, so 10 pixels turn 10 x 10 x 0.02
    // x 0.6 = 1.2 degrees. Pitch falls as the drag goes up and is clamped; yaw has no clamp.
    const Case cases[] = {
        {0.5f, {10, 0}, {0, 1.2f}},  // 10 x 10 x 0.02 x 0.6
        {0, {10, 0}, {0, 0.2f}},     // unset: a tenth of the 1.0 rate
        {0.9f, {-10, 0}, {0, -2}},   // dragging left turns left
        {0.5f, {0, 10}, {-1.2f, 0}}, // dragging up looks up
        {1, {0, -100000}, {65, 0}},  // looking down stops at 65
        {1, {0, 100000}, {-75, 0}},  // looking up stops at -75
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "sensitivity " << k.sensitivity << " drag " << k.drag.x << "," << k.drag.y);
        PrefsSave::SAVESENDITIVITY = k.sensitivity;
        // Puts both angles back to zero, since a drag adds to them and the cases share one rig.
        look->SetRotCamFirstGame({0, 0}, math::Identity());
        Drag(k.drag);
        EXPECT_NEAR(look->tempCamTarget.x, k.angles.x, 1e-4f);
        EXPECT_NEAR(look->tempCamTarget.y, k.angles.y, 1e-4f);
        EXPECT_LT(math::Angle(pivot->rotation(), math::Euler(k.angles.x, k.angles.y, 0)), 1e-2f)
            << "the pivot's world rotation is Euler(pitch, yaw, 0)";
    }
}

TEST_F(Look, YawKeepsCountingPastAFullTurn) {
    PrefsSave::SAVESENDITIVITY = 0.9f; // s = 1: 0.2 degrees a pixel
    // 500 pixels at 0.2 degrees are 100 a frame, so four frames store 400. The transform reports
    // the same direction as 400 - 360 = 40.
    Drag({500, 0}, 4);
    EXPECT_NEAR(look->tempCamTarget.y, 400, 1e-3f);
    EXPECT_NEAR(pivot->eulerAngles().y, 40, 1e-2f);
}

TEST_F(Look, AFrozenLookOrAPilotedDroneLeavesTheViewAlone) {
    PrefsSave::SAVESENDITIVITY = 0.9f;
    look->SetStopRotateCam(true);
    Drag({50, 50});
    EXPECT_EQ(look->tempCamTarget, Vec2(0));
    look->SetStopRotateCam(false);
    GameController::ins->m_moveDrone = true;
    Drag({50, 50});
    EXPECT_EQ(look->tempCamTarget, Vec2(0));
    GameController::ins->m_moveDrone = false;

    look->SetStopRotateCam(true);
    c->Find("Player")->SetActive(false);
    c->Find("Player")->SetActive(true);
    EXPECT_FALSE(look->GetStopRotateCam()) << "becoming active unfreezes the look";
}

TEST_F(Look, ASlideTiltsAndFreezesTheViewWhichReturnsToItsAnglesWhenFreed) {
    PrefsSave::SAVESENDITIVITY = 0.9f;
    look->SetRotCamFirstGame({10, 30}, math::Euler(10, 30, 0));
    look->MoveSlideChangeCam(40, true);
    // Unfrozen, this drag would add 20 degrees of yaw. The slide writes only the pivot's local
    // rotation, so the stored 10 and 30 survive for the return.
    Drag({100, 0});
    EXPECT_LT(math::Angle(pivot->localRotation(), math::Euler(40, 0, 0)), 1e-2f);
    EXPECT_EQ(look->GetRotCamPlayer(), Vec2(10, 30));
    look->SetStopRotateCam(false);
    c->Step();
    EXPECT_LT(math::Angle(pivot->rotation(), math::Euler(10, 30, 0)), 1e-2f);
}

TEST_F(Look, TheViewIsOnThePlayerWhileThePivotIsActiveAndEachMapSetsItsFarClip) {
    auto* lens = c->Find("Player/CamPivot")->AddComponent<engine::VirtualCamera>();
    look->virCam = lens;
    look->SetFarClipPlanePlayer(60);
    EXPECT_FLOAT_EQ(lens->lens.farClipPlane, 60);
    EXPECT_TRUE(look->GetCamTarget());
    controller->ActiveCamTarget(false);
    EXPECT_FALSE(look->GetCamTarget());
    EXPECT_FALSE(GameController::ins->GetCamPlayerActive());
}

class Shake : public Look {
protected:
    void SetUp() override {
        Look::SetUp();
        shake = c->Get<CameraShake>("Shaker/Pivot");
        target = &c->Find("Shaker/Pivot")->transform();
    }
    CameraShake* shake = nullptr;
    engine::Transform* target = nullptr;
};

TEST_F(Shake, APositionShakeEndsAtRestAndReportsOnce) {
    int done = 0;
    shake->ShakeCamera(true, 0.5f, 0.3f, [&] { ++done; });
    c->Step(10);
    const Vec3 off = target->localPosition() - Vec3(0, 2, 0);
    EXPECT_GT(glm::length(off), 1e-3f);
    // The strength bounds each axis separately, not the length: an offset of 0.3 on all three axes
    // would be about 0.52 long and still pass.
    EXPECT_LE(std::max({std::abs(off.x), std::abs(off.y), std::abs(off.z)}), 0.3f + 1e-4f);
    c->Step(30);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(target->localPosition(), Vec3(0, 2, 0));
}

TEST_F(Shake, ANewShakeFirstSnapsThePivotBackToRest) {
    int first = 0, second = 0;
    shake->ShakeCamera(false, 1, 20, [&] { ++first; });
    c->Step(10);
    ASSERT_GT(math::Angle(target->localRotation(), math::Identity()), 0.1f);
    shake->ShakeCamera(false, 0.5f, 20, [&] { ++second; });
    EXPECT_LT(math::Angle(target->localRotation(), math::Identity()), 1e-3f)
        << "back at rest at once";
    // Long enough to cover the first shake's whole second too, so a late call from it would be
    // counted.
    c->Step(90);
    EXPECT_EQ(first, 0) << "the interrupted shake never completes";
    EXPECT_EQ(second, 1);
    EXPECT_LT(math::Angle(target->localRotation(), math::Identity()), 1e-3f);
}

TEST_F(Shake, SwitchingTheShakerOffHidesItsObjectButAParentGoingInactiveDoesNot) {
    engine::GameObject* parent = c->Find("Shaker");
    // An inactive parent leaves the child's own active flag set, so the child comes back with the
    // parent. Disabling the component clears that flag itself.
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_TRUE(target->gameObject().activeInHierarchy());
    shake->SetEnabled(false);
    EXPECT_FALSE(target->gameObject().activeSelf());
}

} // namespace
} // namespace game::testing
