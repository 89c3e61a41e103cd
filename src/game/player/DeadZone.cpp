/*
 * Turns the player's contact with a trigger into a loss, reported through the stage's services and
 * its current flow.
 */
#include "game/player/DeadZone.h"

#include "engine/physics/Collider.h"
#include "engine/platform/Application.h"
#include "game/level/MapController.h"
#include "game/stage/Stage.h"

namespace game {
using namespace engine;

namespace {
constexpr int kDeadZoneVibrationMs = 20;
}

void DeadZone::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player")) return;
    Vibration::Vibrate(kDeadZoneVibrationMs);
    stage::Current().ShowLoseScreen();
    stage::Flow* flow = stage::TheFlow();
    // Without a flow or a current map, the lose screen still shows.
    if (flow && flow->Map()) flow->Map()->gameObject().SetActive(false);
}

} // namespace game
