/*
 * Installs the shell's stage, then registers three flow types under fixed strings; scene files
 * find the types by these strings, so they must match.
 */
#include "game/flow/FlowTypes.h"

#include "engine/core/TypeInfo.h"
#include "game/flow/GameController.h"
#include "game/flow/GameManager.h"
#include "game/flow/LoadingManager.h"
#include "game/flow/ShellStage.h"

namespace game {

void RegisterFlowTypes() {
    using engine::TypeRegistry;
    InstallShellStage();
    TypeRegistry::Add<GameController>("GameController");
    TypeRegistry::Add<GameManager>("GameManager");
    TypeRegistry::Add<LoadingManager>("LoadingManager");
}

} // namespace game
