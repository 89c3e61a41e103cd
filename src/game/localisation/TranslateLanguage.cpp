/*
 * Switches the localisation package to the stored interface language, or to English when the
 * stored name is not on the component's list. Each call reads the preference afresh, so a caller
 * stores the new name first and then runs Change. The preference itself is not written here.
 */
#include "game/localisation/TranslateLanguage.h"

#include <algorithm>

#include "game/localisation/Localization.h"
#include "game/persistence/PrefsSave.h"

namespace game {

void TranslateLanguage::Change() {
    // An unset preference reads as "", which the default list does not hold, so it ends up as
    // "English".
    const std::string stored = PrefsSave::SAVE_Name_Languages;
    const bool listed = std::find(language.begin(), language.end(), stored) != language.end();
    const std::string name = listed ? stored : "English";
    if (std::optional<std::string> found = Localization::FindLanguage(name, true, true))
        Localization::SetCurrentLanguage(*found);
}

std::vector<std::string> TranslateLanguage::DefaultLanguages() {
    return {"Afrikaans",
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
            "Serbo-Croatian",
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
            "Hindi",
            "Unknown",
            "Hungarian"};
}

void TranslateLanguage::Reflect(engine::Reflector<TranslateLanguage>& r) {
    // Being reflected, the list can be filled from outside the class. Change falls back to
    // "English" even when the list does not contain it.
    r.Field("language", &TranslateLanguage::language);
    r.Op("Change", &TranslateLanguage::Change);
}

} // namespace game
