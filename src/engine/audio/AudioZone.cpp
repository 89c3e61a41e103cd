/*
 * Fades a source in and out as the listener crosses the edge of a box. LateUpdate compares the
 * present answer of Contains with m_inside and acts only when they differ, so a crossing issues
 * one fade, which AudioSystem then carries out frame by frame.
 */
#include "engine/audio/AudioZone.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"

namespace engine {

bool AudioZone::Contains(const Vec3& world) const {
    // In the object's own space the rotated box is axis-aligned, so half sizes suffice: a size.x
    // of 10 accepts offsets from -5 to 5, faces included.
    const Vec3 d = transform().InverseTransformPoint(world) - center;
    return std::abs(d.x) <= size.x * 0.5f && std::abs(d.y) <= size.y * 0.5f &&
           std::abs(d.z) <= size.z * 0.5f;
}

void AudioZone::Awake() {
    if (!source) source = GetComponent<AudioSource>();
}

void AudioZone::OnEnable() {
    m_inside = false;
    if (AudioSource* s = source.Get()) {
        s->Stop();
        s->SetFade(0);
    }
}

void AudioZone::OnDisable() {
    m_inside = false;
    if (AudioSource* s = source.Get()) s->Stop();
}

void AudioZone::LateUpdate() {
    AudioSource* s = source.Get();
    if (!s) return;
    const AudioSystem* audio = gameObject().world().TryGetSystem<AudioSystem>();
    const AudioListener* ear = audio ? audio->listener() : nullptr;
    const bool in = ear && ear->isActiveAndEnabled() && Contains(ear->transform().position());
    if (in == m_inside) return;
    m_inside = in;
    if (in) {
        // A paused source is not restarted, as Play would lose its position.
        if (!s->isPlaying() && !s->isPaused()) {
            s->SetFade(0);
            s->Play();
        }
        // Time shrinks with the distance left: from level 0.4 with fadeSeconds 1.5 the fade takes
        // 0.9 seconds.
        s->FadeTo(1, fadeSeconds * (1 - s->fade()));
    } else {
        s->FadeTo(0, fadeSeconds * s->fade(), true);
    }
}

void AudioZone::Reflect(Reflector<AudioZone>& r) {
    r.Field("source", &AudioZone::source);
    r.Field("center", &AudioZone::center);
    r.Field("size", &AudioZone::size);
    r.Field("fadeSeconds", &AudioZone::fadeSeconds);
    r.ReadOnly("inside", &AudioZone::inside);
}

} // namespace engine
