#pragma once
// The stored display and comfort choices of the settings popup: graphics quality (low or
// high, high unless chosen), "reduce flashing" (off unless chosen), the subtitle size
// (medium unless chosen), the brightness (the image's gamma), the captions of sounds (off
// unless chosen), the sound page's output, mono and music under speech, and whether the
// first start's brightness screen and content warning were
// seen. Setting one stores it and applies it at once; ApplyStored applies them all when the
// game starts.
#include <optional>
#include <string>

#include "engine/render/QualitySettings.h"

namespace game {

enum class SubtitleSize { Small, Medium, Large };

class ComfortSettings {
public:
    static constexpr const char* kQualityKey = "Save_GraphicsQuality";          // 0 low, 1 high
    static constexpr const char* kFlashingKey = "Save_ReduceFlashing";          // 0 or 1
    static constexpr const char* kSubtitleKey = "Save_SubtitleSize";            // 0, 1 or 2
    static constexpr const char* kWarningKey = "Save_ContentWarningSeen";       // 0 or 1
    static constexpr const char* kBrightnessKey = "Save_Brightness";            // 0 to 1
    static constexpr const char* kBrightnessSetKey = "Save_BrightnessSet";      // 0 or 1
    static constexpr const char* kMusicVolumeKey = "Save_VolumeMusicLevel";     // 0 to 1
    static constexpr const char* kEffectsVolumeKey = "Save_VolumeEffectsLevel"; // 0 to 1
    static constexpr const char* kSpeechVolumeKey = "Save_VolumeSpeechLevel";   // 0 to 1
    static constexpr const char* kInvertLookKey = "Save_InvertLook";            // 0 or 1
    static constexpr const char* kFieldOfViewKey = "Save_FieldOfView";          // degrees
    static constexpr const char* kCaptionsKey = "Save_SoundCaptions";           // 0 or 1
    // The sound page: headphones or speakers, mono, the music's level under speech.
    static constexpr const char* kHeadphonesKey = "Save_AudioHeadphones";        // 0 or 1
    static constexpr const char* kMonoKey = "Save_AudioMono";                    // 0 or 1
    static constexpr const char* kMusicUnderSpeechKey = "Save_MusicUnderSpeech"; // 0 to 1
    static constexpr const char* kVibrationKey = "Save_Vibration";              // 0 or 1
    static constexpr const char* kBandKey = "Save_SubtitleBand";                // percent
    static constexpr const char* kWalkToggleKey = "Save_WalkToggle";            // 0 or 1
    static constexpr const char* kInterfaceKey = "Save_InterfaceSize";          // percent
    static constexpr float kMinFieldOfView = 60, kMaxFieldOfView = 100;
    // The brightness a first start offers: a gamma of 1.5, so that the darkest rooms
    // still read on a dim monitor.
    static constexpr float kDefaultBrightness = 0.5f;

    static void ApplyStored();

    static engine::GraphicsQuality quality();
    static void SetQuality(engine::GraphicsQuality quality);
    static bool reduceFlashing();
    static void SetReduceFlashing(bool reduce);
    static SubtitleSize subtitleSize();
    static void SetSubtitleSize(SubtitleSize size);
    // The subtitles' font size factor: 0.8, 1 or 1.35.
    static float SubtitleScale();

    // The brightness slider, 0 to 1, and the gamma it gives the lit world: 0.8 at 0,
    // 1.5 at the default, 2.2 at 1.
    static float brightness();
    static void SetBrightness(float value);
    static float GammaFor(float brightness);
    // Whether the player has chosen the brightness (the first start's screen).
    static bool brightnessChosen();
    static void MarkBrightnessChosen();

    // The three sound levels of the settings, 0 to 1 (1 unless chosen): music, effects
    // (with the rooms' ambience) and speech, applied to the mixer's groups at once.
    enum class Volume { Music, Effects, Speech };
    static float volume(Volume which);
    static void SetVolume(Volume which, float level);
    // The desktop look (the mouse and the right stick) turned upside down; touch drags
    // are not.
    static bool invertLook();
    static void SetInvertLook(bool invert);
    // The player's and the drone's vertical field of view, 60 to 100 degrees (60 unless
    // chosen); scripted camera shots keep their own.
    static float fieldOfView();
    static void SetFieldOfView(float degrees);

    // Head-related 3D sound for headphones (on) or panning for speakers (off, unless
    // chosen); both sides of the sound folded into one (off unless chosen); the level the
    // music falls to while a speech line plays, 0 to 1 (Ducker::kLevel, 30 %, unless
    // chosen). Each applies to the mixer at once.
    static bool headphones();
    static void SetHeadphones(bool on);
    static bool monoAudio();
    static void SetMonoAudio(bool on);
    static float musicUnderSpeech();
    static void SetMusicUnderSpeech(float level);

    // Captions of the sounds that matter to play, beside the subtitles (SoundCaptions).
    // The device's vibration on a creature's hit or step (on unless switched off).
    // The opacity of the band behind the subtitles: none until chosen (the band's own),
    // then 0, 25, 50, 75 or 100 %, stepped by StepSubtitleBand (the built look, then
    // 0 % and up to 100 %, then the built look again).
    static std::optional<float> subtitleBandOpacity();
    static void StepSubtitleBand();
    // Walking forward by a press of the forward key instead of holding it (and so the
    // drone's flight, which follows the same walking input).
    // The interface size: 100, 125 or 150 % (100 unless chosen), stepped in that order.
    // The HUD grows by it; each menu grows as far as it still fits the screen.
    static int interfaceSize();
    static void StepInterfaceSize();
    static bool walkToggle();
    static void SetWalkToggle(bool on);
    static bool vibration();
    static void SetVibration(bool on);
    static bool soundCaptions();
    static void SetSoundCaptions(bool on);

    static bool contentWarningSeen();
    static void MarkContentWarningSeen();

private:
    static void ApplyVolume(Volume which, float level);
    static void ApplySound();
};

} // namespace game
