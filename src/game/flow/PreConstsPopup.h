#pragma once
// The keys of the maps' reward popups: the namePop of a map controller's popup entry,
// switched by SetShowPop from the game's events and from volumes placed in the maps.
// The "_SPEED" and "_NSPEED" keys come in pairs for one situation; which of the two is
// on decides the reward offered.
#include <array>

namespace game {

class PreConstsPopup {
public:
    static constexpr const char* MAP1_THE_BUTTON = "MAP1_THE_BUTTON";
    static constexpr const char* MAP1_THE_GLOW = "MAP1_THE_GLOW";
    static constexpr const char* MAP1_THE_DARK_SPEED = "MAP1_THE_DARK_SPEED";
    static constexpr const char* MAP1_THE_DARK_NSPEED = "MAP1_THE_DARK_NSPEED";
    static constexpr const char* MAP1_CONTAINERS_SPEED = "MAP1_CONTAINERS_SPEED";
    static constexpr const char* MAP1_CONTAINERS_NSPEED = "MAP1_CONTAINERS_NSPEED";
    static constexpr const char* MAP1_CANDIES_SPEED = "MAP1_CANDIES_SPEED";
    static constexpr const char* MAP1_CANDIES_NSPEED = "MAP1_CANDIES_NSPEED";
    static constexpr const char* MAP2_THE_HOLES = "MAP2_THE_HOLES";
    static constexpr const char* MAP2_DONT_LET_THEM = "MAP2_DONT_LET_THEM";
    static constexpr const char* MAP2_GRUMBOLT_JUMPING = "MAP2_GRUMBOLT_JUMPING";
    static constexpr const char* MAP2_DESTROY_STATUES = "MAP2_DESTROY_STATUES";
    static constexpr const char* MAP2_NOTICE_AVOID = "MAP2_NOTICE_AVOID";
    static constexpr const char* POP_BOUNCING_CUSHION = "BOUNCING_CUSHION";
    static constexpr const char* POP_THE_1ST_OBSTACLE = "THE_1ST_OBSTACLE";
    static constexpr const char* POP_THE_2ND_OBSTACLE = "THE_2ND_OBSTACLE";
    static constexpr const char* POP_THE_3RD_OBSTACLE = "THE_3RD_OBSTACLE";
    static constexpr const char* POP_THE_4TH_OBSTACLE = "THE_4TH_OBSTACLE";
    static constexpr const char* POP_TURNING_THE_WHEEL = "TURNING_THE_WHEEL";

    static constexpr std::array<const char*, 19> ALL = {
        MAP1_THE_BUTTON,       MAP1_THE_GLOW,          MAP1_THE_DARK_SPEED,   MAP1_THE_DARK_NSPEED,
        MAP1_CONTAINERS_SPEED, MAP1_CONTAINERS_NSPEED, MAP1_CANDIES_SPEED,    MAP1_CANDIES_NSPEED,
        MAP2_THE_HOLES,        MAP2_DONT_LET_THEM,     MAP2_GRUMBOLT_JUMPING, MAP2_DESTROY_STATUES,
        MAP2_NOTICE_AVOID,     POP_BOUNCING_CUSHION,   POP_THE_1ST_OBSTACLE,  POP_THE_2ND_OBSTACLE,
        POP_THE_3RD_OBSTACLE,  POP_THE_4TH_OBSTACLE,   POP_TURNING_THE_WHEEL};
};

} // namespace game
