#pragma once
// Random play for soaks (`game --headless --monkey SECONDS --seed N`): between frames the
// monkey picks what a restless player would do next, among what is there to do at that
// moment, and plays it as an automation line through a ScriptRunner, so every input goes
// through the same paths as a script's (and a finger's):
//   click <widget>     an active, enabled widget that takes a finger, on screen, and
//                      interactable when it is a button (the stick and the look area are
//                      played by their own commands); down / up on one, held a while
//   stick <x> <y>      held in a random direction and strength, or let go
//   drag <dx> <dy>     on the look area
//   key <Name>         a tap, or a movement key held down and later released
//   walkto <x> <z>     a piece of floor seen on the screen, and aim <object> a mesh of
//                      the map near the player (the bot of Bot.h), so play spreads over
//                      the map instead of circling the start
//   device network on|off
//   ads ...            what the advertisements answer (ads [<format>] fill|nofill|fail),
//                      and an advertisement on screen closed or tapped (ads close|click),
//                      when the game has the command
//   a pause            the app suspended for 1 to 20 s: one long frame, as a phone that
//                      was locked and woken gives
// and otherwise lets frames pass. A line that cannot be carried out (a widget gone off
// screen in between) is counted as refused and play goes on: the monkey only fails when
// the game crashes, which is what a soak looks for.
//
// The same seed plays the same game: the monkey draws from its own generator, in the
// order of the scene tree, on headless fixed frames.
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/FileAccess.h"

namespace engine {

class ScriptRunner;
class World;

class Monkey {
public:
    struct Options {
        double seconds = 60; // of play, in headless frames of 1/60 s
        uint64_t seed = 1;
        std::string tracePath; // every line played, with its frame; none when empty
        // What a device may hold when the game starts (a player who has played before):
        // before each start's first frame one of these lists of lines is played, drawn
        // by the seed. None: every start is a first one.
        std::vector<std::vector<std::string>> starts;
    };
    explicit Monkey(Options options);
    ~Monkey();

    // Plays on `world` until the play time is used up, the world asks to quit (a quit
    // button), or the game has offered nothing to touch for 20 s (a dead end). The caller
    // then starts the game again and calls Play on the new world.
    void Play(World& world);
    bool done() const { return m_framesPlayed >= m_framesWanted || stopRequested(); }
    // Ends the play after the current frame, its figures kept: for a soak stopped early
    // (SIGINT, SIGTERM). Safe to call from a signal handler.
    static void RequestStop();
    static bool stopRequested();

    // What was played: frames, lines, lines refused, restarts, which scenes and screens
    // were seen, and the resident memory sampled at each minute of play (also in the
    // trace).
    std::string Summary() const;
    uint64_t framesPlayed() const { return m_framesPlayed; }
    uint64_t refused() const { return m_refused; }

private:
    // Whole numbers in [0, n), and real ones in [lo, hi], from the monkey's own generator.
    uint32_t Below(uint32_t n);
    float Between(float lo, float hi);

    class Lines;
    friend class Lines;
    bool NextLine(World& world, std::string& line);
    std::string PickTouchable(World& world);
    std::string ChooseClick(World& world);
    std::string ChooseHold(World& world);
    std::string ChooseStick(World& world);
    std::string ChooseDrag(World& world);
    std::string ChooseKey();
    std::string ChooseAds(World& world);
    std::string ChooseTarget(World& world, const char* command);
    void Observe(World& world);
    // Whether there is anything to touch: the stick, the look area or a widget.
    bool Playable(World& world);
    void Trace(const std::string& text);

    Options m_options;
    std::mt19937_64 m_random;
    uint64_t m_framesWanted = 0;
    uint64_t m_framesPlayed = 0;
    uint64_t m_lines = 0;
    uint64_t m_refused = 0;
    int m_plays = 0;
    uint64_t m_stuckSince = 0;             // the last frame something could be touched
    double m_suspendSeconds = 0;           // the next frame's length, when a pause was chosen
    std::vector<std::string> m_startLines; // still to play at this start
    std::string m_heldWidget;              // the click finger is down on it
    int m_holdFrames = 0;
    std::string m_heldKey;
    int m_keyFrames = 0;
    bool m_networkOff = false;
    std::set<std::string> m_scenes;
    std::set<std::string> m_screens;
    std::map<std::string, uint64_t> m_counts; // lines played by command
    std::vector<double> m_memory;             // resident MB at the end of each minute of play
    AppendFile m_trace; // a link or a FIFO planted at the trace's name is refused
    uint64_t m_traceLines = 0;
    std::ostringstream m_errors;
};

} // namespace engine
