#pragma once
// The drone, its view, its obstacles, story volumes and debris, registered by name for
// scene files, and which of them the scene checks take for volumes.
namespace game {
void RegisterDroneTypes();
}
