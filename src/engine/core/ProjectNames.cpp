#include "engine/core/ProjectNames.h"

namespace engine {

namespace {
ProjectNames& Names() {
    static ProjectNames names;
    return names;
}
} // namespace

const ProjectNames& ProjectNamed() {
    return Names();
}

void SetProjectNames(ProjectNames names) {
    Names() = std::move(names);
}

} // namespace engine
