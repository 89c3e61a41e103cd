/*
 * Feeds short scripts to ScriptRunner in a small probe world and checks exit code, output, error
 * text, frames run and the state left behind. Most tests go through the fixture's Run, which
 * builds a fresh runner for the text and drives it headless to its end, while the world lives on
 * for the whole test, so a second script sees what the first one changed. The last test drives
 * Advance by hand instead, as a windowed loop does, and supplies the frames itself. Error texts
 * start with the source name and line, as in "test:2:", so the expected strings depend on where a
 * line stands in its script.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "Probe.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/PreferenceStore.h"

namespace engine::testing {
namespace {

// A test inspects the members after Run returns. They describe the latest script, while the world
// carries over between the runs of one test.
class Runner : public ProbeWorld {
protected:
    // Runs a script headless; the outcome is in exitCode, out and err.
    int Run(const std::string& script, bool keepGoing = false) {
        // Both streams are emptied first because several tests call Run in a loop and compare the
        // text from its very start; leftovers of an earlier script would break those matches.
        out.str("");
        err.str("");
        ScriptRunner runner(c.world, LinesFromText(script),
                            ScriptRunner::Options{"test", keepGoing}, out, err);
        // The world's clock keeps counting across scripts, so the frames of this one are a
        // difference. It is checked against the runner's own count, which catches a frame run by
        // one side and not counted by the other.
        const uint64_t before = c.world.clock().frameCount;
        const int code = runner.RunHeadless();
        frames = c.world.clock().frameCount - before;
        EXPECT_EQ(frames, runner.framesRun());
        return code;
    }
    std::ostringstream out, err;
    uint64_t frames = 0;
};

TEST_F(Runner, WaitAndFramesAdvanceWholeFrames) {
    struct Case {
        const char* script;
        uint64_t frames;
    };
    // A wait turns into whole frames at 60 a second: 1.5 s gives 90, and 0.01 s, which is 0.6 of a
    // frame, rounds up to 1. Zero runs no frame at all. The mixed script adds 2 + 6 + 3 = 11.
    // Comments and blank lines cost nothing.
    const Case cases[] = {
        {"wait 1.5", 90},
        {"wait 0.5", 30},
        {"wait 0.01", 1},
        {"wait 0", 0},
        {"frames 10", 10},
        {"frames 0", 0},
        {"frames 2\nwait 0.1\nframes 3", 11},
        {"# nothing\n\n", 0},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Run(k.script), kScriptOk) << k.script << err.str();
        EXPECT_EQ(frames, k.frames) << k.script;
    }
}

TEST_F(Runner, AFailedExpectShowsBothValuesAndStopsWithOne) {
    EXPECT_EQ(Run("set Hand:Probe.m_count 3\n"
                  "expect Hand:Probe.m_count == 4\n"
                  "set Hand:Probe.m_count 9\n"),
              kScriptExpectFailed);
    EXPECT_EQ(err.str(), "test:2: expect Hand:Probe.m_count == 4: expected 4, found 3\n");
    EXPECT_EQ(Hand().m_count, 3) << "a line after the failure ran";
}

// The values cover numbers, a vector, bare words, booleans and references. An unquoted idle
// matches the label, while "idle " with a space inside the quotes does not, so quoted blanks
// count. A reference compares as the path of its object, or as none when it is unset.
TEST_F(Runner, ExpectationsThatHold) {
    EXPECT_EQ(Run("expect Hand:Probe.m_speed == 1.50004\n"
                  "expect Hand:Probe.m_speed < 2\n"
                  "expect Hand:Transform.position == [1, 2, 0]\n"
                  "expect @Marker:Transform.position.x >= 1\n"
                  "expect Hand:Probe.m_label == idle\n"
                  "expect Hand:Probe.m_label != \"idle \"\n"
                  "expect active Hidden == false\n"
                  "expect active Rig/Arm/Hand == true\n"
                  "expect scene == Probes\n"
                  "expect timescale == 1\n"
                  "expect Hand:Probe.m_target == Rig/Arm\n"
                  "expect Left/Twin:Probe.m_target == none\n"),
              kScriptOk)
        << err.str();
}

// Inside an expect, a query that cannot be answered counts as a failed expectation, not a script
// error. The same missing object named in a set line is a script error, as the next test shows.
TEST_F(Runner, AQueryWithoutAValueFailsTheExpectWithTheReason) {
    EXPECT_EQ(Run("expect Nobody:Probe.m_count == 1"), kScriptExpectFailed);
    EXPECT_NE(err.str().find("found: no object 'Nobody'"), std::string::npos) << err.str();
    EXPECT_EQ(Run("expect screen == HomeUI"), kScriptExpectFailed);
    EXPECT_NE(err.str().find("screen: not available yet"), std::string::npos) << err.str();
}

TEST_F(Runner, ScriptErrorsNameTheLineAndStopWithTwo) {
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"frames 1\njump high", "test:2: unknown command 'jump'"},
        {"\"wait\" 1", "test:1: unknown command 'wait'"},
        {"wait", "test:1: wait: usage: wait <seconds>"},
        {"wait soon", "test:1: wait: 'soon' is not a number"},
        {"frames 1.5", "test:1: frames: the count must be a whole number"},
        {"key Hyper", "test:1: key: no key named 'Hyper'"},
        {"set Nobody:Probe.m_count 1", "test:1: set: no object 'Nobody'"},
        {"call Hand:Probe.Explode", "test:1: call: Probe has no operation 'Explode'"},
        {"expect scene Probes", "test:1: expect: usage: expect <query> <op> <value>"},
        {"expect Hand:Probe.m_label < b", "test:1: expect: < compares numbers"},
        {"print \"open", "test:1: a quote is not closed"},
        {"device network maybe", "test:1: device: usage"},
        {"device language Klingon", "test:1: device: no device language named 'Klingon'"},
        {"scene Nowhere", "test:1: scene: no scene named 'Nowhere'"},
        {"stick 0.5", "test:1: stick: usage: stick <x> <y>"},
        {"ads maybe", "test:1: ads: usage: ads fill|nofill|fail"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Run(k.script), kScriptError) << k.script;
        EXPECT_EQ(err.str().rfind(k.message, 0), 0u) << k.script << " said: " << err.str();
    }
}

// Numbers a script cannot mean: each would hold the run for ever, or wrap to nothing and
// pass unseen.
TEST_F(Runner, NumbersOutOfRangeAreScriptErrors) {
    struct Case {
        const char* script;
        const char* message;
    };
    // The two limits agree: 86400 seconds at 60 frames a second are 5184000 frames. The count
    // 2147483648 is one past the largest 32-bit signed int, and 1e39 is past the largest float, so
    // both must be refused before any narrowing.
    const Case cases[] = {
        {"frames 1\nwait 1e300", "test:2: wait: the time must be from 0 to 86400, not 1e300"},
        {"wait 86400.5", "test:1: wait: the time must be from 0 to 86400"},
        {"wait -0.5", "test:1: wait: the time must be from 0 to 86400, not -0.5"},
        {"wait nan", "test:1: wait: 'nan' is not a number"},
        {"wait inf", "test:1: wait: 'inf' is not a number"},
        {"frames 2147483648", "test:1: frames: the count must be from 0 to 5184000"},
        {"frames 1e12", "test:1: frames: the count must be from 0 to 5184000"},
        {"frames -1", "test:1: frames: the count must be from 0 to 5184000, not -1"},
        {"frames NaN", "test:1: frames: 'NaN' is not a number"},
        {"timescale 1e39", "test:1: timescale: the time scale must be from 0 to 100"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Run(k.script), kScriptError) << k.script;
        EXPECT_EQ(err.str().rfind(k.message, 0), 0u) << k.script << " said: " << err.str();
        // Just the first case runs a frame, from its own opening line; the refused line must add
        // none.
        EXPECT_LE(frames, 1u) << k.script;
    }
    // The lower bounds and the upper time scale bound are themselves allowed.
    EXPECT_EQ(Run("frames 0\nwait 0\ntimescale 100"), kScriptOk) << err.str();
}

// Lines no command should see: bytes that are not text, values nested past what the
// recursive JSON code can walk, and words long enough to flood the output.
TEST_F(Runner, HostileLinesAreOneShortErrorLine) {
    // The brackets are balanced, 100000 deep, so the refusal comes from the depth limit of 256 and
    // not from a syntax error.
    const std::string deep = "expect Hand:Probe.m_offset == " + std::string(100000, '[') +
                             std::string(100000, ']');
    const std::string longWord = std::string(5000, 'x');
    const std::string longValue = "expect Hand:Probe.m_label == " + std::string(5000, 'y');
    struct Case {
        std::string script;
        int code;
        const char* message;
    };
    // Byte positions count from 1: "print " takes six bytes, so the bad one is byte 7. In the
    // second case \xc3 opens a two-byte character, but \x28 cannot continue it. The third spells a
    // UTF-16 surrogate, which UTF-8 forbids. The long label is well formed, so it fails as an
    // expectation instead of a script error.
    const Case cases[] = {
        {"frames 1\nprint \xff\xfe", kScriptError, "test:2: the line is not valid UTF-8 text (byte 7)"},
        {"pref K \xc3\x28", kScriptError, "test:1: the line is not valid UTF-8 text (byte 8)"},
        {"set Hand:Probe.m_label \xed\xa0\x80", kScriptError, "test:1: the line is not valid UTF-8"},
        {deep, kScriptError, "test:1: values nest deeper than 256 levels of [ and {"},
        {longWord, kScriptError, "test:1: unknown command 'xxx"},
        {longValue, kScriptExpectFailed, "test:1: expect Hand:Probe.m_label == yyy"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Run(k.script), k.code) << k.script.substr(0, 40);
        EXPECT_EQ(err.str().rfind(k.message, 0), 0u) << err.str().substr(0, 300);
        // The long words have 5000 characters, so staying under 700 means the message was cut
        // before it was written.
        EXPECT_LT(err.str().size(), 700u) << err.str().substr(0, 300);
        const std::string said = err.str();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "one line";
    }
    // Text that is valid UTF-8 still reaches the command.
    EXPECT_EQ(Run("set Hand:Probe.m_label \"Ni\xc3\xb1o \xe2\x82\xac\"\n"
                  "expect Hand:Probe.m_label == \"Ni\xc3\xb1o \xe2\x82\xac\""),
              kScriptOk)
        << err.str();
}

// The paths all end in Probes, the name of the scene that is running, so it is the path parts that
// get them refused.
TEST_F(Runner, SceneNamesThatAreNotPlainNamesAreRefused) {
    for (const char* name : {"../scenes/Probes", "scenes/../Probes", "/tmp/Probes"}) {
        EXPECT_EQ(Run(std::string("scene ") + name), kScriptError) << name;
        EXPECT_NE(err.str().find("no scene named"), std::string::npos) << err.str();
    }
}

// With keepGoing set, the lines after a failure still run, and the set lines prove it. The count
// left at 5 by the first script makes the expect fail again in the second. There the unknown
// command decides the exit code, although a failed expect follows it.
TEST_F(Runner, TheConsoleReportsFailuresAndReadsOn) {
    EXPECT_EQ(Run("expect Hand:Probe.m_count == 1\nset Hand:Probe.m_count 5", true),
              kScriptExpectFailed);
    EXPECT_EQ(Hand().m_count, 5);
    EXPECT_EQ(Run("bogus\nexpect Hand:Probe.m_count == 1\nset Hand:Probe.m_count 6", true),
              kScriptError);
    EXPECT_EQ(Hand().m_count, 6);
    EXPECT_NE(err.str().find("test:1: unknown command"), std::string::npos);
    EXPECT_NE(err.str().find("test:2: expect"), std::string::npos);
}

TEST_F(Runner, PrintShowsTheQueryAndItsValue) {
    EXPECT_EQ(Run("print Hand:Probe.m_offset\n"
                  "print Hand:Probe.m_tint.g\n"
                  "print scene\n"
                  "scene\n"
                  "timescale\n"
                  "active Hidden\n"),
              kScriptOk)
        << err.str();
    // Without an argument, scene and timescale answer like a print of the same query, and so does
    // active with an object but no true or false.
    EXPECT_EQ(out.str(), "Hand:Probe.m_offset = [1, 2, 3]\n"
                         "Hand:Probe.m_tint.g = 0.5\n"
                         "scene = Probes\n"
                         "scene = Probes\n"
                         "timescale = 1\n"
                         "active Hidden = false\n");
    // A bare name must pick out one object. Two active ones share this name, so the runner asks
    // for a path and does not choose one.
    EXPECT_EQ(Run("print active Twin"), kScriptError);
    EXPECT_EQ(err.str(), "test:1: print: 2 active objects are named 'Twin': give a path\n");
}

// A plain key line gives one press however many frames follow, so five frames still count one
// down. W is held through the 4 frames between its down and up lines, and the last 3 add nothing.
TEST_F(Runner, KeysGoDownForOneFrameOrStayHeld) {
    EXPECT_EQ(Run("key Space\nframes 5\nkey W down\nframes 4\nkey W up\nframes 3"), kScriptOk)
        << err.str();
    EXPECT_EQ(Hand().m_spaceDowns, 1);
    EXPECT_EQ(Hand().m_wHeldFrames, 4);
}

// No line here asks for a frame, so the changes have to take effect as the lines run. The two
// unquoted words after Rename arrive as one string.
TEST_F(Runner, SetCallActiveAndTimescaleChangeTheWorld) {
    EXPECT_EQ(Run("set Hand:Probe.m_offset [0, 1, 0]\n"
                  "call Hand:Probe.Add 2\n"
                  "call Hand:Probe.Rename two words\n"
                  "active Hidden true\n"
                  "active Rig false\n"
                  "timescale 0.5\n"),
              kScriptOk)
        << err.str();
    EXPECT_EQ(Hand().m_offset, Vec3(0, 1, 0));
    EXPECT_EQ(Hand().m_count, 2);
    EXPECT_EQ(Hand().m_label, "two words");
    EXPECT_TRUE(c.Find("Hidden")->activeInHierarchy());
    EXPECT_FALSE(c.Find("Rig")->activeSelf());
    EXPECT_FLOAT_EQ(c.world.clock().timeScale, 0.5f);
}

// The scene line holds the script back until the load is done, which takes at least one frame;
// otherwise the expect right after it would still see the old scene.
TEST_F(Runner, SceneLoadsAndWaitsUntilTheSceneIsIn) {
    c.AddScene("Other", R"({"objects": [{"name": "Elsewhere"}]})");
    EXPECT_EQ(Run("scene Other\nexpect scene == Other\nexpect active Elsewhere == true"), kScriptOk)
        << err.str();
    EXPECT_GE(frames, 1u);
    EXPECT_EQ(c.Find("Rig"), nullptr);
}

// Quitting counts as success, and the set line after it must not run.
TEST_F(Runner, QuitEndsTheScriptAndAsksTheWorldToStop) {
    EXPECT_EQ(Run("quit\nset Hand:Probe.m_count 1"), kScriptOk);
    EXPECT_TRUE(c.world.quitRequested());
    EXPECT_EQ(Hand().m_count, 0);
}

// The request is made before the script starts, so frames 10 runs no frame and the line after it
// is skipped, still with the ok code.
TEST_F(Runner, AWorldThatQuitsEndsTheScript) {
    c.world.RequestQuit();
    EXPECT_EQ(Run("frames 10\nset Hand:Probe.m_count 1"), kScriptOk);
    EXPECT_EQ(frames, 0u);
    EXPECT_EQ(Hand().m_count, 0);
}

// The printed line itself contains "never written". If script output went into the log, the expect
// after it would find that text and fail.
TEST_F(Runner, LogQueriesSeeTheDebugLogButNotTheScriptsOwnOutput) {
    Log::Info("door 3 opened");
    EXPECT_EQ(Run("expect log door 3 opened == true\n"
                  "print log never written\n"
                  "expect log never written == false\n"),
              kScriptOk)
        << err.str();
    EXPECT_EQ(out.str(), "log never written = false\n");
}

TEST_F(Runner, DeviceSwitchesNetworkAndLanguage) {
    EXPECT_EQ(Run("device network off\ndevice language Vietnamese"), kScriptOk) << err.str();
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Vietnamese);
    EXPECT_EQ(Run("device network on"), kScriptOk);
    EXPECT_NE(Application::internetReachability(), NetworkReachability::NotReachable);
}

// An existing key keeps its kind: 1 written to the float key stays a float, where a new key given
// 2 becomes an int. That int key then refuses 2.5 and does not change kind. The store is emptied
// before and after so that no other test's keys mix in.
TEST_F(Runner, PrefsKeepTheirKind) {
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetFloat("Save_Sensitivity", 0.5f);
    EXPECT_EQ(Run("pref Save_Level 2\n"
                  "pref Save_Sensitivity 1\n"
                  "pref Save_Name English\n"
                  "expect pref Save_Level == 2\n"
                  "expect pref Save_Sensitivity == 1\n"
                  "expect pref Save_Name == English\n"
                  "expect pref Never_Set == none\n"),
              kScriptOk)
        << err.str();
    EXPECT_EQ(PlayerPrefs::GetInt("Save_Level"), 2);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("Save_Sensitivity"), 1.0f)
        << "the float key became an int";
    EXPECT_EQ(PlayerPrefs::GetString("Save_Name"), "English");
    EXPECT_EQ(Run("pref Save_Level 2.5"), kScriptError);
    PlayerPrefs::DeleteAll();
}

// These commands write their notice to out, not err, and do not fail, so the script goes on to its
// last line.
TEST_F(Runner, PlaceholdersParseAndSayTheyAreMissing) {
    EXPECT_EQ(Run("ads nofill\nscreenshot shot.png\nset Hand:Probe.m_count 1"), kScriptOk)
        << err.str();
    EXPECT_EQ(out.str(),
              "test:1: ads: not available yet\ntest:2: screenshot: no window, no picture taken\n");
    EXPECT_EQ(Hand().m_count, 1);
}

TEST_F(Runner, RegisteredCommandsRunTheirStepsAfterTheirWaits) {
    // A two-frame gesture: something now, something two frames later.
    Automation::RegisterCommand("twostep", [](CommandContext& ctx) -> Status {
        // The handler returns at once; the wait and the step are queued on the context, and the
        // runner works them off before it reads the next line.
        const uint64_t start = ctx.world().clock().frameCount;
        ctx.WaitFrames(2);
        // The start frame is captured by value because the handler's locals are gone when the step
        // runs two frames later. The step writes through the context it is given, not the
        // handler's.
        ctx.Then([start](CommandContext& then) -> Status {
            then.out() << "after " << then.world().clock().frameCount - start << " frames"
                       << std::endl;
            return {};
        });
        return {};
    });
    Automation::RegisterQuery("popup", [](World&, const std::vector<ScriptWord>&) -> Result<Json> {
        return Json("Pause");
    });
    EXPECT_EQ(Run("twostep\nexpect popup == Pause"), kScriptOk) << err.str();
    EXPECT_EQ(out.str(), "after 2 frames\n");
}

// The condition is polled for at most 5 frames, then the text handed to WaitUntil completes the
// error message. The set line after it must not run.
TEST_F(Runner, AWaitThatNeverEndsIsAScriptError) {
    Automation::RegisterCommand("stuck", [](CommandContext& ctx) -> Status {
        ctx.WaitUntil([] { return false; }, 5, "a door that never opens");
        return {};
    });
    EXPECT_EQ(Run("stuck\nset Hand:Probe.m_count 1"), kScriptError);
    EXPECT_EQ(err.str(), "test:1: gave up waiting for a door that never opens\n");
    EXPECT_EQ(frames, 5u);
    EXPECT_EQ(Hand().m_count, 0);
}

TEST_F(Runner, TheWindowedDriverAdvancesOneFrameAtATime) {
    // Fed line by line as a console would be: a source with no line ready asks for a
    // frame instead of blocking.
    class Trickle final : public LineSource {
    public:
        // Calls 3, 6 and 9 hand out the three lines and call 12 reports the end; the eight calls
        // in between answer NotYet. The empty check has to come before front(), which is undefined
        // on an empty vector.
        Read Next(std::string& line) override {
            if (++m_calls % 3 != 0) return Read::NotYet;
            if (m_lines.empty()) return Read::End;
            line = m_lines.front();
            m_lines.erase(m_lines.begin());
            return Read::Line;
        }
        std::vector<std::string> m_lines{"call Hand:Probe.Bump", "frames 2",
                                         "call Hand:Probe.Bump"};
        int m_calls = 0;
    };
    ScriptRunner runner(c.world, std::make_unique<Trickle>(),
                        ScriptRunner::Options{"console", true}, out, err);
    int turns = 0;
    // Advance returns Frame when it needs one but leaves running it to this loop. The bound of 100
    // keeps a runner that never finishes from hanging the test.
    while (runner.Advance() == ScriptRunner::Next::Frame && turns < 100) {
        c.Step();
        ++turns;
    }
    EXPECT_TRUE(runner.finished());
    EXPECT_EQ(Hand().m_count, 2);
    // Two empty reads before each of the three lines and before the end, and frames 2.
    EXPECT_EQ(turns, 10);
}

} // namespace
} // namespace engine::testing
