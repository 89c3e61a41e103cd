#pragma once
// Textures and sprites by name, shared by every world. A name resolves, in order, to:
// a texture generated in code (the built-ins below, or one added with Generate), then
// assets/textures/<name>.png, then assets/sprites/<name>.png (loaded with stb_image).
// A sprite may carry a sidecar assets/sprites/<name>.json:
//   { "border": [left, bottom, right, top], "pixelsPerUnit": 100 }
// giving the nine-slice borders in pixels and its size in world units.
//
// Built-in names: "white", "black", "grey", "checker", "grid", "noise", "circle" (a soft
// disc for particles), "shaft" (a lamp's shaft of lit fog across its cone, its top row at the
// lamp), "star" (five points, point up), "panel" (a rounded panel with 24 px borders),
// "image256x128" (the same look at 256 x 128), and the surface details "concrete", "tiles", "metal"
// and "glass" (tiling, one repeat a metre; see Material::surface).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace engine {

// An RGBA8 picture, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height * 4

    uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* At(int x, int y) const {
        return &pixels[(static_cast<size_t>(y) * width + x) * 4];
    }
};

struct SpriteInfo {
    Vec4 border{0};            // left, bottom, right, top, in pixels
    float pixelsPerUnit = 100; // pixels per world unit
};

class Textures {
public:
    using Generator = std::function<Image()>;
    // Adds (or replaces) a texture made in code.
    static void Generate(const std::string& name, Generator make, SpriteInfo sprite = {});
    static bool Exists(const std::string& name);
    // The picture of a name, loaded once; a 1 x 1 magenta picture (with one error line
    // the first time) for a name that does not resolve or a PNG that does not decode.
    static std::shared_ptr<const Image> Get(const std::string& name);
    static SpriteInfo Sprite(const std::string& name);
    // Bumped whenever a texture changes, so a backend can drop what it uploaded.
    static uint64_t version();
    // Where the PNG files are looked for; defaults to the data module's assets folder.
    static void SetAssetsDir(const std::string& dir);
    // Forgets loaded pictures (they load again on next use).
    static void ClearCache();
};

// A texture or sprite referenced by name. Scene files write the name as a string; an
// empty string means none (the material then reads as plain white). A name that does
// not resolve fails the load.
struct TextureRef {
    std::string name;
    TextureRef() = default;
    TextureRef(std::string n) : name(std::move(n)) {}
    TextureRef(const char* n) : name(n) {}
    bool empty() const { return name.empty(); }
    bool operator==(const TextureRef&) const = default;
};

template <> struct FieldCodec<TextureRef> {
    static const char* Expected() { return "a texture name"; }
    static Json Write(const TextureRef& t, RefContext&) { return t.name; }
    static Status Read(TextureRef& t, const Json& j, RefContext&);
};

} // namespace engine
