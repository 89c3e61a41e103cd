#pragma once
// What a folder tells the scene checks (game --check-scenes) about its own types. A
// trigger volume that acts through its own box collider is checked for one: each folder
// names its volume types when it registers them.
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"

namespace game::stage {

using ComponentTest = bool (*)(const engine::Component&);

struct VolumeCheck {
    std::type_index type;
    ComponentTest is;
};

// Once per type, in the order the types were first named.
void AddVolumeCheck(std::type_index type, ComponentTest is);
const std::vector<VolumeCheck>& VolumeChecks();

template <class T> void CheckAsVolume() {
    AddVolumeCheck(typeid(T), [](const engine::Component& c) {
        return dynamic_cast<const T*>(&c) != nullptr;
    });
}

} // namespace game::stage
