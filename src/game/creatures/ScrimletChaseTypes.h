#pragma once
namespace game {
// The second map's chase: the groups and their creatures, by name.
void RegisterScrimletChaseTypes();
} // namespace game
