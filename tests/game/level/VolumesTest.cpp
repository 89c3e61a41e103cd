/*
 * Puts one volume of each kind on a shared floor and checks what happens when the player steps in,
 * stays, or leaves. The fixture gives GameController the scene's map and the transform the player
 * belongs under, because popup volumes change the one and ride volumes return the player to the
 * other. Tests move the body, step a few frames so physics reports the entry or exit, and read
 * popup permissions, colliders, parents and positions. Volumes lie apart from each other, and the
 * point (0, 0) serves as neutral ground for leaving one.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "game/level/CorridorSwitches.h"
#include "game/level/MapController.h"
#include "game/level/MoveVolumes.h"
#include "game/level/PopupVolumes.h"
#include "game/player/PlayerRig.h"
#include "game/services/ManagerAds.h"

namespace game::testing {
namespace {

using engine::Vec3;
namespace math = engine::math;

void SetCountdown(float seconds) {
    // A failed ASSERT leaves only this helper; the calling test carries on. It still keeps the
    // next line from using a missing manager.
    ASSERT_TRUE(ManagerAds::ins);
    ManagerAds::ins->timeShowAdsInGame = seconds;
}

// One of each volume, spread over the rig's floor, and a map whose popups are A, B, C.
constexpr const char* kVolumes = R"(,
  {"name": "PlayerRoot"},
  {"name": "Ads", "components": [{"type": "ManagerAds", "checkNotShowAds": false}]},
  {"name": "Map", "components": [{"type": "MapController", "lstNamePopupMapShow": [
     {"namePop": "A"}, {"namePop": "B"}, {"namePop": "C"}]}]},
  {"name": "Allow", "position": [5, 1.5, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2]},
     {"type": "BoxColliderSetNameShowPop", "m_namePop": "A", "m_lstObjBoxAlike": ["AllowAlike"]}]},
  {"name": "AllowAlike", "position": [5, 1.5, 3], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2]},
     {"type": "BoxColliderSetNameShowPop", "m_namePop": "A"}]},
  {"name": "Same", "position": [-5, 1.5, 0], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2]},
     {"type": "BoxColliderShowPop", "m_namePopShow": "B", "m_namePopStop": "B"}]},
  {"name": "Swap", "position": [-5, 1.5, -5], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2]},
     {"type": "BoxColliderShowPop", "m_namePopShow": "C", "m_namePopStop": "A"}]},
  {"name": "NoBox", "position": [-8, 1.5, 8], "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 1},
     {"type": "BoxColliderShowPop", "m_namePopShow": "C"}]},
  {"name": "Spent", "position": [8, 1.5, -4], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2]},
     {"type": "BoxPlayAudioSpeech", "m_objMirloScale": "Speaker", "m_objMirloDefault": "Resting"}]},
  {"name": "Speaker", "active": false}, {"name": "Resting"},
  {"name": "Offer", "position": [0, 1.5, 8], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2]},
     {"type": "ShowPopColliderTrigger", "m_namePop": "A", "m_objActiveFale": ["Sign"]}]},
  {"name": "Sign"},
  {"name": "Lift", "position": [0, 0, -8], "children": [{"name": "Ride", "position": [0, 1.5, 0], "components": [
     {"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3]}, {"type": "BoxAddParentPlayer", "parentChair": "Lift"}]}]},
  {"name": "Cushion", "position": [8, 0.5, 8], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 1, 2]},
     {"type": "BoxFlyPlayer", "m_jumpHeight": 2}]},
  {"name": "Mover", "position": [-8, 1.5, -8], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2]},
     {"type": "BoxMoveObjPosition", "m_nameMovePosition": "CLOSEDOORBUBBLEROOMMAP5", "m_objMove": "Door", "m_targetMove": "DoorShut",
      "m_timeMove": 1, "m_lstActiveObjTrue": ["Shut"], "m_lstActiveObjFalse": ["Open"]}]},
  {"name": "Door", "position": [-12, 1, -8]}, {"name": "DoorShut", "position": [-12, 1, -4]},
  {"name": "Shut", "active": false}, {"name": "Open"},
  {"name": "Corridor", "position": [20, 0, 20]},
  {"name": "Switch1", "position": [12, 1.5, -12], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2]},
     {"type": "SwitchMoveCorridor1", "corridor": "Corridor", "switch2": "Switch2", "m_namePlayer": "Player",
      "m_corridorPosition": [1, 0, 2], "m_corridorEuler": [0, 0, 0]}]},
  {"name": "Switch2", "active": false, "position": [12, 1.5, -16], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 3, 2]},
     {"type": "SwitchMoveCorridor2", "corridor": "Corridor", "switch1": "Switch1", "m_namePlayer": "Player",
      "m_corridorPosition": [1, 0, 6], "m_corridorEuler": [0, -90, 0]}]})";

class LevelVolumes : public PlayerRig {
protected:
    void SetUp() override {
        PlayerRig::SetUp();
        LoadRig(kVolumes);
        GameController::ins->mapController = c->Get<MapController>("Map");
        // The parent that the ride and corridor volumes must put the player back under. The tests
        // compare against this same object, so a player left at the scene's root is noticed.
        GameController::ins->m_parentPlayer = &c->Find("PlayerRoot")->transform();
        map = c->Get<MapController>("Map");
    }
    // The player steps onto a point of the floor and the physics sees it.
    void StandAt(float x, float z, int frames = 3) {
        Body().SetPosition({x, 0.1f, z});
        c->Step(frames);
    }
    bool Allowed(const char* pop) const { return map->GetCanShowPop(pop); }
    // Asks for the base collider type, so the same check works for whichever collider the volume
    // has.
    bool ColliderOn(const char* path) const { return c->Get<engine::Collider>(path)->enabled(); }

    MapController* map = nullptr;
};

TEST_F(LevelVolumes, PopupVolumesAllowAndForbidOnceAndSwitchThemselvesOff) {
    // Allowed in advance, so entering changes nothing in the map and only the volume's own
    // switching-off is left to see.
    map->SetShowPop("A", true);
    StandAt(5, 0);
    EXPECT_TRUE(Allowed("A"));
    EXPECT_FALSE(ColliderOn("Allow")) << "already allowed, the volume is still spent";
    EXPECT_FALSE(c->Find("AllowAlike")->activeSelf()) << "and its sibling goes with it";

    // This volume names B both to show and to stop. Allowing first and forbidding second leaves it
    // forbidden; the other order would leave it allowed.
    StandAt(-5, 0);
    EXPECT_FALSE(Allowed("B")) << "equal names: the forbid comes last";
    EXPECT_FALSE(ColliderOn("Same"));

    // A is still allowed from the first step, so the forbid is a visible change, next to C being
    // allowed by the same entry.
    StandAt(-5, -5);
    EXPECT_TRUE(Allowed("C"));
    EXPECT_FALSE(Allowed("A"));
    // Out and in again: nothing more happens.
    map->SetShowPop("A", true);
    // A was just allowed again by hand. If the volume fired a second time it would forbid A, which
    // the last check would show.
    StandAt(0, 0);
    StandAt(-5, -5);
    EXPECT_TRUE(Allowed("A"));
}

TEST_F(LevelVolumes, ASpentSpeechVolumeOnlySwitchesItselfOffAndSwapsItsFigureOnRequest) {
    StandAt(8, -4);
    EXPECT_FALSE(ColliderOn("Spent"));
    EXPECT_FALSE(c->Find("Speaker")->activeSelf()) << "entering swaps nothing";
    auto* volume = c->Get<BoxPlayAudioSpeech>("Spent");
    // The swap happens on this call alone: true shows the speaking figure and hides the resting
    // one, false does the reverse.
    volume->ActiveMirloSpeech(true);
    EXPECT_TRUE(c->Find("Speaker")->activeSelf());
    EXPECT_FALSE(c->Find("Resting")->activeSelf());
    volume->ActiveMirloSpeech(false);
    EXPECT_FALSE(c->Find("Speaker")->activeSelf());
    EXPECT_TRUE(c->Find("Resting")->activeSelf());
}

TEST_F(LevelVolumes, AVolumeWithoutItsBoxColliderDoesNothingAndSaysSo) {
    // The object has a sphere trigger, so the player does enter something; what is lacking is the
    // box this volume type works with.
    StandAt(-8, 8);
    EXPECT_FALSE(Allowed("C"));
    EXPECT_TRUE(engine::Log::ContainsError(
        "BoxColliderShowPop NoBox: no box collider; the volume does nothing"));
    // Leaves and comes back, so that there is a second entry that could log a second line.
    StandAt(0, 0);
    StandAt(-8, 8);
    // Counts over the whole log and matches only a part of the text, so a repeat with different
    // wording around it would also be found.
    EXPECT_EQ(std::count_if(engine::Log::Lines().begin(), engine::Log::Lines().end(),
                            [](const std::string& l) {
                                return l.find("NoBox: no box collider") != std::string::npos;
                            }),
              1)
        << "one line, however often it is entered";
}

TEST_F(LevelVolumes, TheOfferWaitsInsideUntilTheAdCountdownRunsOut) {
    SetCountdown(3);
    // Thirty frames are about half a second, so a countdown of 3 s cannot have run out yet.
    StandAt(0, 8, 30);
    EXPECT_TRUE(c->Find("Offer")->activeSelf()) << "the countdown is above 0";
    EXPECT_TRUE(c->Find("Sign")->activeSelf());
    ManagerAds::ins->checkNotShowAds = true;
    // With the countdown at 0, the switch in ManagerAds is the only thing still holding the offer
    // back.
    SetCountdown(0);
    c->Step(10);
    EXPECT_TRUE(c->Find("Offer")->activeSelf()) << "ads are switched off";
    ManagerAds::ins->checkNotShowAds = false;
    // The player has not moved since the first check, so there is no new entry. The volume must
    // keep testing its conditions while the player is inside.
    c->Step(3);
    EXPECT_FALSE(c->Find("Offer")->activeSelf()) << "fires once, still standing inside";
    EXPECT_FALSE(c->Find("Sign")->activeSelf());
}

TEST_F(LevelVolumes, LeavingARideVolumeLeavesThePlayerUprightUnderItsOwnParent) {
    engine::Transform* lift = &c->Find("Lift")->transform();
    StandAt(0, -8);
    // An ASSERT, since neither being carried nor being released means anything unless the player
    // was attached first.
    ASSERT_EQ(Body().parent(), lift);
    // The player stands on the lift's pivot, so the 45 degree turn does not shift it and the
    // expected x is just the lift's 2. The turn does rotate the player, which gives the exit
    // something to undo.
    lift->SetPositionAndRotation({2, 0, -8}, math::Euler(0, 45, 0));
    c->Step();
    EXPECT_NEAR(Body().position().x, 2, 1e-3f) << "carried along";
    StandAt(0, 0);
    EXPECT_EQ(Body().parent(), &c->Find("PlayerRoot")->transform()) << "not loose in the map";
    // The 45 degrees taken over from the lift must be gone. Changing only the parent while keeping
    // the world rotation would leave the player turned.
    EXPECT_LT(math::Angle(Body().rotation(), math::Identity()), 1e-3f);
}

TEST_F(LevelVolumes, TheCushionThrowsThePlayerAtMostOnceASecond) {
    // Returns whether this visit threw the player. The velocity is cleared first, so speed left
    // from an earlier throw is not taken for a new one, and the player is moved off at the end, so
    // the next call is a fresh entry.
    auto bounceAndLand = [&] {
        movement->SetVelocityPlayer({0, 0, 0});
        StandAt(8, 8, 2);
        const float up = c->Get<PlayerMovement>("Player")->m_velocity.y;
        StandAt(0, 0, 2);
        return up > 1;
    };
    EXPECT_TRUE(bounceAndLand());
    // One call takes only four frames, about 0.07 s, so this entry falls well inside the second
    // after the first throw.
    EXPECT_FALSE(bounceAndLand()) << "again within the second";
    // A full second on top of the frames already spent, so the lock has to be over.
    c->StepSeconds(1);
    EXPECT_TRUE(bounceAndLand()) << "a second later";
}

TEST_F(LevelVolumes, TheCushionSwitchedOffMidBounceIsNotLockedForGood) {
    StandAt(8, 8, 2);
    auto* cushion = c->Get<BoxFlyPlayer>("Cushion");
    // Makes sure the lock is held before the cushion is switched off; otherwise the final check
    // would pass without proving anything.
    ASSERT_TRUE(cushion->m_checkActive);
    // Switching off in mid-bounce interrupts the wait that would release the lock. It has to be
    // cleared by the switch itself, or the cushion would never throw again.
    c->Find("Cushion")->SetActive(false);
    c->Find("Cushion")->SetActive(true);
    EXPECT_FALSE(cushion->m_checkActive);
}

TEST_F(LevelVolumes, APropMovesToItsMarkerAndThenSwitchesItsLists) {
    StandAt(-8, -8);
    // The trigger goes off at once, while the door is still on its way, so a second entry cannot
    // start the move again.
    EXPECT_FALSE(ColliderOn("Mover"));
    c->StepSeconds(0.5);
    // The door goes from z -8 to -4 in 1 s, so half the time gives -6. The three frames of StandAt
    // add about 0.05 s, or 0.2 units, which the tolerance of 0.25 takes in.
    EXPECT_NEAR(c->Find("Door")->transform().position().z, -6, 0.25f)
        << "linear: half way after half the time";
    EXPECT_FALSE(c->Find("Shut")->activeSelf());
    // Brings the total to more than 1.1 s, past the end of the move, so the door must be on the
    // marker and the lists switched.
    c->StepSeconds(0.6);
    EXPECT_NEAR(c->Find("Door")->transform().position().z, -4, 1e-3f);
    EXPECT_TRUE(c->Find("Shut")->activeSelf());
    EXPECT_FALSE(c->Find("Open")->activeSelf());
}

TEST_F(LevelVolumes, TheCorridorSwitchesHandOverAndFireOnceEach) {
    engine::Transform& corridor = c->Find("Corridor")->transform();
    StandAt(12, -12);
    // The switch sets the corridor's local position to its own configured value, whatever it was
    // before, here (20, 0, 20).
    EXPECT_EQ(corridor.localPosition(), Vec3(1, 0, 2));
    EXPECT_EQ(Body().parent(), &corridor) << "the player rides with the corridor";
    EXPECT_FALSE(c->Find("Switch1")->activeSelf());
    EXPECT_TRUE(c->Find("Switch2")->activeSelf());

    // The same switch entered again before its partner fired does nothing.
    auto* first = c->Get<SwitchMoveCorridor1>("Switch1");
    // Moved off the mark, so that a second run of the switch would show by putting it back to (1,
    // 0, 2).
    corridor.SetLocalPosition({0, 0, 0});
    // Called directly, because the switch's object is inactive by now and physics would not report
    // an entry for it.
    first->OnTriggerEnter(*c->Get<engine::CharacterController>("Player"));
    EXPECT_EQ(corridor.localPosition(), Vec3(0, 0, 0));
    // Puts the corridor back where the first switch left it, so the hand-over goes on from the
    // real state.
    corridor.SetLocalPosition({1, 0, 2});

    // The second switch moves and turns the corridor with the player in it.
    StandAt(12, -16);
    EXPECT_EQ(corridor.localPosition(), Vec3(1, 0, 6));
    // Compared as an angle with a tolerance, since a rotation built from Euler angles need not
    // match to the last bit.
    EXPECT_LT(math::Angle(corridor.localRotation(), math::Euler(0, -90, 0)), 1e-2f);
    EXPECT_EQ(Body().parent(), &c->Find("PlayerRoot")->transform()) << "back under its own parent";
    EXPECT_TRUE(c->Find("Switch1")->activeSelf());
    // Firing the second switch clears the first one's flag and turns its object on again, so the
    // pair can be used in turns.
    EXPECT_FALSE(first->isTriggered) << "armed again";
    EXPECT_TRUE(c->Get<engine::CharacterController>("Player")->enabled());
}

} // namespace
} // namespace game::testing
