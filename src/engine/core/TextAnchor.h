#pragma once
// Which point of a text's box sits on its anchor: the interface's Text (its rect) and the
// world's TextMesh (its object's origin) share it.
#include <array>
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
template <> struct EnumNames<TextAnchor> {
    static constexpr std::array kNames{"UpperLeft",  "UpperCenter",  "UpperRight",
                                       "MiddleLeft", "MiddleCenter", "MiddleRight",
                                       "LowerLeft",  "LowerCenter",  "LowerRight"};
};

// (0,0) lower left .. (1,1) upper right of the text box.
inline Vec2 AnchorPoint(TextAnchor anchor) {
    const int i = static_cast<int>(anchor);
    return Vec2(0.5f * (i % 3), 1 - 0.5f * (i / 3));
}

} // namespace engine
