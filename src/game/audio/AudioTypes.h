#pragma once
namespace game {
// The audio manager and the pause-silenced sources, by name, for the scene files.
void RegisterAudioTypes();
} // namespace game
