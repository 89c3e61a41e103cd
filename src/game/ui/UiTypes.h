#pragma once
namespace game {
// The interface's managers, the HUD and its speech, the home screen, the intro, the
// chapter entries, the result screens and the popups (but the language popup), by name.
void RegisterUiTypes();
} // namespace game
