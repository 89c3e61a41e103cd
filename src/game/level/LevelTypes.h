#pragma once
namespace game {
// The trigger volumes of the maps, by name, for the scene files.
void RegisterLevelTypes();
} // namespace game
