/*
 * Holds one process-wide ProjectNames; setting it replaces every name, and references returned
 * earlier see the new ones.
 */
#include "engine/core/ProjectNames.h"

namespace engine {

namespace {
ProjectNames& Stored() {
    static ProjectNames names;
    return names;
}
} // namespace

const ProjectNames& ProjectNamed() {
    return Stored();
}

void SetProjectNames(ProjectNames names) {
    Stored() = std::move(names);
}

} // namespace engine
