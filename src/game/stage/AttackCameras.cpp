#include "game/stage/AttackCameras.h"

#include <algorithm>

namespace game {
using namespace engine;

void AttackCameras::On(GameObject* cam) {
    if (!cam) return;
    for (const auto& c : s_on)
        if (c.Get() == cam) return;
    s_on.emplace_back(cam);
}

void AttackCameras::Off(GameObject* cam) {
    std::erase_if(s_on, [cam](const Ref<GameObject>& c) { return !c || c.Get() == cam; });
}

void AttackCameras::AllOff() {
    // Swapped out first: switching a camera off may run code that lists another.
    std::vector<Ref<GameObject>> on;
    on.swap(s_on);
    for (const auto& c : on)
        if (GameObject* cam = c.Get()) cam->SetActive(false);
}

int AttackCameras::CountOn() {
    return static_cast<int>(
        std::count_if(s_on.begin(), s_on.end(), [](const Ref<GameObject>& c) { return bool(c); }));
}

} // namespace game
