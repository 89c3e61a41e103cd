/*
 * Slows the clock to the stored percentage while the player stands in one of three rooms, and puts
 * it back to 1 on leaving. Run reads the setting each time, so a Step needs no restart, but it
 * looks up the room only every half second of real time. m_slowed marks a scale set here, the only
 * kind that is reset.
 */
#include "game/ui/GameSpeedAssist.h"

#include <array>

#include "engine/automation/Profiler.h"
#include "engine/core/Time.h"
#include "engine/platform/PreferenceStore.h"
#include "game/audio/GameFreeze.h"
#include "game/player/PlayerMovement.h"
#include "game/stage/Stage.h"
#include "game/ui/GoalReminder.h"

namespace game {
using namespace engine;

namespace {
constexpr double kLookEvery = 0.5; // real seconds
constexpr std::array<int, 3> kSteps{100, 75, 50};
} // namespace

int GameSpeedAssist::percent() {
    const int stored = static_cast<int>(PlayerPrefs::GetInt(kKey, 100));
    for (int p : kSteps)
        if (p == stored) return p;
    // A stored number that is not a step, such as 60, reads as 100.
    return 100;
}

void GameSpeedAssist::Step() {
    const int now = percent();
    int next = kSteps[0];
    for (size_t i = 0; i < kSteps.size(); ++i)
        if (kSteps[i] == now) next = kSteps[(i + 1) % kSteps.size()];
    PlayerPrefs::SetInt(kKey, next);
}

bool GameSpeedAssist::Slows(const std::string& room) {
    return room == "Map2/Chase" || room == "Map2/Gallery" || room == "Map2/BossRoom";
}

void GameSpeedAssist::Run(Phase, World& world) {
    const int p = percent();
    // At 100 % a scale still held from before must pass on to be restored below.
    if (p == 100 && !m_slowed) return;
    // Writing the scale during a freeze would set time running again.
    if (GameFreeze::Frozen()) return;
    const double now = Time::unscaledTimeAsDouble();
    if (now >= m_nextLook) {
        m_nextLook = now + kLookEvery;
        stage::Flow* flow = stage::TheFlow();
        PlayerMovement* body = flow ? flow->PlayerBody() : nullptr;
        m_inRoom = body && Slows(GoalReminder::RoomAt(RoomMap::FromWorld(world),
                                                      body->transform().position()));
    }
    const float target = m_inRoom ? static_cast<float>(p) / 100 : 1.0f;
    if (target < 1) {
        if (Time::timeScale() != target) Time::SetTimeScale(target);
        m_slowed = true;
    } else if (m_slowed) {
        Time::SetTimeScale(1);
        m_slowed = false;
    }
}

} // namespace game
