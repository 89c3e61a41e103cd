#pragma once
// Small steps the boss room, its statues and the gallery share: a named sound through the
// audio manager and a map popup switched through the current map's controller. Each does
// nothing when its manager is not there (a test rig, a scene without a map).
#include <string>

#include "game/audio/AudioManager.h"
#include "game/flow/GameController.h"
#include "game/flow/MapController.h"

namespace game::creature_support {

inline void Play(const std::string& sound) {
    if (AudioManager::ins) AudioManager::ins->PlayOther(sound);
}

inline void ShowPop(const char* name, bool stage) {
    if (GameController::ins && GameController::ins->mapController)
        GameController::ins->mapController->SetShowPop(name, stage);
}

} // namespace game::creature_support
