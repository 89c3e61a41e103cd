#pragma once
// The creatures' attack cameras that have taken the view. A creature that lunges puts its
// camera here when it switches it on; the hand-back takes it out again. Losing and
// reviving switch every camera still listed off, so a catch whose hand-back never ran
// (the map went dark first, or two creatures struck at once) cannot leave a creature's
// camera on to take the view again when the map comes back. Main thread only.
#include <vector>

#include "engine/core/World.h"

namespace game {

class AttackCameras {
public:
    static void On(engine::GameObject* cam);
    static void Off(engine::GameObject* cam);
    // Every listed camera that still exists is switched off; the list is emptied.
    static void AllOff();
    static int CountOn();

private:
    static inline std::vector<engine::Ref<engine::GameObject>> s_on;
};

} // namespace game
