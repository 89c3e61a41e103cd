#pragma once
// The stage the shell builds for the content: each part is the manager that plays it
// (the game flow, the HUD and its speech, the audio manager, the ad manager), looked up
// when it is asked for.
namespace game {

// Installs the shell's stage (once; again changes nothing).
void InstallShellStage();

} // namespace game
