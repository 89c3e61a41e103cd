#pragma once
// Text in the 3D world (a sign, a counter): UTF-8, drawn in the object's XY plane facing
// -Z with DejaVu Sans. One line is characterSize x fontSize / 10 world units high, so
// fontSize 10 with characterSize 1 gives lines one unit high. `anchor` says which point
// of the text box sits on the object's origin.
#include <array>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/TextAnchor.h"

namespace engine {

enum class TextMeshAlignment : uint8_t { Left, Center, Right };
template <> struct EnumNames<TextMeshAlignment> {
    static constexpr std::array kNames{"Left", "Center", "Right"};
};

class TextMesh final : public Behaviour {
public:
    std::string text;
    int fontSize = 10;
    float characterSize = 0.1f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextMeshAlignment alignment = TextMeshAlignment::Center;
    Color color = Color::White();

    void SetText(const std::string& value) { text = value; }

    void OnEnable() override;
    void OnDisable() override;
    Status Validate() const override;
    static void Reflect(Reflector<TextMesh>& r);
};

} // namespace engine
