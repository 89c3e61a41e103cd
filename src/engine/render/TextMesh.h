#pragma once
// Text in the 3D world (a sign, a counter): UTF-8, drawn in the object's XY plane facing
// -Z with DejaVu Sans. One line is characterSize x fontSize / 10 world units high, so
// fontSize 10 with characterSize 1 gives lines one unit high. `anchor` says which point
// of the text box sits on the object's origin.
#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

enum class TextMeshAnchor : uint8_t {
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
template <> struct EnumNames<TextMeshAnchor> {
    static constexpr std::array kNames{"UpperLeft",  "UpperCenter",  "UpperRight",
                                       "MiddleLeft", "MiddleCenter", "MiddleRight",
                                       "LowerLeft",  "LowerCenter",  "LowerRight"};
};
enum class TextMeshAlignment : uint8_t { Left, Center, Right };
template <> struct EnumNames<TextMeshAlignment> {
    static constexpr std::array kNames{"Left", "Center", "Right"};
};

// (0,0) lower left .. (1,1) upper right of the text box.
Vec2 AnchorPoint(TextMeshAnchor anchor);

class TextMesh final : public Behaviour {
public:
    std::string text;
    int fontSize = 10;
    float characterSize = 0.1f;
    TextMeshAnchor anchor = TextMeshAnchor::MiddleCenter;
    TextMeshAlignment alignment = TextMeshAlignment::Center;
    Color color = Color::White();

    void SetText(const std::string& value) { text = value; }

    void OnEnable() override;
    void OnDisable() override;
    Status Validate() const override;
    static void Reflect(Reflector<TextMesh>& r);
};

} // namespace engine
