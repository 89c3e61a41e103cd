#pragma once
namespace engine {
// Registers the audio components by name (AudioSource, AudioListener, AudioZone) and the
// scene settings' "audio" block (the rooms' reverb zones).
void RegisterAudioTypes();
} // namespace engine
