#pragma once
// A UTF-8 text laid out in its rectangle. The font size is in canvas units (so it scales
// with the canvas like everything else); the renderer turns it into pixels with the
// canvas's scaleFactor. With wrap on, lines break at spaces to fit the rectangle's
// width; without it a line runs past the edge. The default font (DejaVu Sans) covers the
// Latin, Vietnamese and Cyrillic letters of the game's six languages.
//
// With best fit on, a text too wide for its rectangle is drawn smaller, down to
// minFontSize, so that its widest line fits (a label that must stay on one line in every
// language). Widths come from the measure that the renderer's owner installs with
// SetTextWidthMeasure; without one the text keeps its size.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/TextAnchor.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

using engine::TextAnchor;

class Text final : public Graphic {
public:
    const std::string& text() const { return m_text; }
    void SetText(std::string t) { m_text = std::move(t); }
    int fontSize() const { return m_fontSize; }
    void SetFontSize(int s) { m_fontSize = s; }
    TextAnchor alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor a) { m_alignment = a; }
    bool wrap() const { return m_wrap; }
    void SetWrap(bool w) { m_wrap = w; }
    float lineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float s) { m_lineSpacing = s; }
    const std::string& font() const { return m_font; }
    void SetFont(std::string f) { m_font = std::move(f); }
    bool bestFit() const { return m_bestFit; }
    void SetBestFit(bool b) { m_bestFit = b; }
    int minFontSize() const { return m_minFontSize; }
    void SetMinFontSize(int s) { m_minFontSize = s; }

    // The font size in pixels the text is drawn at, on a canvas of scale `scale` in a box
    // `boxWidth` pixels wide: fontSize times scale, made smaller by best fit.
    int DrawPixelSize(float scale, float boxWidth) const;

    // Horizontal (0 left, 0.5 centre, 1 right) and vertical (0 bottom, 1 top) placement
    // of the text block inside the rectangle.
    Vec2 alignmentPoint() const;

    Status Validate() const override;
    static void Reflect(Reflector<Text>& r);

private:
    std::string m_text;
    int m_fontSize = 36; // canvas units
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    bool m_wrap = true;
    float m_lineSpacing = 1;           // times the font's line height
    std::string m_font = "DejaVuSans"; // a font file name without extension
    bool m_bestFit = false;
    int m_minFontSize = 10; // canvas units; the floor of best fit

    // The last fit, since the text is drawn every frame and rarely changes.
    struct Fit {
        std::string text;
        std::string font;
        int pixels = 0, minPixels = 0;
        float boxWidth = 0;
        int fitted = 0;
    };
    mutable Fit m_fit;
};

// The width in pixels of one line of UTF-8 text in `font` at `pixelSize`, or none when
// it cannot be measured. Installing an empty function removes the measure.
using TextWidthMeasure =
    std::function<std::optional<float>(const std::string& font, const std::string& line, int pixelSize)>;
void SetTextWidthMeasure(TextWidthMeasure measure);

} // namespace engine::ui
