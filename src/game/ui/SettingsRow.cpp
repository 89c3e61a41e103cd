/*
 * Runs one row of the settings, with the string in setting choosing what the row reads, shows and
 * changes. OnEnable loads the stored value; after that Update passes slider moves to SetSlider,
 * while Press steps a choice or starts a wait for a key, which Update ends. The text is built
 * afresh by ValueText from the stored value after a change, so the row keeps no copy of a choice.
 * A new slider needs its name in SetSlider, IsSlider and SliderValue, a new button in Press and
 * ValueText.
 */
#include "game/ui/SettingsRow.h"

#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/flow/GameManager.h"
#include "game/localisation/Localization.h"
#include "game/persistence/PrefsSave.h"
#include "game/stage/Controls.h"
#include "game/stage/Difficulty.h"
#include "game/ui/ComfortSettings.h"
#include "game/ui/GameSpeedAssist.h"

namespace game {
using namespace engine;

namespace {

// The fallback serves only when the term has no translation at all; a translation that exists but
// is empty is returned as it is.
std::string Term(const char* term, const char* fallback) {
    std::optional<std::string> t = Localization::TryGetTranslation(term);
    return t ? *t : fallback;
}

// A key row's setting is "Key:" and an action name: for "Key:Jump" the four leading characters are
// dropped and "Jump" is looked up. Other settings give no action, which is how Press and ValueText
// tell key rows from the rest.
std::optional<Action> KeyAction(const std::string& setting) {
    if (setting.rfind("Key:", 0) != 0) return std::nullopt;
    return Controls::FromName(std::string_view(setting).substr(4));
}

// A slider's range: 60 to 100 for the field of view, else 0 to 1.
bool IsFieldOfView(const std::string& s) {
    return s == "FieldOfView";
}

// The writing half of SliderValue, and the names must match in both. The field of view is rounded
// to whole degrees, so 72.6 is stored as 73. A name not listed changes nothing.
void SetSlider(const std::string& s, float v) {
    if (s == "MusicVolume")
        ComfortSettings::SetVolume(ComfortSettings::Volume::Music, v);
    else if (s == "EffectsVolume")
        ComfortSettings::SetVolume(ComfortSettings::Volume::Effects, v);
    else if (s == "SpeechVolume")
        ComfortSettings::SetVolume(ComfortSettings::Volume::Speech, v);
    else if (s == "Brightness")
        ComfortSettings::SetBrightness(v);
    else if (s == "MusicUnderSpeech")
        ComfortSettings::SetMusicUnderSpeech(v);
    else if (IsFieldOfView(s))
        ComfortSettings::SetFieldOfView(std::round(v));
    else if (s == "LookSpeed") {
        PrefsSave::SAVESENDITIVITY = v;
        // The stored value stays 0 to 1 while the running game gets a speed made from it: 0 gives
        // 1.59, 0.5 gives 2.04 and 1 gives 2.49. Without a game manager only the stored value
        // changes.
        if (GameManager::ins) GameManager::ins->rotationCamPlayerData = (v + 0.1f) * 0.9f + 1.5f;
    }
}

bool IsSlider(const std::string& s) {
    return s == "MusicVolume" || s == "EffectsVolume" || s == "SpeechVolume" || s == "Brightness" ||
           s == "LookSpeed" || s == "MusicUnderSpeech" || IsFieldOfView(s);
}

} // namespace

float SettingsRow::SliderValue(const std::string& s) {
    if (s == "MusicVolume") return ComfortSettings::volume(ComfortSettings::Volume::Music);
    if (s == "EffectsVolume") return ComfortSettings::volume(ComfortSettings::Volume::Effects);
    if (s == "SpeechVolume") return ComfortSettings::volume(ComfortSettings::Volume::Speech);
    if (s == "Brightness") return ComfortSettings::brightness();
    if (s == "MusicUnderSpeech") return ComfortSettings::musicUnderSpeech();
    if (IsFieldOfView(s)) return ComfortSettings::fieldOfView();
    if (s == "LookSpeed") return PrefsSave::SAVESENDITIVITY;
    return 0;
}

std::string SettingsRow::ValueText(const std::string& s) {
    const std::string on = Term("Popup/On", "ON"), off = Term("Popup/Off", "OFF");
    // Must come before the IsSlider test, which is true for the field of view as well and would
    // show 90 degrees as 9000%.
    if (IsFieldOfView(s)) return Str(static_cast<int>(std::lround(SliderValue(s))), "°");
    if (IsSlider(s)) return Str(static_cast<int>(std::lround(SliderValue(s) * 100)), "%");
    if (s == "InvertLook") return ComfortSettings::invertLook() ? on : off;
    if (s == "ReduceFlashing") return ComfortSettings::reduceFlashing() ? on : off;
    if (s == "MonoAudio") return ComfortSettings::monoAudio() ? on : off;
    if (s == "AudioOutput")
        return ComfortSettings::headphones() ? Term("Popup/Headphones", "HEADPHONES")
                                             : Term("Popup/Speakers", "SPEAKERS");
    if (s == "Quality")
        return ComfortSettings::quality() == GraphicsQuality::High
                   ? Term("Popup/QualityHigh", "HIGH")
                   : Term("Popup/QualityLow", "LOW");
    if (s == "Subtitles") {
        switch (ComfortSettings::subtitleSize()) {
        case SubtitleSize::Small:
            return Term("Popup/SubtitleSmall", "SMALL");
        case SubtitleSize::Large:
            return Term("Popup/SubtitleLarge", "LARGE");
        default:
            return Term("Popup/SubtitleMedium", "MEDIUM");
        }
    }
    // The accessibility rows.
    if (s == "SoundCaptions") return ComfortSettings::soundCaptions() ? on : off;
    if (s == "Vibration") return ComfortSettings::vibration() ? on : off;
    if (s == "WalkToggle") return ComfortSettings::walkToggle() ? on : off;
    if (s == "InterfaceSize") return Str(ComfortSettings::interfaceSize(), "%");
    if (s == "GameSpeed") return Str(GameSpeedAssist::percent(), "%");
    if (s == "SubtitleBand") {
        // No value means that no opacity has been chosen, which is shown as a word; a chosen 0.5
        // shows as 50%.
        const std::optional<float> band = ComfortSettings::subtitleBandOpacity();
        return band ? Str(static_cast<int>(std::lround(*band * 100)), "%")
                    : Term("Popup/BandBuilt", "DEFAULT");
    }
    // On while the first map's touch hint will show (until it is dismissed once).
    if (s == "TutorialHints") return PrefsSave::SAVE_DROP_HIDE_TUTORIALS == 0 ? on : off;
    if (s == "Difficulty") {
        switch (DifficultySettings::Current()) {
        case Difficulty::Story:
            return Term("Popup/DifficultyStory", "STORY");
        case Difficulty::Hard:
            return Term("Popup/DifficultyHard", "HARD");
        default:
            return Term("Popup/DifficultyNormal", "NORMAL");
        }
    }
    // Key rows show the key bound at this moment, so a binding changed elsewhere appears at the
    // next Show.
    if (std::optional<Action> a = KeyAction(s)) return Controls::KeyLabel(Controls::KeyOf(*a));
    return "";
}

void SettingsRow::OnEnable() {
    m_waiting = false;
    if (ui::Slider* slider = m_slider.Get()) {
        if (IsFieldOfView(setting)) {
            // The range is set before the value, so that a value such as 90 is placed within this
            // row's limits and not the slider's earlier ones.
            slider->SetMinValue(ComfortSettings::kMinFieldOfView);
            slider->SetMaxValue(ComfortSettings::kMaxFieldOfView);
        }
        slider->SetValueWithoutNotify(SliderValue(setting));
        // Read back from the slider, not taken from the setting, so that any adjustment the slider
        // makes is not mistaken by Update for a move by the player.
        m_shownValue = slider->value();
    }
    Show();
}

void SettingsRow::OnDisable() {
    // A wait must not outlive the row's showing, or KeysTaken would go on reporting the keys as
    // taken with no row on screen to end it.
    m_waiting = false;
}

void SettingsRow::Show() {
    if (ui::Text* t = m_value.Get())
        t->SetText(m_waiting ? Term("Popup/PressAKey", "PRESS A KEY") : ValueText(setting));
}

void SettingsRow::Say(const std::string& line) {
    if (ui::Text* t = m_line.Get()) t->SetText(line);
}

// True while the row that last began a wait is still waiting, and for the rest of the frame in
// which its wait ended. That second part keeps the key just pressed from also acting elsewhere in
// that frame, whichever object updates first.
bool SettingsRow::KeysTaken() {
    const SettingsRow* row = s_lastWaiting.Get();
    return row && (row->m_waiting || row->m_frameEnded == Time::frameCount());
}

// The same idea for Esc alone: the press that cancels a wait still belongs to the row until the
// frame is over, so it need not also close the popup.
bool SettingsRow::takesEscape() const {
    return m_waiting || m_frameEscaped == Time::frameCount();
}

void SettingsRow::Update() {
    // The slider is polled, and the setting is written only when its position differs from the
    // last one seen. The unrounded position is remembered, so a field of view rounded on storing
    // does not count as a new move each frame.
    if (ui::Slider* slider = m_slider.Get(); slider && slider->value() != m_shownValue) {
        m_shownValue = slider->value();
        SetSlider(setting, m_shownValue);
        Show();
    }
    // A key stays "down" for its whole frame, so a wait opened in frame 100 starts listening in
    // frame 101.
    if (!m_waiting || Time::frameCount() == m_frameOpened) return;
    // The key that comes next is the action's; Esc keeps the old one.
    for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
        const Key key = static_cast<Key>(k);
        // With several keys down in one frame, the one with the lowest enum value is taken, since
        // the loop returns at the first it finds.
        if (!Input::GetKeyDown(key)) continue;
        // The wait ends whether or not the binding succeeds. After a refusal the error is shown,
        // and the player has to press the row again to try another key.
        m_waiting = false;
        m_frameEnded = Time::frameCount();
        if (key != Key::Escape) {
            const std::optional<Action> a = KeyAction(setting);
            const Status s = a ? Controls::Bind(*a, key) : Status::Error("no such action");
            Say(s ? std::string() : s.error());
        } else {
            m_frameEscaped = Time::frameCount();
            Say("");
        }
        // Comes after m_waiting is cleared, so the text shows the bound key again and not the
        // prompt.
        Show();
        return;
    }
}

void SettingsRow::Press() {
    if (AudioManager::ins) AudioManager::ins->Click();
    // Two-way rows store the opposite of the current value. Subtitles and difficulty add 1 modulo
    // 3 to the enum value, so 2 wraps to 0; this relies on three values numbered from 0. A setting
    // that matches no branch only clicks and refreshes its text.
    if (setting == "InvertLook")
        ComfortSettings::SetInvertLook(!ComfortSettings::invertLook());
    else if (setting == "ReduceFlashing")
        ComfortSettings::SetReduceFlashing(!ComfortSettings::reduceFlashing());
    else if (setting == "AudioOutput")
        ComfortSettings::SetHeadphones(!ComfortSettings::headphones());
    else if (setting == "MonoAudio")
        ComfortSettings::SetMonoAudio(!ComfortSettings::monoAudio());
    else if (setting == "Quality")
        ComfortSettings::SetQuality(ComfortSettings::quality() == GraphicsQuality::High
                                        ? GraphicsQuality::Low
                                        : GraphicsQuality::High);
    else if (setting == "Subtitles")
        ComfortSettings::SetSubtitleSize(
            static_cast<SubtitleSize>((static_cast<int>(ComfortSettings::subtitleSize()) + 1) % 3));
    // The accessibility rows: captions on and off; Story, Normal, Hard, then Story again.
    else if (setting == "SoundCaptions")
        ComfortSettings::SetSoundCaptions(!ComfortSettings::soundCaptions());
    else if (setting == "Vibration")
        ComfortSettings::SetVibration(!ComfortSettings::vibration());
    else if (setting == "WalkToggle")
        ComfortSettings::SetWalkToggle(!ComfortSettings::walkToggle());
    else if (setting == "InterfaceSize")
        ComfortSettings::StepInterfaceSize();
    else if (setting == "GameSpeed")
        GameSpeedAssist::Step();
    else if (setting == "SubtitleBand")
        ComfortSettings::StepSubtitleBand();
    else if (setting == "TutorialHints")
        PrefsSave::SAVE_DROP_HIDE_TUTORIALS = PrefsSave::SAVE_DROP_HIDE_TUTORIALS == 0 ? 1 : 0;
    else if (setting == "Difficulty")
        DifficultySettings::Set(
            static_cast<Difficulty>((static_cast<int>(DifficultySettings::Current()) + 1) % 3));
    else if (setting == "ResetKeys") {
        Controls::ResetToDefaults();
        // Drops an error left by an earlier binding.
        Say("");
    } else if (KeyAction(setting)) {
        // The click (or key) that pressed the row does not count as the new key.
        m_waiting = true;
        m_frameOpened = Time::frameCount();
        // Lets the static KeysTaken find the waiting row without knowing the rows.
        s_lastWaiting = this;
        Say("");
    }
    Show();
}

// The wait flag and the frame marks are not registered; they have meaning only while the row is
// running.
void SettingsRow::Reflect(Reflector<SettingsRow>& r) {
    r.Field("setting", &SettingsRow::setting);
    r.Field("m_slider", &SettingsRow::m_slider);
    r.Field("m_value", &SettingsRow::m_value);
    r.Field("m_line", &SettingsRow::m_line);
    r.Op("Press", &SettingsRow::Press);
}

} // namespace game
