#pragma once
namespace game {
// The home screen, the intro, the chapter entries, the result screens and the popups
// (but the language popup), by name.
void RegisterScreenTypes();
} // namespace game
