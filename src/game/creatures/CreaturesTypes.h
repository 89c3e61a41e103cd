#pragma once

namespace game {
// The creatures' component types, registered by name for scene files, and their
// scene checks.
void RegisterCreaturesTypes();
} // namespace game
