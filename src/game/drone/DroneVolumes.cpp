/*
 * Holds two volumes that react to the player. BoxChangeDroneBroken switches its box off and starts
 * a coroutine that marks the drone broken, flies a decoy towards the player frame by frame, then
 * repairs the drone. BoxOnChangedLocationDrone does its work in one call: it swaps two objects and
 * gives the map a new teleport index.
 */
#include "game/drone/DroneVolumes.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "game/drone/DroneController.h"
#include "game/drone/DroneMovement.h"
#include "game/level/MapController.h"
#include "game/player/PlayerMovement.h"
#include "game/stage/Stage.h"
#include "game/stage/VolumeSupport.h"

namespace game {
using namespace engine;

namespace {
stage::Hud* Hud() {
    return stage::TheHud();
}
void Active2BtnDrone(bool stage) {
    if (stage::Hud* hud = Hud()) hud->Active2BtnDrone(stage);
}
DroneMovement* Drone() {
    return stage::TheFlow() ? stage::TheFlow()->Drone() : nullptr;
}
} // namespace

// --- BoxChangeDroneBroken --------------------------------------------------------------

void BoxChangeDroneBroken::Start() {
    OwnBoxCollider(*this, m_boxCollider, m_reported);
}

void BoxChangeDroneBroken::OnTriggerEnter(Collider& other) {
    // The volume goes no further without its own collider, because switching that off is what
    // keeps a second entry from starting the sequence again.
    if (!IsPlayer(other) || !OwnBoxCollider(*this, m_boxCollider, m_reported)) return;
    SetBoxCollider(false);
    MoveChangeDroneFake();
}

// Can also be called by name through Reflect. That route does not switch the box off, so the
// player's entry can still start the sequence afterwards.
void BoxChangeDroneBroken::MoveChangeDroneFake() {
    StartCoroutine(IEMoveChangeDroneFake());
}

Routine BoxChangeDroneBroken::IEMoveChangeDroneFake() {
    stage::Flow* flow = stage::TheFlow();
    DroneController* droneController = flow ? flow->DroneControl() : nullptr;
    if (droneController) m_droneReal = &droneController->transform();
    if (DroneMovement* drone = Drone()) {
        // The flags are set directly instead of through DroneBroken, so the hit count, propellers
        // and body constraints stay as they are. The first flag stops DroneMovement from holding
        // the drone over the player on the second map.
        drone->m_followPlayer = true;
        drone->m_checkDroneBroken = true;
    }
    if (droneController) droneController->SetLocalScaleDrone(Vec3(10));
    Active2BtnDrone(false);

    if (!m_droneFake)
        Log::Errorf("BoxChangeDroneBroken ", gameObject().path(),
                    ": no decoy drone; the drone is repaired at once");
    // The decoy and the player are looked up again on each pass, so the decoy follows a moving
    // player, and losing either one leads on to the repair instead of leaving the drone broken.
    for (;;) {
        Transform* fake = m_droneFake.Get();
        PlayerMovement* player = flow ? flow->PlayerBody() : nullptr;
        if (!fake || !player) break;
        const Vec3 target = player->transform().position() + Vec3(0, 4.7f, 0);
        // Tested before the move, so a decoy that starts close enough ends the flight without
        // waiting a frame. At 60 frames a second a step is about 0.83 units: from 10 units away,
        // with the player still, it takes 11 steps.
        if (glm::distance(fake->position(), target) <= 1.5f) break;
        // Set directly, so walls do not stop it; never past the point, so a long frame
        // cannot swing it back and forth around the point for ever.
        fake->SetPosition(math::MoveTowards(fake->position(), target, 50 * Time::deltaTime()));
        co_await NextFrame();
    }

    // Every way out of the loop comes through here, so the buttons taken away above are given back
    // even when there was no flight.
    Active2BtnDrone(true);
    if (Transform* fake = m_droneFake.Get()) fake->gameObject().SetActive(false);
    if (DroneMovement* drone = Drone()) drone->RepairDrone();
}

void BoxChangeDroneBroken::SetBoxCollider(bool _stage) {
    if (m_boxCollider) m_boxCollider->SetEnabled(_stage);
}

void BoxChangeDroneBroken::Reflect(Reflector<BoxChangeDroneBroken>& r) {
    r.Field("m_droneFake", &BoxChangeDroneBroken::m_droneFake);
    r.Field("m_droneReal", &BoxChangeDroneBroken::m_droneReal);
    r.Field("m_posDroneFake", &BoxChangeDroneBroken::m_posDroneFake);
    r.Field("m_boxCollider", &BoxChangeDroneBroken::m_boxCollider);
    r.Op("MoveChangeDroneFake", &BoxChangeDroneBroken::MoveChangeDroneFake);
    r.Op("SetBoxCollider", &BoxChangeDroneBroken::SetBoxCollider);
}

// --- BoxOnChangedLocationDrone ---------------------------------------------------------

void BoxOnChangedLocationDrone::OnTriggerEnter(Collider& other) {
    if (IsPlayer(other)) Reached();
}

void BoxOnChangedLocationDrone::Reached() {
    gameObject().SetActive(false);
    ActiveObj(m_objChangedVt.Get(), true);
    // Without a map the objects have still been swapped; only the teleport point stays as it was.
    MapController* map = stage::TheMap();
    if (map) map->SetVtTeleportDrone(m_vtTeleportDrone);
}

void BoxOnChangedLocationDrone::Reflect(Reflector<BoxOnChangedLocationDrone>& r) {
    r.Field("m_objChangedVt", &BoxOnChangedLocationDrone::m_objChangedVt);
    r.Field("m_vtTeleportDrone", &BoxOnChangedLocationDrone::m_vtTeleportDrone);
    r.Op("Reached", &BoxOnChangedLocationDrone::Reached);
}

} // namespace game
