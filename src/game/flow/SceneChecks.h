#pragma once
// The game's checks of the assets (game --check-scenes): indices into each map's lists,
// popup, sound and text keys with no entry, and trigger volumes without their collider.
#include <string>

namespace game {

// Adds the game's checks to the engine's assets checker; `assetsDir` holds the texts.
void AddGameAssetsChecks(const std::string& assetsDir);

} // namespace game
