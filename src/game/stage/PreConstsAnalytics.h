/*
 * Holds the fixed part of each analytics event name as a compile-time string. Values that end in
 * an underscore expect a suffix, while the others read as complete names.
 */
#pragma once
// The prefixes the game builds its analytics event names from.
namespace game {
struct PreConstsAnalytics {
    static constexpr const char* FB_INTER_AD_SHOW = "INTER_AD_SHOW";
    static constexpr const char* FB_VIDEO_REWARD_AD_SHOW = "VIDEO_REWARD_AD_SHOW";
    // The underscore is in the value though not in the constant's name: adding "3" gives
    // "LOSE_LEVEL_3".
    static constexpr const char* FB_LOSE_LEVEL = "LOSE_LEVEL_";
    static constexpr const char* FB_WIN_LEVEL = "WIN_LEVEL_";
    static constexpr const char* FB_START_LEVEL = "START_LEVEL_";
    // Make a std::string before appending a number; adding 3 to the bare pointer skips three
    // characters and yields "Y_LEVEL_".
    static constexpr const char* FB_PLAY_LEVEL = "PLAY_LEVEL_";
    // Also begins with FB_PLAY_LEVEL's value, as do the next two, so a filter on "PLAY_LEVEL_"
    // catches all four families.
    static constexpr const char* FB_PLAY_LEVEL_START_ = "PLAY_LEVEL_START_";
    static constexpr const char* FB_PLAY_LEVEL_CONTINUE_ = "PLAY_LEVEL_CONTINUE_";
    static constexpr const char* FB_PLAY_LEVEL_WHEN_WIN_ = "PLAY_LEVEL_WHEN_WIN_";
    static constexpr const char* FB_CHOOSE_LEVEL_ = "CHOOSE_LEVEL_";
    static constexpr const char* FB_REWARD_CHOOSE_LEVEL_ = "REWARD_CHOOSE_LEVEL_";
    static constexpr const char* FB_CHECK_REVIVE = "CHECK_REVIVE";
    // Here the value itself starts with "FB_", unlike the others in this struct.
    static constexpr const char* FB_ADS_INTER_SHOWSUCCEEDED = "FB_ADS_INTER_SHOWSUCCEEDED";
    static constexpr const char* FB_SHOW_POPUP = "SHOW_POPUP";
    static constexpr const char* FB_CLICK_POPUP_REWARDS_ = "CLICK_POPUP_REWARDS_";
    static constexpr const char* FB_CHECK_CONNECT_INTERNET_FALSE = "CHECK_CONNECT_INTERNET_FALSE";
    static constexpr const char* FB_CHECK_CONNECT_INTERNET_TRUE = "CHECK_CONNECT_INTERNET_TRUE";
    static constexpr const char* FB_CLICK_BUTTON_RECONNECT_WHEN_INTERNET_TRUE =
        "CLICK_BUTTON_RECONNECT_WHEN_INTERNET_TRUE";
    static constexpr const char* FB_SHOW_POPUP_CONNECTION_LOST = "SHOW_POPUP_CONNECTION_LOST";
    static constexpr const char* FB_CHECK_SPEEDUP = "CHECK_SPEEDUP";
    static constexpr const char* FB_PICK_UP_CANDY = "PICK_UP_CANDY";
    static constexpr const char* FB_RELEASE_CANDY = "RELEASE_CANDY";
    static constexpr const char* FB_ROTATE_CAM_LOOK_ROOM_SCRIMLETONE_MAP1 =
        "ROTATE_CAM_LOOK_ROOM_SCRIMLETONE_MAP1";
    static constexpr const char* FB_ROTATE_CAM_LOOK_ROOM_BRUMSELINFANTS_MAP1 =
        "ROTATE_CAM_LOOK_ROOM_BRUMSELINFANTS_MAP1";
};
} // namespace game
