#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioSource.h"

namespace engine {
void RegisterAudioTypes() {
    TypeRegistry::Add<AudioSource>("AudioSource");
    TypeRegistry::Add<AudioListener>("AudioListener");
}
} // namespace engine
