/*
 * Turns one use of a button into one slide of a door, either at once or after a tween has carried
 * the drone to the button. ReleaseItemNotNumber picks the route. Both routes lead to OpenDoorBtn,
 * which starts the routine that moves the door through the base class. Three flags link the calls:
 * one shuts out further uses, one records that a door is still owed, and one keeps the slide from
 * running twice.
 */
#include "game/items/ButtonDoor.h"

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/drone/DroneMovement.h"
#include "game/drone/SetCamDrone.h"
#include "game/items/ItemKindSupport.h"
#include "game/persistence/PrefsSave.h"
#include "game/stage/PreConstsAudio.h"

namespace game {
using namespace engine;

namespace {
constexpr float kFlightSeconds = 0.5f;
// The material of the button's face, which turns green when pressed.
constexpr size_t kFaceMaterial = 1;
bool SecondMap() {
    return PrefsSave::LEVEL_CONTINUE_GAME == 1;
}
} // namespace

void ButtonDoor::Start() {
    meshRender = GetComponent<MeshRenderer>();
}

void ButtonDoor::OnEnable() {
    Items::OnEnable();
    if (m_doorPending && !m_doorMoved) StartCoroutine(IEWaitMoveDoor());
}

void ButtonDoor::ReleaseItemNotNumber() {
    if (m_pressed) return;
    stage::Flow* flow = item_kinds::Flow();
    DroneMovement* drone = flow ? flow->Drone() : nullptr;
    // Tested before the route is chosen, so it covers both. No flag has changed yet, so the button
    // can be tried again later.
    if (drone && drone->m_checkDroneBroken) {
        item_kinds::Play(PreConstsAudio::AUDIO_WRONG);
        return;
    }
    if (flow && flow->DroneView() && flow->DroneView()->GetCamTarget()) {
        OpenDoorBtn();
        return;
    }
    // On foot: the drone presses it for the player. The button is spent from here on.
    m_pressed = true;
    // Set before the flight rather than on arrival, so that OnEnable can finish the press if the
    // map goes off in between.
    m_doorPending = true;
    SetBoxCollider(false);
    if (!drone || !m_posDroneMoveActiveDoor) {
        Log::Errorf("'", gameObject().name,
                    "': no drone or no drone point to fly to; the button is pressed at once");
        OpenDoorBtn();
        return;
    }
    if (stage::Hud* hud = item_kinds::Hud()) hud->Active2BtnDrone(false);
    // The flow needs no test here: without one the drone is null, and that case has already
    // returned.
    if (SecondMap()) flow->SetDroneFollowPlayer(true, Vec3(10));
    // The button may be gone when the tween ends, so the callback holds a Ref and tests it instead
    // of using a bare this.
    Ref<ButtonDoor> self = this;
    Tweens::Move(drone->transform(), m_posDroneMoveActiveDoor->position(), kFlightSeconds)
        .SetEase(Ease::OutBack)
        .OnComplete([self] {
            if (self) self->DroneArrived();
        });
}

// Undoes what the flight switched. The drone is handed back even if the map is off and OpenDoorBtn
// could not start its routine.
void ButtonDoor::DroneArrived() {
    OpenDoorBtn();
    if (stage::Hud* hud = item_kinds::Hud()) hud->Active2BtnDrone(true);
    if (stage::Flow* flow = item_kinds::Flow(); flow && SecondMap())
        flow->SetDroneFollowPlayer(false, Vec3(4));
}

void ButtonDoor::OpenDoorBtn() {
    m_pressed = true;
    m_doorPending = true;
    SetBoxCollider(false);
    // The allowed names go first, so a popup named in both lists ends up forbidden.
    SetListShowPopup(m_lstNamePopStart, true);
    SetListShowPopup(m_lstNamePopStop, false);
    // Refused while the map is off; OnEnable then finishes the press.
    if (gameObject().activeInHierarchy()) StartCoroutine(IEWaitMoveDoor());
}

Routine ButtonDoor::IEWaitMoveDoor() {
    // OnEnable and a late DroneArrived can both start this routine. The slide is relative to where
    // the parts are, so a second run would add another distanceMove.
    if (m_doorMoved) co_return;
    m_doorMoved = true;
    item_kinds::Play(m_nameSoundBtn);
    MoveDoor();
    if (MeshRenderer* face = meshRender.Get(); face && face->materials().size() > kFaceMaterial)
        face->materials()[kFaceMaterial].SetTexture("_MainTex", TextureRef(textureGreen));
    else
        Log::Errorf("'", gameObject().name,
                    "': a door button needs a second material for its face");
    // Counted from the press, as the slide's own delay is. With the base defaults the sound comes
    // at 0.5 s and the door starts at 1 s.
    co_await WaitSeconds(delaySoundOpenDoor);
    stage::PlaySoundAt(m_nameSoundOpenDoor, transform().position());
}

void ButtonDoor::SetListShowPopup(const std::vector<std::string>& _lstPopup, bool _stage) {
    MapController* map = item_kinds::Map();
    if (!map) return;
    for (const std::string& name : _lstPopup)
        map->SetShowPop(name, _stage);
}

void ButtonDoor::Reflect(Reflector<ButtonDoor>& r) {
    r.Base<Items>();
    r.Field("m_lstNamePopStart", &ButtonDoor::m_lstNamePopStart);
    r.Field("m_lstNamePopStop", &ButtonDoor::m_lstNamePopStop);
    r.Field("m_nameSoundBtn", &ButtonDoor::m_nameSoundBtn);
    r.Field("m_nameSoundOpenDoor", &ButtonDoor::m_nameSoundOpenDoor);
    r.Field("m_posDroneMoveActiveDoor", &ButtonDoor::m_posDroneMoveActiveDoor);
    r.Field("m_pressed", &ButtonDoor::m_pressed);
}

} // namespace game
