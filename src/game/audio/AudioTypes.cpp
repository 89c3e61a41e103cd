/*
 * Adds the two audio components to the engine's type registry under their class names.
 */
#include "game/audio/AudioTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/audio/AudioManager.h"

namespace game {

void RegisterAudioTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Add<AudioManager>("AudioManager");
    TypeRegistry::Add<PauseSound>("PauseSound");
}

} // namespace game
