/*
 * Ties three component classes to text names; the strings are what scene files go by, so renaming
 * a class must leave its string alone.
 */
#include "game/creatures/CreaturesTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/creatures/BoxScrimletOneAttackPlayer.h"
#include "game/creatures/BrumselInfantsControlContainer.h"
#include "game/creatures/ScrimletOneMovement.h"

namespace game {

void RegisterCreaturesTypes() {
    using engine::TypeRegistry;
    TypeRegistry::Add<ScrimletOneMovement>("ScrimletOneMovement");
    TypeRegistry::Add<BoxScrimletOneAttackPlayer>("BoxScrimletOneAttackPlayer");
    TypeRegistry::Add<BrumselInfantsControlContainer>("BrumselInfantsControlContainer");
}

} // namespace game
