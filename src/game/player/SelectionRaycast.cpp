#include "game/player/SelectionRaycast.h"

#include "engine/core/Layers.h"
#include "engine/debug/DebugView.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/drone/DroneController.h"
#include "game/items/Items.h"
#include "game/items/RemoteControl.h"
#include "game/player/PlayerController.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

namespace {
// The ray's reach is throttled to one action per this many seconds of scaled time.
constexpr double kActionPause = 0.5;
} // namespace

void SelectionRaycast::OnEnable() {
    gameObject().world().GetSystem<DebugView>().AddSource(
        this, [this](DebugLines& out) { DrawLastCast(out); });
}

void SelectionRaycast::OnDisable() {
    if (auto* view = gameObject().world().TryGetSystem<DebugView>()) view->RemoveSource(this);
    m_lastCast.cast = false;
    if (!gameObject().activeInHierarchy()) canDrop = false;
}

// The ray in the ray colour, brighter over something it selects, faint when it met
// nothing; a cross marks where it ended (seen from the player's own camera the ray is a
// point, and the cross is what shows).
void SelectionRaycast::DrawLastCast(DebugLines& out) const {
    if (!m_lastCast.cast) return;
    Color c = DebugLines::KindColor(DebugKind::Ray);
    if (m_lastCast.selected)
        c = Color::White();
    else if (!m_lastCast.hit)
        c.a = 0.45f;
    out.Add(DebugKind::Ray, m_lastCast.origin, m_lastCast.end, c);
    out.AddCross(DebugKind::Ray, m_lastCast.end, m_lastCast.hit ? 0.12f : 0.06f, c);
}

bool SelectionRaycast::DroneMode() const {
    stage::Flow* flow = stage::TheFlow();
    return flow && flow->DroneControl() && flow->DroneControl()->GetCheckUseDrone();
}

Items* SelectionRaycast::HeldUsable() const {
    stage::Flow* flow = stage::TheFlow();
    return flow && flow->Player() ? flow->Player()->itemHoldCanUsePlayer.Get() : nullptr;
}

void SelectionRaycast::ShootRaycast() {
    GameObject* pick = m_pickAndReleaseBn.Get();
    m_lastCast.cast = false;
    if (!m_checkCanRay) {
        if (_selection) {
            ActiveObj(pick, false);
            _selection.Reset();
        }
        return;
    }
    ActiveBtnUse();
    _selection.Reset();
    // The pick button ends the step shown exactly when this step's ray met something
    // the player can pick; it is switched only when that changes, so a finger holding
    // it is not interrupted by a hide and show within the step.
    bool showPick = false;
    const auto settlePick = [&] {
        if (pick && pick->activeSelf() != showPick) pick->SetActive(showPick);
    };

    Camera* cam = Camera::main();
    RaycastHit hit;
    const uint32_t mask = ~Layers::GetMask({"Player", "NotAffectRaycast"});
    if (!cam || m_distanceRaycast <= 0) return settlePick();
    const ViewRay ray = cam->ViewportPointToRay(Vec2(0.5f, 0.5f));
    const bool met = Physics::Raycast(ray.origin, ray.direction, hit, m_distanceRaycast, mask);
    m_lastCast = {true, ray.origin,
                  met ? hit.point : ray.origin + ray.direction * m_distanceRaycast, met, false};
    if (!met || !hit.transform) return settlePick();

    Transform* target = hit.transform;
    const GameObject& go = target->gameObject();
    const bool drone = DroneMode();
    if (go.CompareTag(m_itemsTag) || go.CompareTag(m_itemsTagTutorial) ||
        go.CompareTag(m_itemsTagDroneAndPlayer)) {
        _selection = target;
        m_lastCast.selected = true;
        if (drone) {
            settlePick();
            Shooting();
            return;
        }
        if (Items* item = go.GetComponent<Items>()) item->ActiveArrowTutorials();
        if (go.CompareTag(m_itemsTagTutorial)) {
            // The remote control: its close-up (handed over once per pick) and the use hint.
            if (RemoteControl* remote = go.GetComponent<RemoteControl>())
                remote->ActiveCamRemoteControl(false);
            if (stage::Speech* speech = stage::TheSpeech()) speech->ActiveToturialUse(true);
        }
        showPick = true;
    } else if (go.CompareTag(m_itemsDrone) && drone) {
        _selection = target;
        m_lastCast.selected = true;
        settlePick();
        Shooting();
        return;
    }
    settlePick();
}

void SelectionRaycast::Shooting() {
    if (canDrop) return;
    Shoot();
    canDrop = true;
    // Refused on an inactive object: nothing would ever clear the throttle then.
    if (!StartCoroutine(IEShooting())) canDrop = false;
}

Routine SelectionRaycast::IEShooting() {
    co_await WaitSeconds(kActionPause);
    canDrop = false;
}

// statusItem | deciding field               | calls, in order
// PICK       | typeItem ITEMNUMBER          | PickItemsNumber
// PICK       | ITEMTUTORIALS, ITEMNOTNUMBER | PickItemNotNumber
// ANIM       | typeDoor CANOPENROT, CANTOPEN| RotDoorOneWing, RotationObj
// ANIM       | typeDoor CANOPENPOS          | MoveDoor, MoveCompartmentDoor
// RELEASE    | typeItem ITEMNUMBER          | ReleaseItemNumber
// RELEASE    | ITEMTUTORIALS, ITEMNOTNUMBER | ScanStuffedAnimal, ReleaseItemNotNumber
// anything else: nothing.
void SelectionRaycast::Shoot() {
    Transform* selected = _selection.Get();
    Items* item = selected ? selected->gameObject().GetComponent<Items>() : nullptr;
    if (!item) return;
    const bool numbered = item->typeItem == TypeItem::ITEMNUMBER;
    const bool notNumbered =
        item->typeItem == TypeItem::ITEMTUTORIALS || item->typeItem == TypeItem::ITEMNOTNUMBER;
    switch (item->statusItem) {
    case StatusItem::PICK:
        if (numbered)
            item->PickItemsNumber();
        else if (notNumbered)
            item->PickItemNotNumber();
        break;
    case StatusItem::ANIM:
        if (item->typeDoor == TypeDoor::CANOPENROT || item->typeDoor == TypeDoor::CANTOPEN) {
            item->RotDoorOneWing();
            item->RotationObj();
        } else if (item->typeDoor == TypeDoor::CANOPENPOS) {
            item->MoveDoor();
            item->MoveCompartmentDoor();
        }
        break;
    case StatusItem::RELEASE:
        if (numbered) {
            item->ReleaseItemNumber();
        } else if (notNumbered) {
            item->ScanStuffedAnimal();
            item->ReleaseItemNotNumber();
        }
        break;
    case StatusItem::NONE:
        break;
    }
}

void SelectionRaycast::ActiveBtnUse() {
    stage::Flow* flow = stage::TheFlow();
    const bool holds = flow && flow->Player() && flow->Player()->CheckHoldItemCanUse();
    GameObject* use = m_usePlayerBtn.Get();
    if (use && use->activeSelf() != holds) use->SetActive(holds);
}

void SelectionRaycast::PointDownItemUse() {
    if (Items* item = HeldUsable()) item->PointDownItemHoldCanUse();
}

void SelectionRaycast::PointUpItemUse() {
    if (Items* item = HeldUsable()) item->PointUpItemHoldCanUse();
}

void SelectionRaycast::Reflect(Reflector<SelectionRaycast>& r) {
    r.Field("m_pickAndReleaseBn", &SelectionRaycast::m_pickAndReleaseBn);
    r.Field("m_usePlayerBtn", &SelectionRaycast::m_usePlayerBtn);
    r.Field("m_itemsTag", &SelectionRaycast::m_itemsTag);
    r.Field("m_itemsTagTutorial", &SelectionRaycast::m_itemsTagTutorial);
    r.Field("m_itemsDrone", &SelectionRaycast::m_itemsDrone);
    r.Field("m_itemsTagDroneAndPlayer", &SelectionRaycast::m_itemsTagDroneAndPlayer);
    r.Field("m_distanceRaycast", &SelectionRaycast::m_distanceRaycast);
    r.Field("_selection", &SelectionRaycast::_selection);
    r.Field("m_checkCanRay", &SelectionRaycast::m_checkCanRay);
    r.Field("canDrop", &SelectionRaycast::canDrop);
    r.Op("Shooting", &SelectionRaycast::Shooting);
    r.Op("Shoot", &SelectionRaycast::Shoot);
    r.Op("ActiveBtnUse", &SelectionRaycast::ActiveBtnUse);
    r.Op("SetActiveBtnUse", &SelectionRaycast::SetActiveBtnUse);
    r.Op("PointDownItemUse", &SelectionRaycast::PointDownItemUse);
    r.Op("PointUpItemUse", &SelectionRaycast::PointUpItemUse);
    r.Op("SetCheckRayCast", &SelectionRaycast::SetCheckRayCast);
    r.Op("SetDistanceRaycast", &SelectionRaycast::SetDistanceRaycast);
}

} // namespace game
