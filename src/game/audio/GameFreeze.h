#pragma once
// Who froze the game. The game is frozen (time scale 0, sounds paused) while anything
// holds a freeze, and runs again (time scale 1, sounds continued) when the last hold is
// released; each holder releases only its own hold, so closing one popup or
// advertisement never unfreezes what another still holds (the pause popup under the
// connection popup, a rewarded video over the offer that asked for it).
//
// Holding twice is holding once; releasing what is not held changes nothing. The holds
// belong to the current world, as its clock does. A hold that leaves the sounds alone
// (the connection popup in a scene named "Init") only stops time.
#include <array>
#include <cstddef>

#include "engine/core/World.h"

namespace game {

enum class Freezer {
    Pause,        // the pause popup, from the end of its opening to its close
    RateUs,       // the rate-us popup, likewise
    Offer,        // the phone notification and the item-rewards popup after it
    Connection,   // the connection-lost popup
    Interstitial, // a full-screen advertisement on screen, one holder per format
    Rewarded,
    AppOpen,
    Consent,  // the consent form
    Settings, // the settings opened from the pause popup, until the pause is back up
};

class GameFreeze final : public engine::System {
public:
    static constexpr size_t kHolders = 9;

    static void Hold(Freezer who, bool pauseSounds = true);
    static void Release(Freezer who);
    static bool Holds(Freezer who);
    static bool Frozen();
    // The holders as text ("Pause+Connection"), for logs and the state dump.
    static std::string Holders();

    void Run(engine::Phase, engine::World&) override {}
    uint32_t phases() const override { return 0; }

private:
    static GameFreeze& Of();
    void Apply(bool wasFrozen, bool soundsWerePaused);
    bool SoundsPaused() const;

    std::array<bool, kHolders> m_held{};
    std::array<bool, kHolders> m_pausesSounds{};
    float m_scaleBefore = 1;
};

} // namespace game
