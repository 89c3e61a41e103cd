#pragma once
// The project the engine's tests and benchmarks run in, named as a game's project.json
// names its own: the layers their scenes use, the floors' layer and the rooms folder.
// Every test program starts with it (TestProject.cpp); a test that changes the names puts
// it back with NameTestProject.
#include "engine/core/Layers.h"
#include "engine/core/ProjectNames.h"

namespace engine::testing {

inline void NameTestProject() {
    Layers::ResetToDefaults();
    const char* const names[] = {"Ground", "Player", "NotAffectRaycast", "Enemy",
                                 "Drone",  "Wall",   "PlayerBarrier"};
    for (int i = 0; i < 7; ++i)
        Layers::SetName(6 + i, names[i]);
    SetProjectNames({"Ground", "Rooms"});
}

} // namespace engine::testing
