/*
 * Turns locale strings into SystemLanguage values, and converts those values to and from their
 * names. LocaleFromEnvironment picks a string such as "de_DE.UTF-8" out of the environment, in the
 * form that SystemLanguageFromLocale takes apart and looks up in kCodes. Names go through kNames,
 * where the position of a name is the numeric value of its language. The tables are constant and
 * nothing is cached, so each call works from its arguments or the current environment alone.
 */
#include "engine/platform/SystemLanguage.h"

#include <array>
#include <cstdlib>

namespace engine {
namespace {

// The order must match the enum, because both name functions convert between index and value with
// a plain cast. A new language has to go in at the same position in both.
constexpr std::array<std::string_view, 43> kNames = {"Afrikaans",
                                                     "Arabic",
                                                     "Basque",
                                                     "Belarusian",
                                                     "Bulgarian",
                                                     "Catalan",
                                                     "Chinese",
                                                     "Czech",
                                                     "Danish",
                                                     "Dutch",
                                                     "English",
                                                     "Estonian",
                                                     "Faroese",
                                                     "Finnish",
                                                     "French",
                                                     "German",
                                                     "Greek",
                                                     "Hebrew",
                                                     "Hungarian",
                                                     "Icelandic",
                                                     "Indonesian",
                                                     "Italian",
                                                     "Japanese",
                                                     "Korean",
                                                     "Latvian",
                                                     "Lithuanian",
                                                     "Norwegian",
                                                     "Polish",
                                                     "Portuguese",
                                                     "Romanian",
                                                     "Russian",
                                                     "SerboCroatian",
                                                     "Slovak",
                                                     "Slovenian",
                                                     "Spanish",
                                                     "Swedish",
                                                     "Thai",
                                                     "Turkish",
                                                     "Ukrainian",
                                                     "Vietnamese",
                                                     "ChineseSimplified",
                                                     "ChineseTraditional",
                                                     "Unknown"};
// Ties the table's length to the enum: Unknown must have the value 42 for the 43 names, and its
// name must stay last because kNames.back() serves as the fallback. Only the length is checked:
// two swapped names, or a missing one that leaves an empty view at the end, would still compile.
static_assert(kNames.size() == static_cast<size_t>(SystemLanguage::Unknown) + 1);

struct CodeEntry {
    std::string_view code; // ISO 639-1, plus the old codes glibc still accepts
    SystemLanguage language;
};
// Several codes may lead to one language: "he" and "iw" both give Hebrew, and "no", "nb" and "nn"
// all give Norwegian. Codes are unique, so the order of the rows does not affect the lookup.
constexpr CodeEntry kCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
};

// Handles ASCII letters only and, unlike std::tolower, does not depend on the process's current
// locale, so matching gives the same result everywhere.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // Equal lengths make b[i] valid in the loop and rule out prefix matches: "fil" does not match
    // "fi".
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

} // namespace

std::string_view SystemLanguageName(SystemLanguage language) {
    const auto i = static_cast<size_t>(language);
    // A number cast to the enum from outside its range gives "Unknown" instead of reading past the
    // table. The returned view points at a string literal, so it stays valid for the whole run.
    return i < kNames.size() ? kNames[i] : kNames.back();
}

// "german" and "GERMAN" both give German, but the spelling must otherwise be exact:
// "Serbo-Croatian" does not match "SerboCroatian". The name "Unknown" gives
// SystemLanguage::Unknown, while an unrecognised name gives nullopt, so callers can tell the two
// apart.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (EqualsIgnoringCase(kNames[i], name)) return static_cast<SystemLanguage>(i);
    return std::nullopt;
}

// "pt_BR.UTF-8" splits into code "pt" and territory "BR" and gives Portuguese; outside Chinese the
// territory has no influence. An empty string, "C" and "POSIX" match no code and give Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]
    const size_t languageEnd = locale.find_first_of("_.@-");
    // Without a separator languageEnd is npos, and substr then takes the whole string, so a bare
    // "fr" works.
    const std::string_view code = locale.substr(0, languageEnd);
    std::string_view territory;
    // The npos test must come first, as it guards the indexing. After "." or "@" there is no
    // territory: "de@euro" leaves it empty.
    if (languageEnd != std::string_view::npos &&
        (locale[languageEnd] == '_' || locale[languageEnd] == '-')) {
        territory = locale.substr(languageEnd + 1);
        // Cuts off codeset and modifier, so "zh_TW.Big5" leaves "TW". If neither is there, the
        // rest is taken whole.
        territory = territory.substr(0, territory.find_first_of(".@"));
    }
    // Chinese is settled before the table lookup because its result depends on the territory,
    // which kCodes does not hold.
    if (EqualsIgnoringCase(code, "zh")) {
        // Mainland and Singapore write simplified characters; Taiwan, Hong Kong and Macau
        // traditional ones. Chinese without a territory stays plain Chinese.
        if (EqualsIgnoringCase(territory, "CN") || EqualsIgnoringCase(territory, "SG"))
            return SystemLanguage::ChineseSimplified;
        if (EqualsIgnoringCase(territory, "TW") || EqualsIgnoringCase(territory, "HK") ||
            EqualsIgnoringCase(territory, "MO"))
            return SystemLanguage::ChineseTraditional;
        // Reached with an empty territory and also with one not listed above.
        return SystemLanguage::Chinese;
    }
    for (const CodeEntry& e : kCodes)
        if (EqualsIgnoringCase(e.code, code)) return e.language;
    return SystemLanguage::Unknown;
}

// Returns a copy, since a later change to the environment may invalidate the pointer from getenv.
std::string LocaleFromEnvironment() {
    // This is the POSIX order of precedence for messages, and an empty variable counts as unset:
    // LC_ALL="" with LANG="fr_FR.UTF-8" gives the latter. The first non-empty value wins even if
    // its language is not known, so LC_ALL="C" hides LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(name); value && *value) return value;
    // With none of them set the result is empty, which SystemLanguageFromLocale maps to Unknown.
    return {};
}

} // namespace engine
