#pragma once
// The names of every stored preference, the two save-file paths, the game's languages
// and the turning of the device's system language into a language name.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/SystemLanguage.h"

namespace game {

// The device's system languages, numbered as the platform reports them.
using SystemLanguage = engine::SystemLanguage;

class PreConstsSave {
public:
    static constexpr const char* FIRSTGAME = "First_Game";
    static constexpr const char* LEVEL_START = "Level_Start";
    static constexpr const char* LEVEL_CONTINUE_GAME = "Level_Continue_Game";
    static constexpr const char* SAVE_LEVEL_GAME = "Save_level_Game";
    static constexpr const char* SAVE_MAP_1 = "SAVE_MAP_1";
    static constexpr const char* SAVE_MAP_2 = "SAVE_MAP_2";
    static constexpr const char* SAVE_MAP_3 = "SAVE_MAP_3";
    static constexpr const char* SAVE_MAP_4 = "SAVE_MAP_4";
    static constexpr const char* SAVE_MAP_5 = "SAVE_MAP_5";
    static constexpr const char* SAVE_MAP_6 = "SAVE_MAP_6";
    static constexpr const char* SAVE_DROP_HIDE_TUTORIALS = "Save_Drop_Hide_Tutorials";
    static constexpr const char* SAVE_Languages = "SAVE_Languages";
    static constexpr const char* SAVE_Name_Languages = "SAVE_Name_Languages";
    static constexpr const char* SAVE_RateUs = "SAVE_RateUs";
    static constexpr const char* SAVE_Time_Rate_Us = "SAVE_Time_Rate_Us";
    static constexpr const char* SAVE_INTRO = "SAVE_INTRO";
    static constexpr const char* SAVEVOLUMESOUND = "Save_VolumeSound";
    static constexpr const char* SAVEVOLUMEMUSIC = "Save_VolumeMusic";
    static constexpr const char* SAVESENDITIVITY = "Save_Sensitivity";
    static constexpr const char* SAVE_PICK_REMOTECONTROL = "SAVE_PICK_REMOTECONTROL";
    static constexpr const char* SAVE_PICK_BATTERIES = "SAVE_PICK_BATTERIES";
    static constexpr const char* FB_SHOW_POPUP = "SHOW_POPUP";
    static constexpr const char* SAVE_RATE_US_ = "RATE_US_";
    static constexpr const char* SAVE_CHECK_COMPLETED_REWARDS = "SAVE_CHECK_COMPLETED_REWARDS";

    // The app's persistent data folder + "/mapActive.kha" and + "/fbLevelStartMap.kha".
    static std::string Path_SAVE_MAP();
    static std::string Path_SAVE_FB_LEVEL_START_MAP();
    // Set once at start by the app from the platform's data folder.
    static void SetPersistentDataPath(std::string folder);
    static const std::string& persistentDataPath();

    // The game's languages, by their stored index (SAVE_Languages); a language's stored
    // name (SAVE_Name_Languages) is the engine's name of it (SystemLanguageName).
    static constexpr std::array<SystemLanguage, 6> LANGUAGES{
        SystemLanguage::English, SystemLanguage::Vietnamese, SystemLanguage::Russian,
        SystemLanguage::Spanish, SystemLanguage::Portuguese, SystemLanguage::Indonesian};
    // The name of the language of stored index `index`; empty outside the list.
    static std::string_view LanguageName(int index);
    // Every name of LANGUAGES, in their order.
    static std::vector<std::string> LanguageNames();

    // The language name for a system language: the engine's name, but Basque and the
    // unknown language (and any value outside the list) read as English and both Chinese
    // variants as Chinese.
    static std::string_view ToCountryCode(SystemLanguage language);
    static std::string_view ToCountryCode(int language);
};

} // namespace game
