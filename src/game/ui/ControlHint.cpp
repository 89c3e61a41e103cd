/*
 * Keeps a text component showing the control hint for the input scheme in use. Update calls Write
 * each frame, which compares the scheme, the bindings' revision and the language with those last
 * written, and asks TextFor for new text only when one of them changed.
 */
#include "game/ui/ControlHint.h"

#include "engine/core/TypeInfo.h"
#include "engine/ui/Text.h"
#include "game/localisation/Localization.h"
#include "game/stage/Controls.h"

namespace game {
using namespace engine;

namespace {
const char* Suffix(ControlScheme s) {
    switch (s) {
    case ControlScheme::Pad:
        return "/Pad";
    case ControlScheme::Touch:
        return "/Touch";
    default:
        return "/Keys";
    }
}
} // namespace

// A legend knows only pad and keyboard, so touch gets the keyboard one. Otherwise the scheme's own
// translation is tried first, then the plain term's, and last the term itself is used as text: "X"
// on a pad tries "X/Pad", then "X".
std::string ControlHint::TextFor(ControlScheme scheme) const {
    if (legend)
        return Controls::Legend(
            scheme == ControlScheme::Pad ? ControlScheme::Pad : ControlScheme::KeysAndMouse, 3);
    std::optional<std::string> text = Localization::TryGetTranslation(term + Suffix(scheme));
    if (!text) text = Localization::TryGetTranslation(term);
    return Controls::Fill(text ? *text : term, scheme);
}

void ControlHint::OnEnable() {
    // -1 stands for no scheme, which forces a rewrite on each enable.
    m_scheme = -1;
    Write();
}

void ControlHint::Update() {
    Write();
}

void ControlHint::Write() {
    const ControlScheme scheme = Controls::scheme();
    const int s = static_cast<int>(scheme);
    if (s == m_scheme && Controls::revision() == m_revision &&
        m_language == Localization::currentLanguage())
        return;
    // Remembered even when there is no Text component, so one added later stays unfilled until the
    // next change or enable.
    m_scheme = s;
    m_revision = Controls::revision();
    m_language = Localization::currentLanguage();
    if (ui::Text* t = GetComponent<ui::Text>()) t->SetText(TextFor(scheme));
}

void ControlHint::Reflect(Reflector<ControlHint>& r) {
    r.Field("term", &ControlHint::term);
    r.Field("legend", &ControlHint::legend);
}

} // namespace game
