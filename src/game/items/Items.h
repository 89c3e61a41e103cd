#pragma once
// The behaviour every object the aim ray can act on carries: things to pick up, numbered
// things counted on the HUD, doors that rotate or slide open, buttons and devices. What
// an object does is chosen by three scene fields (typeItem, typeDoor, statusItem) and by
// the kind attached to it, which overrides the virtual operations below. The aim ray
// never looks further than these fields: it calls one or two of the operations by its
// dispatch table (SelectionRaycast::Shoot).
//
// An item's state lives in its scene object: its tag ("Items" or another item tag while
// it can be selected, "Untagged" once spent), whether it is active, and its glow.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {
class Animator;
class BoxCollider;
class Material;
class MeshRenderer;
class Outline;
class Rigidbody;
} // namespace engine

namespace game {

// Values as stored in scenes; each also reads from its name.
enum class TypeItem : int32_t { NONE = 0, ITEMTUTORIALS = 1, ITEMNUMBER = 2, ITEMNOTNUMBER = 3 };
enum class TypeDoor : int32_t { NONE = 0, CANOPENROT = 1, CANOPENPOS = 2, CANTOPEN = 3 };
enum class StatusItem : int32_t { NONE = 0, PICK = 1, ANIM = 2, RELEASE = 3 };
enum class MovePosition : int32_t { NONE = 0, MOVEX = 1, MOVEY = 2, MOVEZ = 3, ROTATIONY = 4 };
enum class CheckAnalytics : int32_t { NONE = 0 };

// The glow pulse of a selectable thing: after a random pause of up to 0.5 s the outline's
// inner glow rises to 1 and falls back to 0, again and again, until `glow` reads empty (the
// effect gone or the reference cleared). `glow` is a field of the component that starts
// the routine, which ends with it.
engine::Routine ItemGlowPulse(const engine::Ref<engine::Outline>& glow);

class Items : public engine::Behaviour {
public:
    TypeItem typeItem = TypeItem::NONE;
    TypeDoor typeDoor = TypeDoor::NONE;
    StatusItem statusItem = StatusItem::NONE;
    MovePosition movePosition = MovePosition::NONE;       // axis of a door's motion
    CheckAnalytics checkAnalytics = CheckAnalytics::NONE; // nothing reads it
    std::string spriteItem;                               // the HUD picture of a numbered item
    float distanceMove = 0;          // local units of a slide, or the target yaw in degrees
    float timeMove = 1.5f;           // seconds of every door tween
    float delayOpenDoor = 1;         // seconds before a sliding motion starts
    float delaySoundOpenDoor = 0.5f; // seconds before a rotating motion starts
    int idNumber = 0;          // slot of a numbered item: index into the map's counters and the HUD
    int idNotNumberNumber = 0; // nothing reads it
    std::string nameReward;
    std::string textureBlack, textureGreen, textureRed; // button pictures: off, pressed, ready
    engine::Ref<engine::MeshRenderer> meshRender;       // fetched before the first frame
    // Fetched when the object activates; not scene data (a type's fields cannot name the
    // type itself in the registry).
    engine::Ref<Items> itemSelf;
    std::string material;              // nothing reads it
    engine::Ref<engine::Rigidbody> rb; // fetched before the first frame; held items need one
    std::vector<engine::Ref<engine::Transform>> lstAnimMove; // a door's moving parts
    std::vector<engine::Ref<engine::GameObject>> m_lstSetActiveConditionFalse;
    std::vector<engine::Ref<engine::GameObject>> m_lstSetActiveConditionTrue;
    engine::Ref<engine::Outline> m_highlightEffect;   // the glow, or none
    engine::Ref<engine::BoxCollider> m_boxCollider;   // the selectable volume, or none
    engine::Ref<engine::GameObject> m_arrowTutorials; // shown when the ray selects this
    engine::Vec3 m_scaleItem{1};        // local scale restored when a held item is dropped
    engine::Coroutine m_corHightEffect; // the newest glow routine
    // Set-up for a thing that only this base class drives (no kind attached); kinds that
    // replace the steps below ignore them. Glow from when the object becomes active; a
    // numbered pick also spends the object (tag "Untagged", hidden); a plain pick of a
    // thing with a rigid body puts it in the player's hand, from where the HUD drops it.
    bool m_glowOnEnable = false;
    bool m_hideOnPick = false;
    bool m_carryOnPick = false;

    void Start() override;
    void OnEnable() override;

    // The kinds' operations, in slot order; the kinds override what they use. The aim
    // ray calls them by its dispatch table (SelectionRaycast::Shoot).
    virtual void MoveCompartmentDoor() {}
    // A sliding door: spent ("Untagged") when it has parts, its object lists switched,
    // then its one part or two wings slide along movePosition after delayOpenDoor.
    virtual void MoveDoor();
    // A rotating door (movePosition ROTATIONY with parts): turns to distanceMove degrees.
    virtual void RotationObj();
    virtual void CanShowPopupRewards(const std::string& /*name*/) {}
    virtual void ShowHighlightEffect() { ShowHighlight(); }
    // Counts the thing in its slot idNumber on the map and flies its picture to the HUD.
    virtual void PickItemsNumber();
    // Plays "PickItem" (and, with m_carryOnPick, takes the thing in hand).
    virtual void PickItemNotNumber();
    // Takes one off slot idNumber (no check: the counter may go below 0) and refreshes
    // the HUD slot.
    virtual void ReleaseItemNumber();
    virtual void ReleaseItemNotNumber() {}
    virtual void ScanStuffedAnimal() {}
    virtual void RotDoorOneWing() {}
    virtual void PointDownItemHoldCanUse() {}
    virtual void PointUpItemHoldCanUse() {}
    virtual void CheckAnalyticsEvent() {}
    virtual void RewardsXN() {}
    virtual void RewardsAll() {}

    // Glow on (inner glow from 0) if there is an effect, and a fresh pulse routine in
    // any case. A second call starts a second routine; only the newest can be stopped.
    void ShowHighlight();
    // The glow off and its pulse stopped: the item is spent.
    void HideHighlight();
    // Switches the objects of m_lstSetActiveConditionFalse off, then those of
    // m_lstSetActiveConditionTrue on; missing objects are skipped.
    void SetActiveListObj();
    // Slides the one part by -(x, y, z), or the two wings by -(x, y, z) and +(x, y, z),
    // over timeMove after delayOpenDoor, from where they are now. Other counts: nothing.
    void MoveDo(float x, float y, float z);
    // Plays "PickItem" and switches the glow off (its routine runs on unseen).
    void SetPickItem();
    void SetBoxCollider(bool _stage);
    void SetTagObject(engine::GameObject* _obj, const std::string& _nameTag);
    void ActiveObject(engine::GameObject* _obj, bool _stage);
    // Shows the tutorial arrow if there is one and it is hidden.
    void ActiveArrowTutorials();
    // Hides the tutorial arrow and forgets it, so it never shows again.
    void HideArrowTutorials();
    void SetMainTextureColor(engine::Material* _mater, const std::string& _texture);
    // Plays "Wipers" and turns the first part to (0, 0, 45) over timeMove; then
    // `_completed`, if given.
    void MoveWipers(std::function<void()> _completed = nullptr);
    void SetAnim(engine::Animator* _anim, const std::string& _nameAnim);
    // Forgets the glow (its routine is not stopped; it ends at its next pause).
    void SetNullHighlightEffect() { m_highlightEffect.Reset(); }
    // Puts a held item back into the world under `_parent`: selectable again, falling
    // under physics, at its own scale, glowing, tagged "Items". Needs `rb`.
    void DropItemsNotNumer(engine::Transform* _parent);
    // The same for a usable item, tagged `_nameTagCanUse`; "Untagged" (spent) also stops
    // its glow for good.
    void DropItemsNotNumerNotUse(engine::Transform* _parent, const std::string& _nameTagCanUse);

    static void Reflect(engine::Reflector<Items>& r);

private:
    // One pulse of the glow after a random pause, then the next, for as long as the
    // object is active; ends at the pause when the effect is gone.
    engine::Routine IeHighlight();
    // Turns the one part to (0, distanceMove, 0), or the two wings to +-distanceMove,
    // over timeMove after delaySoundOpenDoor (absolute angles: a second call changes
    // nothing). Other counts: nothing.
    void RotationDo();
    void DropBack(engine::Transform* _parent);
    // The plain pick's hold: into the player's hand, collider off, no physics, not
    // selectable while carried.
    void TakeInHand();
};

} // namespace game

template <> struct engine::EnumNames<game::TypeItem> {
    static constexpr std::array kNames{"NONE", "ITEMTUTORIALS", "ITEMNUMBER", "ITEMNOTNUMBER"};
};
template <> struct engine::EnumNames<game::TypeDoor> {
    static constexpr std::array kNames{"NONE", "CANOPENROT", "CANOPENPOS", "CANTOPEN"};
};
template <> struct engine::EnumNames<game::StatusItem> {
    static constexpr std::array kNames{"NONE", "PICK", "ANIM", "RELEASE"};
};
template <> struct engine::EnumNames<game::MovePosition> {
    static constexpr std::array kNames{"NONE", "MOVEX", "MOVEY", "MOVEZ", "ROTATIONY"};
};
template <> struct engine::EnumNames<game::CheckAnalytics> {
    static constexpr std::array kNames{"NONE"};
};
