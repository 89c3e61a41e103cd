#pragma once
// The project settings file (assets/config/project.json): layer names, the physics
// defaults every world starts with, and the names the engine's systems go by
// (ProjectNames).
//
//   { "layers": ["Default", "TransparentFX", "Ignore Raycast", "", ...],   // up to 32
//     "physics": { "gravity": [0, -9.81, 0],
//                  "queriesHitTriggers": true,
//                  "ignoreLayerCollisions": [["Player", "Drone"], ...] },
//     "world": { "groundLayer": "Ground", "roomsFolder": "Rooms" } }
//
// "layers" lists the names by index; an empty string leaves a layer unnamed, and layers
// past the end of the list keep no name. Names must be unique. The collision matrix
// starts with every pair colliding; each pair listed under "ignoreLayerCollisions" is
// taken out. The whole file is checked before anything is applied.
#include <string>

#include "engine/core/Result.h"

namespace engine {

// Reads and applies the file at `path`. A missing or bad file changes nothing and
// returns one line naming the file, the key and what was wrong.
Status LoadProjectSettings(const std::string& path);
// The same for $LOWLIGHT_ASSETS/config/project.json, else assets/config/project.json.
Status LoadProjectSettings();
std::string DefaultProjectSettingsPath();

} // namespace engine
