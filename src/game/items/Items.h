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
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {
class BoxCollider;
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

    void Start() override;
    void OnEnable() override;

    // The kinds' operations, in slot order. The base does nothing in each; the kinds
    // override what they use.
    virtual void MoveCompartmentDoor() {}
    virtual void MoveDoor() {}
    virtual void RotationObj() {}
    virtual void CanShowPopupRewards(const std::string& /*name*/) {}
    virtual void ShowHighlightEffect() {}
    virtual void PickItemsNumber() {}
    virtual void PickItemNotNumber() {}
    virtual void ReleaseItemNumber() {}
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
    void SetBoxCollider(bool _stage);
    // Switches off every object of m_lstSetActiveConditionFalse, then on every object of
    // m_lstSetActiveConditionTrue.
    void SetActiveListObj();
    // Shows the tutorial arrow if there is one and it is hidden.
    void ActiveArrowTutorials();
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
    void DropBack(engine::Transform* _parent);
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
