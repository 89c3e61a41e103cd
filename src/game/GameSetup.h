#pragma once
// What the game needs before its first scene: its component types, the stored
// preferences, the save-file folder, the analytics output and the automation queries
// that read the game's own state (`screen`, `popup`).
#include <string>

#include "engine/core/Result.h"

namespace engine {
class World;
}

namespace game {

// `dataFolder` exists. Fails only when the preference store cannot be used at all; a
// damaged store reads as defaults (with its error line) and the game goes on.
engine::Status SetUpGame(engine::World& world, const std::string& dataFolder);

} // namespace game
