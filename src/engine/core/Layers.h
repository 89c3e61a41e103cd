#pragma once
// The project's 32 named layers. Only the engine's own are named by default (0 Default,
// 1 TransparentFX, 2 Ignore Raycast, 4 Water, 5 UI); the project settings file
// (assets/config/project.json, key "layers") names them all. Physics reads its collision
// matrix from the same file.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    // -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    static void SetName(int layer, std::string name);
    // A bit mask of the named layers; unknown names add nothing.
    static uint32_t GetMask(std::initializer_list<std::string_view> names);
    // Back to the engine's own names alone.
    static void ResetToDefaults();
};

} // namespace engine
