#include "engine/ui/Text.h"

namespace engine::ui {

Vec2 Text::alignmentPoint() const {
    const int i = static_cast<int>(m_alignment);
    return {(i % 3) * 0.5f, 1 - (i / 3) * 0.5f};
}

Status Text::Validate() const {
    if (m_fontSize <= 0) return Status::Error("fontSize: expected a positive size");
    if (m_lineSpacing <= 0) return Status::Error("lineSpacing: expected a positive factor");
    return {};
}

void Text::Reflect(Reflector<Text>& r) {
    r.Base<Graphic>();
    r.Property("text", &Text::text, &Text::SetText);
    r.Property("fontSize", &Text::fontSize, &Text::SetFontSize);
    r.Property("alignment", &Text::alignment, &Text::SetAlignment);
    r.Property("wrap", &Text::wrap, &Text::SetWrap);
    r.Property("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing);
    r.Property("font", &Text::font, &Text::SetFont);
    r.Op("SetText", &Text::SetText);
}

} // namespace engine::ui
