/*
 * Holds the steps that interactive objects share: counting picks and releases on the map and HUD,
 * carrying a thing and dropping it, sliding or turning door parts, and pulsing a glow. The kinds
 * call these steps from their overrides. A carry runs from PickItemNotNumber through TakeInHand,
 * and either drop method later reverses it through DropBack. The object's tag records whether it
 * can still be selected, and one stored handle tracks the latest glow routine.
 */
#include "game/items/Items.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/tween/Tweens.h"
#include "game/level/MapController.h"
#include "game/player/PlayerController.h"
#include "game/stage/PreConstsAudio.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

// Overwrites whatever the scene data put in these two references. A kind that replaces this step
// without calling it, as Door does, keeps the scene's values.
void Items::Start() {
    rb = GetComponent<Rigidbody>();
    meshRender = GetComponent<MeshRenderer>();
}

void Items::OnEnable() {
    itemSelf = this;
    // A spent item is untagged: a revive that reactivates the map leaves it dark.
    if (m_glowOnEnable && !gameObject().CompareTag("Untagged")) ShowHighlightEffect();
}

namespace {
void PlaySound(const char* name) {
    if (stage::TheSound()) stage::TheSound()->PlayOther(name);
}
MapController* Map() {
    return stage::TheMap();
}
stage::Hud* Hud() {
    return stage::TheHud();
}
} // namespace

// The object lists are switched even when there are no moving parts, so a partless item can act as
// a plain switch and keeps its tag. With parts but no sliding axis, the item is spent and nothing
// slides.
void Items::MoveDoor() {
    if (!lstAnimMove.empty()) gameObject().tag = "Untagged";
    SetActiveListObj();
    if (lstAnimMove.empty()) return;
    switch (movePosition) {
    case MovePosition::MOVEX:
        MoveDo(distanceMove, 0, 0);
        break;
    case MovePosition::MOVEY:
        MoveDo(0, distanceMove, 0);
        break;
    case MovePosition::MOVEZ:
        MoveDo(0, 0, distanceMove);
        break;
    default:
        break;
    }
}

// Unlike MoveDoor, this leaves the tag and the object lists alone. A kind whose door should work
// once has to untag it itself.
void Items::RotationObj() {
    if (!lstAnimMove.empty() && movePosition == MovePosition::ROTATIONY) RotationDo();
}

void Items::PickItemsNumber() {
    SetPickItem();
    if (MapController* map = Map()) map->PickItem(idNumber);
    if (stage::Hud* hud = Hud()) hud->ControlItemPickUp(spriteItem, idNumber);
    // Comes last, after the map and the HUD have been told. Kinds that hide the object in their
    // own override, such as Candy, can leave the flag off.
    if (m_hideOnPick) {
        gameObject().tag = "Untagged";
        gameObject().SetActive(false);
    }
}

void Items::PickItemNotNumber() {
    // Without a rigid body the carry flag has no effect and the pick only plays its sound. The
    // carry path returns early because SetPickItem plays that same sound once the player accepts.
    if (m_carryOnPick && rb) {
        TakeInHand();
        return;
    }
    PlaySound(PreConstsAudio::AUDIO_PICKITEM);
}

void Items::TakeInHand() {
    PlayerController* player = stage::TheFlow() ? stage::TheFlow()->Player() : nullptr;
    if (!player) {
        Log::Errorf("'", gameObject().name, "' cannot be carried: there is no player");
        return;
    }
    // The callback belongs to the player's call, so it checks through a Ref that the item still
    // exists.
    Ref<Items> self = this;
    // A refusal (a plain item already in hand) plays "Wrong" and leaves this one here.
    player->PickItemHold(this, transform().parent(), [self] {
        Items* item = self.Get();
        if (!item) return;
        item->SetPickItem();
        item->SetBoxCollider(false);
        // Physics is switched off before the pose is zeroed, so that the simulation does not pull
        // the item away from its parent.
        if (item->rb) item->rb->SetIsKinematic(true);
        item->transform().SetLocalPosition(Vec3(0));
        item->transform().SetLocalEulerAngles(Vec3(0));
        item->gameObject().tag = "Untagged";
        if (stage::Hud* hud = Hud()) hud->ActiveBtnDropItem(true);
    });
}

void Items::ReleaseItemNumber() {
    if (MapController* map = Map()) map->ReleaseItem(idNumber);
    if (stage::Hud* hud = Hud()) hud->UpdateItem0s(spriteItem, idNumber);
}

void Items::ShowHighlight() {
    if (Outline* glow = m_highlightEffect.Get()) {
        glow->highlighted = true;
        glow->innerGlow = 0;
    }
    // Started even without an effect; the routine then ends by itself after its first pause.
    m_corHightEffect = StartCoroutine(IeHighlight());
}

void Items::HideHighlight() {
    if (m_corHightEffect) StopCoroutine(m_corHightEffect);
    // Emptied so that a second call has no old handle to stop.
    m_corHightEffect = {};
    if (Outline* glow = m_highlightEffect.Get()) {
        glow->highlighted = false;
        glow->innerGlow = 0;
    }
}

Routine ItemGlowPulse(const Ref<Outline>& glow) {
    // The body is a captureless lambda's coroutine, not this function's own: clang 14 with
    // -fsanitize=function (the fuzz build) cannot assemble the resume and destroy parts of
    // a coroutine that is a free function ("Cannot represent a difference across
    // sections"); a member function's, as the lambda's call operator is, are not
    // instrumented. The lambda keeps nothing, so its object may end at once.
    return [](const Ref<Outline>& target) -> Routine {
        // A loop rather than a fresh routine per pulse: the handle stays the one stored,
        // so stopping it always ends the glow.
        for (;;) {
            // The length is drawn anew for each pulse, so items lit together drift out of step.
            co_await WaitSeconds(Random::Range(0.0f, 0.5f));
            // Tested after the pause, since the effect can vanish during it. Without this exit
            // both loops below would be skipped and the routine would keep pausing forever.
            if (!target) co_return;
            // The effect may be removed (or the reference cleared) mid-pulse; the pulse
            // then simply ends.
            while (target && target->innerGlow <= 1) {
                // Changes by 1 per second, so a full pulse takes about two seconds at any frame
                // rate. The ends can be overshot by up to a frame: with 0.25 s frames the glow
                // climbs from 0 to 1.25 in five steps, then takes five more back to 0.
                target->innerGlow += Time::deltaTime();
                co_await NextFrame();
            }
            while (target && target->innerGlow > 0) {
                target->innerGlow -= Time::deltaTime();
                co_await NextFrame();
            }
        }
    }(glow);
}

Routine Items::IeHighlight() {
    // The field goes in by reference, so a running pulse notices when m_highlightEffect is reset.
    // The routine must therefore not outlive this item.
    return ItemGlowPulse(m_highlightEffect);
}

// Off comes before on, so an object in both lists ends up active.
void Items::SetActiveListObj() {
    for (auto& o : m_lstSetActiveConditionFalse)
        ActiveObject(o.Get(), false);
    for (auto& o : m_lstSetActiveConditionTrue)
        ActiveObject(o.Get(), true);
}

// The first part moves against the offset and the second along it. With distanceMove 2 on x, a
// single part at 5 goes to 3; a second wing at 6 goes to 8. A negative distance reverses both.
void Items::MoveDo(float x, float y, float z) {
    const Vec3 offset(x, y, z);
    const auto slide = [&](Transform* part, const Vec3& by) {
        if (!part) return;
        // The target is fixed now, not when the delay ends. Calling again later adds a further
        // offset to wherever the part has got to.
        Tweens::LocalMove(*part, part->localPosition() + by, timeMove).SetDelay(delayOpenDoor);
    };
    if (lstAnimMove.size() == 1) {
        slide(lstAnimMove[0].Get(), -offset);
    } else if (lstAnimMove.size() == 2) {
        slide(lstAnimMove[0].Get(), -offset);
        slide(lstAnimMove[1].Get(), offset);
    }
}

// With distanceMove 90 the wings turn to yaw 90 and -90. The x and z targets are 0, so a part
// placed with a tilt loses it as it turns.
void Items::RotationDo() {
    const auto turn = [&](Transform* part, float yaw) {
        if (!part) return;
        Tweens::LocalRotate(*part, Vec3(0, yaw, 0), timeMove, RotateMode::Fast)
            .SetDelay(delaySoundOpenDoor);
    };
    if (lstAnimMove.size() == 1) {
        turn(lstAnimMove[0].Get(), distanceMove);
    } else if (lstAnimMove.size() == 2) {
        turn(lstAnimMove[0].Get(), distanceMove);
        turn(lstAnimMove[1].Get(), -distanceMove);
    }
}

void Items::SetPickItem() {
    PlaySound(PreConstsAudio::AUDIO_PICKITEM);
    if (Outline* glow = m_highlightEffect.Get()) glow->highlighted = false;
}

void Items::SetTagObject(GameObject* _obj, const std::string& _nameTag) {
    if (_obj) _obj->tag = _nameTag;
}

void Items::ActiveObject(GameObject* _obj, bool _stage) {
    if (_obj) _obj->SetActive(_stage);
}

void Items::HideArrowTutorials() {
    if (!m_arrowTutorials) return;
    m_arrowTutorials->SetActive(false);
    m_arrowTutorials.Reset();
}

void Items::SetMainTextureColor(Material* _mater, const std::string& _texture) {
    if (_mater) _mater->mainTexture = TextureRef(_texture);
}

// With no part to move, the completion runs before this call returns; otherwise it runs when the
// tween ends. Callers have to cope with both.
void Items::MoveWipers(std::function<void()> _completed) {
    PlaySound(PreConstsAudio::AUDIO_WIPERS);
    Transform* part = lstAnimMove.empty() ? nullptr : lstAnimMove[0].Get();
    if (!part) {
        // The completion still comes, so a chain waiting on the wipers goes on.
        Log::Errorf("'", gameObject().name, "' has no wiper to move");
        if (_completed) _completed();
        return;
    }
    Tweens::LocalRotate(*part, Vec3(0, 0, 45), timeMove, RotateMode::Fast)
        .OnComplete([done = std::move(_completed)] {
            if (done) done();
        });
}

void Items::SetAnim(Animator* _anim, const std::string& _nameAnim) {
    if (_anim) _anim->SetTrigger(_nameAnim);
}

void Items::SetBoxCollider(bool _stage) {
    if (m_boxCollider) m_boxCollider->SetEnabled(_stage);
}

void Items::ActiveArrowTutorials() {
    if (m_arrowTutorials && !m_arrowTutorials->activeSelf()) m_arrowTutorials->SetActive(true);
}

// Reverses TakeInHand. The new parent is set before the scale, because a local scale is measured
// against the parent. A missing body is tolerated here, but the item then does not fall.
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
    if (stage::Hud* hud = Hud()) hud->ActiveBtnDropItem(false);
}

// Leaves the HUD's drop button as it is, unlike DropItemsNotNumer.
void Items::DropItemsNotNumerNotUse(Transform* _parent, const std::string& _nameTagCanUse) {
    DropBack(_parent);
    gameObject().tag = _nameTagCanUse;
    if (_nameTagCanUse == "Untagged") {
        // DropBack has just started this routine. Resetting the reference below also ends any
        // older pulse whose handle was overwritten, at its next pause, and leaves later
        // ShowHighlight calls with no effect to light.
        if (m_corHightEffect) StopCoroutine(m_corHightEffect);
        m_corHightEffect = {};
        m_highlightEffect.Reset();
    }
}

// The quoted names are the keys for scene data and events, so a member can be renamed freely but
// its string cannot. The glow handle is runtime state and is left out.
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
    r.Field("m_glowOnEnable", &Items::m_glowOnEnable);
    r.Field("m_hideOnPick", &Items::m_hideOnPick);
    r.Field("m_carryOnPick", &Items::m_carryOnPick);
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
    r.Op("HideArrowTutorials", &Items::HideArrowTutorials);
    r.Op("SetActiveListObj", &Items::SetActiveListObj);
    r.Op("SetPickItem", &Items::SetPickItem);
    r.Op("SetNullHighlightEffect", &Items::SetNullHighlightEffect);
    // A member pointer cannot carry the default argument, so a captureless lambda makes the call
    // without a completion; the plus sign turns it into a plain function pointer.
    r.Op(
        "MoveWipers", +[](Items* i) { i->MoveWipers(); });
}

} // namespace game
