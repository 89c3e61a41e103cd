#pragma once
namespace game {
// The home screen, the intro, the chapter entries and the result screens, by name.
void RegisterScreenTypes();
} // namespace game
