#pragma once
// The three result screens. Each does its start-up work every time it is shown (the
// screens keep no state between showings) and stops its jingle when it goes.
//
// Lose: the music, effects and speech stop, the lose event is logged, the jingle plays.
// The revive button asks for a rewarded advertisement (or, in advertisement-free mode,
// revives at once); the player comes back at the last checkpoint when the reward is
// granted, and stays on this screen otherwise. Giving up darkens the map, shows an
// interstitial and goes home. Showing the screen and reviving both switch off every
// creature attack camera still on, so the view cannot come back inside a creature.
//
// Map won (no path of the game shows it) carries the reward needle; chapter complete
// leaves for home through an interstitial.
#include <vector>

#include "game/ui/UIControl.h"

namespace engine {
class Animator;
}

namespace game {

class LoseUI : public UIControl {
public:
    void OnEnable() override;
    void OnDisable() override;
    // The revive button.
    void Revive();
    // The revive itself, once the reward is granted: click, event, HUD, respawn at the
    // checkpoint, the automatic ad timer again, in that order.
    void ShowRewardsRevive();
    // Give up: click, the map goes dark, an interstitial (no callback), the home screen.
    void NoThanks();
    engine::Status Validate() const override { return RequireScreen(MenuUI::LoseUI); }
    static void Reflect(engine::Reflector<LoseUI>& r);
};

class AnimRewards;

class WinUI : public UIControl {
public:
    std::vector<engine::Ref<engine::GameObject>> rewardsPre; // one highlight per segment, 7
    engine::Ref<AnimRewards> animRewards;
    int valueRw = 0;        // carried; nothing reads it
    int rewardReceived = 0; // carried; nothing reads it

    void OnEnable() override;
    void OnDisable() override;
    // Click, the HUD, a new game from the first map.
    void NoThanks();
    engine::Status Validate() const override;
    static void Reflect(engine::Reflector<WinUI>& r);
};

// The reward needle of the map-won screen. Its swing animation reports where it is
// through Rewards(position); the stop button calls ChooseRewards.
class AnimRewards : public engine::Behaviour {
public:
    float rewardLimit = 0;  // the last position reported
    int rewardReceived = 0; // the multiplier under the needle
    engine::Ref<engine::Animator> animator;
    engine::Ref<WinUI> winUI; // the screen whose highlights it lights

    void OnEnable() override;
    // Positions -2..-5 and 4..2 light highlights 0..6 and set the multiplier; any other
    // position is only remembered.
    void Rewards(float rwLimit);
    void ChooseRewards();
    // Hides every highlight, then shows highlight `value` (one outside the list: none).
    void ShowLightRw(int value);
    static void Reflect(engine::Reflector<AnimRewards>& r);
};

class WinFullChapterUI : public UIControl {
public:
    void OnEnable() override;
    void OnDisable() override;
    // Continue: click, an interstitial (no callback), the home screen.
    void NoThanks();
    bool Back() override {
        NoThanks();
        return true;
    }
    engine::Status Validate() const override { return RequireScreen(MenuUI::WinFullChapterUI); }
    static void Reflect(engine::Reflector<WinFullChapterUI>& r);
};

} // namespace game
