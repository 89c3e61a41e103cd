#pragma once
// The game speed assist: the player's choice of 100, 75 or 50 % (stored, 100 unless
// chosen) slows the game while the player is in the rooms that press hardest on time:
// the chase, the gallery and the boss room. It runs the clock's time scale; elsewhere,
// and at 100 %, it leaves the scale alone (scripts' and the freezes' own scales stand),
// and a freeze (the pause, an offer) takes the scale to 0 and gives the slowed one back.
// Nothing of it is saved with the progress.
//
// The room under the player's feet is looked up twice a second of real time, as the pause
// popup's goal line finds it (GoalReminder::RoomAt).
#include <string>

#include "engine/core/World.h"

namespace game {

class GameSpeedAssist final : public engine::System {
public:
    static constexpr const char* kKey = "Save_GameSpeed"; // percent: 100, 75 or 50
    static int percent();
    // Steps 100, 75, 50, then 100 again.
    static void Step();
    // Whether `room` ("Map2/Chase", as RoomMap names them) is slowed.
    static bool Slows(const std::string& room);

    void Run(engine::Phase phase, engine::World& world) override;
    uint32_t phases() const override { return engine::PhaseBit(engine::Phase::Update); }
    int order() const override { return -50; }

private:
    bool m_slowed = false; // the scale is this assist's
    bool m_inRoom = false;
    double m_nextLook = 0;
};

} // namespace game
