#pragma once
namespace game {
// The player's body, controls, views, camera volumes and tutorial arrow, by name, for the
// scene files.
void RegisterPlayerTypes();
} // namespace game
