/*
 * Resolves texture names to shared RGBA pictures, either drawn by a generator function or decoded
 * from a PNG in the assets folder. Get makes a picture on first request and caches it along with
 * its sprite data, and a name that fails gets a magenta placeholder. All state sits in one object
 * behind one mutex. Calls that change what a name may give drop the affected cache entries and
 * raise a version number, by which holders of older pictures can tell that they may be out of
 * date.
 */
#include "engine/render/Textures.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <numbers>
#include <stb_image.h>

#include "engine/core/FileAccess.h"
#include "engine/core/Log.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneLoader.h"

namespace engine {
namespace {

// A recipe rather than a picture: make runs when Get first needs the texture, and sprite is copied
// into State::sprites at that moment.
struct Entry {
    Textures::Generator make;
    SpriteInfo sprite;
};

// Calls f once per pixel, row by row from the top, with u and v at the pixel's centre: in a
// picture 4 wide, x = 0 gives u = 0.125. Channels are clamped before rounding, so a colour above 1
// becomes 255 instead of wrapping round in the byte.
Image Fill(int w, int h, const std::function<Color(float u, float v, int x, int y)>& f) {
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color c = f((x + 0.5f) / w, (y + 0.5f) / h, x, y);
            uint8_t* p = img.At(x, y);
            p[0] = static_cast<uint8_t>(std::lround(math::Clamp01(c.r) * 255));
            p[1] = static_cast<uint8_t>(std::lround(math::Clamp01(c.g) * 255));
            p[2] = static_cast<uint8_t>(std::lround(math::Clamp01(c.b) * 255));
            p[3] = static_cast<uint8_t>(std::lround(math::Clamp01(c.a) * 255));
        }
    return img;
}

// A five-pointed star, point up in image rows (row 0 is the top, as in a loaded PNG),
// white with its edge smoothed by 4 x 4 samples a pixel.
Image Star(int size) {
    constexpr int kPoints = 5;
    constexpr float kOuter = 0.48f, kInner = 0.19f;
    Vec2 corners[2 * kPoints];
    // Corners alternate between the outer and inner radius every 36 degrees, starting straight up:
    // i = 0 gives (0.5, 0.02), close to the top row.
    for (int i = 0; i < 2 * kPoints; ++i) {
        const float angle = std::numbers::pi_v<float> * i / kPoints;
        const float r = i % 2 == 0 ? kOuter : kInner;
        corners[i] = Vec2(0.5f + r * std::sin(angle), 0.5f - r * std::cos(angle));
    }
    auto inside = [&corners](float u, float v) {
        bool in = false; // even-odd crossing test over the ten edges
        for (int i = 0, j = 2 * kPoints - 1; i < 2 * kPoints; j = i++) {
            const Vec2 a = corners[i], b = corners[j];
            // The first test passes only when the edge's ends lie on different sides of v, so b.y
            // - a.y cannot be zero in the division after it.
            if ((a.y > v) != (b.y > v) && u < a.x + (v - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
        }
        return in;
    };
    return Fill(size, size, [&](float, float, int x, int y) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
            for (int sx = 0; sx < 4; ++sx)
                hits += inside((x + (sx + 0.5f) / 4) / size, (y + (sy + 0.5f) / 4) / size);
        // Alpha is the share of the 16 samples inside the star, so a pixel half covered, with 8
        // hits, gets 0.5.
        return Color(1, 1, 1, hits / 16.0f);
    });
}

// A white rounded rectangle with a one-pixel soft edge. With radius 24, the middle of the left
// edge has dx = 23.5 at x = 0 and so alpha 0.5, while x = 1 is already opaque; the corner pixel
// has d of about 33 and is clear.
Image Panel(int w, int h, int radius) {
    return Fill(w, h, [=](float, float, int x, int y) {
        // Distance outside the rounded rectangle inset by the radius.
        const float dx = std::max({0.0f, radius - (x + 0.5f), (x + 0.5f) - (w - radius)});
        const float dy = std::max({0.0f, radius - (y + 0.5f), (y + 0.5f) - (h - radius)});
        const float d = std::sqrt(dx * dx + dy * dy);
        return Color(1, 1, 1, math::Clamp01(radius - d));
    });
}

// Value noise on a wrapping lattice of `cells` a side, so the picture tiles.
float Lattice(int x, int y, int cells, uint32_t seed) {
    // Adding cells before the second remainder brings negative coordinates into 0 to cells - 1 as
    // well, since % keeps the sign in C++.
    x = ((x % cells) + cells) % cells;
    y = ((y % cells) + cells) % cells;
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits of the hash become a value from 0 to 1, both included. The same point and
    // seed give the same value on every run.
    return ((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}
float ValueNoise(float u, float v, int cells, uint32_t seed) {
    const float x = u * cells, y = v * cells;
    const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    float fx = x - ix, fy = y - iy;
    // Smoothstep weights flatten the slope at the lattice points, so the cell borders do not show
    // as creases.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    const float a = Lattice(ix, iy, cells, seed), b = Lattice(ix + 1, iy, cells, seed);
    const float c = Lattice(ix, iy + 1, cells, seed), d = Lattice(ix + 1, iy + 1, cells, seed);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}
// Adds four octaves, each with twice the cells and half the strength of the one before. Their
// weights 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375, and dividing by that brings the result
// back to 0 to 1. Cell counts stay whole numbers, which the wrapping in Lattice relies on.
float Fbm(float u, float v, int cells, uint32_t seed) {
    float sum = 0, amp = 0.5f;
    for (int o = 0; o < 4; ++o, cells *= 2, amp *= 0.5f)
        sum += amp * ValueNoise(u, v, cells, seed + o);
    return sum / 0.9375f;
}
Color Grey(float v) {
    return Color(v, v, v);
}

// The surface details, grey around 1 so they modulate a material's colour. 128 px a metre.
Image Concrete() {
    return Fill(128, 128, [](float u, float v, int, int) {
        const float n = Fbm(u, v, 4, 7);
        // One lattice point per pixel, so a pit is a single dark pixel; the 0.97 threshold below
        // picks roughly 3 in 100 of them.
        const float pits = Lattice(static_cast<int>(u * 128), static_cast<int>(v * 128), 128, 3);
        return Grey(0.72f + 0.45f * n - (pits > 0.97f ? 0.25f : 0.0f));
    });
}
Image Tiles() {
    return Fill(128, 128, [](float u, float v, int x, int y) {
        // Four 25 cm tiles a metre with dark grout, each tile a slightly different shade.
        const bool grout = x % 32 < 2 || y % 32 < 2;
        // Integer division gives every pixel of a 32-pixel tile the same lattice point, hence one
        // shade for the whole tile.
        const float shade = Lattice(x / 32, y / 32, 4, 11);
        const float grime = Fbm(u, v, 8, 5);
        return grout ? Grey(0.35f + 0.2f * grime) : Grey(0.95f + 0.12f * shade - 0.15f * grime);
    });
}
Image Metal() {
    return Fill(128, 128, [](float u, float v, int, int) {
        // Brushed along u, with faint rust blotches and a panel seam.
        const float streak = ValueNoise(u * 0.25f, v, 64, 13);
        // Only noise above 0.62 leaves rust, which keeps it in separate blotches. It raises red
        // and lowers blue most, turning the grey towards orange.
        const float rust = std::max(0.0f, Fbm(u, v, 4, 17) - 0.62f) * 2.2f;
        const bool seam = v < 0.012f;
        const float g = seam ? 0.45f : 0.9f + 0.2f * streak;
        return Color(g + 0.15f * rust, g - 0.05f * rust, g - 0.25f * rust);
    });
}
Image Glass() {
    return Fill(128, 128, [](float u, float v, int, int) {
        // Smears and dust; the material's alpha keeps it see-through.
        const float smear = Fbm(u * 0.5f + v * 0.5f, v, 4, 23);
        return Grey(0.85f + 0.3f * smear);
    });
}

// Everything the texture functions share, guarded by mutex. The cache and sprites maps are filled
// and emptied together, so a cached picture's sprite data is never left over from an earlier one.
// The helpers below take no lock themselves and expect the caller to hold it.
struct State {
    std::mutex mutex;
    std::map<std::string, Entry> generated;
    std::map<std::string, std::shared_ptr<const Image>> cache;
    std::map<std::string, SpriteInfo> sprites;
    std::string assets;
    bool assetsSet = false;
    uint64_t version = 1;

    State() {
        auto solid = [](Color c) {
            return [c] { return Fill(4, 4, [c](float, float, int, int) { return c; }); };
        };
        generated["white"] = {solid(Color::White()), {}};
        generated["black"] = {solid(Color::Black()), {}};
        generated["grey"] = {solid(Color(0.5f, 0.5f, 0.5f)), {}};
        generated["checker"] = {[] {
                                    return Fill(64, 64, [](float, float, int x, int y) {
                                        const bool on = ((x / 8) + (y / 8)) % 2 == 0;
                                        return on ? Color(0.9f, 0.9f, 0.9f)
                                                  : Color(0.3f, 0.3f, 0.3f);
                                    });
                                },
                                {}};
        generated["grid"] = {[] {
                                 return Fill(64, 64, [](float, float, int x, int y) {
                                     const bool line = x % 16 == 0 || y % 16 == 0;
                                     return line ? Color(0.2f, 0.2f, 0.2f)
                                                 : Color(0.8f, 0.8f, 0.8f);
                                 });
                             },
                             {}};
        generated["noise"] = {[] {
                                  // The sequence starts afresh inside the generator, so each time
                                  // the picture is remade it is the same. It relies on Fill's
                                  // fixed pixel order. Values lie between 0.6 and 1.
                                  uint32_t s = 12345;
                                  return Fill(64, 64, [&s](float, float, int, int) {
                                      s = s * 1664525u + 1013904223u;
                                      const float v = 0.6f + 0.4f * ((s >> 8) & 0xff) / 255.0f;
                                      return Color(v, v, v);
                                  });
                              },
                              {}};
        generated["circle"] = {[] {
                                   return Fill(32, 32, [](float u, float v, int, int) {
                                       // Distance from the centre, scaled to reach 1 at the middle
                                       // of each side; alpha falls smoothly to 0 there, so the
                                       // corners are clear. At 32 pixels and 32 pixels per unit
                                       // the sprite is one unit wide.
                                       const float d = std::hypot(u - 0.5f, v - 0.5f) * 2;
                                       const float a = math::Clamp01(1 - d);
                                       return Color(1, 1, 1, a * a * (3 - 2 * a));
                                   });
                               },
                               {Vec4(0), 32}};
        // A lamp's shaft of lit fog across its cone (the sprite's outline is the cone's),
        // top row at the lamp: soft at the sides, fading toward the bottom.
        generated["shaft"] = {[] {
                                  return Fill(32, 64, [](float u, float v, int, int) {
                                      const float side = math::Clamp01(1 - std::abs(u - 0.5f) * 2);
                                      // The last factor fades the shaft in over the top twelfth,
                                      // about 5 of the 64 rows, so that it does not start with a
                                      // hard edge. Halfway down, the squared falloff leaves a
                                      // quarter of the strength.
                                      const float fall = (1 - v) * (1 - v) * math::Clamp01(v * 12);
                                      return Color(1, 1, 1, side * side * fall);
                                  });
                              },
                              {}};
        generated["star"] = {[] { return Star(64); }, {Vec4(0), 64}};
        generated["concrete"] = {Concrete, {}};
        generated["tiles"] = {Tiles, {}};
        generated["metal"] = {Metal, {}};
        generated["glass"] = {Glass, {}};
        // The nine-slice border equals the corner radius, 24 here and 32 below, so the rounded
        // corners lie wholly in the parts that are not stretched.
        generated["panel"] = {[] { return Panel(64, 64, 24); }, {Vec4(24), 100}};
        generated["image256x128"] = {[] { return Panel(256, 128, 32); }, {Vec4(32), 100}};
    }

    // The default folder is looked up only if SetAssetsDir has not chosen one by the first file
    // lookup, and is then kept.
    const std::string& Assets() {
        if (!assetsSet) {
            assets = DefaultAssetsDir();
            assetsSet = true;
        }
        return assets;
    }
    // Gives the path of the PNG for a name, or an empty string if there is none. A name that is
    // not a plain asset name is refused before any path is built from it. The textures folder
    // comes first, so it wins when both folders hold the name.
    std::string FileFor(const std::string& name) {
        namespace fs = std::filesystem;
        if (!IsPlainAssetName(name)) return {};
        for (const char* folder : {"textures", "sprites"}) {
            fs::path p = fs::path(Assets()) / folder / (name + ".png");
            std::error_code ec;
            // The error_code form reports an unreadable path as not a file instead of throwing.
            if (fs::is_regular_file(p, ec)) return p.string();
        }
        return {};
    }
};

State& S() {
    static State s;
    return s;
}

// One shared magenta picture stands for every name that could not be loaded, so a bad texture
// shows up on screen without stopping the game.
std::shared_ptr<const Image> Missing() {
    static auto img = std::make_shared<const Image>(
        Fill(2, 2, [](float, float, int, int) { return Color(1, 0, 1); }));
    return img;
}

// Reads optional sprite data from the JSON file beside the picture, such as door.json for
// door.png. Having no such file is normal and gives the defaults silently; an unreadable one is
// logged and gives the defaults too.
SpriteInfo ReadSidecar(const std::string& png) {
    SpriteInfo info;
    std::filesystem::path side = std::filesystem::path(png).replace_extension(".json");
    if (IsMissing(side.string())) return info;
    Result<Json> read = ReadJsonFile(side.string(), file_limits::kConfig);
    if (!read || !read.value().is_object()) {
        Log::Errorf(read ? side.string() + ": not a JSON object" : read.error(),
                    "; sprite borders ignored");
        return info;
    }
    const Json& j = read.value();
    if (auto b = j.find("border"); b != j.end() && b->is_array() && b->size() == 4)
        info.border = Vec4((*b)[0].get<float>(), (*b)[1].get<float>(), (*b)[2].get<float>(),
                           (*b)[3].get<float>());
    // Must be above zero because a sprite's native size is its pixels divided by this number.
    if (auto p = j.find("pixelsPerUnit"); p != j.end() && p->is_number() && p->get<float>() > 0)
        info.pixelsPerUnit = p->get<float>();
    return info;
}

} // namespace

// Adds or replaces a recipe without running it; the next Get does that. Pictures already handed
// out stay alive through their shared pointers, and the raised version tells their holders to ask
// again.
void Textures::Generate(const std::string& name, Generator make, SpriteInfo sprite) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.generated[name] = {std::move(make), sprite};
    s.cache.erase(name);
    s.sprites.erase(name);
    ++s.version;
}

// Looks only for a recipe or a file and decodes nothing, so a damaged PNG still counts as existing
// and gives the placeholder from Get.
bool Textures::Exists(const std::string& name) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.generated.count(name) || !s.FileFor(name).empty();
}

// The lock is held while the picture is generated or decoded, so two threads never make the same
// one twice. A generator must therefore not call back into Textures, as the mutex is not
// recursive.
std::shared_ptr<const Image> Textures::Get(const std::string& name) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (auto it = s.cache.find(name); it != s.cache.end()) return it->second;
    std::shared_ptr<const Image> img;
    // Recipes are tried before files, so a generated texture hides a PNG of the same name.
    if (auto g = s.generated.find(name); g != s.generated.end()) {
        img = std::make_shared<const Image>(g->second.make());
        s.sprites[name] = g->second.sprite;
    } else if (std::string file = s.FileFor(name); !file.empty()) {
        int w = 0, h = 0, n = 0;
        const FileRead bytes = ReadRegularFile(file, file_limits::kAsset);
        stbi_uc* data = nullptr;
        if (bytes.state == FileRead::State::Read && bytes.bytes.size() <= INT32_MAX)
            data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.bytes.data()),
                                         static_cast<int>(bytes.bytes.size()), &w, &h, &n, 4);
        if (bytes.state != FileRead::State::Read) {
            Log::Errorf("texture '", name, "': ", bytes.error);
        } else if (data) {
            auto loaded = std::make_shared<Image>();
            loaded->width = w;
            loaded->height = h;
            loaded->pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
            stbi_image_free(data);
            img = std::move(loaded);
            s.sprites[name] = ReadSidecar(file);
        } else {
            Log::Errorf("texture '", name, "': ", file, " does not decode as PNG (",
                        stbi_failure_reason(), ")");
        }
    } else {
        Log::Errorf("texture '", name, "' not found (no generated texture, no assets/textures/",
                    name, ".png, no assets/sprites/", name, ".png)");
    }
    if (!img) img = Missing();
    // The placeholder is cached as well, so a bad name is logged once instead of on every request,
    // until its entry is dropped.
    s.cache[name] = img;
    return img;
}

SpriteInfo Textures::Sprite(const std::string& name) {
    // Get fills in the sprite data as a side effect. It has to run before the lock is taken, since
    // it takes the same mutex. A name that failed to load has no entry and gets the defaults.
    Get(name);
    State& s = S();
    std::lock_guard lock(s.mutex);
    auto it = s.sprites.find(name);
    return it == s.sprites.end() ? SpriteInfo{} : it->second;
}

// Starts at 1 and grows with each Generate, SetAssetsDir and ClearCache. A Get that merely fills
// the cache leaves it alone.
uint64_t Textures::version() {
    std::lock_guard lock(S().mutex);
    return S().version;
}

// Setting the flag keeps Assets from replacing this folder with the default. Recipes are kept, but
// their cached pictures go too and are drawn again when next asked for.
void Textures::SetAssetsDir(const std::string& dir) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.assets = dir;
    s.assetsSet = true;
    s.cache.clear();
    s.sprites.clear();
    ++s.version;
}

// Forgets placeholders too, so a PNG added or repaired since the last try is picked up by the next
// Get.
void Textures::ClearCache() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
    s.sprites.clear();
    ++s.version;
}

Status FieldCodec<TextureRef>::Read(TextureRef& t, const Json& j, RefContext&) {
    if (!j.is_string()) return Status::Error("expected a texture name");
    std::string name = j.get<std::string>();
    // An empty name is accepted without a lookup. On an error the target keeps its old name, since
    // it is assigned only after the check.
    if (!name.empty() && !Textures::Exists(name))
        return Status::Error(
            Str("no texture '", name,
                "': expected a generated texture (white, black, checker...) or assets/textures/",
                name, ".png or assets/sprites/", name, ".png"));
    t.name = std::move(name);
    return {};
}

} // namespace engine
