#pragma once
// The keys of the speech lines and of the tutorial hints. A speech key names its
// subtitle records on the HUD, its recording in the audio manager's speech list and its
// wording ("Speech/" + key in assets/localisation/texts.json); a hint key names its
// panels on the HUD.
#include <array>

namespace game {

struct PreConstsTextSpeech {
    // The gun creature's greeting, chained in this order.
    static constexpr const char* Map1_Text1_1_HEYIHAVETO = "Map1_Text1_1_HEYIHAVETO";
    static constexpr const char* Map1_Text1_2_YOUCANFIND = "Map1_Text1_2_YOUCANFIND";
    static constexpr const char* Map1_Text1_3_JUSTGOSTRAIGHT = "Map1_Text1_3_JUSTGOSTRAIGHT";
    static constexpr const char* Map1_Text1_4_THESCRIMLET = "Map1_Text1_4_THESCRIMLET";
    static constexpr const char* Map1_Text1_5_ITSBESTTO = "Map1_Text1_5_ITSBESTTO";
    // The infants' room.
    static constexpr const char* Map1_Text2_1_MOMPAPA = "Map1_Text2_1_MOMPAPA";
    static constexpr const char* Map1_Text2_2_IWANTTOGO = "Map1_Text2_2_IWANTTOGO";
    static constexpr const char* Map1_Text2_3_CANDYWANT = "Map1_Text2_3_CANDYWANT";
    // The steering-wheel puzzle.
    static constexpr const char* MapEnd_Text1_DIDNTANYONETELL = "MapEnd_Text1_DIDNTANYONETELL";

    static constexpr std::array kAll{
        Map1_Text1_1_HEYIHAVETO,  Map1_Text1_2_YOUCANFIND, Map1_Text1_3_JUSTGOSTRAIGHT,
        Map1_Text1_4_THESCRIMLET, Map1_Text1_5_ITSBESTTO,  Map1_Text2_1_MOMPAPA,
        Map1_Text2_2_IWANTTOGO,   Map1_Text2_3_CANDYWANT,  MapEnd_Text1_DIDNTANYONETELL};
};

struct PreConstsTutorials {
    static constexpr const char* TUTORIAL_TOUCH = "TutorialTouch";
    static constexpr const char* TUTORIAL_USE = "TutorialUse";
    static constexpr const char* TUTORIAL_DRONE = "TutorialDrone";

    static constexpr std::array kAll{TUTORIAL_TOUCH, TUTORIAL_USE, TUTORIAL_DRONE};
};

} // namespace game
