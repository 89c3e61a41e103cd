#pragma once
// One row of the settings popup: a setting by name, shown and changed by the row's own
// slider or button, and stored at once. A new setting is a new row in the popup's prefab
// and a name here:
//   sliders  MusicVolume, EffectsVolume, SpeechVolume (0 to 1), LookSpeed (0 to 1),
//            FieldOfView (60 to 100 degrees), Brightness (0 to 1),
//            MusicUnderSpeech (0 to 1: the music's level while speech plays)
//   buttons  InvertLook, ReduceFlashing (on and off), Quality (low and high),
//            Subtitles (small, medium, large), AudioOutput (speakers and
//            headphones), MonoAudio (on and off), Key:<Action> (the next key pressed is
//            the action's; a key another action has is refused with a line in
//            `m_line`, Esc leaves the binding as it was), ResetKeys,
//            SoundCaptions, Vibration, WalkToggle (on and off), Difficulty (Story,
//            Normal, Hard),
//            GameSpeed (100, 75, 50 %: GameSpeedAssist.h), SubtitleBand (the band's
//            built opacity, then 0 to 100 % by quarters), TutorialHints (the first
//            map's hint shown again, or put away), InterfaceSize (100, 125, 150 %)
// `m_value` shows the value in the interface language.
#include <cstdint>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine::ui {
class Slider;
class Text;
} // namespace engine::ui

namespace game {

class SettingsRow : public engine::Behaviour {
public:
    std::string setting;
    engine::Ref<engine::ui::Slider> m_slider;
    engine::Ref<engine::ui::Text> m_value;
    engine::Ref<engine::ui::Text> m_line; // the keys' page's line for a refusal

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // The row's button: steps a choice, or waits for a key.
    void Press();
    bool waitingForKey() const { return m_waiting; }
    // Waiting for a key, or its wait ended by Esc this frame: Esc is the row's.
    bool takesEscape() const;
    // A row is waiting for a key, or its wait ended this frame: the keys are its own and
    // the focus does not move.
    static bool KeysTaken();
    // The stored value of a slider setting, and its text.
    static float SliderValue(const std::string& setting);
    static std::string ValueText(const std::string& setting);
    static void Reflect(engine::Reflector<SettingsRow>& r);

private:
    void Show();
    void Say(const std::string& line);
    bool m_waiting = false;
    float m_shownValue = -1;
    uint64_t m_frameOpened = 0;
    uint64_t m_frameEscaped = ~uint64_t{0};
    uint64_t m_frameEnded = ~uint64_t{0};
    static inline engine::Ref<SettingsRow> s_lastWaiting;
};

} // namespace game
