#pragma once
namespace game {
// The language pieces, by name, for the scene files.
void RegisterLocalisationTypes();
} // namespace game
