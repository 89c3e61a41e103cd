#pragma once
namespace game {
// Registers every component type of the game by name, for the scene files.
void RegisterGameTypes();
} // namespace game
