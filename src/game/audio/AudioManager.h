#pragma once
// The one player of every named sound, the two music tracks, the button click and the
// recorded speech lines. Callers name a sound (a PreConstsAudio key, or a name set in a
// scene); nothing else touches these sources. Entry i of `sounds` always plays on source
// i of `audioSourceOncePlay` (and likewise for speech), whatever `number` the scene wrote.
//
// Music changes crossfade instead of cutting. A music source is one of `settingsMusic`
// (the sources the music switch mutes: both tracks and the catalogue's music entries).
// - Starting one (PlayBackGround, PlayBackGroundIngame, StartGame, PlayOther of a music
//   entry) raises its fade from 0 to 1 over `crossfadeSeconds`.
// - Stopping one (StopBackGround, StopBackGroundIngame, StopOther, StopAllSound, or a
//   restart of a playing track) stops it at once, as callers expect, and hands its sound
//   to one of `musicTails`, which plays on from the same place and fades out over
//   `crossfadeSeconds`. With every tail busy, the quietest is cut for the new one.
// - The music switch mutes the tails with the tracks; pausing pauses them.
// Sounds placed in the world (the Ambience group: rooms, creatures) follow the sound
// switch and the pause as a group, since they live in the map scenes, not in the lists.
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"
#include "game/stage/Stage.h"

namespace engine {
class AudioSource;
}

namespace game {

// One named sound of the catalogue, as the level designer fills it in.
struct Sound {
    std::string name;
    int number = 0; // the source index; rewritten to the entry's own index at start
    engine::AudioClipPtr clip;
    float volume = 1;       // applied to the source on every play
    float pitch = 1;        // carried; no operation applies it
    bool playAwake = false; // carried; no operation applies it
    bool loop = false;      // applied to the source on every play
    // The text term of its caption while it plays (SoundCaptions); none: no caption.
    std::string caption;

    Sound() = default;
    Sound(std::string names, engine::AudioClipPtr c, bool l)
        : name(std::move(names)), clip(std::move(c)), loop(l) {}

    static void Reflect(engine::Reflector<Sound>& r);
};

class AudioManager : public engine::Behaviour, public stage::Sounds {
public:
    static inline engine::Ref<AudioManager> ins;

    std::vector<engine::Ref<engine::AudioSource>> settingsMusic; // muted by the music switch
    std::vector<engine::Ref<engine::AudioSource>> settingsSound; // muted by the sound switch
    engine::Ref<engine::AudioSource> sourceBackGround;           // home screen music
    engine::Ref<engine::AudioSource> sourceBackGroundIngame;     // music during play
    engine::Ref<engine::AudioSource> sourceClick;
    std::vector<engine::Ref<engine::AudioSource>> audioSourceOncePlay; // one per entry of sounds
    std::vector<engine::Ref<engine::AudioSource>>
        audioSourceSpeech; // one per entry of soundsSpeech
    std::vector<Sound> sounds;
    std::vector<Sound> soundsSpeech;
    std::vector<engine::Ref<engine::AudioSource>> musicTails; // carry fading-out music
    float crossfadeSeconds = 1.2f; // how long one track fades into the next

    // A second manager (the in-game scene loaded again) destroys itself; the first
    // survives scene loads.
    void Awake() override;
    // Numbers the entries, applies the stored mute values (exactly 1 mutes) and starts
    // the home music.
    void Start() override;

    // The first entry named `nameSound` (exact, case-sensitive) plays from the start with
    // its volume, loop and clip; a name with no entry plays nothing.
    void PlayOther(const std::string& nameSound) override;
    // The same, for a sound that comes from `where`: its source is heard from there, as a
    // 3D sound at full level up to kPlacedMinDistance and silent from kPlacedMaxDistance,
    // until the entry plays again.
    void PlayOtherAt(const std::string& nameSound, const engine::Vec3& where) override;
    static constexpr float kPlacedMinDistance = 3;
    static constexpr float kPlacedMaxDistance = 40;
    // Where entry `sound` last played from; none when it was played from nowhere.
    std::optional<engine::Vec3> PlacedAt(const Sound& sound) const;
    void StopOther(const std::string& nameSound) override;
    // Whether the first entry's source is playing; false for an unknown name.
    bool CheckIfTheSoundIsOn(const std::string& nameSound) const override;
    // Stops every speech line, then plays the first speech entry of that name.
    void PlayOtherSoundSpeech(const std::string& nameSound);
    void StopAllSoundSpeech();
    // A recording that is no entry of soundsSpeech (the intro's narration), on the first
    // speech source, after stopping any other speech; nothing without a speech source.
    void PlaySpeechClip(const engine::AudioClipPtr& clip);
    // Stops every effect source; music and speech are untouched.
    void StopAllSound();
    // Pauses (then un-pauses) the effects, the speech, the home and the in-game music.
    void PauseSound();
    void ContinueSound();
    void Click();
    // Plays the home music unless it is already playing.
    void PlayBackGround();
    void StopBackGround();
    void PlayBackGroundIngame();
    void StopBackGroundIngame();
    // Play starts: home music off, in-game music on, footsteps off.
    void StartGame();
    void SettingsMusic(bool stage);
    void SettingsSound(bool stage);
    // One footstep on the "Step" entry's source, with its volume, not looping, with
    // `clip` (the entry's own clip when none).
    void PlayStep(const engine::AudioClipPtr& clip) override;

    // The catalogues and their source lists must be of equal length pairwise.
    engine::Status Validate() const override;
    static void Reflect(engine::Reflector<AudioManager>& r);

private:
    static const Sound* Find(const std::vector<Sound>& list, const std::string& name);
    static engine::AudioSource*
    SourceOf(const std::vector<engine::Ref<engine::AudioSource>>& sources, const Sound& sound);
    void PlayOn(engine::AudioSource* source, const Sound& sound);
    bool IsMusic(const engine::AudioSource* source) const;
    // Starts a source, fading it in when it is music (a playing one fades out first).
    void StartSource(engine::AudioSource* source);
    // Stops a source; a playing music source fades out on a tail.
    void StopSource(engine::AudioSource* source);
    void FadeOutOnTail(engine::AudioSource& music);
    void SetWorldSoundsPaused(bool paused);
    void Place(const Sound& sound, std::optional<engine::Vec3> where);
    std::vector<std::optional<engine::Vec3>> m_placedAt; // by entry index
};

enum class CheckSound { NotPause, Pause };

// Mutes the audio source on its object while the game's time scale is 0, and unmutes it
// when time runs again. The mute flag is written only on a change, so the settings
// switches may have changed it meanwhile and are then overridden at the next change.
class PauseSound : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> audioPause; // fetched from its own object at start
    CheckSound checkSound = CheckSound::NotPause;

    void Start() override;
    void Update() override;

    static void Reflect(engine::Reflector<PauseSound>& r);
};

} // namespace game

template <> struct engine::EnumNames<game::CheckSound> {
    static constexpr std::array kNames{"NotPause", "Pause"};
};
