#pragma once
// What the item kinds reach elsewhere, each lookup tolerant of a missing piece (a test
// world without a HUD, a map without a controller): the flow controller, the HUD, the
// loaded map's controller, the named sounds and the analytics events.
#include <string>

#include "game/level/MapController.h"
#include "game/stage/Stage.h"

namespace game::item_kinds {

inline stage::Flow* Flow() {
    return stage::TheFlow();
}
inline stage::Hud* Hud() {
    return stage::TheHud();
}
inline MapController* Map() {
    stage::Flow* flow = Flow();
    return flow ? flow->Map() : nullptr;
}
inline void Play(const std::string& sound) {
    if (!sound.empty()) stage::PlaySound(sound);
}
inline void LogEvent(const std::string& name) {
    stage::Current().LogEvent(name);
}

} // namespace game::item_kinds
