#pragma once
// The drone folder's obstacle, story-volume and debris types, registered by name for
// scene files.
namespace game {
void RegisterDroneTypes();
}
