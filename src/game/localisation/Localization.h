#pragma once
// The localisation package: the languages the game ships, the current one, and the
// translated text of each term. Interface texts carry a Localize component naming their
// term; the package re-translates every active one when the current language changes.
// The game's own code chooses the language (TranslateLanguage) and never names a term.
//
// Translations come from assets/localisation/texts.json:
//   { "languages": [ {"name": "English", "code": "en"},
//                    {"name": "Portuguese (Brazil)", "code": "pt-BR"},
//                    {"name": "Klingon", "code": "tlh", "enabled": false}, ... ],
//     "terms": { "Loading/Caption": {"English": "Loading...", "Spanish": "Cargando..."} } }
// The first enabled language is the starting language and the fallback for a term that
// lacks a translation. A term that names an unknown language, or a file of the wrong
// shape, fails the load with one line. State is process-wide; main thread only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Result.h"

namespace game {

struct LocalizationLanguage {
    std::string name; // "Spanish", or with a region: "Portuguese (Brazil)"
    std::string code; // "es", "pt-BR"
    bool enabled = true;
};

class Localization {
public:
    // Reads a translation file, replacing what was loaded. On failure nothing changes.
    static engine::Status LoadFile(const std::string& path);
    // The same for a file's text; `file` names it in the error line.
    static engine::Status LoadText(std::string_view text, const std::string& file);
    // Loads assets/localisation/texts.json unless a file was loaded already. A missing or
    // bad file logs its line once and leaves the package with no language.
    static void EnsureInitialized();

    static const std::vector<LocalizationLanguage>& languages();
    // The package's name for `name`: an exact match of an enabled language, else, when
    // allowed, one whose name without its region ("Portuguese" of "Portuguese (Brazil)")
    // is `name` or whose region-less name `name` shares. Disabled languages are skipped
    // unless asked for. Initialises the package if needed.
    static std::optional<std::string> FindLanguage(std::string_view name,
                                                   bool allowMatchWithoutRegion = true,
                                                   bool skipDisabled = true);
    static bool HasLanguage(std::string_view name, bool allowMatchWithoutRegion = true,
                            bool skipDisabled = true) {
        return FindLanguage(name, allowMatchWithoutRegion, skipDisabled).has_value();
    }

    static const std::string& currentLanguage();
    // Makes a known language current and re-translates every active Localize. Refused,
    // with an error line, for a name the package lacks.
    static bool SetCurrentLanguage(std::string_view name);

    // The term in the current language (falling back to the first language), or none.
    static std::optional<std::string> TryGetTranslation(std::string_view term);

    // Forgets everything (tests).
    static void Reset();

private:
    friend class Localize;
    static engine::Status LoadDocument(const engine::Json& doc, const std::string& path);
    static void Track(class Localize& text);
    static void Untrack(const class Localize& text);
};

// Keeps the Text on its object in the current language: applied each time it becomes
// active and whenever the language changes. A term with no translation leaves the text
// as the scene wrote it (with one error line naming the term).
class Localize : public engine::Behaviour {
public:
    std::string term;

    void OnEnable() override;
    void OnDisable() override;
    void OnLocalize();

    // The term must be named and the object must carry the Text it translates.
    engine::Status Validate() const override;
    static void Reflect(engine::Reflector<Localize>& r);
};

} // namespace game
