/*
 * Keeps one flag per holder and derives from them whether time and sounds should stand still. Hold
 * and Release note the state before their change, then Apply compares it with the new state and
 * acts on the difference.
 */
#include "game/audio/GameFreeze.h"

#include <string>

#include "engine/core/Time.h"
#include "game/audio/AudioManager.h"

namespace game {
using namespace engine;

namespace {
// Indexed by Freezer value, so the order must match the enum, and a new holder also needs kHolders
// raised.
constexpr std::array<const char*, GameFreeze::kHolders> kNames{
    "Pause",    "RateUs",  "Offer",   "Connection", "Interstitial",
    "Rewarded", "AppOpen", "Consent", "Settings"};
size_t Index(Freezer who) {
    return static_cast<size_t>(who);
}
} // namespace

GameFreeze& GameFreeze::Of() {
    return World::Current().GetSystem<GameFreeze>();
}

bool GameFreeze::SoundsPaused() const {
    for (size_t i = 0; i < kHolders; ++i)
        if (m_held[i] && m_pausesSounds[i]) return true;
    return false;
}

void GameFreeze::Hold(Freezer who, bool pauseSounds) {
    GameFreeze& f = Of();
    const bool wasFrozen = Frozen(), soundsWerePaused = f.SoundsPaused();
    f.m_held[Index(who)] = true;
    // A repeated hold can add the sound pause but not remove it; only Release clears it.
    f.m_pausesSounds[Index(who)] = f.m_pausesSounds[Index(who)] || pauseSounds;
    f.Apply(wasFrozen, soundsWerePaused);
}

void GameFreeze::Release(Freezer who) {
    GameFreeze& f = Of();
    if (!f.m_held[Index(who)]) return;
    const bool wasFrozen = Frozen(), soundsWerePaused = f.SoundsPaused();
    f.m_held[Index(who)] = false;
    f.m_pausesSounds[Index(who)] = false;
    f.Apply(wasFrozen, soundsWerePaused);
}

// Only the first hold saves the scale. At 0.5, holding Pause stores 0.5 and sets 0; adding
// Connection keeps 0.5 stored, and releasing both restores it.
void GameFreeze::Apply(bool wasFrozen, bool soundsWerePaused) {
    const bool frozen = Frozen();
    const bool soundsPaused = SoundsPaused();
    AudioManager* audio = AudioManager::ins.Get();
    if (soundsPaused && !soundsWerePaused && audio) audio->PauseSound();
    // The scale found by the first hold (a script's slow motion, say) comes back with
    // the last release; a game found at 0 by something outside the holds runs at 1.
    if (frozen && !wasFrozen) m_scaleBefore = Time::timeScale() > 0 ? Time::timeScale() : 1;
    if (frozen)
        Time::SetTimeScale(0);
    else if (wasFrozen)
        Time::SetTimeScale(m_scaleBefore);
    if (!soundsPaused && soundsWerePaused && audio) audio->ContinueSound();
}

bool GameFreeze::Holds(Freezer who) {
    return Of().m_held[Index(who)];
}

bool GameFreeze::Frozen() {
    const GameFreeze& f = Of();
    for (bool h : f.m_held)
        if (h) return true;
    return false;
}

std::string GameFreeze::Holders() {
    const GameFreeze& f = Of();
    std::string out;
    // Names come out in enum order, whatever order the holds were taken in.
    for (size_t i = 0; i < kHolders; ++i)
        if (f.m_held[i]) out += (out.empty() ? "" : "+") + std::string(kNames[i]);
    return out.empty() ? "none" : out;
}

} // namespace game
