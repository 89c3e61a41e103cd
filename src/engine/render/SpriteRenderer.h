#pragma once
// A sprite in the 3D world: a textured quad on the object's XY plane, facing -Z, centred
// on the object. Simple mode draws the sprite at its native size (pixels / pixelsPerUnit);
// Sliced mode draws it at `size`, keeping its nine-slice borders unstretched.
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/render/Textures.h"

namespace engine {

enum class SpriteDrawMode : uint8_t { Simple, Sliced };
template <> struct EnumNames<SpriteDrawMode> {
    static constexpr std::array kNames{"Simple", "Sliced"};
};

class SpriteRenderer final : public Behaviour {
public:
    TextureRef sprite;
    Color color = Color::White();
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    Vec2 size{1, 1}; // world units, used in Sliced mode

    // Loads a sprite by name from the sprite library (Textures.h); false, with the sprite
    // unchanged, when the name does not resolve.
    bool LoadSprite(const std::string& name);
    // The size the quad is drawn at, in world units.
    Vec2 drawnSize() const;

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(Reflector<SpriteRenderer>& r);
};

} // namespace engine
