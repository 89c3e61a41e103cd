#pragma once
// What the item kinds reach elsewhere, each lookup tolerant of a missing piece (a test
// world without a HUD, a map without a controller): the flow controller, the HUD, the
// loaded map's controller, the named sounds and the analytics events.
#include <string>

#include "game/audio/AudioManager.h"
#include "game/flow/GameController.h"
#include "game/flow/MapController.h"
#include "game/services/AnalyticsLog.h"
#include "game/ui/GamePlayUI.h"
#include "game/ui/UIManager.h"

namespace game::item_kinds {

inline GameController* Flow() {
    return GameController::ins.Get();
}
inline GamePlayUI* Hud() {
    return UIManager::ins ? UIManager::ins->gamePlay.Get() : nullptr;
}
inline MapController* Map() {
    GameController* flow = Flow();
    return flow ? flow->mapController.Get() : nullptr;
}
inline void Play(const std::string& sound) {
    if (AudioManager::ins && !sound.empty()) AudioManager::ins->PlayOther(sound);
}
inline void LogEvent(const std::string& name) {
    if (AnalyticsLog::ins) AnalyticsLog::ins->LogEvent(name);
}

} // namespace game::item_kinds
