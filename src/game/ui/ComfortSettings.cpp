/*
 * Keeps the player's comfort choices in PlayerPrefs and passes them on to the rendering, audio,
 * input and vibration systems. Getters read the store on each call and turn missing or
 * out-of-range values into usable ones, so no copy is held here that could go stale. Setters store
 * first and then push the value to the system concerned, where there is one; subtitle, caption and
 * interface choices are only stored, for their readers to fetch. ApplyStored pushes the saved
 * values once at start. The audio parts need a current World and are skipped without one, while
 * the look and field of view are left to ViewPrefs.
 */
#include "game/ui/ComfortSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/platform/PreferenceStore.h"
#include "game/persistence/ViewPrefs.h"
#include "game/ui/GameSpeedAssist.h"

namespace game {
using namespace engine;

namespace {
// Anything but Music and Speech falls to the effects key, in step with the default case of
// ApplyVolume; a new Volume value needs a case in both.
const char* VolumeKey(ComfortSettings::Volume v) {
    switch (v) {
    case ComfortSettings::Volume::Music:
        return ComfortSettings::kMusicVolumeKey;
    case ComfortSettings::Volume::Speech:
        return ComfortSettings::kSpeechVolumeKey;
    default:
        return ComfortSettings::kEffectsVolumeKey;
    }
}
} // namespace

// Pushes through the same getters the settings use, so defaults and clamping apply here too.
// Without a World the levels, the sound page and the speed assist are passed over, and the rest
// still takes effect.
void ComfortSettings::ApplyStored() {
    QualitySettings::SetQuality(quality());
    QualitySettings::SetReduceFlashing(reduceFlashing());
    QualitySettings::SetGamma(GammaFor(brightness()));
    for (Volume v : {Volume::Music, Volume::Effects, Volume::Speech})
        ApplyVolume(v, volume(v));
    ApplySound();
    Vibration::SetEnabled(vibration());
    Input::SetForwardToggle(walkToggle());
    // The speed assist watches the rooms from now on (it does nothing at 100 %).
    if (World* world = World::TryCurrent()) world->GetSystem<GameSpeedAssist>();
}

// The mixer belongs to the World, so there is nothing to set without one; the choices stay in the
// store.
void ComfortSettings::ApplySound() {
    World* world = World::TryCurrent();
    if (!world) return;
    AudioSystem& audio = world->GetSystem<AudioSystem>();
    audio.SetHeadphones(headphones());
    audio.SetMono(monoAudio());
    audio.SetDuckLevel(AudioGroup::Music, musicUnderSpeech());
}

bool ComfortSettings::headphones() {
    return PlayerPrefs::GetInt(kHeadphonesKey, 0) != 0;
}

// Stored even when no World exists, so that a later ApplyStored can still apply it.
void ComfortSettings::SetHeadphones(bool on) {
    PlayerPrefs::SetInt(kHeadphonesKey, on ? 1 : 0);
    if (World* world = World::TryCurrent()) world->GetSystem<AudioSystem>().SetHeadphones(on);
}

bool ComfortSettings::monoAudio() {
    return PlayerPrefs::GetInt(kMonoKey, 0) != 0;
}

void ComfortSettings::SetMonoAudio(bool on) {
    PlayerPrefs::SetInt(kMonoKey, on ? 1 : 0);
    if (World* world = World::TryCurrent()) world->GetSystem<AudioSystem>().SetMono(on);
}

float ComfortSettings::musicUnderSpeech() {
    return std::clamp(PlayerPrefs::GetFloat(kMusicUnderSpeechKey, Ducker::kLevel), 0.0f, 1.0f);
}

// Clamped before storing, so the store and the mixer get the same level: 1.3 becomes 1 in both.
void ComfortSettings::SetMusicUnderSpeech(float level) {
    level = std::clamp(level, 0.0f, 1.0f);
    PlayerPrefs::SetFloat(kMusicUnderSpeechKey, level);
    if (World* world = World::TryCurrent())
        world->GetSystem<AudioSystem>().SetDuckLevel(AudioGroup::Music, level);
}

// The default of -1 marks "not chosen". A value that is not a step of 25 is treated the same way:
// 50 gives 0.5, while 60 or 125 gives none.
std::optional<float> ComfortSettings::subtitleBandOpacity() {
    const int p = PlayerPrefs::GetInt(kBandKey, -1);
    if (p < 0 || p > 100 || p % 25 != 0) return std::nullopt;
    return static_cast<float>(p) / 100;
}

// "Not chosen" is a step of its own, reached by deleting the key, because 0 already means a fully
// clear band. From 0.5 the step is 50 + 25, so 75 is stored; from 1 the key goes, and the next
// step stores 0.
void ComfortSettings::StepSubtitleBand() {
    const std::optional<float> now = subtitleBandOpacity();
    if (!now)
        PlayerPrefs::SetInt(kBandKey, 0);
    else if (*now >= 1)
        PlayerPrefs::DeleteKey(kBandKey);
    else
        PlayerPrefs::SetInt(kBandKey, static_cast<int>(std::lround(*now * 100)) + 25);
}

// Only the three known sizes get out: a stored 110 reads as 100, so the next step leads to 125.
int ComfortSettings::interfaceSize() {
    const int p = PlayerPrefs::GetInt(kInterfaceKey, 100);
    return p == 125 || p == 150 ? p : 100;
}

void ComfortSettings::StepInterfaceSize() {
    const int p = interfaceSize();
    PlayerPrefs::SetInt(kInterfaceKey, p == 100 ? 125 : p == 125 ? 150 : 100);
}

bool ComfortSettings::walkToggle() {
    return PlayerPrefs::GetInt(kWalkToggleKey, 0) != 0;
}

void ComfortSettings::SetWalkToggle(bool on) {
    PlayerPrefs::SetInt(kWalkToggleKey, on ? 1 : 0);
    Input::SetForwardToggle(on);
}

// Defaults to 1, unlike the other switches here, so a player who never chose has vibration on.
bool ComfortSettings::vibration() {
    return PlayerPrefs::GetInt(kVibrationKey, 1) != 0;
}

void ComfortSettings::SetVibration(bool on) {
    PlayerPrefs::SetInt(kVibrationKey, on ? 1 : 0);
    Vibration::SetEnabled(on);
}

float ComfortSettings::volume(Volume which) {
    return std::clamp(PlayerPrefs::GetFloat(VolumeKey(which), 1), 0.0f, 1.0f);
}

// The clamped level goes to both the store and the mixer, so that a restart sounds the same as
// now.
void ComfortSettings::SetVolume(Volume which, float level) {
    level = std::clamp(level, 0.0f, 1.0f);
    PlayerPrefs::SetFloat(VolumeKey(which), level);
    ApplyVolume(which, level);
}

// Does not store anything, which lets ApplyStored use it on values just read.
void ComfortSettings::ApplyVolume(Volume which, float level) {
    World* world = World::TryCurrent();
    if (!world) return;
    AudioSystem& audio = world->GetSystem<AudioSystem>();
    switch (which) {
    case Volume::Music:
        audio.SetGroupVolume(AudioGroup::Music, level);
        break;
    case Volume::Speech:
        audio.SetGroupVolume(AudioGroup::Speech, level);
        break;
    default:
        // One slider drives two mixer groups; leaving out the second would keep the ambience at
        // its old level.
        audio.SetGroupVolume(AudioGroup::Effects, level);
        audio.SetGroupVolume(AudioGroup::Ambience, level);
        break;
    }
}

bool ComfortSettings::invertLook() {
    return ViewPrefs::invertLook();
}

void ComfortSettings::SetInvertLook(bool invert) {
    ViewPrefs::SetInvertLook(invert);
}

float ComfortSettings::fieldOfView() {
    return ViewPrefs::fieldOfView();
}

void ComfortSettings::SetFieldOfView(float degrees) {
    ViewPrefs::SetFieldOfView(degrees);
}

float ComfortSettings::brightness() {
    return std::clamp(PlayerPrefs::GetFloat(kBrightnessKey, kDefaultBrightness), 0.0f, 1.0f);
}

// Does not mark the brightness as chosen. The first start's screen calls this while its slider
// moves, and only its Continue marks the choice, so quitting before that shows the screen again.
void ComfortSettings::SetBrightness(float value) {
    value = std::clamp(value, 0.0f, 1.0f);
    PlayerPrefs::SetFloat(kBrightnessKey, value);
    QualitySettings::SetGamma(GammaFor(value));
}

// Linear from 0.8 to 2.2: b = 0.25 gives 0.8 + 0.35 = 1.15. It clamps by itself because callers
// also pass values that did not come from brightness().
float ComfortSettings::GammaFor(float b) {
    return 0.8f + 1.4f * std::clamp(b, 0.0f, 1.0f);
}

bool ComfortSettings::brightnessChosen() {
    return PlayerPrefs::GetInt(kBrightnessSetKey, 0) != 0;
}

void ComfortSettings::MarkBrightnessChosen() {
    PlayerPrefs::SetInt(kBrightnessSetKey, 1);
}

// Only a stored 0 means low; any other number reads as high.
GraphicsQuality ComfortSettings::quality() {
    return PlayerPrefs::GetInt(kQualityKey, 1) == 0 ? GraphicsQuality::Low : GraphicsQuality::High;
}

void ComfortSettings::SetQuality(GraphicsQuality q) {
    PlayerPrefs::SetInt(kQualityKey, q == GraphicsQuality::Low ? 0 : 1);
    QualitySettings::SetQuality(q);
}

bool ComfortSettings::reduceFlashing() {
    return PlayerPrefs::GetInt(kFlashingKey, 0) != 0;
}

void ComfortSettings::SetReduceFlashing(bool reduce) {
    PlayerPrefs::SetInt(kFlashingKey, reduce ? 1 : 0);
    QualitySettings::SetReduceFlashing(reduce);
}

SubtitleSize ComfortSettings::subtitleSize() {
    // A stored value out of range (an edited file) reads as the nearest size.
    return static_cast<SubtitleSize>(std::clamp(PlayerPrefs::GetInt(kSubtitleKey, 1), 0, 2));
}

// Stores the enum's position, so reordering SubtitleSize would change the meaning of saved
// choices.
void ComfortSettings::SetSubtitleSize(SubtitleSize size) {
    PlayerPrefs::SetInt(kSubtitleKey, static_cast<int>(size));
}

bool ComfortSettings::soundCaptions() {
    return PlayerPrefs::GetInt(kCaptionsKey, 0) != 0;
}

void ComfortSettings::SetSoundCaptions(bool on) {
    PlayerPrefs::SetInt(kCaptionsKey, on ? 1 : 0);
}

// Follows subtitleSize(), which clamps: a stored 7 reads as Large and gives 1.35.
float ComfortSettings::SubtitleScale() {
    switch (subtitleSize()) {
    case SubtitleSize::Small:
        return 0.8f;
    case SubtitleSize::Large:
        return 1.35f;
    default:
        return 1;
    }
}

bool ComfortSettings::contentWarningSeen() {
    return PlayerPrefs::GetInt(kWarningKey, 0) != 0;
}

void ComfortSettings::MarkContentWarningSeen() {
    PlayerPrefs::SetInt(kWarningKey, 1);
}

} // namespace game
