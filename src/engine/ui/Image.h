#pragma once
// A picture (a sprite by name, or a plain colour when the name is empty) stretched over
// its rectangle, optionally filled only in part: a loading bar, a radial timer.
//
// Fill methods and their origins (fillOrigin):
//   Horizontal: 0 left, 1 right.      Vertical: 0 bottom, 1 top.
//   Radial90:   the centre is a corner: 0 lower left, 1 upper left, 2 upper right,
//               3 lower right.
//   Radial180:  the centre is an edge's middle: 0 bottom, 1 left, 2 top, 3 right.
//   Radial360:  the centre is the middle, the sweep starts at 0 bottom, 1 right, 2 top,
//               3 left.
// Radial fills sweep clockwise unless fillClockwise is false. fillAmount is clamped to
// [0, 1]. A partly filled image still catches pointers over its whole rectangle.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// A point of a drawn triangle: rectangle-local position (canvas units from the pivot)
// and texture coordinate ((0, 0) lower left of the sprite).
struct UiVertex {
    Vec2 position{0};
    Vec2 uv{0};
};

class Image final : public Graphic {
public:
    const std::string& sprite() const { return m_sprite; }
    void SetSprite(std::string name) { m_sprite = std::move(name); }
    ImageType type() const { return m_type; }
    void SetType(ImageType t) { m_type = t; }
    FillMethod fillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod m) { m_fillMethod = m; }
    int fillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int o) { m_fillOrigin = o; }
    float fillAmount() const { return m_fillAmount; }
    void SetFillAmount(float v);
    bool fillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool v) { m_fillClockwise = v; }
    // Keeps the sprite's proportions, centred in the rectangle.
    bool preserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool v) { m_preserveAspect = v; }

    // Sizes the rectangle to the sprite's pixel size (one pixel per canvas unit).
    // Without a sprite, or with one whose size is unknown, nothing changes.
    void SetNativeSize();

    // The triangles to draw (three vertices each) for this image over `rect`.
    void BuildGeometry(const Rect& rect, std::vector<UiVertex>& out) const;
    // The part of `rect` the sprite covers (all of it unless preserveAspect).
    Rect DrawnRect(const Rect& rect) const;

    Status Validate() const override;
    static void Reflect(Reflector<Image>& r);

private:
    std::string m_sprite; // a texture name (see render/Textures.h); empty = plain colour
    ImageType m_type = ImageType::Simple;
    FillMethod m_fillMethod = FillMethod::Radial360;
    int m_fillOrigin = 0;
    float m_fillAmount = 1;
    bool m_fillClockwise = true;
    bool m_preserveAspect = false;
};

// Pixel sizes of sprites by name, for SetNativeSize and preserveAspect. The default
// lookup reads the PNG headers of assets/textures/<name>.png, then assets/sprites/; the
// renderer may install its own (which knows the textures it generates in code).
using SpriteSizeLookup = std::function<std::optional<Vec2>(const std::string& name)>;
void SetSpriteSizeLookup(SpriteSizeLookup lookup);
std::optional<Vec2> SpriteSize(const std::string& name);

} // namespace engine::ui

template <> struct engine::EnumNames<engine::ui::ImageType> {
    static constexpr std::array kNames{"Simple", "Filled"};
};
template <> struct engine::EnumNames<engine::ui::FillMethod> {
    static constexpr std::array kNames{"Horizontal", "Vertical", "Radial90", "Radial180",
                                       "Radial360"};
};
