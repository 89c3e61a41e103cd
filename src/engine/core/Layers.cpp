/*
 * Maps layer names to indexes and bit masks through one process-wide table of strings, filled with
 * the defaults on first use. An empty string marks an unnamed layer, and a name held by two layers
 * resolves to the lower index.
 */
#include "engine/core/Layers.h"

namespace engine {
namespace {
std::array<std::string, Layers::kCount> Defaults() {
    std::array<std::string, Layers::kCount> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
}

std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = Defaults();
    return names;
}
} // namespace

int Layers::NameToLayer(std::string_view name) {
    const auto& n = Names();
    for (int i = 0; i < kCount; ++i)
        if (!n[i].empty() && n[i] == name) return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) {
    static const std::string kNone;
    return layer >= 0 && layer < kCount ? Names()[layer] : kNone;
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) Names()[layer] = std::move(name);
}

uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t mask = 0;
    // With the default names, "Water" (4) and "UI" (5) give 16 | 32 = 48. The unsigned 1u keeps
    // the shift valid for layer 31.
    for (auto n : names)
        if (int l = NameToLayer(n); l >= 0) mask |= 1u << l;
    return mask;
}

void Layers::ResetToDefaults() {
    Names() = Defaults();
}

} // namespace engine
