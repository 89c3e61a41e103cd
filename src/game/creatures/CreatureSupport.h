#pragma once
// Small steps the boss room, its statues and the gallery share: a named sound through the
// stage and a map popup switched through the current map's controller. Each does
// nothing when its manager is not there (a test rig, a scene without a map).
#include <string>

#include "game/level/MapController.h"
#include "game/stage/Stage.h"

namespace game::creature_support {

inline void Play(const std::string& sound) {
    stage::PlaySound(sound);
}

inline void ShowPop(const char* name, bool on) {
    stage::Flow* flow = stage::TheFlow();
    if (MapController* map = flow ? flow->Map() : nullptr) map->SetShowPop(name, on);
}

} // namespace game::creature_support
