#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioSource.h"

namespace engine {
void RegisterAudioTypes() {
    TypeRegistry::Add<AudioSource>("AudioSource");
}
} // namespace engine
