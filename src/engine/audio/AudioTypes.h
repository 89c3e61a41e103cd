#pragma once
namespace engine {
// Registers the audio components by name: AudioSource.
void RegisterAudioTypes();
} // namespace engine
