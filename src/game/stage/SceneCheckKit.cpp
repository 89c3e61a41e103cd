/*
 * Collects the volume types in one process-wide list, built on first use, which AddVolumeCheck
 * fills and VolumeChecks exposes.
 */
#include "game/stage/SceneCheckKit.h"

#include <algorithm>

namespace game::stage {

namespace {
std::vector<VolumeCheck>& Volumes() {
    static std::vector<VolumeCheck> volumes;
    return volumes;
}
} // namespace

void AddVolumeCheck(std::type_index type, ComponentTest is) {
    std::vector<VolumeCheck>& volumes = Volumes();
    // Naming a type again changes nothing: its first test and place stay.
    if (std::none_of(volumes.begin(), volumes.end(),
                     [&](const VolumeCheck& v) { return v.type == type; }))
        volumes.push_back({type, is});
}

const std::vector<VolumeCheck>& VolumeChecks() {
    return Volumes();
}

} // namespace game::stage
