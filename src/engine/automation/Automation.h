#pragma once
// The automation command table: every script command and query by name. The runner
// (ScriptRunner.h) looks each line's first word up here. The built-in commands are in
// from the start; an engine module or the game adds or replaces one with
// RegisterCommand / RegisterQuery (a placeholder that answers "not available yet" is
// replaced the same way). Register from the main thread, before or between scripts.
//
// Commands and what they do (a query's name used as a command prints the query):
//   wait <seconds>          advance that much real time, frame by frame (1/60 s headless)
//   frames <n>              advance n frames
//                           (both at most a day: 86400 s, 5184000 frames)
//   key <Name> [down|up]    the key goes down in the next frame and up in the one after;
//                           with down / up it is held / released until changed
//   pad <Button> [down|up]  a pad button (South, East, West, North, Start, Back,
//                           LeftShoulder, RightShoulder, DPadUp/Down/Left/Right) down for
//                           one frame, then up; down / up as for key. Notes a pad.
//   pad leftstick|rightstick <x> <y>   holds the pad's stick there (0 0 lets go)
//   expect <query> <op> <value>   ops == != < <= > >= ; numbers within 1e-4
//   await <query> <op> <value>   frames until it holds (a script error after 60 s)
//   print <query>
//   set <object>:<Component>.<field>[.<part>...] <value>
//   call <object>:<Component>.<Operation> [argument]
//   active <object> [true|false]   scene [<Name>]   timescale [<value>]
//   pref <key> [<value>]    device network on|off   device language <Name>
//   log <text>              quit
//   click / down / up <object>, stick <x> <y>, drag <dx> <dy>: simulated fingers, when
//   the interface module is built (each returns once its last step has been seen by a
//   frame); the query focus [frame] (the keyboard and pad focus's widget, or whether its
//   frame shows); screenshot <file.png> and framestats <seconds> (the frame rate, unpaced):
//   windowed runs; ads [<format>] fill|nofill|fail,
//   ads close|click (the advertisement stand-ins): the game.
//   walkto <object> | <x> <z>   the bot walks there with the stick, re-aiming it every
//                           frame by the view's heading as a finger would, until the body
//                           is within 0.5 m of the point on the floor plane; for an
//                           object, until the body's edge is within 0.5 m of the object's
//                           box (its renderers' bounds, else its colliders', else its
//                           position), heading for its centre and following it as it
//                           moves. It fails (exit 1, naming where the body stopped and
//                           where it was going) when the walk takes longer than 2 s plus
//                           twice the distance at the fastest speed the body has shown on
//                           the way (2 s when it never moved): a wall or a closed door in
//                           the way. The stick is let go at the end either way.
//                           What the bot plays with (Bot.h): the view is the camera that
//                           renders the frame; the body is the one that view rides on (the
//                           nearest ancestor of the live virtual camera with a
//                           CharacterController or Rigidbody: the player, or the drone
//                           while it has the view), else the CharacterController nearest
//                           the view; the stick and the look area are the one active
//                           FloatingJoystick and TouchLookArea. A game whose body is
//                           neither registers SetBotRigFinder.
//   aim <object>            the bot drags the look area until the object's point is within
//                           1 degree of the screen centre; how far a pixel turns the view
//                           is learnt from the drags. Fails (exit 1, with the degrees left)
//                           after 3 s: a pitch the look cannot reach, a frozen view.
//   A recording (game --record FILE; the format is in Recording.h) is a script of these too:
//   replay <version>        the recording's format (1); refused if another
//   seed <n>                reseeds the random numbers here (a replay seeds before the load)
//   input key <Name> down|up|press, input mouse <x> <y>, input button <b> down|up,
//   input finger down|move <id> <x> <y>, input finger up <id>, input screen <w> <h>,
//   input release           one call on the input feed, as the window or a finger made it
//   frame <n> <seconds>     one frame (under --script at the runner's step; --replay runs
//                           it with the recorded step)
//   checksum <frame> <hex>  the state after that frame (checked by --replay only)
// `game --record FILE` writes the run as it goes; `game --replay FILE [--window]` plays it
// frame for frame and exits 1 at the first frame whose state differs, naming the object
// and the field.
// `scene <Name>` loads in single mode and returns once the scene is in. Random play for
// soaks plays these same commands: Monkey.h (game --headless --monkey SECONDS).
// Queries: scene, timescale, active <object>, log <text>, pref <key>,
//   <object>:<Component>.<field>[.<part>...]; screen and popup come from the game, as do
//   `sound playing <clip>` (whether a source plays that clip) and `sound level <clip>`
//   (how loud the loudest such source is in the mix: volume x fade x distance).
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/Result.h"

namespace engine {

class World;

// One word of a script line. Quoted words ("Home UI") keep their text without quotes.
struct ScriptWord {
    std::string text;
    bool quoted = false;
    size_t offset = 0; // where the word starts in the line
    size_t end = 0;    // one past its last character (closing quote included)
};

// The words of one line: whitespace separates, double quotes group (with \" and \\),
// and a '#' at the start of the line or after whitespace and followed by whitespace or
// the end starts a comment ("#ff0000" stays a word). Fails on an unclosed quote.
Result<std::vector<ScriptWord>> SplitScriptLine(const std::string& line);

class CommandContext {
public:
    virtual ~CommandContext() = default;
    virtual World& world() = 0;
    // The line's text, and its words after the command name.
    virtual const std::string& lineText() const = 0;
    virtual const std::vector<ScriptWord>& args() const = 0;
    // The text from argument `index` to the end of the line (values with spaces:
    // "[1, 2, 3]", Hello world). Empty when there is no such argument.
    std::string RestOfLine(size_t index) const;
    // What `print` and the placeholders write (standard output).
    virtual std::ostream& out() = 0;
    // "file:line" of the command, for messages.
    virtual std::string where() const = 0;

    // Waits the runner carries out once the handler returns, before the next step or
    // line: whole frames, real seconds (frame by frame), or frames until `done` is true
    // (a script error after `maxFrames`). Asked for together, they run in that order:
    // frames, then seconds, then until.
    virtual void WaitFrames(int frames) = 0;
    virtual void WaitSeconds(double seconds) = 0;
    virtual void WaitUntil(std::function<bool()> done, int maxFrames, std::string what) = 0;
    // A step run after the waits asked for so far; it may ask for more waits and steps.
    virtual void Then(std::function<Status(CommandContext&)> step) = 0;
    // Ends the script after this command (quit).
    virtual void EndScript() = 0;
    // The game did not do what the script expected: the runner reports `message` and
    // ends the script with exit code 1. The command then returns ok.
    virtual void ExpectationFailed(std::string message) = 0;
};

// A command returns a failure line for anything it cannot carry out (bad arguments, no
// such object); the runner stops the script with exit code 2.
using CommandHandler = std::function<Status(CommandContext&)>;
// A query's value, or why it has none (a failed expect shows that text as "found").
using QueryHandler = std::function<Result<Json>(World&, const std::vector<ScriptWord>& args)>;

class Automation {
public:
    static void RegisterCommand(const std::string& name, CommandHandler handler);
    static void RegisterQuery(const std::string& name, QueryHandler handler);
    static const CommandHandler* FindCommand(const std::string& name);
    static const QueryHandler* FindQuery(const std::string& name);
};

// Exit codes of a script run.
inline constexpr int kScriptOk = 0;
inline constexpr int kScriptExpectFailed = 1;
inline constexpr int kScriptError = 2;

// A query's value: a named query (first word) or a field address.
Result<Json> EvaluateQuery(World& world, const std::vector<ScriptWord>& words);

// A value written in a script: none / null, true / false, numbers and JSON arrays or
// objects are read as JSON, a quoted text as a string, anything else as the bare text
// (a number past the double range, or a value nested past kMaxJsonDepth, too).
Json ParseScriptValue(const std::string& text);

// Compares a query's value with an expected one. Numbers are equal within 1e-4 and
// ordered with that tolerance (a < b means a is below b by more than it), so each of
// < and >=, > and <= is the other's negation. Lists compare element by element for ==
// and !=; other kinds compare exactly. Ordering anything but numbers is an error.
Result<bool> CompareScriptValues(const Json& found, const std::string& op, const Json& expected);
bool IsCompareOp(const std::string& word);

// How print and expect messages show a value: a string bare, a number with a float's 7
// significant digits, lists and records as JSON-like text ("[0, 1.5, 0]"), null as none.
std::string ScriptValueText(const Json& value);

} // namespace engine
