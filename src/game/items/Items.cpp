#include "game/items/Items.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"

namespace game {
using namespace engine;

void Items::Start() {
    rb = GetComponent<Rigidbody>();
    meshRender = GetComponent<MeshRenderer>();
}

void Items::OnEnable() {
    itemSelf = this;
}

void Items::ShowHighlight() {
    if (Outline* glow = m_highlightEffect.Get()) {
        glow->highlighted = true;
        glow->innerGlow = 0;
    }
    m_corHightEffect = StartCoroutine(IeHighlight());
}

Routine Items::IeHighlight() {
    // A loop rather than a fresh routine per pulse: the handle stays the one stored, so
    // stopping it always ends the glow.
    for (;;) {
        co_await WaitSeconds(Random::Range(0.0f, 0.5f));
        if (!m_highlightEffect) co_return;
        // The effect may be removed mid-pulse; the pulse then simply ends.
        while (m_highlightEffect && m_highlightEffect->innerGlow <= 1) {
            m_highlightEffect->innerGlow += Time::deltaTime();
            co_await NextFrame();
        }
        while (m_highlightEffect && m_highlightEffect->innerGlow > 0) {
            m_highlightEffect->innerGlow -= Time::deltaTime();
            co_await NextFrame();
        }
    }
}

void Items::SetBoxCollider(bool _stage) {
    if (m_boxCollider) m_boxCollider->SetEnabled(_stage);
}

void Items::SetActiveListObj() {
    for (auto& o : m_lstSetActiveConditionFalse)
        if (o) o->SetActive(false);
    for (auto& o : m_lstSetActiveConditionTrue)
        if (o) o->SetActive(true);
}

void Items::ActiveArrowTutorials() {
    if (m_arrowTutorials && !m_arrowTutorials->activeSelf()) m_arrowTutorials->SetActive(true);
}

void Items::DropBack(Transform* _parent) {
    transform().SetParent(_parent);
    SetBoxCollider(true);
    if (rb) rb->SetIsKinematic(false);
    transform().SetLocalScale(m_scaleItem);
    ShowHighlight();
}

void Items::DropItemsNotNumer(Transform* _parent) {
    DropBack(_parent);
    gameObject().tag = "Items";
}

void Items::DropItemsNotNumerNotUse(Transform* _parent, const std::string& _nameTagCanUse) {
    DropBack(_parent);
    gameObject().tag = _nameTagCanUse;
    if (_nameTagCanUse == "Untagged") {
        if (m_corHightEffect) StopCoroutine(m_corHightEffect);
        m_corHightEffect = {};
        m_highlightEffect.Reset();
    }
}

void Items::Reflect(Reflector<Items>& r) {
    r.Field("typeItem", &Items::typeItem);
    r.Field("typeDoor", &Items::typeDoor);
    r.Field("statusItem", &Items::statusItem);
    r.Field("movePosition", &Items::movePosition);
    r.Field("checkAnalytics", &Items::checkAnalytics);
    r.Field("spriteItem", &Items::spriteItem);
    r.Field("distanceMove", &Items::distanceMove);
    r.Field("timeMove", &Items::timeMove);
    r.Field("delayOpenDoor", &Items::delayOpenDoor);
    r.Field("delaySoundOpenDoor", &Items::delaySoundOpenDoor);
    r.Field("idNumber", &Items::idNumber);
    r.Field("idNotNumberNumber", &Items::idNotNumberNumber);
    r.Field("nameReward", &Items::nameReward);
    r.Field("textureBlack", &Items::textureBlack);
    r.Field("textureGreen", &Items::textureGreen);
    r.Field("textureRed", &Items::textureRed);
    r.Field("meshRender", &Items::meshRender);
    r.Field("material", &Items::material);
    r.Field("rb", &Items::rb);
    r.Field("lstAnimMove", &Items::lstAnimMove);
    r.Field("m_lstSetActiveConditionFalse", &Items::m_lstSetActiveConditionFalse);
    r.Field("m_lstSetActiveConditionTrue", &Items::m_lstSetActiveConditionTrue);
    r.Field("m_highlightEffect", &Items::m_highlightEffect);
    r.Field("m_boxCollider", &Items::m_boxCollider);
    r.Field("m_arrowTutorials", &Items::m_arrowTutorials);
    r.Field("m_scaleItem", &Items::m_scaleItem);
    r.Op("MoveCompartmentDoor", &Items::MoveCompartmentDoor);
    r.Op("MoveDoor", &Items::MoveDoor);
    r.Op("RotationObj", &Items::RotationObj);
    r.Op("CanShowPopupRewards", &Items::CanShowPopupRewards);
    r.Op("ShowHighlightEffect", &Items::ShowHighlightEffect);
    r.Op("PickItemsNumber", &Items::PickItemsNumber);
    r.Op("PickItemNotNumber", &Items::PickItemNotNumber);
    r.Op("ReleaseItemNumber", &Items::ReleaseItemNumber);
    r.Op("ReleaseItemNotNumber", &Items::ReleaseItemNotNumber);
    r.Op("ScanStuffedAnimal", &Items::ScanStuffedAnimal);
    r.Op("RotDoorOneWing", &Items::RotDoorOneWing);
    r.Op("PointDownItemHoldCanUse", &Items::PointDownItemHoldCanUse);
    r.Op("PointUpItemHoldCanUse", &Items::PointUpItemHoldCanUse);
    r.Op("CheckAnalyticsEvent", &Items::CheckAnalyticsEvent);
    r.Op("RewardsXN", &Items::RewardsXN);
    r.Op("RewardsAll", &Items::RewardsAll);
    r.Op("ShowHighlight", &Items::ShowHighlight);
    r.Op("SetBoxCollider", &Items::SetBoxCollider);
    r.Op("ActiveArrowTutorials", &Items::ActiveArrowTutorials);
}

} // namespace game
