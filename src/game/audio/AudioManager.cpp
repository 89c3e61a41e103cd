/*
 * Plays catalogue sounds by looking up an entry by name, taking the source at the same index and
 * loading the entry's settings into it. Music goes through StartSource and StopSource, which hand
 * the old playback to a spare tail source so that the main source is free at once. Start must run
 * before entries are played, since it writes the indices that pair entries with sources. A smaller
 * component at the end mutes its own source while time stands still.
 */
#include "game/audio/AudioManager.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/persistence/PrefsSave.h"
#include "game/stage/PreConstsAudio.h"

namespace game {
using engine::AudioSource;
using engine::Ref;

void Sound::Reflect(engine::Reflector<Sound>& r) {
    r.Field("name", &Sound::name);
    r.Field("number", &Sound::number);
    r.Field("clip", &Sound::clip);
    r.Field("volume", &Sound::volume);
    r.Field("pitch", &Sound::pitch);
    r.Field("playAwake", &Sound::playAwake);
    r.Field("loop", &Sound::loop);
    r.Field("caption", &Sound::caption);
}

// The check against this lets the manager already held in ins pass through again without
// destroying itself. A duplicate returns before touching ins, so callers keep reaching the
// survivor.
void AudioManager::Awake() {
    if (ins && ins.Get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    ins = this;
    engine::DontDestroyOnLoad(&gameObject());
}

void AudioManager::Start() {
    // SourceOf indexes by number, so each entry gets its own position here. Entry 3 plays on
    // source 3 even if the scene stored 0 for it.
    for (size_t i = 0; i < sounds.size(); ++i)
        sounds[i].number = static_cast<int>(i);
    for (size_t i = 0; i < soundsSpeech.size(); ++i)
        soundsSpeech[i].number = static_cast<int>(i);
    // Speech stays on top of the mix: while a line plays the music and effects duck.
    for (const auto& s : audioSourceSpeech)
        if (s) s->SetGroup(engine::AudioGroup::Speech);
    for (AudioSource* music : {sourceBackGround.Get(), sourceBackGroundIngame.Get()})
        if (music) music->SetGroup(engine::AudioGroup::Music);
    for (const auto& tail : musicTails)
        if (tail) tail->SetGroup(engine::AudioGroup::Music);
    // Muting comes before PlayBackGround so that a player who switched music off doesn't hear the
    // start of the home track. For other stored values the sources keep the mute state they
    // already have.
    if (PrefsSave::SAVEVOLUMEMUSIC == 1.0f) SettingsMusic(true);
    if (PrefsSave::SAVEVOLUMESOUND == 1.0f) SettingsSound(true);
    PlayBackGround();
}

// With duplicate names the first entry wins. The pointer aims into the list itself, which Place
// relies on, and it is invalid once the vector reallocates.
const Sound* AudioManager::Find(const std::vector<Sound>& list, const std::string& name) {
    for (const Sound& s : list)
        if (s.name == name) return &s;
    return nullptr;
}

AudioSource* AudioManager::SourceOf(const std::vector<Ref<AudioSource>>& sources,
                                    const Sound& sound) {
    // Validate keeps the lists paired, so an index outside them is a source destroyed
    // or a list changed at run time: skipped like a missing optional reference.
    if (sound.number < 0 || sound.number >= static_cast<int>(sources.size())) return nullptr;
    return sources[static_cast<size_t>(sound.number)].Get();
}

// Tails are ruled out first, so a tail that is also listed in settingsMusic isn't treated as a
// track and faded out onto a tail again.
bool AudioManager::IsMusic(const AudioSource* source) const {
    if (!source) return false;
    for (const auto& tail : musicTails)
        if (tail.Get() == source) return false;
    for (const auto& m : settingsMusic)
        if (m.Get() == source) return true;
    return false;
}

// Moves the current playback of a track to a tail and leaves the track itself running. Callers
// must do this before they stop the track or change its clip, volume or fade, because all of these
// are read from it here.
void AudioManager::FadeOutOnTail(AudioSource& music) {
    AudioSource* tail = nullptr;
    for (const auto& t : musicTails) {
        AudioSource* candidate = t.Get();
        if (!candidate || !candidate->isActiveAndEnabled()) continue;
        // A paused tail counts as busy, since it still has the rest of a fade to play. The first
        // idle tail ends the search; with none idle, the lowest fade is taken, so fades of 0.7,
        // 0.2 and 0.4 give the second tail.
        if (!candidate->isPlaying() && !candidate->isPaused()) {
            tail = candidate;
            break;
        }
        if (!tail || candidate->fade() < tail->fade()) tail = candidate;
    }
    if (!tail || !music.clip()) return; // no tail: the track just stops
    tail->Stop();
    tail->SetClip(music.clip());
    tail->SetLoop(music.loop());
    tail->SetVolume(music.volume());
    tail->SetPitch(music.pitch());
    tail->SetMute(music.mute());
    tail->SetGroup(engine::AudioGroup::Music);
    tail->Play();
    // Position and fade are set after Play, so the tail goes on from where the track was. A track
    // caught halfway through its fade-in, at 0.5, fades from 0.5 to 0 without jumping to full
    // level.
    tail->SetTime(music.time());
    tail->SetFade(music.fade());
    tail->FadeTo(0, crossfadeSeconds, true);
    // A track stopped during a pause stays silent for now; its tail fades out once ContinueSound
    // un-pauses it.
    if (music.isPaused()) tail->Pause();
}

// Sources that aren't music start directly, with no fade.
void AudioManager::StartSource(AudioSource* source) {
    if (!source) return;
    if (!IsMusic(source)) {
        source->Play();
        return;
    }
    // The handover reads the present fade level, so it has to come before SetFade(0). That reset
    // in turn comes before Play, so the new playback doesn't begin at the old level.
    if (source->isPlaying()) FadeOutOnTail(*source);
    source->SetGroup(engine::AudioGroup::Music);
    source->SetFade(0);
    source->Play();
    source->FadeTo(1, crossfadeSeconds);
}

// The source is stopped in every case; for music that is playing or paused, a tail first takes
// over what was left to hear.
void AudioManager::StopSource(AudioSource* source) {
    if (!source) return;
    if (IsMusic(source) && (source->isPlaying() || source->isPaused())) FadeOutOnTail(*source);
    source->Stop();
}

void AudioManager::PlayOn(AudioSource* source, const Sound& sound) {
    if (!source) return;
    // A restart of a playing track hands the old playback to a tail before the clip or
    // the position changes.
    if (IsMusic(source) && source->isPlaying()) FadeOutOnTail(*source);
    source->SetVolume(sound.volume);
    source->SetLoop(sound.loop);
    source->SetClip(sound.clip);
    // Without this Stop, StartSource would find the source playing and hand the newly set clip to
    // another tail.
    if (IsMusic(source)) source->Stop(); // already handed over: restart without a second tail
    StartSource(source);
}

// Sets up the source directly instead of through PlayOn, so a step starts without a crossfade and
// the entry's own loop setting is ignored.
void AudioManager::PlayStep(const engine::AudioClipPtr& clip) {
    const Sound* s = Find(sounds, PreConstsAudio::AUDIO_STEP);
    if (!s) return;
    AudioSource* source = SourceOf(audioSourceOncePlay, *s);
    if (!source) return;
    source->SetVolume(s->volume);
    source->SetLoop(false);
    source->SetClip(clip ? clip : s->clip);
    source->Play();
}

// In a world without an audio system this does nothing.
void AudioManager::SetWorldSoundsPaused(bool paused) {
    if (auto* audio = gameObject().world().TryGetSystem<engine::AudioSystem>())
        audio->SetGroupPaused(engine::AudioGroup::Ambience, paused);
}

void AudioManager::PlayOther(const std::string& nameSound) {
    if (const Sound* s = Find(sounds, nameSound)) {
        // Clears the position a previous PlayOtherAt may have left, so the sound isn't heard from
        // the old spot.
        Place(*s, std::nullopt);
        PlayOn(SourceOf(audioSourceOncePlay, *s), *s);
    }
}

void AudioManager::PlayOtherAt(const std::string& nameSound, const engine::Vec3& where) {
    if (const Sound* s = Find(sounds, nameSound)) {
        Place(*s, where);
        PlayOn(SourceOf(audioSourceOncePlay, *s), *s);
    }
}

// The sound must be an element of sounds, not a copy, because its index comes from its address.
// The position list grows on first use: with 12 entries and an empty list, placing entry 3 makes
// 12 slots and fills slot 3.
void AudioManager::Place(const Sound& sound, std::optional<engine::Vec3> where) {
    const size_t i = static_cast<size_t>(&sound - sounds.data());
    if (m_placedAt.size() < sounds.size()) m_placedAt.resize(sounds.size());
    m_placedAt[i] = where;
    // The listener hears it from there (a creature behind the player is heard behind).
    if (AudioSource* source = SourceOf(audioSourceOncePlay, sound)) {
        if (where)
            source->PlaceAt(*where, kPlacedMinDistance, kPlacedMaxDistance);
        else
            source->Unplace();
    }
}

std::optional<engine::Vec3> AudioManager::PlacedAt(const Sound& sound) const {
    // A copy or a speech entry lies outside the catalogue's memory and has no position. The later
    // size check covers entries asked about before the list has grown.
    if (&sound < sounds.data() || &sound >= sounds.data() + sounds.size()) return std::nullopt;
    const size_t i = static_cast<size_t>(&sound - sounds.data());
    return i < m_placedAt.size() ? m_placedAt[i] : std::nullopt;
}

void AudioManager::StopOther(const std::string& nameSound) {
    if (const Sound* s = Find(sounds, nameSound)) StopSource(SourceOf(audioSourceOncePlay, *s));
}

// Looks at the entry's own source only, so a music entry that was stopped reads as off while its
// tail is still fading.
bool AudioManager::CheckIfTheSoundIsOn(const std::string& nameSound) const {
    const Sound* s = Find(sounds, nameSound);
    if (!s) return false;
    const AudioSource* source = SourceOf(audioSourceOncePlay, *s);
    return source && source->isPlaying();
}

// Speech is stopped before the lookup, so an unknown name still silences the current line.
void AudioManager::PlayOtherSoundSpeech(const std::string& nameSound) {
    StopAllSoundSpeech();
    if (const Sound* s = Find(soundsSpeech, nameSound)) PlayOn(SourceOf(audioSourceSpeech, *s), *s);
}

// An empty clip just stops the speech. The volume isn't set here, so the recording plays at the
// level the first speech source already has.
void AudioManager::PlaySpeechClip(const engine::AudioClipPtr& clip) {
    StopAllSoundSpeech();
    AudioSource* source = audioSourceSpeech.empty() ? nullptr : audioSourceSpeech.front().Get();
    if (!source || !clip) return;
    source->SetLoop(false);
    source->SetClip(clip);
    source->Play();
}

void AudioManager::StopAllSoundSpeech() {
    for (const auto& s : audioSourceSpeech)
        if (s) s->Stop();
}

// Going through StopSource means that a music entry in the catalogue fades out on a tail while the
// effects stop at once.
void AudioManager::StopAllSound() {
    for (const auto& s : audioSourceOncePlay)
        StopSource(s.Get());
}

// The tails pause too, or an outgoing track would be heard during the pause. The click source is
// left out, so buttons can still sound. ContinueSound must cover the same sources, or something
// paused here stays silent.
void AudioManager::PauseSound() {
    for (const auto& s : audioSourceOncePlay)
        if (s) s->Pause();
    for (const auto& s : audioSourceSpeech)
        if (s) s->Pause();
    if (sourceBackGround) sourceBackGround->Pause();
    if (sourceBackGroundIngame) sourceBackGroundIngame->Pause();
    for (const auto& tail : musicTails)
        if (tail) tail->Pause();
    SetWorldSoundsPaused(true);
}

void AudioManager::ContinueSound() {
    for (const auto& s : audioSourceOncePlay)
        if (s) s->UnPause();
    for (const auto& s : audioSourceSpeech)
        if (s) s->UnPause();
    if (sourceBackGround) sourceBackGround->UnPause();
    if (sourceBackGroundIngame) sourceBackGroundIngame->UnPause();
    for (const auto& tail : musicTails)
        if (tail) tail->UnPause();
    SetWorldSoundsPaused(false);
}

void AudioManager::Click() {
    if (sourceClick) sourceClick->Play();
}

// The guard keeps a repeated call from restarting the track. PlayBackGroundIngame has none, so
// calling it while its track plays crossfades that track into its own beginning.
void AudioManager::PlayBackGround() {
    if (sourceBackGround && !sourceBackGround->isPlaying()) StartSource(sourceBackGround.Get());
}

void AudioManager::StopBackGround() {
    StopSource(sourceBackGround.Get());
}

void AudioManager::PlayBackGroundIngame() {
    StartSource(sourceBackGroundIngame.Get());
}

void AudioManager::StopBackGroundIngame() {
    StopSource(sourceBackGroundIngame.Get());
}

// The home track fades on a tail while the in-game track rises on its own source, so the two
// overlap for crossfadeSeconds.
void AudioManager::StartGame() {
    StopBackGround();
    PlayBackGroundIngame();
    StopOther(PreConstsAudio::AUDIO_STEP);
}

// Passing true mutes and false unmutes. Tails are included so that a track already fading out
// follows the switch.
void AudioManager::SettingsMusic(bool stage) {
    for (const auto& s : settingsMusic)
        if (s) s->SetMute(stage);
    for (const auto& tail : musicTails)
        if (tail) tail->SetMute(stage);
}

void AudioManager::SettingsSound(bool stage) {
    for (const auto& s : settingsSound)
        if (s) s->SetMute(stage);
    gameObject().world().GetSystem<engine::AudioSystem>().SetGroupMuted(
        engine::AudioGroup::Ambience, stage);
}

// Compares only the lengths; an empty reference inside a list passes, and playing its entry then
// does nothing.
engine::Status AudioManager::Validate() const {
    if (sounds.size() != audioSourceOncePlay.size())
        return engine::Status::Error(
            engine::Str("sounds has ", sounds.size(), " entries but audioSourceOncePlay has ",
                        audioSourceOncePlay.size(), " sources; give one source per sound"));
    if (soundsSpeech.size() != audioSourceSpeech.size())
        return engine::Status::Error(engine::Str(
            "soundsSpeech has ", soundsSpeech.size(), " entries but audioSourceSpeech has ",
            audioSourceSpeech.size(), " sources; give one source per speech line"));
    return {};
}

// The strings are the names by which fields and operations are reached from outside the code, so
// renaming one affects whatever uses the old name.
void AudioManager::Reflect(engine::Reflector<AudioManager>& r) {
    r.Field("settingsMusic", &AudioManager::settingsMusic);
    r.Field("settingsSound", &AudioManager::settingsSound);
    r.Field("sourceBackGround", &AudioManager::sourceBackGround);
    r.Field("sourceBackGroundIngame", &AudioManager::sourceBackGroundIngame);
    r.Field("sourceClick", &AudioManager::sourceClick);
    r.Field("audioSourceOncePlay", &AudioManager::audioSourceOncePlay);
    r.Field("audioSourceSpeech", &AudioManager::audioSourceSpeech);
    r.Field("sounds", &AudioManager::sounds);
    r.Field("soundsSpeech", &AudioManager::soundsSpeech);
    r.Field("musicTails", &AudioManager::musicTails);
    r.Field("crossfadeSeconds", &AudioManager::crossfadeSeconds);
    r.Op("PlayOther", &AudioManager::PlayOther);
    r.Op("StopOther", &AudioManager::StopOther);
    r.Op("PlayOtherSoundSpeech", &AudioManager::PlayOtherSoundSpeech);
    r.Op("StopAllSoundSpeech", &AudioManager::StopAllSoundSpeech);
    r.Op("StopAllSound", &AudioManager::StopAllSound);
    r.Op("PauseSound", &AudioManager::PauseSound);
    r.Op("ContinueSound", &AudioManager::ContinueSound);
    r.Op("Click", &AudioManager::Click);
    r.Op("PlayBackGround", &AudioManager::PlayBackGround);
    r.Op("StopBackGround", &AudioManager::StopBackGround);
    r.Op("PlayBackGroundIngame", &AudioManager::PlayBackGroundIngame);
    r.Op("StopBackGroundIngame", &AudioManager::StopBackGroundIngame);
    r.Op("StartGame", &AudioManager::StartGame);
    r.Op("SettingsMusic", &AudioManager::SettingsMusic);
    r.Op("SettingsSound", &AudioManager::SettingsSound);
}

void PauseSound::Start() {
    audioPause = GetComponent<AudioSource>();
}

// checkSound remembers the state last applied, so a source isn't touched until the first freeze
// when it starts as NotPause.
void PauseSound::Update() {
    AudioSource* source = audioPause.Get();
    if (!source) return;
    const bool frozen = engine::Time::timeScale() == 0;
    if (frozen && checkSound != CheckSound::Pause) {
        checkSound = CheckSound::Pause;
        source->SetMute(true);
    } else if (!frozen && checkSound != CheckSound::NotPause) {
        checkSound = CheckSound::NotPause;
        source->SetMute(false);
    }
}

void PauseSound::Reflect(engine::Reflector<PauseSound>& r) {
    // The source reference isn't listed because Start fetches it.
    r.Field("checkSound", &PauseSound::checkSound);
}

} // namespace game
