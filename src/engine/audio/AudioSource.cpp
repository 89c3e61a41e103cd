/*
 * Drives one mixer voice per source: the setters and transport calls here only edit that voice's
 * state, clamping most values on the way in, and the mixer's functions advance its position and
 * fade. Enabling a source hands it to the world's AudioSystem before it may start playing, and
 * disabling stops it and takes it out again. The listener registers itself with the same system.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void AudioSource::SetClip(AudioClipPtr clip) {
    // Setting the same clip again returns early, so playback goes on undisturbed.
    if (clip == m_voice.clip) return;
    // The position counts frames of the old clip, so it goes back to 0 before another clip takes
    // its place.
    Stop();
    m_voice.clip = std::move(clip);
}

void AudioSource::SetVolume(float v) {
    m_voice.volume = std::clamp(v, 0.0f, 1.0f);
}
void AudioSource::SetPitch(float p) {
    m_voice.pitch = std::clamp(p, 0.0f, 3.0f);
}
void AudioSource::SetPanStereo(float p) {
    m_voice.pan = std::clamp(p, -1.0f, 1.0f);
}

void AudioSource::SetFade(float level) {
    // With level and target equal, StepFade has nothing left to move.
    m_voice.fade = m_voice.fadeTarget = std::clamp(level, 0.0f, 1.0f);
    m_voice.fadeRate = 0;
    m_voice.fadeStops = false;
}

void AudioSource::FadeTo(float target, float seconds, bool stopAtZero) {
    target = std::clamp(target, 0.0f, 1.0f);
    if (seconds <= 0 || target == m_voice.fade) {
        // SetFade also clears fadeStops, so a stop asked for by an earlier fade cannot fire later.
        SetFade(target);
        if (stopAtZero && target <= 0) Stop();
        return;
    }
    m_voice.fadeTarget = target;
    // Level per second: from 1 to 0.25 over 0.5 s gives 0.75 / 0.5 = 1.5.
    m_voice.fadeRate = std::abs(target - m_voice.fade) / seconds;
    m_voice.fadeStops = stopAtZero && target <= 0;
}

float AudioSource::time() const {
    if (!m_voice.clip || m_voice.clip->sampleRate <= 0) return 0;
    return static_cast<float>(m_voice.position / m_voice.clip->sampleRate);
}

void AudioSource::SetTime(float seconds) {
    if (!m_voice.clip) return;
    const double frames = static_cast<double>(m_voice.clip->frames());
    // The last frame is the furthest seek: in a clip of 44100 frames at 44100 Hz, 2 s asks for
    // 88200 and lands on 44099. An empty clip gives 0.
    m_voice.position = std::clamp(static_cast<double>(seconds) * m_voice.clip->sampleRate, 0.0,
                                  std::max(0.0, frames - 1));
}

void AudioSource::Play() {
    if (!m_voice.clip) return;
    if (!isActiveAndEnabled()) {
        Log::Errorf("AudioSource on '", gameObject().path(),
                    "': cannot play while disabled or inactive");
        return;
    }
    m_voice.position = 0;
    m_voice.state = VoiceState::Playing;
    // Counted only for a start that was accepted; UnPause leaves it alone, since that is the same
    // playback going on.
    ++m_voice.serial;
}

void AudioSource::PlaceAt(const Vec3& where, float minDistance, float maxDistance) {
    m_place = Place{where, std::max(minDistance, 0.0f), std::max(maxDistance, 0.0f)};
}

void AudioSource::Stop() {
    m_voice.state = VoiceState::Stopped;
    m_voice.position = 0;
}

void AudioSource::Pause() {
    if (m_voice.state == VoiceState::Playing) m_voice.state = VoiceState::Paused;
}

void AudioSource::UnPause() {
    if (m_voice.state == VoiceState::Paused) m_voice.state = VoiceState::Playing;
}

void AudioSource::OnEnable() {
    gameObject().world().GetSystem<AudioSystem>().Add(*this);
    if (m_playOnAwake) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (AudioSystem* audio = gameObject().world().TryGetSystem<AudioSystem>()) audio->Remove(*this);
}

void AudioSource::SetPlayingState(bool playing) {
    // Writing true to a playing source does not restart it, but a paused one starts again from 0.
    // A disabled source is skipped here, which avoids Play's error line.
    if (playing && !isPlaying() && isActiveAndEnabled())
        Play();
    else if (!playing && isPlaying())
        Stop();
}

void AudioListener::OnEnable() {
    gameObject().world().GetSystem<AudioSystem>().SetListener(this);
}

void AudioListener::OnDisable() {
    if (AudioSystem* audio = gameObject().world().TryGetSystem<AudioSystem>())
        if (audio->listener() == this) audio->SetListener(nullptr);
}

void AudioSource::Reflect(Reflector<AudioSource>& r) {
    r.Property("clip", &AudioSource::clip, &AudioSource::SetClip);
    r.Property("volume", &AudioSource::volume, &AudioSource::SetVolume).Range(0, 1);
    r.Property("pitch", &AudioSource::pitch, &AudioSource::SetPitch).Range(-3, 3);
    r.Property("panStereo", &AudioSource::panStereo, &AudioSource::SetPanStereo).Range(-1, 1);
    r.Property("loop", &AudioSource::loop, &AudioSource::SetLoop);
    r.Property("mute", &AudioSource::mute, &AudioSource::SetMute);
    r.Property("playOnAwake", &AudioSource::playOnAwake, &AudioSource::SetPlayOnAwake);
    r.Property("isPlaying", &AudioSource::isPlaying, &AudioSource::SetPlayingState);
    // SetClip (for a new clip) and Play both reset the position, so a time set before either is
    // lost.
    r.Property("time", &AudioSource::time, &AudioSource::SetTime);
    r.Field("spatialBlend", &AudioSource::spatialBlend).Range(0, 1);
    r.Field("minDistance", &AudioSource::minDistance).Range(0, 1e5);
    r.Field("maxDistance", &AudioSource::maxDistance).Range(0, 1e5);
    r.Property("group", &AudioSource::group, &AudioSource::SetGroup);
    r.Property("fade", &AudioSource::fade, &AudioSource::SetFade);
    r.Op("Play", &AudioSource::Play);
    r.Op("Stop", &AudioSource::Stop);
    r.Op("Pause", &AudioSource::Pause);
    r.Op("UnPause", &AudioSource::UnPause);
    r.Op("SetVolume", &AudioSource::SetVolume);
    r.Op("SetMute", &AudioSource::SetMute);
    r.Op("SetLoop", &AudioSource::SetLoop);
}

} // namespace engine
