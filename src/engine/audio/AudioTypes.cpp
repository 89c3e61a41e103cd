/*
 * Enters the three audio components in the TypeRegistry, each under its own class name.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioZone.h"

namespace engine {
void RegisterAudioTypes() {
    TypeRegistry::Add<AudioSource>("AudioSource");
    TypeRegistry::Add<AudioListener>("AudioListener");
    TypeRegistry::Add<AudioZone>("AudioZone");
}
} // namespace engine
