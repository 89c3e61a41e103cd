#pragma once
namespace engine {
// Registers the audio components by name: AudioSource, AudioListener, AudioZone.
void RegisterAudioTypes();
} // namespace engine
