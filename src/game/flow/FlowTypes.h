#pragma once
namespace game {
// The game flow's hub, the progress manager and the loading screen, by name, for the
// scene files; and the stage the shell builds for the content.
void RegisterFlowTypes();
} // namespace game
