/*
 * Fills the tables of script commands and queries: waiting, feeding keys and pads, testing and
 * printing values, and changing objects, scenes, preferences and device settings. A handler checks
 * its arguments first, then acts at once or queues waits and follow-up steps on its context, which
 * run after the handler has returned. Reading goes through EvaluateQuery, so print, expect and
 * await understand the same queries, and several commands given no value print the query of the
 * same name through PrintQuery. Entries are stored by name and a later one replaces an earlier
 * one, so the order inside InstallBuiltinCommands matters.
 */
#include "engine/automation/BuiltinCommands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "engine/automation/ObjectAddress.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/data/JsonText.h"
#include "engine/platform/Application.h"
#include "engine/platform/PreferenceStore.h"

namespace engine::detail {
namespace {

// Longest a command waits for the world (a scene load, a simulated finger): 60 s of
// headless frames.
constexpr int kMaxWaitFrames = 3600;
// Longest a script may ask to wait: a day, in seconds or in frames of 1/60 s. A larger
// value is a typo or an attack, and would hold the run for ever.
constexpr double kMaxScriptWaitSeconds = 86400;
// 86400 * 60 = 5,184,000 frames, which fits an int. Frames relies on that when it casts the count.
constexpr double kMaxScriptFrames = kMaxScriptWaitSeconds * 60;
constexpr double kMaxTimeScale = 100;

Status Usage(const char* usage) {
    return Status::Error(Str("usage: ", usage));
}

// Counts the words after the command's own name; both bounds are included.
Status ArgCount(const CommandContext& c, size_t min, size_t max, const char* usage) {
    const size_t n = c.args().size();
    if (n < min || n > max) return Usage(usage);
    return {};
}

// The whole word must be a number: "3s" leaves end at the "s" and is refused. Empty text needs its
// own test, because strtod then stops on the terminator and looks finished. "inf", "nan" and an
// overflow such as "1e999" fail isfinite, and a quoted "3" counts as text.
Result<double> Number(const ScriptWord& w) {
    char* end = nullptr;
    const double v = std::strtod(w.text.c_str(), &end);
    if (w.quoted || w.text.empty() || *end != '\0' || !std::isfinite(v))
        return Result<double>::Error(Str("'", ClipForMessage(w.text), "' is not a number"));
    return v;
}

// Fifteen digits keep the limits readable in messages: 5184000 prints as "5184000", where plain %g
// would give "5.184e+06".
std::string Plain(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

// A number from `min` to `max`, both included.
Result<double> NumberIn(const ScriptWord& w, double min, double max, const char* what) {
    Result<double> v = Number(w);
    if (!v) return v;
    // A NaN would pass both comparisons, but Number has already refused it.
    if (v.value() < min || v.value() > max)
        return Result<double>::Error(Str(what, " must be from ", Plain(min), " to ", Plain(max),
                                         ", not ", ClipForMessage(w.text)));
    return v;
}

// Puts one space between words and loses the quotes, so the result is for messages and searches,
// not for parsing again. A `from` past the end gives an empty string.
std::string Joined(const std::vector<ScriptWord>& words, size_t from = 0) {
    std::string s;
    for (size_t i = from; i < words.size(); ++i)
        s += (i > from ? " " : "") + words[i].text;
    return s;
}

// A query's name used as a command prints it, as `print <query>` does.
Status PrintQuery(CommandContext& c, const std::string& name) {
    // The arguments do not include the command's name, so it goes back in front: `active Door`
    // becomes the words "active" and "Door", which is the form EvaluateQuery expects.
    std::vector<ScriptWord> words;
    ScriptWord w;
    w.text = name;
    words.push_back(w);
    words.insert(words.end(), c.args().begin(), c.args().end());
    Result<Json> v = EvaluateQuery(c.world(), words);
    if (!v) return v.status();
    c.out() << Joined(words) << " = " << ScriptValueText(v.value()) << std::endl;
    return {};
}

// --- frames and input --------------------------------------------------------------------

Status Wait(CommandContext& c) {
    // A Status tests true on success, so this shape, used throughout, returns the usage error and
    // otherwise goes on.
    if (Status s = ArgCount(c, 1, 1, "wait <seconds>"); !s) return s;
    Result<double> seconds = NumberIn(c.args()[0], 0, kMaxScriptWaitSeconds, "the time");
    if (!seconds) return seconds.status();
    // This only records the wait; the handler returns at once and the runner holds the script
    // between frames.
    c.WaitSeconds(seconds.value());
    return {};
}

Status Frames(CommandContext& c) {
    if (Status s = ArgCount(c, 1, 1, "frames <count>"); !s) return s;
    Result<double> n = NumberIn(c.args()[0], 0, kMaxScriptFrames, "the count");
    if (!n) return n.status();
    // Without this test the cast below would cut 1.5 down to 1 without a word.
    if (n.value() != std::floor(n.value())) return Status::Error("the count must be a whole number");
    c.WaitFrames(static_cast<int>(n.value()));
    return {};
}

Status KeyCommand(CommandContext& c) {
    if (Status s = ArgCount(c, 1, 2, "key <Name> [down|up]"); !s) return s;
    const Key key = KeyFromName(c.args()[0].text);
    // Key::None is how the lookup reports an unknown name, so it cannot be fed as a key itself.
    if (key == Key::None) return Status::Error(Str("no key named '", c.args()[0].text, "'"));
    if (c.args().size() == 1) {
        // No wait is queued here, unlike a pad button's press, so the script's next command is not
        // held back by this one.
        InputFeed::PressKey(key);
        return {};
    }
    const std::string& mode = c.args()[1].text;
    if (mode != "down" && mode != "up") return Usage("key <Name> [down|up]");
    InputFeed::SetKey(key, mode == "down");
    return {};
}

// The pad's buttons by the names of GamepadButton.
constexpr std::array<const char*, static_cast<size_t>(GamepadButton::Count)> kPadButtonNames{
    "South",        "East",          "West",   "North",    "Start",    "Back",
    "LeftShoulder", "RightShoulder", "DPadUp", "DPadDown", "DPadLeft", "DPadRight"};

// pad <Button>: the button goes down for one frame, then up (the script goes on after
// that frame); pad <Button> down|up holds or lets go; pad leftstick|rightstick <x> <y>
// holds a stick there (0 0 lets go). Each notes a connected pad.
Status PadCommand(CommandContext& c) {
    constexpr const char* kUsage = "pad <Button> [down|up], Button one of South East West North "
                                   "Start Back LeftShoulder RightShoulder DPadUp DPadDown "
                                   "DPadLeft DPadRight; or pad leftstick|rightstick <x> <y>";
    if (c.args().empty()) return Usage(kUsage);
    const std::string& name = c.args()[0].text;
    // The sticks are handled before the button names because they take three words, which the
    // count check for buttons would refuse.
    if (name == "leftstick" || name == "rightstick") {
        if (c.args().size() != 3) return Usage(kUsage);
        Result<double> x = Number(c.args()[1]);
        Result<double> y = Number(c.args()[2]);
        // Both numbers are read before either axis is fed, so a bad y does not leave the stick
        // half moved.
        if (!x) return x.status();
        if (!y) return y.status();
        // The pad is noted as connected once the arguments have passed, so a mistyped command does
        // not make one appear. Nothing here disconnects it again.
        if (!Input::gamepadConnected()) InputFeed::SetGamepadConnected(true);
        const bool left = name == "leftstick";
        InputFeed::SetGamepadAxis(left ? GamepadAxis::LeftX : GamepadAxis::RightX,
                                  static_cast<float>(x.value()));
        InputFeed::SetGamepadAxis(left ? GamepadAxis::LeftY : GamepadAxis::RightY,
                                  static_cast<float>(y.value()));
        return {};
    }
    if (Status s = ArgCount(c, 1, 2, kUsage); !s) return s;
    const auto at = std::find(kPadButtonNames.begin(), kPadButtonNames.end(), name);
    if (at == kPadButtonNames.end())
        return Status::Error(Str("no pad button named '", name, "' (South, East, DPadUp...)"));
    // The position in the name table is the enum value: "West" is at index 2 and becomes the
    // button with value 2. The table must therefore keep the enum's order. A button added to the
    // enum needs its name too, since a missing entry is a null pointer that the search above would
    // compare with a string.
    const auto button = static_cast<GamepadButton>(at - kPadButtonNames.begin());
    if (c.args().size() == 2 && c.args()[1].text != "down" && c.args()[1].text != "up")
        return Usage(kUsage);
    if (!Input::gamepadConnected()) InputFeed::SetGamepadConnected(true);
    if (c.args().size() == 2) {
        InputFeed::SetGamepadButton(button, c.args()[1].text == "down");
        return {};
    }
    // The order makes the press: down now, one frame in which the game can see it, then the queued
    // step lets go. The step captures the button by value because this call is over by the time it
    // runs.
    InputFeed::SetGamepadButton(button, true);
    c.WaitFrames(1);
    c.Then([button](CommandContext&) -> Status {
        InputFeed::SetGamepadButton(button, false);
        return {};
    });
    return {};
}

// --- expectations ------------------------------------------------------------------------

// Splits "<query...> <op> <value...>" at the first comparison word.
struct Expectation {
    // The query's name and its arguments, as EvaluateQuery takes them.
    std::vector<ScriptWord> query;
    std::string op;
    // The value as text; ParseScriptValue turns it into a typed value later.
    std::string valueText;
};

Result<Expectation> ParseExpectation(CommandContext& c) {
    const auto& a = c.args();
    // Starting at 1 leaves at least one word for the query, and stopping before the last word
    // leaves at least one for the value. In `timescale == 1` the split is at i = 1: the query is
    // "timescale" and the value starts at word 2.
    for (size_t i = 1; i + 1 < a.size(); ++i) {
        // A quoted operator is plain text. In `log "==" == true` the word at 1 is passed over and
        // the split falls at 2.
        if (a[i].quoted || !IsCompareOp(a[i].text)) continue;
        Expectation e;
        e.query.assign(a.begin(), a.begin() + static_cast<long>(i));
        e.op = a[i].text;
        // The value runs to the end of the line, so it may hold several words, even another
        // operator.
        e.valueText = c.RestOfLine(i + 1);
        return e;
    }
    return Result<Expectation>::Error(
        "usage: expect <query> <op> <value>, op one of == != < <= > >=");
}

// There are two ways to go wrong. A line that cannot be parsed or values that cannot be compared
// return an error; a query that fails or a comparison that does not hold is recorded with
// ExpectationFailed, and the handler itself still returns success.
Status Expect(CommandContext& c) {
    Result<Expectation> e = ParseExpectation(c);
    if (!e) return e.status();
    const Json expected = ParseScriptValue(e->valueText);
    Result<Json> found = EvaluateQuery(c.world(), e->query);
    // Each value is quoted clipped: the line stays readable whatever the values hold.
    const std::string shown = ClipForMessage(Str(Joined(e->query), " ", e->op, " ", e->valueText));
    const std::string expectedText = ClipForMessage(ScriptValueText(expected));
    // A query that cannot be answered, for instance because its object does not resolve, counts as
    // a failed expectation and its error takes the place of the found value.
    if (!found) {
        c.ExpectationFailed(Str("expect ", shown, ": expected ", expectedText,
                                ", found: ", ClipForMessage(found.error())));
        return {};
    }
    Result<bool> holds = CompareScriptValues(found.value(), e->op, expected);
    if (!holds) return holds.status();
    // The operator is left out of the message for ==: `timescale == 2` gives "expected 2, found
    // 1", while `timescale < 2` gives "expected < 2, found 3".
    if (!holds.value())
        c.ExpectationFailed(Str("expect ", shown, ": expected ", e->op == "==" ? "" : e->op + " ",
                                expectedText, ", found ",
                                ClipForMessage(ScriptValueText(found.value()))));
    return {};
}

// await <query> <op> <value>: frames until the expectation holds (at most 60 s of
// frames at 60 a second; then a script error naming it). For what waits on the world
// outside the script: a player's keys in a window, a load.
Status Await(CommandContext& c) {
    Result<Expectation> e = ParseExpectation(c);
    // The parser's own message shows the usage of expect, so it is replaced here.
    if (!e) return Usage("await <query> <op> <value>, op one of == != < <= > >=");
    const Json expected = ParseScriptValue(e->valueText);
    // The condition below runs long after this call has returned, so it holds the world by pointer
    // and its own copies of the expectation and value, not the context.
    World* world = &c.world();
    Expectation ex = e.value();
    c.WaitUntil(
        [world, ex, expected] {
            // The query is evaluated afresh at each check. One that fails means "not yet" rather
            // than an error, so a script can await an object that does not exist so far.
            Result<Json> found = EvaluateQuery(*world, ex.query);
            if (!found) return false;
            Result<bool> holds = CompareScriptValues(found.value(), ex.op, expected);
            // A comparison that cannot be made also counts as not yet, so such an await runs to
            // its frame limit.
            return holds && holds.value();
        },
        3600, Str("await ", Joined(ex.query), " ", ex.op, " ", ex.valueText));
    return {};
}

Status Print(CommandContext& c) {
    if (c.args().empty()) return Usage("print <query>");
    Result<Json> v = EvaluateQuery(c.world(), c.args());
    if (!v) return v.status();
    // Echoes the query from the script's line, where PrintQuery has to rebuild it from words.
    c.out() << c.RestOfLine(0) << " = " << ScriptValueText(v.value()) << std::endl;
    return {};
}

// --- objects -----------------------------------------------------------------------------

Status Set(CommandContext& c) {
    // At least one word of value is required; everything after the member's address is passed on
    // as one text.
    if (c.args().size() < 2) return Usage("set <object>:<Component>.<field> <value>");
    return WriteMember(c.world(), c.args()[0].text, c.RestOfLine(1));
}

Status Call(CommandContext& c) {
    if (c.args().empty()) return Usage("call <object>:<Component>.<Operation> [argument]");
    return CallMember(c.world(), c.args()[0].text, c.RestOfLine(1));
}

Status Active(CommandContext& c) {
    if (Status s = ArgCount(c, 1, 2, "active <object> [true|false]"); !s) return s;
    if (c.args().size() == 1) {
        return PrintQuery(c, "active");
    }
    const std::string& v = c.args()[1].text;
    if (v != "true" && v != "false") return Usage("active <object> [true|false]");
    Result<GameObject*> go = ResolveObject(c.world(), c.args()[0].text);
    if (!go) return go.status();
    // This sets the object's own flag, while the query reports the whole hierarchy. After `active
    // Door true`, `active Door` still reads false if a parent is inactive.
    go.value()->SetActive(v == "true");
    return {};
}

// Loads a scene in single mode and waits until it is in (the end of the next frame).
Status SceneCommand(CommandContext& c) {
    if (Status s = ArgCount(c, 0, 1, "scene [<Name>]"); !s) return s;
    if (c.args().empty()) {
        return PrintQuery(c, "scene");
    }
    const std::string name = c.args()[0].text;
    // With a scene source, an unknown name is refused before any load starts. Without one, the
    // name goes straight to the loader and a failure shows up in the step queued below.
    if (SceneManager::source() && !SceneManager::source()->Exists(name))
        return Status::Error(Str("no scene named '", name, "'"));
    AsyncOperationPtr op = SceneManager::LoadSceneAsync(name);
    // The wait and the step after it share the operation through their own copies of op. The wait
    // looks at isDone alone, so the outcome has to be asked separately once it is over.
    c.WaitUntil([op] { return op->isDone; }, kMaxWaitFrames, Str("the load of scene ", name));
    c.Then([op, name](CommandContext&) -> Status {
        if (op->failed) return Status::Error(Str("scene ", name, " failed to load (see the log)"));
        return {};
    });
    return {};
}

Status TimeScale(CommandContext& c) {
    if (Status s = ArgCount(c, 0, 1, "timescale [<value>]"); !s) return s;
    if (c.args().empty()) {
        return PrintQuery(c, "timescale");
    }
    Result<double> v = NumberIn(c.args()[0], 0, kMaxTimeScale, "the time scale");
    // Zero is inside the range, so a script may stop scaled time; a negative scale is refused.
    if (!v) return v.status();
    c.world().clock().timeScale = static_cast<float>(v.value());
    return {};
}

Status LogCommand(CommandContext& c) {
    if (c.args().empty()) return Usage("log <text>");
    // Despite its name this writes nothing to the log: the query looks for the text in it and the
    // answer is printed.
    return PrintQuery(c, "log");
}

// --- preferences -------------------------------------------------------------------------

enum class PrefKind { Int, Float, String };

// The store's typed getters return the default for a key of another kind, so a key
// whose int getter gives the same value under two different defaults holds an int.
PrefKind KindOf(const std::string& key) {
    // A key of another kind returns whichever default it is given, so both tests below compare
    // equal. A stored string can equal at most one of two different defaults, so it fails at least
    // one test and is recognised. Callers check HasKey first, because a missing key would come out
    // as a string.
    static const std::string kNotString = "\x01";
    if (PlayerPrefs::GetString(key, kNotString) != kNotString ||
        PlayerPrefs::GetString(key, "") != "")
        return PrefKind::String;
    // A stored 5 gives 5 under both defaults. A stored 2.5 gives 0 and then 1 here, so the float
    // test on the next line finds it.
    if (PlayerPrefs::GetInt(key, 0) == PlayerPrefs::GetInt(key, 1)) return PrefKind::Int;
    if (PlayerPrefs::GetFloat(key, 0) == PlayerPrefs::GetFloat(key, 1)) return PrefKind::Float;
    return PrefKind::String; // an empty string
}

Result<Json> PrefQuery(World&, const std::vector<ScriptWord>& args) {
    if (args.size() != 1) return Result<Json>::Error("usage: pref <key>");
    const std::string& key = args[0].text;
    // A missing key is null, not an error, so a script can test for its absence. The check must
    // also come before KindOf, which cannot tell a missing key from a string.
    if (!PlayerPrefs::HasKey(key)) return Json(nullptr);
    switch (KindOf(key)) {
    case PrefKind::Int:
        return Json(PlayerPrefs::GetInt(key));
    case PrefKind::Float:
        return Json(PlayerPrefs::GetFloat(key));
    case PrefKind::String:
        break;
    }
    return Json(PlayerPrefs::GetString(key));
}

// A key keeps the kind it has; a new key takes the kind of the value written.
Status Pref(CommandContext& c) {
    if (c.args().empty()) return Usage("pref <key> [<value>]");
    if (c.args().size() == 1) {
        return PrintQuery(c, "pref");
    }
    const std::string& key = c.args()[0].text;
    const std::string text = c.RestOfLine(1);
    const Json v = ParseScriptValue(text);
    PrefKind kind = v.is_number_integer() ? PrefKind::Int
                    : v.is_number()       ? PrefKind::Float
                                          : PrefKind::String;
    // The stored kind wins over the kind of the new value. A key holding 5 refuses 5.5, a float
    // key takes 3, and a string key takes 3 as the text "3".
    if (PlayerPrefs::HasKey(key)) kind = KindOf(key);
    switch (kind) {
    // An unsigned value above INT64_MAX is passed on as INT64_MAX, since converting it to int64_t
    // would wrap to a negative number.
    case PrefKind::Int:
        if (!v.is_number_integer())
            return Status::Error(Str("pref ", key, " holds a whole number"));
        // The store refuses what it cannot hold (one line, the old value kept): the value
        // goes to it whole rather than wrapped here.
        PlayerPrefs::SetInt(key, v.is_number_unsigned() && v.get<uint64_t>() > INT64_MAX
                                     ? INT64_MAX
                                     : v.get<int64_t>());
        break;
    case PrefKind::Float:
        if (!v.is_number()) return Status::Error(Str("pref ", key, " holds a number"));
        PlayerPrefs::SetFloat(key, v.get<double>());
        break;
    case PrefKind::String:
        // A parsed string is stored by its value; a value of another kind, such as a number or
        // true, is stored as the text in the script.
        PlayerPrefs::SetString(key, v.is_string() ? v.get<std::string>() : text);
        break;
    }
    return {};
}

// --- the device --------------------------------------------------------------------------

Status Device(CommandContext& c) {
    constexpr const char* kUsage = "device network on|off, or device language <Name>";
    if (c.args().size() != 2) return Usage(kUsage);
    const std::string& what = c.args()[0].text;
    const std::string& value = c.args()[1].text;
    if (what == "network") {
        if (value != "on" && value != "off") return Usage(kUsage);
        // "on" stands for a local network connection; this command offers no other reachable
        // state.
        Application::SetInternetReachability(value == "on"
                                                 ? NetworkReachability::ReachableViaLocalAreaNetwork
                                                 : NetworkReachability::NotReachable);
        return {};
    }
    if (what == "language") {
        std::optional<SystemLanguage> language = SystemLanguageFromName(value);
        if (!language)
            return Status::Error(
                Str("no device language named '", value, "' (English, Spanish...)"));
        Application::SetSystemLanguage(*language);
        return {};
    }
    return Usage(kUsage);
}

Status Quit(CommandContext& c) {
    if (Status s = ArgCount(c, 0, 0, "quit"); !s) return s;
    // The quit is a request to the world, so the script is ended separately.
    c.world().RequestQuit();
    c.EndScript();
    return {};
}

// --- placeholders ------------------------------------------------------------------------

// Checks the arguments as the real command will, then says it is missing from this
// build, so a script written for a fuller build still parses here.
CommandHandler Placeholder(std::string name, std::function<Status(CommandContext&)> check) {
    // The handler outlives this call, so it owns its name and check. It returns success after its
    // line of output: bad arguments stop with an error, but a correct use lets the script go on.
    return [name = std::move(name), check = std::move(check)](CommandContext& c) -> Status {
        if (Status s = check(c); !s) return s;
        c.out() << c.where() << ": " << name << ": not available yet" << std::endl;
        return {};
    };
}

Status OneWord(CommandContext& c, const char* usage) {
    return ArgCount(c, 1, 1, usage);
}

Status TwoNumbers(CommandContext& c, const char* usage) {
    if (Status s = ArgCount(c, 2, 2, usage); !s) return s;
    for (const ScriptWord& w : c.args())
        if (Result<double> n = Number(w); !n) return n.status();
    return {};
}

// Unlike a placeholder command, this fails, because a query must give a value. So `print screen`
// is a script error and `expect screen == x` a failed expectation.
QueryHandler QueryPlaceholder(std::string name) {
    return [name = std::move(name)](World&, const std::vector<ScriptWord>&) -> Result<Json> {
        return Result<Json>::Error(Str(name, ": not available yet"));
    };
}

} // namespace

void InstallBuiltinCommands(std::map<std::string, CommandHandler>& commands,
                            std::map<std::string, QueryHandler>& queries) {
    commands["wait"] = Wait;
    commands["frames"] = Frames;
    commands["key"] = KeyCommand;
    commands["pad"] = PadCommand;
    commands["expect"] = Expect;
    commands["await"] = Await;
    commands["print"] = Print;
    commands["set"] = Set;
    commands["call"] = Call;
    commands["active"] = Active;
    commands["scene"] = SceneCommand;
    commands["timescale"] = TimeScale;
    commands["log"] = LogCommand;
    commands["pref"] = Pref;
    commands["device"] = Device;
    commands["quit"] = Quit;

    commands["click"] =
        Placeholder("click", [](CommandContext& c) { return OneWord(c, "click <object>"); });
    commands["down"] =
        Placeholder("down", [](CommandContext& c) { return OneWord(c, "down <object>"); });
    commands["up"] = Placeholder("up", [](CommandContext& c) { return OneWord(c, "up <object>"); });
    commands["stick"] =
        Placeholder("stick", [](CommandContext& c) { return TwoNumbers(c, "stick <x> <y>"); });
    commands["drag"] =
        Placeholder("drag", [](CommandContext& c) { return TwoNumbers(c, "drag <dx> <dy>"); });
    // The windowed loop puts the real one in place; without a window a script that takes
    // pictures (the playthrough) still plays on, one line saying none was taken.
    commands["screenshot"] = [](CommandContext& c) -> Status {
        if (Status s = OneWord(c, "screenshot <file.png>"); !s) return s;
        const std::string& f = c.args()[0].text;
        // The length is tested first because size() - 4 would wrap round for a shorter name and
        // compare would throw. The match is case-sensitive, so "shot.PNG" is refused.
        if (f.size() < 4 || f.compare(f.size() - 4, 4, ".png") != 0)
            return Status::Error("usage: screenshot <file.png>");
        c.out() << c.where() << ": screenshot: no window, no picture taken" << std::endl;
        return {};
    };
    commands["ads"] = Placeholder("ads", [](CommandContext& c) -> Status {
        if (Status s = OneWord(c, "ads fill|nofill|fail"); !s) return s;
        const std::string& v = c.args()[0].text;
        if (v != "fill" && v != "nofill" && v != "fail")
            return Status::Error("usage: ads fill|nofill|fail");
        return {};
    });
#ifdef LOWLIGHT_AUTOMATION_UI
    // This runs after the placeholder commands are stored, so a command it installs under one of
    // their names takes the place of the placeholder.
    InstallUiCommands(commands, queries);
#endif
#ifdef LOWLIGHT_AUTOMATION_BOT
    InstallBotCommands(commands);
#endif

    // The scene command without a name prints this query, so the two entries must keep the same
    // name. The same holds for timescale, active, log and pref.
    queries["scene"] = [](World& w, const std::vector<ScriptWord>& a) -> Result<Json> {
        if (!a.empty()) return Result<Json>::Error("usage: scene");
        return Json(w.activeScene().name);
    };
    queries["timescale"] = [](World& w, const std::vector<ScriptWord>& a) -> Result<Json> {
        if (!a.empty()) return Result<Json>::Error("usage: timescale");
        return Json(w.clock().timeScale);
    };
    // Whether the object is active in the hierarchy: itself and all its parents.
    queries["active"] = [](World& w, const std::vector<ScriptWord>& a) -> Result<Json> {
        if (a.size() != 1) return Result<Json>::Error("usage: active <object>");
        Result<GameObject*> go = ResolveObject(w, a[0].text);
        if (!go) return go.status();
        return Json(go.value()->activeInHierarchy());
    };
    queries["log"] = [](World&, const std::vector<ScriptWord>& a) -> Result<Json> {
        if (a.empty()) return Result<Json>::Error("usage: log <text>");
        // The words are searched for with one space between them, whatever spacing the script used
        // outside quotes.
        return Json(Log::Contains(Joined(a)));
    };
    queries["pref"] = PrefQuery;
    queries["screen"] = QueryPlaceholder("screen");
    queries["popup"] = QueryPlaceholder("popup");
}

} // namespace engine::detail
