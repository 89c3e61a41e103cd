/*
 * Keeps the data folder that the save paths are built from and looks up language names by system
 * language number. Until the folder is set, the paths lie under ".", the working directory. They
 * are rebuilt on each call, so they follow a later change of folder.
 */
#include "game/persistence/PreConstsSave.h"

namespace game {
namespace {
// A local static is built on first use, so it is ready even for a caller that runs during static
// initialisation.
std::string& DataPath() {
    static std::string path = ".";
    return path;
}
} // namespace

// Basque reads as English, and both Chinese variants as Chinese.
const std::array<std::string_view, 43> PreConstsSave::COUTRY_CODES = {
    "Afrikaans",  "Arabic",   "English", "Belarusian",    "Bulgarian",  "Catalan",   "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",   "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic", "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian", "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian", "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "Chinese",   "Chinese",
    "English"};

std::string_view PreConstsSave::ToCountryCode(int language) {
    // The number indexes the table directly, so the range is tested first: 2 gives "English" and 6
    // "Chinese", while -1 and 43 take Unknown's entry.
    if (language < 0 || language >= static_cast<int>(COUTRY_CODES.size()))
        return COUTRY_CODES[static_cast<size_t>(SystemLanguage::Unknown)];
    return COUTRY_CODES[static_cast<size_t>(language)];
}

std::string_view PreConstsSave::ToCountryCode(SystemLanguage language) {
    return ToCountryCode(static_cast<int>(language));
}

void PreConstsSave::SetPersistentDataPath(std::string folder) {
    DataPath() = std::move(folder);
}
const std::string& PreConstsSave::persistentDataPath() {
    return DataPath();
}
std::string PreConstsSave::Path_SAVE_MAP() {
    return DataPath() + "/mapActive.kha";
}
std::string PreConstsSave::Path_SAVE_FB_LEVEL_START_MAP() {
    return DataPath() + "/fbLevelStartMap.kha";
}

} // namespace game
