/*
 * Turns an image's settings into triangles and finds the pixel sizes of sprites. BuildGeometry
 * narrows the rectangle through DrawnRect, has PushQuad or FilledUv emit uv coordinates in the
 * unit square, then maps those to positions, so the fill code never deals with canvas units.
 * Sprite sizes come through SpriteSize from one replaceable lookup, which preserveAspect and
 * SetNativeSize share.
 */
#include "engine/ui/Image.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>

#include "engine/core/GameObject.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneLoader.h"

namespace engine::ui {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDeg = kPi / 180;

// Gives nothing for a name that is refused, absent from both folders or unreadable. That miss is
// cached like a size, so the disk is not probed for it again.
std::optional<Vec2> PngSize(const std::string& name) {
    // Cached by name: a layout asks for the same few sprites every frame.
    static std::map<std::string, std::optional<Vec2>> cache;
    static std::mutex mutex;
    // Held through the file reads as well, so two threads cannot change the map at once or probe
    // the same new name twice.
    std::lock_guard lock(mutex);
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::optional<Vec2> size;
    const std::string assets = DefaultAssetsDir();
    // A sprite name is one file in one of the two folders, never a path out of them.
    if (!IsPlainAssetName(name)) return cache[name] = size;
    for (const char* folder : {"textures", "sprites"}) {
        const std::string path = assets + "/" + folder + "/" + name + ".png";
        int w = 0, h = 0, comp = 0;
        if (std::filesystem::exists(path) && stbi_info(path.c_str(), &w, &h, &comp)) {
            size = Vec2(static_cast<float>(w), static_cast<float>(h));
            break;
        }
    }
    cache[name] = size;
    return size;
}

SpriteSizeLookup& Lookup() {
    static SpriteSizeLookup lookup = PngSize;
    return lookup;
}

// Takes the lower left and upper right corners; positions stay zero until BuildGeometry fills them
// in. Both triangles run clockwise in uv space, as those of RadialFan do.
void PushQuad(Vec2 a, Vec2 b, std::vector<UiVertex>& uvOut) {
    const UiVertex ll{{}, a}, ul{{}, {a.x, b.y}}, ur{{}, b}, lr{{}, {b.x, a.y}};
    uvOut.insert(uvOut.end(), {ll, ul, ur, ll, ur, lr});
}

// Where a ray from `c` along `d` leaves the unit square.
Vec2 ExitPoint(Vec2 c, Vec2 d) {
    // Cosines and sines that should be zero come out as tiny values. Without this margin, a ray
    // going left from (0.5, 0) with y just below zero would leave through the bottom edge at t = 0
    // and collapse onto the centre.
    constexpr float kEps = 1e-6f;
    float t = 1e9f;
    if (d.x > kEps) t = std::min(t, (1 - c.x) / d.x);
    if (d.x < -kEps) t = std::min(t, -c.x / d.x);
    if (d.y > kEps) t = std::min(t, (1 - c.y) / d.y);
    if (d.y < -kEps) t = std::min(t, -c.y / d.y);
    return c + d * std::max(t, 0.0f);
}

// A fan from `c` over the part of the unit square swept from angle `start` by `sweep`
// (radians, negative = clockwise), as triangles in uv space.
void RadialFan(Vec2 c, float start, float sweep, std::vector<UiVertex>& out) {
    if (std::abs(sweep) < 1e-6f) return;
    const float dir = sweep < 0 ? -1.0f : 1.0f;
    const float span = std::abs(sweep);
    std::vector<std::pair<float, Vec2>> corners;
    for (Vec2 corner : {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)}) {
        const Vec2 v = corner - c;
        // For Radial90 the centre is itself a corner, which has no direction to sort by.
        if (glm::length(v) < 1e-6f) continue;
        // The angle from the start, measured along the sweep and brought into [0, 2 pi). Clockwise
        // from -90 degrees, the corner at 135 gives -225, which becomes 135: the sweep meets it
        // after 135 degrees.
        float off = std::fmod(dir * (std::atan2(v.y, v.x) - start), 2 * kPi);
        if (off < 0) off += 2 * kPi;
        // Corners at either end of the sweep are left out, because ExitPoint supplies those points
        // and a duplicate would add an empty triangle.
        if (off > 1e-5f && off < span - 1e-5f) corners.emplace_back(off, corner);
    }
    std::sort(corners.begin(), corners.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Vec2> rim;
    rim.push_back(ExitPoint(c, {std::cos(start), std::sin(start)}));
    for (const auto& [off, p] : corners)
        rim.push_back(p);
    const float end = start + sweep;
    rim.push_back(ExitPoint(c, {std::cos(end), std::sin(end)}));
    // Each pair of neighbouring rim points makes one triangle with the centre. A full Radial360
    // has two end points and four corners, so five triangles.
    for (size_t i = 0; i + 1 < rim.size(); ++i) {
        // Wound the same way for either sweep direction.
        const Vec2 a = dir > 0 ? rim[i] : rim[i + 1];
        const Vec2 b = dir > 0 ? rim[i + 1] : rim[i];
        out.push_back({{}, c});
        out.push_back({{}, b});
        out.push_back({{}, a});
    }
}

void FilledUv(FillMethod method, int origin, float amount, bool clockwise,
              std::vector<UiVertex>& out) {
    // An empty fill adds no vertices at all.
    if (amount <= 0) return;
    const float cw = clockwise ? -1.0f : 1.0f;
    switch (method) {
    case FillMethod::Horizontal:
        if (origin == 1)
            PushQuad({1 - amount, 0}, {1, 1}, out);
        else
            PushQuad({0, 0}, {amount, 1}, out);
        return;
    case FillMethod::Vertical:
        if (origin == 1)
            PushQuad({0, 1 - amount}, {1, 1}, out);
        else
            PushQuad({0, 0}, {1, amount}, out);
        return;
    case FillMethod::Radial90: {
        static const Vec2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static const float low[4] = {0, -90, 180, 90}; // the quarter each corner opens on
        // The setter takes any integer, so the clamp keeps the table index in range; the other
        // radial cases do the same.
        const int o = std::clamp(origin, 0, 3);
        // A clockwise sweep starts at the upper end of the quarter and counts down: corner 0 spans
        // 0 to 90 degrees, so at amount 0.5 it runs from 90 to 45.
        const float start = (clockwise ? low[o] + 90 : low[o]) * kDeg;
        RadialFan(centres[o], start, cw * amount * kPi / 2, out);
        return;
    }
    case FillMethod::Radial180: {
        static const Vec2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static const float inward[4] = {90, 0, -90, 180};
        const int o = std::clamp(origin, 0, 3);
        // The half turn starts a quarter turn to one side of the inward direction. From the bottom
        // edge (90), a clockwise sweep starts at 180 and ends at 0 when full, so it fills from
        // left to right.
        const float start = (inward[o] + (clockwise ? 90 : -90)) * kDeg;
        RadialFan(centres[o], start, cw * amount * kPi, out);
        return;
    }
    case FillMethod::Radial360: {
        static const float starts[4] = {-90, 0, 90, 180};
        const int o = std::clamp(origin, 0, 3);
        RadialFan({0.5f, 0.5f}, starts[o] * kDeg, cw * amount * 2 * kPi, out);
        return;
    }
    }
}

} // namespace

// An empty function restores the default PNG lookup, so Lookup() always holds something callable.
void SetSpriteSizeLookup(SpriteSizeLookup lookup) {
    Lookup() = lookup ? std::move(lookup) : PngSize;
}

std::optional<Vec2> SpriteSize(const std::string& name) {
    if (name.empty()) return std::nullopt;
    return Lookup()(name);
}

void Image::SetFillAmount(float v) {
    m_fillAmount = math::Clamp01(v);
}

void Image::SetNativeSize() {
    std::optional<Vec2> size = SpriteSize(m_sprite);
    RectTransform* rt = rectTransform();
    if (!size || !rt) return;
    // The anchors stay; the size delta makes the rectangle the sprite's size.
    const Rect now = rt->rect();
    // The size is the anchor box plus the delta, so adding the missing difference works for any
    // anchors. Stretched over a 300 wide parent with delta 0, a 64 wide sprite gives a delta of
    // -236.
    rt->SetSizeDelta(rt->sizeDelta() + (*size - now.size()));
}

Rect Image::DrawnRect(const Rect& rect) const {
    if (!m_preserveAspect) return rect;
    std::optional<Vec2> size = SpriteSize(m_sprite);
    if (!size || size->x <= 0 || size->y <= 0 || rect.size().x <= 0 || rect.size().y <= 0)
        return rect;
    const float spriteAspect = size->x / size->y;
    const Vec2 s = rect.size();
    Vec2 fitted = s;
    // Shrinks the side that is too long. A square sprite in a 200 x 100 rectangle has aspect 1
    // against 2, so the width becomes 100, with 50 left free on each side.
    if (s.x / s.y > spriteAspect)
        fitted.x = s.y * spriteAspect;
    else
        fitted.y = s.x / spriteAspect;
    const Vec2 c = rect.center();
    return {c - fitted * 0.5f, c + fitted * 0.5f};
}

void Image::BuildGeometry(const Rect& rect, std::vector<UiVertex>& out) const {
    const Rect drawn = DrawnRect(rect);
    // The vector may already hold other vertices; only those appended from here on get positions.
    const size_t first = out.size();
    if (m_type == ImageType::Filled)
        FilledUv(m_fillMethod, m_fillOrigin, m_fillAmount, m_fillClockwise, out);
    else
        PushQuad({0, 0}, {1, 1}, out);
    for (size_t i = first; i < out.size(); ++i)
        out[i].position = drawn.min + out[i].uv * drawn.size();
}

Status Image::Validate() const {
    // Checked whatever the image type is, so a Simple image with a bad origin is refused too.
    if (m_fillOrigin < 0 || m_fillOrigin > 3 ||
        (m_fillOrigin > 1 &&
         (m_fillMethod == FillMethod::Horizontal || m_fillMethod == FillMethod::Vertical)))
        return Status::Error("fillOrigin: expected 0 or 1 for a horizontal or vertical fill, 0 to "
                             "3 for a radial one");
    return {};
}

void Image::Reflect(Reflector<Image>& r) {
    r.Base<Graphic>();
    r.Property("sprite", &Image::sprite, &Image::SetSprite);
    r.Property("imageType", &Image::type, &Image::SetType); // "type" names the component in scene files
    r.Property("fillMethod", &Image::fillMethod, &Image::SetFillMethod);
    r.Property("fillOrigin", &Image::fillOrigin, &Image::SetFillOrigin);
    r.Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount);
    r.Property("fillClockwise", &Image::fillClockwise, &Image::SetFillClockwise);
    r.Property("preserveAspect", &Image::preserveAspect, &Image::SetPreserveAspect);
    r.Op("SetNativeSize", &Image::SetNativeSize);
}

} // namespace engine::ui
