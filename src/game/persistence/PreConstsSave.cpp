/*
 * Translates language indices and system languages into names, and holds the data folder under
 * which the save files lie. The folder is "." until SetPersistentDataPath is called. Paths are put
 * together on each call, here and in CheckpointSave::Path, so a new folder applies only to paths
 * asked for afterwards.
 */
#include "game/persistence/PreConstsSave.h"

namespace game {
namespace {
std::string& DataPath() {
    static std::string path = ".";
    return path;
}
} // namespace

std::string_view PreConstsSave::LanguageName(int index) {
    // An index outside the list gives an empty name.
    if (index < 0 || index >= static_cast<int>(LANGUAGES.size())) return {};
    return engine::SystemLanguageName(LANGUAGES[static_cast<size_t>(index)]);
}

std::vector<std::string> PreConstsSave::LanguageNames() {
    std::vector<std::string> names;
    // The list's order is kept, so position i holds what LanguageName(i) returns.
    for (SystemLanguage language : LANGUAGES)
        names.emplace_back(engine::SystemLanguageName(language));
    return names;
}

std::string_view PreConstsSave::ToCountryCode(int language) {
    // The range is checked before the cast; -1, for example, is treated as Unknown and ends up as
    // English.
    if (language < 0 || language > static_cast<int>(SystemLanguage::Unknown))
        return ToCountryCode(SystemLanguage::Unknown);
    return ToCountryCode(static_cast<SystemLanguage>(language));
}

std::string_view PreConstsSave::ToCountryCode(SystemLanguage language) {
    switch (language) {
    case SystemLanguage::Basque:
    case SystemLanguage::Unknown:
        return engine::SystemLanguageName(SystemLanguage::English);
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional:
        return engine::SystemLanguageName(SystemLanguage::Chinese);
    default:
        return engine::SystemLanguageName(language);
    }
}

void PreConstsSave::SetPersistentDataPath(std::string folder) {
    DataPath() = std::move(folder);
}
const std::string& PreConstsSave::persistentDataPath() {
    // This is a reference to the shared string, so a caller that holds on to it sees later changes
    // of folder.
    return DataPath();
}
std::string PreConstsSave::Path_SAVE_MAP() {
    return DataPath() + "/mapActive.kha";
}
std::string PreConstsSave::Path_SAVE_FB_LEVEL_START_MAP() {
    return DataPath() + "/fbLevelStartMap.kha";
}

} // namespace game
