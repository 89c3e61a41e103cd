#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioZone.h"
#include "engine/audio/Reverb.h"
#include "engine/core/World.h"

namespace engine {
void RegisterAudioTypes() {
    TypeRegistry::Add<AudioSource>("AudioSource");
    TypeRegistry::Add<AudioListener>("AudioListener");
    TypeRegistry::Add<AudioZone>("AudioZone");
    // The rooms' reverb zones (Reverb.h), checked when a scene file is read.
    RegisterSceneSettings("audio",
                          [](const Json& block) { return ReadReverbSettings(block).status(); });
}
} // namespace engine
