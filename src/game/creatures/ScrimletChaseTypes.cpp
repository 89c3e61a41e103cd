/*
 * Registers the chase group and creature classes under string names equal to their class names, so
 * the type registry knows both.
 */
#include "game/creatures/ScrimletChaseTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/creatures/ControlScrimletOneChasePlayer.h"
#include "game/creatures/ScrimletOneChaseMovement.h"

namespace game {

void RegisterScrimletChaseTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Add<ControlScrimletOneChasePlayer>("ControlScrimletOneChasePlayer");
    TypeRegistry::Add<ScrimletOneChaseMovement>("ScrimletOneChaseMovement");
}

} // namespace game
