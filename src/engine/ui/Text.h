#pragma once
// A UTF-8 text laid out in its rectangle. The font size is in canvas units (so it scales
// with the canvas like everything else); the renderer turns it into pixels with the
// canvas's scaleFactor. With wrap on, lines break at spaces to fit the rectangle's
// width; without it a line runs past the edge. The default font (DejaVu Sans) covers the
// Latin, Vietnamese and Cyrillic letters of the game's six languages.
//
// Lines break only at spaces (and at newlines): a word is never broken, and a word wider
// than the rectangle runs past its edge on a line of its own (the text-fit check reports
// it). With best fit on, a text too big for its rectangle is drawn smaller, down to
// minFontSize, until its laid-out lines fit the rectangle's width and height (a label
// that must stay on one line in every language has wrap off). Widths and line heights
// come from the measures that the renderer's owner installs with SetTextWidthMeasure and
// SetTextLineHeightMeasure; without a width measure the text keeps its size and its
// lines as written.
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
    // `boxWidth` x `boxHeight` pixels: fontSize times scale, made smaller by best fit. A
    // box height of 0 or less fits the width only.
    int DrawPixelSize(float scale, float boxWidth, float boxHeight = 0) const;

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
        float boxWidth = 0, boxHeight = 0;
        bool wrap = false;
        float lineSpacing = 1;
        int fitted = 0;
    };
    mutable Fit m_fit;
};

// The width in pixels of one line of UTF-8 text in `font` at `pixelSize`, or none when
// it cannot be measured. Installing an empty function removes the measure.
using TextWidthMeasure = std::function<std::optional<float>(
    const std::string& font, const std::string& line, int pixelSize)>;
void SetTextWidthMeasure(TextWidthMeasure measure);
// The height in pixels of one line of `font` at `pixelSize` (the distance between two
// lines' baselines). Without one, a line is 1.17 times the pixel size (DejaVu Sans).
using TextLineHeightMeasure =
    std::function<std::optional<float>(const std::string& font, int pixelSize)>;
void SetTextLineHeightMeasure(TextLineHeightMeasure measure);
bool HasTextWidthMeasure();

// A text laid out in lines: broken at newlines, and at spaces where a line would be wider
// than `wrapWidth` pixels (0: no wrapping). Words stay whole.
struct TextLayout {
    std::vector<std::string> lines;
    float width = 0;       // of the widest line, in pixels
    float height = 0;      // of all the lines, line spacing included
    bool measured = false; // false without a width measure: the lines are as written
};
TextLayout LayoutText(const std::string& text, const std::string& font, int pixelSize,
                      float wrapWidth, float lineSpacing = 1);
// The layout of `text` as drawn in a box `boxWidth` x `boxHeight` pixels on a canvas of
// scale `scale`, best fit included; `pixelSize` receives the size drawn at.
TextLayout LayoutInBox(const Text& text, float scale, float boxWidth, float boxHeight,
                       int* pixelSize = nullptr);

} // namespace engine::ui
