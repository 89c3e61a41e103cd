#pragma once
namespace game {
// Every component type of the game by name, for the scene files: each folder registers
// its own types and tells the scene checks about them (Register<Folder>Types). A new
// folder is one line here.
void RegisterGameTypes();
// Every engine module's types.
void RegisterEngineTypes();
// Every engine module's types and then the game's: what the app, the test rigs and the
// benchmarks register before their first scene. Again changes nothing.
void RegisterAllTypes();
} // namespace game
