// The translation table: loaded from text, then asked for its languages and a term the
// way the interface asks.
#include <string_view>

#include "game/localisation/Localization.h"
#include "tests/fuzz/FuzzTargets.h"

namespace fuzz {

int Localisation(const uint8_t* data, size_t size) {
    QuietLog();
    game::Localization::Reset();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!game::Localization::LoadText(text, "fuzz.json")) return 0;
    for (const game::LocalizationLanguage& l : game::Localization::languages()) {
        game::Localization::FindLanguage(l.name);
        game::Localization::SetCurrentLanguage(l.name);
        (void)game::Localization::TryGetTranslation("Loading/Caption");
    }
    (void)game::Localization::FindLanguage("Portuguese");
    return 0;
}

} // namespace fuzz
