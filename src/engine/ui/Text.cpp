#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

TextWidthMeasure& Measure() {
    static TextWidthMeasure m;
    return m;
}

// The width of the widest line, or none when a line cannot be measured.
std::optional<float> WidestLine(const std::string& font, const std::string& text, int pixels) {
    float widest = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            const std::optional<float> w = Measure()(font, text.substr(start, end - start), pixels);
            if (!w) return std::nullopt;
            widest = std::max(widest, *w);
        }
        start = end + 1;
    }
    return widest;
}

} // namespace

void SetTextWidthMeasure(TextWidthMeasure measure) {
    Measure() = std::move(measure);
}

int Text::DrawPixelSize(float scale, float boxWidth) const {
    const int pixels = std::max(1, static_cast<int>(std::lround(m_fontSize * scale)));
    if (!m_bestFit || !Measure() || m_text.empty() || boxWidth <= 0) return pixels;
    const int minPixels =
        std::clamp(static_cast<int>(std::lround(m_minFontSize * scale)), 1, pixels);
    if (m_fit.fitted > 0 && m_fit.text == m_text && m_fit.font == m_font &&
        m_fit.pixels == pixels && m_fit.minPixels == minPixels && m_fit.boxWidth == boxWidth)
        return m_fit.fitted;

    int fitted = pixels;
    if (const std::optional<float> w = WidestLine(m_font, m_text, pixels); w && *w > boxWidth) {
        // Widths grow about in step with the size: start from the proportional guess,
        // then step down past hinting and kerning until the widest line fits.
        fitted = std::clamp(static_cast<int>(std::floor(pixels * boxWidth / *w)), minPixels,
                            pixels);
        while (fitted > minPixels) {
            const std::optional<float> now = WidestLine(m_font, m_text, fitted);
            if (!now || *now <= boxWidth) break;
            --fitted;
        }
    }
    m_fit = {m_text, m_font, pixels, minPixels, boxWidth, fitted};
    return fitted;
}

Vec2 Text::alignmentPoint() const {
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
