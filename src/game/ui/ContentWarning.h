#pragma once
// The short content warning of the first start: shown over whatever the game opens with,
// once per data folder, until kSeconds of real time pass or the player presses a key,
// clicks, touches or pushes a pad button. It never catches pointers itself, so the
// screen beneath works as usual while it shows. Seen once, it is stored and never shown
// again.
#include "engine/core/World.h"

namespace game {

class ContentWarning : public engine::Behaviour {
public:
    static constexpr float kSeconds = 8;
    float m_shownFor = 0; // real seconds

    void Start() override;
    void Update() override;
    void Dismiss();
    static void Reflect(engine::Reflector<ContentWarning>& r);
};

} // namespace game
