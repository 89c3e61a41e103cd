/*
 * Breaks text into lines and picks the pixel size it is drawn at. LayoutText splits at newlines,
 * wraps each paragraph and adds up the block's size; DrawPixelSize repeats that layout at smaller
 * sizes for best fit, and LayoutInBox lays the text out at the size chosen. All texts share the
 * two installed measures, and without the width measure there is neither wrapping nor best fit.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

TextWidthMeasure& Measure() {
    static TextWidthMeasure m;
    return m;
}

TextLineHeightMeasure& LineHeight() {
    static TextLineHeightMeasure m;
    return m;
}

float LineHeightOf(const std::string& font, int pixels) {
    // A missing measure and a measure that returns none both end in the fallback: 20 pixels give a
    // line of 23.4.
    if (LineHeight())
        if (const std::optional<float> h = LineHeight()(font, pixels)) return *h;
    return 1.17f * static_cast<float>(pixels);
}

std::vector<std::string> Paragraphs(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    // The piece after the last newline is kept even when empty, so the result has at least one
    // line: "a\n" gives "a" and an empty line.
    while (true) {
        const size_t end = text.find('\n', start);
        out.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

} // namespace

void SetTextWidthMeasure(TextWidthMeasure measure) {
    Measure() = std::move(measure);
}

void SetTextLineHeightMeasure(TextLineHeightMeasure measure) {
    LineHeight() = std::move(measure);
}

bool HasTextWidthMeasure() {
    return static_cast<bool>(Measure());
}

TextLayout LayoutText(const std::string& text, const std::string& font, int pixelSize,
                      float wrapWidth, float lineSpacing) {
    TextLayout out;
    const std::vector<std::string> paragraphs = Paragraphs(text);
    const float lineHeight = LineHeightOf(font, pixelSize) * lineSpacing;
    if (!Measure()) {
        out.lines = paragraphs;
        out.height = lineHeight * static_cast<float>(out.lines.size());
        return out;
    }
    out.measured = true;
    auto width = [&](const std::string& line) {
        // A line the measure cannot size counts as 0 wide, so it never causes a break.
        return line.empty() ? 0.0f : Measure()(font, line, pixelSize).value_or(0.0f);
    };
    for (const std::string& paragraph : paragraphs) {
        if (wrapWidth <= 0) {
            out.lines.push_back(paragraph);
            continue;
        }
        // Greedy: each word goes on the current line while the line still fits.
        std::string line;
        size_t i = 0;
        while (i <= paragraph.size()) {
            size_t end = paragraph.find(' ', i);
            if (end == std::string::npos) end = paragraph.size();
            const std::string word = paragraph.substr(i, end - i);
            i = end + 1;
            // Skipping empty words drops leading spaces and folds runs into one; the last piece
            // passes so that the loop reaches its break.
            if (word.empty() && end != paragraph.size()) continue; // runs of spaces
            const std::string joined = line.empty() ? word : line + " " + word;
            // The first word of a line is taken whatever its width. With letters and spaces 10
            // pixels wide, "aa bb cc" at 50 becomes "aa bb" (exactly 50 still fits) and "cc".
            if (!line.empty() && width(joined) > wrapWidth) {
                out.lines.push_back(line);
                line = word;
            } else {
                line = joined;
            }
            if (end == paragraph.size()) break;
        }
        out.lines.push_back(line);
    }
    for (const std::string& l : out.lines)
        out.width = std::max(out.width, width(l));
    out.height = lineHeight * static_cast<float>(out.lines.size());
    return out;
}

int Text::DrawPixelSize(float scale, float boxWidth, float boxHeight) const {
    const int pixels = std::max(1, static_cast<int>(std::lround(m_fontSize * scale)));
    if (!m_bestFit || !Measure() || m_text.empty() || boxWidth <= 0) return pixels;
    const int minPixels =
        std::clamp(static_cast<int>(std::lround(m_minFontSize * scale)), 1, pixels);
    // fitted is 0 until the first fit, so the unused cache never matches. A new property that
    // changes the layout has to join this test and the store at the end.
    if (m_fit.fitted > 0 && m_fit.text == m_text && m_fit.font == m_font &&
        m_fit.pixels == pixels && m_fit.minPixels == minPixels && m_fit.boxWidth == boxWidth &&
        m_fit.boxHeight == boxHeight && m_fit.wrap == m_wrap && m_fit.lineSpacing == m_lineSpacing)
        return m_fit.fitted;

    auto fits = [&](int size) {
        const TextLayout l = LayoutText(m_text, m_font, size, m_wrap ? boxWidth : 0, m_lineSpacing);
        return l.width <= boxWidth && (boxHeight <= 0 || l.height <= boxHeight);
    };
    int fitted = pixels;
    if (!fits(pixels)) {
        // Widths grow about in step with the size: start from the proportional guess of
        // the unwrapped width, then step down past hinting, kerning and wrapping.
        const TextLayout whole = LayoutText(m_text, m_font, pixels, 0, m_lineSpacing);
        fitted = pixels;
        // 36 pixels that measure 150 wide in a box of 100 start at floor(36 * 100 / 150) = 24.
        // Wrapped text steps down from the full size instead.
        if (!m_wrap && whole.width > boxWidth)
            fitted = std::clamp(static_cast<int>(std::floor(pixels * boxWidth / whole.width)),
                                minPixels, pixels);
        // minPixels is accepted without a test, so at the floor the text may still overflow.
        while (fitted > minPixels && !fits(fitted))
            --fitted;
    }
    m_fit = {m_text, m_font, pixels, minPixels, boxWidth, boxHeight, m_wrap, m_lineSpacing, fitted};
    return fitted;
}

TextLayout LayoutInBox(const Text& text, float scale, float boxWidth, float boxHeight,
                       int* pixelSize) {
    const int pixels = text.DrawPixelSize(scale, boxWidth, boxHeight);
    if (pixelSize) *pixelSize = pixels;
    return LayoutText(text.text(), text.font(), pixels, text.wrap() ? boxWidth : 0,
                      text.lineSpacing());
}

Vec2 Text::alignmentPoint() const {
    // Counts on TextAnchor running row by row, three to a row, top row first: 4 gives (0.5, 0.5),
    // 8 gives (1, 0).
    const int i = static_cast<int>(m_alignment);
    return {(i % 3) * 0.5f, 1 - (i / 3) * 0.5f};
}

Status Text::Validate() const {
    if (m_fontSize <= 0) return Status::Error("fontSize: expected a positive size");
    if (m_lineSpacing <= 0) return Status::Error("lineSpacing: expected a positive factor");
    if (m_minFontSize <= 0) return Status::Error("minFontSize: expected a positive size");
    if (m_bestFit && m_minFontSize > m_fontSize)
        return Status::Error("minFontSize: expected at most fontSize");
    return {};
}

// The setters store what they are given; Validate is what checks sizes and how they relate.
void Text::Reflect(Reflector<Text>& r) {
    r.Base<Graphic>();
    r.Property("text", &Text::text, &Text::SetText);
    r.Property("fontSize", &Text::fontSize, &Text::SetFontSize).Range(1, 1000);
    r.Property("alignment", &Text::alignment, &Text::SetAlignment);
    r.Property("wrap", &Text::wrap, &Text::SetWrap);
    r.Property("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing);
    r.Property("font", &Text::font, &Text::SetFont);
    r.Property("bestFit", &Text::bestFit, &Text::SetBestFit);
    r.Property("minFontSize", &Text::minFontSize, &Text::SetMinFontSize);
    r.Op("SetText", &Text::SetText);
}

} // namespace engine::ui
