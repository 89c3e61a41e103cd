#pragma once
namespace game {
// The map controller and the trigger volumes of the maps, by name, for the scene files,
// and which of them the scene checks take for volumes.
void RegisterLevelTypes();
} // namespace game
