#pragma once
// A set of layers as a scene field. Level data writes it as a list of layer names
// (["Ground", "Default"]), one name, or the raw bit mask; code uses it as the mask.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/Reflection.h"

namespace engine {

struct LayerMask {
    uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(uint32_t mask) : value(mask) {}
    constexpr operator uint32_t() const { return value; }
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }

    // Unknown names add nothing, as Layers::GetMask.
    static LayerMask FromNames(std::initializer_list<std::string_view> names);
    // Every layer except the named ones.
    static LayerMask AllExcept(std::initializer_list<std::string_view> names);
};

template <> struct FieldCodec<LayerMask> {
    static const char* Expected() { return "a list of layer names or a bit mask"; }
    static Json Write(const LayerMask& m, RefContext&);
    static Status Read(LayerMask& m, const Json& j, RefContext&);
};

} // namespace engine
