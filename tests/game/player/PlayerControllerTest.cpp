/*
 * Checks how the player controller fills and empties its hands: one slot for a held item, one for
 * a usable item and one for a bear. Each test starts from the shared rig plus a shelf, calls the
 * controller directly, and then reads parents, tags, active flags and the sound player to see what
 * changed. A refusal shows only as the sound Wrong, so a test that wants a second verdict has to
 * silence that sound first.
 */
#include <functional>

#include "PlayerRig.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Outline.h"
#include "game/audio/AudioManager.h"
#include "game/items/Items.h"
#include "game/persistence/PrefsSave.h"

namespace game::testing {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

// Two holdable items on a shelf of the map, a bear, and the sound player with the one
// sound the refusals play.
constexpr const char* kShelf = R"(,
  {"name": "Audio", "components": [{"type": "AudioManager", "sounds": [{"name": "Wrong", "clip": "Wrong"}],
                                    "audioSourceOncePlay": ["Audio/Wrong"]}],
   "children": [{"name": "Wrong", "components": [{"type": "AudioSource"}]}]},
  {"name": "Shelf", "position": [3, 1, 3], "children": [
    {"name": "Can", "tag": "Untagged", "scale": [0.5, 0.5, 0.5], "components": [
       {"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}, {"type": "Outline"},
       {"type": "Items", "m_scaleItem": [0.5, 0.5, 0.5], "m_boxCollider": "Shelf/Can", "m_highlightEffect": "Shelf/Can"}]},
    {"name": "Torch", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true},
       {"type": "Items"}]},
    {"name": "Bear", "components": [{"type": "Items"}]}]},
  {"name": "Cabinet", "position": [-3, 0, 0]})";

// The item and shelf pointers belong to the world that LoadRig builds, so they hold only as long
// as that world does. A test that loaded the rig again would have to fetch them anew.
class Hands : public PlayerRig {
protected:
    void SetUp() override {
        // Comes before the load because it registers the component types that the scene text
        // refers to by name.
        PlayerRig::SetUp();
        LoadRig(kShelf);
        can = c->Get<Items>("Shelf/Can");
        torch = c->Get<Items>("Shelf/Torch");
        bear = c->Get<Items>("Shelf/Bear");
        shelf = &c->Find("Shelf")->transform();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use these
        // pointers without checking them.
        ASSERT_TRUE(can && torch && bear && AudioManager::ins);
    }
    bool WrongPlayed() const { return AudioManager::ins->CheckIfTheSoundIsOn("Wrong"); }
    // The sound stays on after a refusal until it is stopped, so without this call an old refusal
    // could pass for a new one.
    void Quiet() { AudioManager::ins->StopOther("Wrong"); }
    // The name is the last part of the path, Hand, HandUse or HandBear; all three hang under the
    // look pivot.
    Transform* Anchor(const char* name) const {
        return &c->Find(std::string("Player/CamPivot/") + name)->transform();
    }

    Items *can = nullptr, *torch = nullptr, *bear = nullptr;
    Transform* shelf = nullptr;
};

TEST_F(Hands, AFullHandRefusesASecondItemWithTheWrongSound) {
    // Both picks share the counter: a total of 1 means the accepted pick ran its callback and the
    // refused one did not.
    int taken = 0;
    controller->PickItemHold(can, shelf, [&] { ++taken; });
    EXPECT_FALSE(WrongPlayed());
    controller->PickItemHold(torch, shelf, [&] { ++taken; });
    EXPECT_TRUE(WrongPlayed());
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(controller->m_itemHoldPlayer.Get(), can) << "the first stays in the hand";
    EXPECT_EQ(can->transform().parent(), Anchor("Hand"));
    EXPECT_EQ(torch->transform().parent(), shelf);

    // The refusal above left the sound on; the silence checked below has to come from the pick
    // into the usable slot.
    Quiet();
    controller->PickItemHoldCanUse(torch, shelf, nullptr);
    EXPECT_FALSE(WrongPlayed()) << "the usable slot is another hand";
    EXPECT_TRUE(controller->CheckHoldItem());
    EXPECT_TRUE(controller->CheckHoldItemCanUse());
    EXPECT_EQ(torch->transform().parent(), Anchor("HandUse"));
}

TEST_F(Hands, EveryEmptyHandedOperationRefusesAndChangesNothing) {
    Transform* cabinet = &c->Find("Cabinet")->transform();
    bool ran = false;
    // The lambdas capture by reference, so cabinet and ran are declared before the table and
    // outlive it.
    const std::pair<const char*, std::function<void()>> refusals[] = {
        {"drop", [&] { controller->DropItemHold(); }},
        {"drop usable", [&] { controller->DropItemHoldNotCanUse("Items"); }},
        {"place", [&] { controller->SetParentItemHoldObj(cabinet, [&] { ran = true; }); }},
        {"place bear", [&] { controller->SetParentBearObj(cabinet, [&] { ran = true; }); }},
    };
    for (const auto& [what, operation] : refusals) {
        SCOPED_TRACE(what);
        // Silenced in each round, so that every operation has to raise the sound itself.
        Quiet();
        operation();
        EXPECT_TRUE(WrongPlayed());
        EXPECT_FALSE(ran);
        EXPECT_EQ(cabinet->childCount(), 0u);
    }
    // A bear that was hidden meanwhile cannot be placed either.
    controller->PickBear(bear);
    // Hiding the bear does not empty its slot. The placing is refused and the slot still refers to
    // the bear, which is why the same call succeeds once ChangeNotUseStuffedAnimal has made it
    // active again.
    bear->gameObject().SetActive(false);
    Quiet();
    controller->SetParentBearObj(cabinet, [&] { ran = true; });
    EXPECT_TRUE(WrongPlayed());
    EXPECT_EQ(controller->m_bearPlayer.Get(), bear);
    controller->ChangeNotUseStuffedAnimal(bear);
    EXPECT_TRUE(bear->gameObject().activeSelf());
    controller->SetParentBearObj(cabinet, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(bear->transform().parent(), cabinet);
    EXPECT_FALSE(controller->m_bearPlayer);
}

TEST_F(Hands, ADroppedItemGoesBackWhereItCameFromReadyToBePickedAgain) {
    controller->PickItemHold(can, shelf, nullptr);
    // Scale and collider are spoiled on purpose. The drop has to bring back 0.5, the m_scaleItem
    // of the scene, from the 0.1 set here, and switch the collider on again.
    can->transform().SetLocalScale(Vec3(0.1f));
    can->SetBoxCollider(false);
    controller->DropItemHold();
    EXPECT_FALSE(controller->CheckHoldItem());
    EXPECT_EQ(can->transform().parent(), shelf);
    // The scene tags the can Untagged, so this tag was given to it between the pick and the drop.
    EXPECT_EQ(can->gameObject().tag, "Items");
    EXPECT_EQ(can->transform().localScale(), Vec3(0.5f));
    EXPECT_TRUE(c->Get<engine::BoxCollider>("Shelf/Can")->enabled());
    EXPECT_FALSE(c->Get<engine::Rigidbody>("Shelf/Can")->isKinematic()) << "it falls under physics";
    EXPECT_TRUE(c->Get<engine::Outline>("Shelf/Can")->highlighted);
}

TEST_F(Hands, DroppingASpentUsableItemStopsItsGlowForGood) {
    // The same can goes through both rounds, so the second also shows that a spent item can still
    // be put in the hand by a direct call.
    for (const char* tag : {"ItemsTutorial", "Untagged"}) {
        SCOPED_TRACE(tag);
        controller->PickItemHoldCanUse(can, shelf, nullptr);
        controller->DropItemHoldNotCanUse(tag);
        EXPECT_EQ(can->gameObject().tag, tag);
        EXPECT_FALSE(controller->CheckHoldItemCanUse());
    }
    EXPECT_FALSE(can->m_highlightEffect);
    // The item has let go of its outline by now, so the component is fetched from the scene object
    // instead.
    auto* glow = c->Get<engine::Outline>("Shelf/Can");
    // The glow is sampled after the last drop; a routine still pulsing it would move it away from
    // this value within the second that follows.
    const float frozen = glow->innerGlow;
    c->StepSeconds(1);
    EXPECT_FLOAT_EQ(glow->innerGlow, frozen) << "no routine pulses it any more";
}

TEST_F(Hands, PlacingTheHeldItemLeavesItInTheWorld) {
    Transform* cabinet = &c->Find("Cabinet")->transform();
    controller->PickItemHold(can, shelf, nullptr);
    bool ran = false;
    controller->SetParentItemHoldObj(cabinet, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(can->transform().parent(), cabinet);
    EXPECT_FALSE(controller->CheckHoldItem());
}

TEST_F(Hands, EndingPlayPutsBothHandItemsAwayButKeepsTheBear) {
    controller->PickItemHold(can, shelf, nullptr);
    controller->PickItemHoldCanUse(torch, shelf, nullptr);
    controller->PickBear(bear);
    // Deactivating the player object is what ends play here. Body() still works afterwards,
    // because the lookup finds inactive objects too.
    c->Find("Player")->SetActive(false);
    EXPECT_EQ(Body().position(), Vec3(0, 1000, 0));
    for (Items* held : {can, torch}) {
        EXPECT_FALSE(held->gameObject().activeSelf());
        // No parent means the items have left the hand anchors and were not put back on the shelf
        // either.
        EXPECT_EQ(held->transform().parent(), nullptr);
    }
    EXPECT_FALSE(controller->CheckHoldItem());
    EXPECT_FALSE(controller->CheckHoldItemCanUse());
    // The remembered map parents, both the shelf, are cleared along with the items, so no later
    // drop can use a stale one.
    EXPECT_FALSE(controller->m_parentMapItemHold);
    EXPECT_FALSE(controller->m_parentMapItemHoldCanUse);
    EXPECT_EQ(controller->m_bearPlayer.Get(), bear);
    EXPECT_EQ(bear->transform().parent(), Anchor("HandBear"));
}

TEST_F(Hands, ASpawnShowsTheRemoteOnlyOncePickedAndTheViewNeverHidesAShownOne) {
    for (int picked : {0, 1}) {
        SCOPED_TRACE(picked);
        // A static value that outlives the world, so it is set in each round and put back to 0
        // after the loop.
        PrefsSave::SAVE_PICK_REMOTECONTROL = picked;
        // Lit first, so that the lamp being out after the spawn is the work of the spawn.
        controller->SetLightPlayer(true);
        controller->OnStartPlayer({2, 0.1f, 2});
        EXPECT_EQ(c->Find("Player/CamPivot/Remote")->activeSelf(), picked == 1);
        EXPECT_FALSE(c->Find("Player/CamPivot/Lamp")->activeSelf()) << "a spawn puts the lamp out";
        EXPECT_EQ(Body().position(), Vec3(2, 0.1f, 2));
        controller->SetLightPlayer(true);
        controller->OnPlayAgainPlayer(true, {1, 0.1f, 1});
        EXPECT_TRUE(c->Find("Player/CamPivot/Lamp")->activeSelf()) << "a revive keeps the lamp";
    }
    // With the pick recorded as 0, the remote can only be visible through the explicit call below,
    // and turning the view on must not hide it.
    PrefsSave::SAVE_PICK_REMOTECONTROL = 0;
    controller->ActiveRemoteControl(true);
    controller->SetCamPlayer(true);
    EXPECT_TRUE(c->Find("Player/CamPivot/Remote")->activeSelf());
    controller->SetCamPlayer(false);
    // activeSelf reads the object's own flag, so the remote was switched off itself and is not
    // merely hidden by its inactive pivot.
    EXPECT_FALSE(c->Find("Player/CamPivot/Remote")->activeSelf());
    EXPECT_FALSE(c->Find("Player/CamPivot")->activeSelf());
}

} // namespace
} // namespace game::testing
