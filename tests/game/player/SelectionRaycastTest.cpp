/*
 * Points the main camera at one item and checks what the selection ray does with it: whether the
 * item becomes selected, which buttons appear and which item operations get called. A recording
 * item replaces the real one, so a test reads the calls from a string instead of looking for their
 * effects. On foot the player acts through Shooting, while a piloted drone acts by itself, and
 * both share a pause of half a second. Tests load the scene, step twice so that the ray has run,
 * and then look at the result.
 */
#include "game/player/SelectionRaycast.h"
#include "PlayerRig.h"
#include "engine/debug/DebugView.h"
#include "engine/render/Camera.h"
#include "game/items/Items.h"

namespace game::testing {
namespace {

using engine::GameObject;
using engine::Vec3;

// An item kind that writes down which of its operations were called, in order.
class RecordingItem : public Items {
public:
    // Names in call order, separated by single spaces. Tests compare the whole string, so an extra
    // call or a swapped order fails as well.
    std::string calls;
    // The overrides only record and do not call the base class, so the item stays in place and can
    // be acted on again and again.
    void MoveCompartmentDoor() override { Note("MoveCompartmentDoor"); }
    void MoveDoor() override { Note("MoveDoor"); }
    void RotationObj() override { Note("RotationObj"); }
    void PickItemsNumber() override { Note("PickItemsNumber"); }
    void PickItemNotNumber() override { Note("PickItemNotNumber"); }
    void ReleaseItemNumber() override { Note("ReleaseItemNumber"); }
    void ReleaseItemNotNumber() override { Note("ReleaseItemNotNumber"); }
    void ScanStuffedAnimal() override { Note("ScanStuffedAnimal"); }
    void RotDoorOneWing() override { Note("RotDoorOneWing"); }
    void PointDownItemHoldCanUse() override { Note("PointDown"); }
    void PointUpItemHoldCanUse() override { Note("PointUp"); }

private:
    void Note(const char* what) { calls += (calls.empty() ? "" : " ") + std::string(what); }
};

// The main camera of the rig looks along +Z from (0, 1.6, -20); the item is 3 units
// ahead of it, the ray on its own object.
class Ray : public PlayerRig {
protected:
    void SetUp() override {
        PlayerRig::SetUp();
        // Has to be registered before Load, since the scene text creates the item by this type
        // name.
        engine::TypeRegistry::Add<RecordingItem>("RecordingItem");
    }
    // The tag is spliced into the item's JSON, and extra objects follow after it. By default the
    // item is set up so that acting on it records PickItemNotNumber.
    void Load(const std::string& thingTag = "Items", const std::string& extra = "") {
        LoadRig(
            R"(, {"name": "Ray", "components": [{"type": "SelectionRaycast", "m_pickAndReleaseBn": "Pick",
                       "m_usePlayerBtn": "Use", "m_checkCanRay": true}]},
              {"name": "Pick", "active": false}, {"name": "Use", "active": false}, {"name": "Arrow", "active": false},
              {"name": "Thing", "tag": ")" +
            thingTag + R"(", "position": [0, 1.6, -17], "components": [{"type": "BoxCollider"},
                 {"type": "RecordingItem", "statusItem": "PICK", "typeItem": "ITEMNOTNUMBER", "m_arrowTutorials": "Arrow"}]})" +
            extra);
        ray = c->Get<SelectionRaycast>("Ray");
        item = c->Get<RecordingItem>("Thing");
        ASSERT_TRUE(ray && item);
    }
    bool PickShown() const { return c->Find("Pick")->activeSelf(); }
    // For the ray, the active flag of the drone's fake body stands for piloting.
    void Pilot(bool drone) { c->Find("Drone/Fake")->SetActive(drone); }

    SelectionRaycast* ray = nullptr;
    RecordingItem* item = nullptr;
};

TEST_F(Ray, TagsDecideWhatTheRaySelectsOnFootAndFromTheDrone) {
    struct Case {
        const char* tag;
        bool drone;
        bool selected, pick, acted;
    };
    // ItemsDrone is selectable only from the drone and Untagged from neither. From the drone the
    // pick button stays hidden, because the action needs no press.
    const Case cases[] = {
        {"Items", false, true, true, false},
        {"ItemsTutorial", false, true, true, false},
        {"ItemsDroneAndPlayer", false, true, true, false},
        {"ItemsDrone", false, false, false, false},
        {"Untagged", false, false, false, false},
        {"Items", true, true, false, true},
        {"ItemsDroneAndPlayer", true, true, false, true},
        {"ItemsDrone", true, true, false, true},
        {"Untagged", true, false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.tag << (k.drone ? " from the drone" : " on foot"));
        Load(k.tag);
        Pilot(k.drone);
        c->Find("Arrow")->SetActive(false); // the rig's settling frames were on foot
        // Dropped so that only the two steps below count. Within them the pause allows the drone a
        // single action, hence one name and not two.
        item->calls.clear();
        c->Step(2);
        EXPECT_EQ(static_cast<bool>(ray->_selection), k.selected);
        EXPECT_EQ(PickShown(), k.pick);
        EXPECT_EQ(item->calls, k.acted ? "PickItemNotNumber" : "");
        EXPECT_EQ(c->Find("Arrow")->activeSelf(), k.selected && !k.drone)
            << "the tutorial arrow, on foot only";
    }
}

TEST_F(Ray, ActionsComeAtMostOncePerHalfSecond) {
    Load();
    c->Step(2);
    ray->Shooting();
    ray->Shooting();
    EXPECT_EQ(item->calls, "PickItemNotNumber");
    // 0.45 s is still inside the half second; the 0.1 s added below brings the total to 0.55 s and
    // ends the pause.
    c->StepSeconds(0.45);
    ray->Shooting();
    EXPECT_EQ(item->calls, "PickItemNotNumber") << "still within the pause";
    c->StepSeconds(0.1);
    ray->Shooting();
    EXPECT_EQ(item->calls, "PickItemNotNumber PickItemNotNumber");

    // The piloted drone acts by itself, under the same pause.
    item->calls.clear();
    // Longer than the pause, so the last shot on foot does not delay the drone's first action.
    c->StepSeconds(0.6);
    Pilot(true);
    // Room for exactly two actions, one at the start and one about 0.5 s later; a third would need
    // a full second.
    c->StepSeconds(0.9);
    EXPECT_EQ(item->calls, "PickItemNotNumber PickItemNotNumber");
}

TEST_F(Ray, TheRaysOwnerGoingInactiveDoesNotLeaveActionsBlocked) {
    Load();
    c->Step(2);
    ray->Shooting();
    // Switched off while the pause from the shot is still running. A pause that could end only
    // while its owner is active would block the second shot for good.
    c->Find("Ray")->SetActive(false);
    c->StepSeconds(1);
    c->Find("Ray")->SetActive(true);
    c->Step(2);
    ray->Shooting();
    EXPECT_EQ(item->calls, "PickItemNotNumber PickItemNotNumber");
}

TEST_F(Ray, ReachAndLayersDecideWhatIsHit) {
    struct Case {
        const char* what;
        float reach;
        const char* blockerLayer; // a box between the camera and the item, or none
        bool selected;
    };
    // The item's near face is at z -17.5, about 2.5 units from the camera, so a reach of 3 meets
    // it and 2 does not. The blocker rows use 7, which leaves the layer of the box at z -18.5 as
    // the only thing that decides.
    const Case cases[] = {
        {"in reach", 3, nullptr, true},
        {"out of reach", 2, nullptr, false},
        {"length 0, as just after a drone switch", 0, nullptr, false},
        {"through the player's own colliders", 7, "Player", true},
        {"through the ray-blind layer", 7, "NotAffectRaycast", true},
        {"a wall in between", 7, "Default", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string blocker =
            k.blockerLayer
                ? std::string(R"(, {"name": "Blocker", "layer": ")") + k.blockerLayer +
                      R"(", "position": [0, 1.6, -18.5], "components": [{"type": "BoxCollider", "size": [2, 2, 0.2]}]})"
                : "";
        Load("Items", blocker);
        // Set after Load, because each load builds a new ray with its own reach.
        ray->SetDistanceRaycast(k.reach);
        c->Step(2);
        EXPECT_EQ(static_cast<bool>(ray->_selection), k.selected);
        EXPECT_EQ(PickShown(), k.selected);
    }
}

TEST_F(Ray, TheSelectionLastsOneStepAndTheRayOffClearsIt) {
    Load();
    c->Step(2);
    ASSERT_TRUE(PickShown());
    GameObject* thing = c->Find("Thing");
    // Five units sideways takes the item off the view axis while the camera stays where it is.
    thing->transform().SetPosition({5, 1.6, -17});
    c->Step(2);
    EXPECT_FALSE(PickShown()) << "looking away hides the button at the next step";
    EXPECT_FALSE(ray->_selection);
    thing->transform().SetPosition({0, 1.6, -17});
    c->Step(2);
    EXPECT_TRUE(PickShown());
    // The item is still straight ahead, so the selection goes away only because the ray is off.
    ray->SetCheckRayCast(false);
    c->Step(2);
    EXPECT_FALSE(PickShown());
    EXPECT_FALSE(ray->_selection);
    ray->Shooting();
    EXPECT_EQ(item->calls, "") << "nothing selected, nothing to act on";
}

TEST_F(Ray, TheItemsFieldsChooseItsOperations) {
    struct Case {
        StatusItem status;
        TypeItem type;
        TypeDoor door;
        const char* calls;
    };
    // PICK and RELEASE go by the item type and ignore the door, while ANIM goes by the door and
    // ignores the type: ANIM with ITEMNUMBER and CANTOPEN still turns the door. Where two names
    // are expected, their order matters too.
    const Case cases[] = {
        {StatusItem::PICK, TypeItem::ITEMNUMBER, TypeDoor::NONE, "PickItemsNumber"},
        {StatusItem::PICK, TypeItem::ITEMTUTORIALS, TypeDoor::NONE, "PickItemNotNumber"},
        {StatusItem::PICK, TypeItem::ITEMNOTNUMBER, TypeDoor::CANOPENPOS, "PickItemNotNumber"},
        {StatusItem::PICK, TypeItem::NONE, TypeDoor::NONE, ""},
        {StatusItem::ANIM, TypeItem::NONE, TypeDoor::CANOPENROT, "RotDoorOneWing RotationObj"},
        {StatusItem::ANIM, TypeItem::ITEMNUMBER, TypeDoor::CANTOPEN, "RotDoorOneWing RotationObj"},
        {StatusItem::ANIM, TypeItem::NONE, TypeDoor::CANOPENPOS, "MoveDoor MoveCompartmentDoor"},
        {StatusItem::ANIM, TypeItem::NONE, TypeDoor::NONE, ""},
        {StatusItem::RELEASE, TypeItem::ITEMNUMBER, TypeDoor::NONE, "ReleaseItemNumber"},
        {StatusItem::RELEASE, TypeItem::ITEMTUTORIALS, TypeDoor::NONE,
         "ScanStuffedAnimal ReleaseItemNotNumber"},
        {StatusItem::RELEASE, TypeItem::ITEMNOTNUMBER, TypeDoor::CANOPENROT,
         "ScanStuffedAnimal ReleaseItemNotNumber"},
        {StatusItem::RELEASE, TypeItem::NONE, TypeDoor::CANOPENROT, ""},
        {StatusItem::NONE, TypeItem::ITEMNUMBER, TypeDoor::CANOPENPOS, ""},
    };
    Load();
    c->Step(2);
    // Without a selection nothing would be recorded, and the rows that expect an empty string
    // would pass for the wrong reason.
    ASSERT_TRUE(ray->_selection);
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message()
                     << engine::EnumName(k.status) << " " << engine::EnumName(k.type) << " "
                     << engine::EnumName(k.door));
        item->statusItem = k.status;
        item->typeItem = k.type;
        item->typeDoor = k.door;
        item->calls.clear();
        // Shoot carries out the action without the pause that Shooting keeps, so the rows can
        // follow each other with no step in between and on the same selection.
        ray->Shoot();
        EXPECT_EQ(item->calls, k.calls);
    }
}

TEST_F(Ray, TheUseButtonShowsWhileAUsableItemIsHeldAndForwardsPresses) {
    Load();
    c->Step(2);
    EXPECT_FALSE(c->Find("Use")->activeSelf());
    // Put into the usable slot directly, without the ray, so the record is still empty when the
    // presses come.
    controller->PickItemHoldCanUse(item, nullptr);
    c->Step(2);
    EXPECT_TRUE(c->Find("Use")->activeSelf());
    // The press and the release go to the item in the hand, each as a call of its own.
    ray->PointDownItemUse();
    ray->PointUpItemUse();
    EXPECT_EQ(item->calls, "PointDown PointUp");
    controller->DropItemHoldNotCanUse("Untagged");
    c->Step(2);
    EXPECT_FALSE(c->Find("Use")->activeSelf());
}

// With the debug view on, the last step's cast shows from the camera to what it met,
// white over something selectable; switched off, or disabled, nothing is drawn.
TEST_F(Ray, TheDebugViewShowsTheLastCast) {
    using engine::DebugKind;
    using engine::DebugLines;
    struct Case {
        const char* tag;
        engine::Color color;
    };
    const Case cases[] = {{"Items", engine::Color::White()},
                          {"Untagged", DebugLines::KindColor(DebugKind::Ray)}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tag);
        Load(k.tag);
        // The debug view is a system of the world, and each load makes a new world, so it is
        // fetched and switched on again for every case.
        auto& view = c->world.GetSystem<engine::DebugView>();
        view.SetOn(true);
        c->Step(2);
        const engine::Camera* cam = engine::Camera::main();
        // The ray leaves the camera's near plane, on its view axis.
        const Vec3 eye =
            cam->transform().position() + cam->transform().forward() * cam->nearClipPlane;
        const DebugLines& lines = view.Gather(c->world);
        // Hides the fixture's member of the same name inside the loop; after the loop, ray means
        // the component again.
        const auto ray = lines.Segments(DebugKind::Ray);
        // One segment for the ray itself and three for the strokes of the cross.
        ASSERT_EQ(ray.size(), 4u) << "the ray and the cross where it ended";
        EXPECT_LT(glm::length(ray[0].first - eye), 1e-3f);
        // The item is centred at z -17 and its box reaches half a unit toward the camera.
        EXPECT_NEAR(ray[0].second.z, -17.5f, 1e-3f) << "the thing's near face";
        for (const auto& b : lines.batches())
            if (b.kind == DebugKind::Ray && !b.points.empty()) {
                EXPECT_EQ(b.color, k.color);
            }
    }
    auto& view = c->world.GetSystem<engine::DebugView>();
    // Turning the ray off leaves its source registered with the view but with nothing to draw.
    ray->SetCheckRayCast(false);
    c->Step(2);
    EXPECT_EQ(view.Gather(c->world).Count(DebugKind::Ray), 0u);
    const size_t sources = view.sourceCount();
    // Disabling the component goes further and removes its source from the view, so the count
    // drops by one.
    ray->SetEnabled(false);
    EXPECT_EQ(view.sourceCount(), sources - 1);
}

} // namespace
} // namespace game::testing
