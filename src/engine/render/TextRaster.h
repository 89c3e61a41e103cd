#pragma once
// Text into pictures with SDL2_ttf (HarfBuzz shaping) and DejaVu Sans, which covers the
// game's Latin, Vietnamese and Cyrillic texts. Glyphs come out white with coverage in
// alpha, so a draw tints them with any colour. Used by the GL backend; headless runs
// never rasterize.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Result.h"
#include "engine/render/Textures.h"

namespace engine {

class TextRaster {
public:
    // The font file: $LOWLIGHT_FONT if set, else DejaVu Sans from fonts-dejavu-core.
    static std::string FontPath();
    // Renders UTF-8 text at a font pixel size. `wrapWidth` > 0 wraps lines at that many
    // pixels; `alignment` 0/1/2 aligns wrapped lines left/centre/right. An empty text
    // gives a 1 x 1 transparent picture.
    static Result<Image> Render(const std::string& utf8, int pixelSize, int wrapWidth = 0,
                                int alignment = 0);
    // The size in pixels the text would take on one line.
    static Result<Vec2> Measure(const std::string& utf8, int pixelSize);
    // The distance in pixels from one line's baseline to the next at a font pixel size.
    static Result<float> LineHeight(int pixelSize);
    // Closes the fonts (before SDL quits).
    static void Shutdown();
};

} // namespace engine
