#pragma once
// The names the project gives the engine's systems (config/project.json, section "world",
// read with the project settings). The engine assumes none: each is empty until the
// project names it, and a system with no name to go by finds nothing by it.
#include <string>

namespace engine {

struct ProjectNames {
    // The layer of the floors: the navigation bake walks the solid colliders on it, and
    // the profiler's rooms stand on them.
    std::string groundLayer;
    // The child of a map scene's root that holds its rooms, one child each (the profiler).
    std::string roomsFolder;
};

const ProjectNames& ProjectNamed();
void SetProjectNames(ProjectNames names);

} // namespace engine
