/*
 * Moves one corridor piece between two poses as the player crosses a pair of switches. The base
 * class does the shared work on entry: it checks the name, finds the references, rearms the
 * partner, calls MoveCorridor and switches its own object off. The two subclasses differ in how
 * they treat the player: the first attaches it to the corridor after the move, the second moves
 * the corridor and then detaches it.
 */
#include "game/level/CorridorSwitches.h"

#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "game/player/PlayerMovement.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

// Runs from Awake and again on entry while a reference is missing, so a player that appears later
// is still found. An assigned player object wins over the flow's player body.
void SwitchMoveCorridorBase::Cache() {
    if (corridor) corridorTr = &corridor->transform();
    GameObject* body = player.Get();
    if (!body && stage::TheFlow() && stage::TheFlow()->PlayerBody())
        body = &stage::TheFlow()->PlayerBody()->gameObject();
    if (body) {
        playerTr = &body->transform();
        charCtrl = body->GetComponent<CharacterController>();
    }
}

void SwitchMoveCorridorBase::OnTriggerEnter(Collider& other) {
    if (other.gameObject().name != m_namePlayer || isTriggered) return;
    if (!playerTr || !corridorTr) Cache();
    if (!playerTr || !corridorTr) {
        Log::Errorf(type().name, " ", gameObject().path(),
                    ": no corridor or no player; the switch does nothing");
        return;
    }
    // Stays set until the partner fires and clears it, so a second entry before then is ignored.
    isTriggered = true;
    // The partner is rearmed before this object goes inactive; otherwise both switches could end
    // up off and the loop would stop.
    if (SwitchMoveCorridorBase* partner = Partner()) {
        partner->gameObject().SetActive(true);
        partner->isTriggered = false;
    }
    MoveCorridor();
    gameObject().SetActive(false);
}

void SwitchMoveCorridorBase::PlaceCorridor() {
    corridorTr->SetLocalPosition(m_corridorPosition);
    corridorTr->SetLocalEulerAngles(m_corridorEuler);
}

void SwitchMoveCorridorBase::Reflect(Reflector<SwitchMoveCorridorBase>& r) {
    r.Field("isTriggered", &SwitchMoveCorridorBase::isTriggered);
    r.Field("corridor", &SwitchMoveCorridorBase::corridor);
    r.Field("player", &SwitchMoveCorridorBase::player);
    r.Field("m_namePlayer", &SwitchMoveCorridorBase::m_namePlayer);
    r.Field("m_corridorPosition", &SwitchMoveCorridorBase::m_corridorPosition);
    r.Field("m_corridorEuler", &SwitchMoveCorridorBase::m_corridorEuler);
}

SwitchMoveCorridorBase* SwitchMoveCorridor1::Partner() {
    // Looked up on first use and kept; the result is null when switch2 is unset or lacks the
    // component.
    if (!switch2Ref && switch2) switch2Ref = switch2->GetComponent<SwitchMoveCorridor2>();
    return switch2Ref.Get();
}

void SwitchMoveCorridor1::MoveCorridor() {
    // The corridor is placed before the player is attached, so this move does not carry the player
    // along.
    PlaceCorridor();
    playerTr->SetParent(corridorTr.Get(), true);
}

void SwitchMoveCorridor1::Reflect(Reflector<SwitchMoveCorridor1>& r) {
    r.Base<SwitchMoveCorridorBase>();
    r.Field("switch2", &SwitchMoveCorridor1::switch2);
}

SwitchMoveCorridorBase* SwitchMoveCorridor2::Partner() {
    if (!switch1Ref && switch1) switch1Ref = switch1->GetComponent<SwitchMoveCorridor1>();
    return switch1Ref.Get();
}

void SwitchMoveCorridor2::MoveCorridor() {
    if (charCtrl) charCtrl->SetEnabled(false);
    // A player attached by the first switch is carried along here. With the default poses the
    // corridor's local position goes from (12.4, 111.6, -77.9) to (78.086, 204.56, -50.707), a
    // shift of (65.686, 92.96, 27.193), with a yaw of -90 degrees.
    PlaceCorridor();
    if (charCtrl) charCtrl->SetEnabled(true);
    // Detached to the player's own parent: loose in the map it would go with the map.
    if (stage::TheFlow() && stage::TheFlow()->PlayerBody() &&
        &stage::TheFlow()->PlayerBody()->transform() == playerTr.Get())
        stage::TheFlow()->SetParentDefaultPlayer();
    else
        playerTr->SetParent(nullptr, true);
}

void SwitchMoveCorridor2::Reflect(Reflector<SwitchMoveCorridor2>& r) {
    r.Base<SwitchMoveCorridorBase>();
    r.Field("switch1", &SwitchMoveCorridor2::switch1);
}

} // namespace game
