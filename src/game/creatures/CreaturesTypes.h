#pragma once

namespace game {
// The creatures' component types, registered by name for scene files.
void RegisterCreaturesTypes();
} // namespace game
