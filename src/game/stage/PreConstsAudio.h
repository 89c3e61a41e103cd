/*
 * Gives each sound key a constant and gathers them all in ALL, so code can walk the whole set. The
 * keys fit stage::PlaySound and stage::StopSound, which take a std::string and pass it to the
 * installed sound manager. As plain char pointers they must be compared by content, since == on
 * two of them compares addresses.
 */
#pragma once
// The keys of the named sounds; code names a sound by these, never by a literal. Each is
// the `name` of an entry of the audio manager's catalogue (assets/prefabs/
// SoundCatalogue.json), and the name of the recipe in assets/sounds that synthesises its
// clip (the values are data: "BGMRoom1AndRom3Map1" is spelled as the catalogue spells it).
#include <array>

namespace game {

// A new key takes three edits: the constant, its entry in ALL and the array's size. A size too
// small fails to compile, but one too large compiles and leaves null pointers at the end.
class PreConstsAudio {
public:
    static constexpr const char* AUDIO_LOSESCREEN = "LoseScreen";
    static constexpr const char* AUDIO_WINSCREEN = "WinScreen";
    static constexpr const char* AUDIO_STEP = "Step";
    static constexpr const char* AUDIO_JUMP = "Jump";
    static constexpr const char* AUDIO_PICKITEM = "PickItem";
    static constexpr const char* AUDIO_OPENDOOR = "OpenDoor";
    static constexpr const char* AUDIO_WRONG = "Wrong";
    static constexpr const char* AUDIO_LIGHTON = "LightOn";
    static constexpr const char* AUDIO_WIPERS = "Wipers";
    static constexpr const char* AUDIO_CORRECT = "Correct";
    static constexpr const char* AUDIO_CLICKBUTTON3D = "ClickButton3D";
    static constexpr const char* AUDIO_NOTIFICATIONPOPUP = "NotificationPopup";
    static constexpr const char* AUDIO_ROTSTEERINGWHEEL = "RotSteeringWheel";
    static constexpr const char* AUDIO_SPIKEATTACKPLAYER = "SpikeAttackPlayer";
    static constexpr const char* AUDIO_BGMWUGGLE4 = "BGMWuggle4";
    static constexpr const char* AUDIO_JUMPINGCUSHION = "JumpingCushion";
    static constexpr const char* AUDIO_BGMSCRIMLETONEMAP1 = "BGMScrimletOneMap1";
    // Search the catalogue for the value, "Rom3", and not for the spelling of the constant.
    static constexpr const char* AUDIO_BGMROOM1ANDROOM3MAP1 = "BGMRoom1AndRom3Map1";
    static constexpr const char* AUDIO_SCRIMLETONEDISPLAY = "ScrimletOneDisplay";
    // This key and the next two share the start "ObstacleColliderDrone" and differ only after it
    // (RotMap1, MoveMap1, Rot2Map1), so a match has to cover the full string.
    static constexpr const char* AUDIO_OBSTACLECOLLIDERDRONEROTMAP1 =
        "ObstacleColliderDroneRotMap1";
    static constexpr const char* AUDIO_OBSTACLECOLLIDERDRONEMOVEMAP1 =
        "ObstacleColliderDroneMoveMap1";
    // The constant says ROT1 while the key says Rot2; the value is what the lookup uses.
    static constexpr const char* AUDIO_OBSTACLECOLLIDERDRONEROT1MAP1 =
        "ObstacleColliderDroneRot2Map1";
    static constexpr const char* AUDIO_SCRIMLETONEATTACK = "ScrimletOneAttack";
    static constexpr const char* AUDIO_MOVEELEVATOR = "MoveElevator";
    // The key begins with "Sir", though the constant begins with DIR.
    static constexpr const char* AUDIO_DIRGRUMBOLTSTABSTATUE = "SirGrumboltStabStatue";
    static constexpr const char* AUDIO_GLIMMOXSHOOT = "GlimmoxShoot";
    static constexpr const char* AUDIO_HITBYBULLETSGLIMMOX = "HitByBulletsGlimmox";
    static constexpr const char* AUDIO_SIRGRUMBOLTATTACK = "SirGrumboltAttack";
    static constexpr const char* AUDIO_SIRGRUMBOLTLANDFALL = "SirGrumboltLandfall";
    // A different key from "ScrimletOneAttack" above, though both hold the words Attack and
    // ScrimletOne.
    static constexpr const char* AUDIO_DRONEATTACKSCRIMLETONE = "DroneAttackScrimletOne";
    static constexpr const char* AUDIO_SIRGRUMBOLTRUSHFORWARD = "SirGrumboltRushForward";
    // Last in the order that ALL repeats, so a key added after this one goes to the end of ALL as
    // well.
    static constexpr const char* AUDIO_SIRGRUMBOLTSCREAMING = "SirGrumboltScreaming";

    // Every key above, in the order of the table.
    static constexpr std::array<const char*, 32> ALL = {
        AUDIO_LOSESCREEN,
        AUDIO_WINSCREEN,
        AUDIO_STEP,
        AUDIO_JUMP,
        AUDIO_PICKITEM,
        AUDIO_OPENDOOR,
        AUDIO_WRONG,
        AUDIO_LIGHTON,
        AUDIO_WIPERS,
        AUDIO_CORRECT,
        AUDIO_CLICKBUTTON3D,
        AUDIO_NOTIFICATIONPOPUP,
        AUDIO_ROTSTEERINGWHEEL,
        AUDIO_SPIKEATTACKPLAYER,
        AUDIO_BGMWUGGLE4,
        AUDIO_JUMPINGCUSHION,
        AUDIO_BGMSCRIMLETONEMAP1,
        AUDIO_BGMROOM1ANDROOM3MAP1,
        AUDIO_SCRIMLETONEDISPLAY,
        AUDIO_OBSTACLECOLLIDERDRONEROTMAP1,
        AUDIO_OBSTACLECOLLIDERDRONEMOVEMAP1,
        AUDIO_OBSTACLECOLLIDERDRONEROT1MAP1,
        AUDIO_SCRIMLETONEATTACK,
        AUDIO_MOVEELEVATOR,
        AUDIO_DIRGRUMBOLTSTABSTATUE,
        AUDIO_GLIMMOXSHOOT,
        AUDIO_HITBYBULLETSGLIMMOX,
        AUDIO_SIRGRUMBOLTATTACK,
        AUDIO_SIRGRUMBOLTLANDFALL,
        AUDIO_DRONEATTACKSCRIMLETONE,
        AUDIO_SIRGRUMBOLTRUSHFORWARD,
        AUDIO_SIRGRUMBOLTSCREAMING,
    };
};

} // namespace game
