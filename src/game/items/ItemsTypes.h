#pragma once
// The item behaviours' registration: the base and every kind built on it.

namespace game {

void RegisterItemsTypes();

} // namespace game
