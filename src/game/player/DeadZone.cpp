/*
 * Turns a Player contact into a vibration, then the lose screen, then an inactive map; a missing
 * screen or map skips only its own step.
 */
#include "game/player/DeadZone.h"

#include "engine/physics/Collider.h"
#include "engine/platform/Application.h"
#include "game/flow/GameController.h"
#include "game/flow/MapController.h"
#include "game/ui/UIManager.h"

namespace game {
using namespace engine;

namespace {
constexpr int kDeadZoneVibrationMs = 20;
}

void DeadZone::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("Player")) return;
    Vibration::Vibrate(kDeadZoneVibrationMs);
    if (UIManager::ins && UIManager::ins->loseUI) UIManager::ins->loseUI->ShowUI();
    GameController* flow = GameController::ins.Get();
    // Comes last, since it switches this volume off too.
    if (flow && flow->mapController) flow->mapController->gameObject().SetActive(false);
}

} // namespace game
