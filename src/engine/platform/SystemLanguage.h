#pragma once
// The device's system language, numbered as phones report it (the game's language table
// is indexed by these numbers, so the order is part of the contract: append only).
// On a desktop the language comes from --device-language, else from the locale
// (LC_ALL, then LC_MESSAGES, then LANG, as POSIX orders them for messages).
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown
};

// The English name: "Spanish", "SerboCroatian", "ChineseSimplified", "Unknown".
std::string_view SystemLanguageName(SystemLanguage language);
// The language of an English name as SystemLanguageName writes it, case-insensitive.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name);
// The language of a POSIX locale ("es_ES.UTF-8", "pt_BR", "zh_TW", "sr@latin"). The
// "C" and "POSIX" locales, an empty value and a language outside the list are Unknown.
SystemLanguage SystemLanguageFromLocale(std::string_view locale);
// The locale this process would show messages in, from the environment, as above.
std::string LocaleFromEnvironment();

} // namespace engine
