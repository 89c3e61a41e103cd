/*
 * Flies the drone by input, parks it over the player when idle, and keeps its hit count and broken
 * state. The flow controller's GetMoveDrone divides the work: Update acts only while it is true,
 * LateUpdate only while it is false. DroneBroken raises m_followPlayer, which stops the parking,
 * and RepairDrone lowers it again.
 */
#include "game/drone/DroneMovement.h"

#include "engine/core/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/FloatingJoystick.h"
#include "game/drone/DroneController.h"
#include "game/persistence/PrefsSave.h"
#include "game/player/PlayerMovement.h"
#include "game/stage/PreConstsAudio.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

namespace {
// Where an idle drone waits over the player on the second map.
constexpr Vec3 kHover{0, 4.8f, 0};
// Hits that break the drone.
constexpr int kHitsToBreak = 5;
} // namespace

void DroneMovement::OnEnable() {
    rb = GetComponent<Rigidbody>();
    m_followPlayer = false;
}

void DroneMovement::Update() {
    // Read before the checks below, so the mode can be switched while the drone is not being
    // flown.
    if (Input::GetKeyDown(Key::Z)) m_editor = !m_editor;
    stage::Flow* flow = stage::TheFlow();
    if (!flow || !flow->GetMoveDrone() || !canMove) return;
    float h = 0, v = 0;
    if (m_editor) {
        h = Input::GetAxis("Horizontal");
        v = Input::GetAxis("Vertical");
    } else {
        if (m_floatingJoystick) {
            h = m_floatingJoystick->Horizontal();
            v = m_floatingJoystick->Vertical();
        }
        // The player's footsteps must not go on under a flying drone.
        stage::Sounds* audio = stage::TheSound();
        if (audio && audio->CheckIfTheSoundIsOn(PreConstsAudio::AUDIO_STEP))
            audio->StopOther(PreConstsAudio::AUDIO_STEP);
    }
    // Along the view, pitch included: no gravity and no altitude limit.
    const Transform& axes = camTarget ? *camTarget : transform();
    // The sum is not scaled back to length 1: with both axes at 1 it is about 1.41 long, so at
    // speed 15 the drone covers about 21 units a second diagonally.
    move = h * axes.right() + v * axes.forward();
    if (controller) controller->Move(move * m_speedDrone * Time::deltaTime());
}

void DroneMovement::LateUpdate() {
    // The level number counts from 0, so 1 is the second map.
    if (PrefsSave::LEVEL_CONTINUE_GAME != 1 || m_followPlayer) return;
    stage::Flow* flow = stage::TheFlow();
    if (!flow || flow->GetMoveDrone() || !flow->PlayerBody()) return;
    transform().SetPosition(flow->PlayerBody()->transform().position() + kHover);
}

void DroneMovement::DroneBroken(std::function<void()> _acBroken) {
    ++m_countDroneBroken;
    // Hits one to four leave the count at 1 to 4 and run the callback; the fifth makes it 5 and
    // falls through to the breakdown.
    if (m_countDroneBroken < kHitsToBreak) {
        if (_acBroken) _acBroken();
        return;
    }
    stage::Flow* flow = stage::TheFlow();
    if (flow && flow->GetMoveDrone()) flow->ChangeDrone();
    m_checkDroneBroken = true;
    m_countDroneBroken = 0;
    if (stage::Hud* hud = stage::TheHud()) hud->Active2BtnDrone(false);
    if (flow && flow->DroneControl()) {
        flow->DroneControl()->SetLocalScaleDrone(Vec3(10));
        flow->DroneControl()->OnOffDronePropeller(false);
    }
    // Without this, LateUpdate would go on setting the position on the second map, and the
    // unfrozen body could not fall.
    m_followPlayer = true;
    if (rb) rb->SetConstraints(RigidbodyConstraints::None);
}

// Also the last step of SetStartDrone. It takes back the count, flags and constraints that
// DroneBroken changed, but not the scale, the propellers or the HUD buttons; those are left to the
// caller.
void DroneMovement::RepairDrone() {
    m_countDroneBroken = 0;
    m_followPlayer = false;
    m_checkDroneBroken = false;
    transform().SetRotation(math::Identity());
    if (rb) {
        rb->SetConstraints(RigidbodyConstraints::FreezeAll);
        // A fall may have left it moving; a whole drone is moved by its controller only.
        rb->SetVelocity(Vec3(0));
        rb->SetAngularVelocity(Vec3(0));
    }
}

void DroneMovement::Reflect(Reflector<DroneMovement>& r) {
    r.Field("controller", &DroneMovement::controller);
    r.Field("camTarget", &DroneMovement::camTarget);
    r.Field("move", &DroneMovement::move);
    r.Field("canMove", &DroneMovement::canMove);
    r.Field("m_floatingJoystick", &DroneMovement::m_floatingJoystick);
    r.Field("m_speedDrone", &DroneMovement::m_speedDrone);
    r.Field("m_countDroneBroken", &DroneMovement::m_countDroneBroken);
    r.Field("m_editor", &DroneMovement::m_editor);
    r.Field("m_followPlayer", &DroneMovement::m_followPlayer);
    r.Field("m_checkDroneBroken", &DroneMovement::m_checkDroneBroken);
    r.Op("RepairDrone", &DroneMovement::RepairDrone);
    r.Op("SetSpeedDrone", &DroneMovement::SetSpeedDrone);
    r.Op("SetFollowPlayer", &DroneMovement::SetFollowPlayer);
    r.Op("SetCheckDroneBroken", &DroneMovement::SetCheckDroneBroken);
    r.Op("OnChangedCountDroneBroken", &DroneMovement::OnChangedCountDroneBroken);
    // DroneBroken takes a callback, which an operation called by name cannot supply, so this
    // wrapper passes none. It still counts as a real hit: the fifth call breaks the drone.
    r.Op(
        "DroneBroken", +[](DroneMovement* self) { self->DroneBroken(nullptr); });
}

} // namespace game
