#pragma once
// How a surface looks: colour, main texture with its tiling and offset, and emission.
// Materials belong to their renderer (each renderer holds its own copies), so changing
// one item's texture never repaints another.
//
// Scene data:  "materials": [ { "color": "#808080", "mainTexture": "checker",
//                               "mainTextureScale": [2, 1], "emissionColor": [0, 0, 0],
//                               "surface": "Concrete" } ]
// `surface` lays a procedural detail pattern over the surface in world space (one repeat a
// metre, whatever the object's scale), so a stretched wall block still reads as concrete.
#include <array>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Textures.h"

namespace engine {

enum class Surface : uint8_t { None, Concrete, Tiles, Metal, Glass };
template <> struct EnumNames<Surface> {
    static constexpr std::array kNames{"None", "Concrete", "Tiles", "Metal", "Glass"};
};
// The generated detail texture of a surface ("" for None).
const char* SurfaceTexture(Surface s);

struct Material {
    Color color = Color::White();         // multiplies the texture; alpha < 1 draws blended
    TextureRef mainTexture;               // none reads as white
    Vec2 mainTextureScale{1, 1};          // texture repeats across the surface
    Vec2 mainTextureOffset{0, 0};         // in texture widths
    Color emissionColor = Color::Black(); // added after lighting; lights the surface in the dark
    Surface surface = Surface::None;      // procedural detail and shine

    // The named colour and texture properties game code and scene events use:
    // "_Color", "_EmissionColor" and "_MainTex". An unknown name writes nothing and logs
    // one error line.
    void SetColor(std::string_view property, const Color& value);
    Color GetColor(std::string_view property) const;
    void SetTexture(std::string_view property, const TextureRef& texture);
    bool transparent() const { return color.a < 0.999f; }

    static void Reflect(Reflector<Material>& r);
};

} // namespace engine
