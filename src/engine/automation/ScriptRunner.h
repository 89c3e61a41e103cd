#pragma once
// Runs an automation script against a world: one command a line (Automation.h), read
// from a file, a string or standard input (--console).
//
// The runner does not own the frame loop; the driver asks it what to do next:
//   while (runner.Advance() == ScriptRunner::Next::Frame) world.Frame(1.0 / 60);
// Advance carries out commands until one needs the world to move on (wait, frames, a
// load, a simulated finger) and returns Frame; the driver runs exactly one frame and
// calls Advance again. RunHeadless is that loop with fixed 1/60 s frames; the windowed
// loop calls Advance after each of its frames instead.
//
// Outcome (exitCode):
//   0  every line ran;
//   1  an expect did not hold: "<file>:<line>: expect ...: expected X, found Y";
//   2  a line is not a command ("<file>:<line>: unknown command 'x'") or a command could
//      not be carried out (bad arguments, no such object, field or operation, a number
//      out of its range), or a line is not UTF-8 text or nests values deeper than
//      kMaxJsonDepth (JsonText.h): those are refused before any command sees them.
// Error lines quote at most kQuoteLimit characters of a value or a word.
// A script stops at its first failure, and when the world asks to quit. In console mode
// (keepGoing) a failure is reported and the next line runs; the exit code is then the
// worst outcome seen (2 over 1 over 0).
#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "engine/automation/Automation.h"

namespace engine {

class World;

class LineSource {
public:
    enum class Read { Line, NotYet, End };
    virtual ~LineSource() = default;
    // The next line (without its newline), NotYet when a live input has none ready.
    virtual Read Next(std::string& line) = 0;
};

std::unique_ptr<LineSource> LinesFromText(std::string text);
Result<std::unique_ptr<LineSource>> LinesFromFile(const std::string& path);
// Blocks for each line: headless console runs wait for the next command.
std::unique_ptr<LineSource> LinesFromStream(std::istream& in);
// Never blocks (answers NotYet): a windowed console keeps drawing while it waits.
std::unique_ptr<LineSource> LinesFromDescriptor(int fd);

class ScriptRunner {
public:
    struct Options {
        std::string name = "script"; // shown in messages ("name:line")
        bool keepGoing = false;      // console: report failures and read on
    };
    ScriptRunner(World& world, std::unique_ptr<LineSource> source, Options options,
                 std::ostream& out, std::ostream& err);
    ~ScriptRunner();

    enum class Next { Frame, Done };
    Next Advance();
    // Advance and World::Frame with fixed frames until the script ends or the world
    // quits. Returns exitCode().
    int RunHeadless(double frameSeconds = 1.0 / 60.0);

    bool finished() const { return m_finished; }
    int exitCode() const { return m_exitCode; }
    uint64_t framesRun() const { return m_framesRun; }

private:
    class Context;
    struct Step {
        std::function<Status(CommandContext&)> run;
    };

    void RunLine(std::string text);
    void Report(int code, const std::string& message);
    bool WaitPending();

    World& m_world;
    std::unique_ptr<LineSource> m_source;
    Options m_options;
    std::ostream& m_out;
    std::ostream& m_err;
    std::unique_ptr<Context> m_context;
    std::deque<Step> m_steps;
    int m_waitFrames = 0;
    double m_waitUntilRealtime = -1;
    std::function<bool()> m_waitDone;
    int m_waitDoneFrames = 0;
    std::string m_waitWhat;
    int m_lineNumber = 0;
    int m_exitCode = kScriptOk;
    bool m_finished = false;
    bool m_endRequested = false;
    uint64_t m_framesRun = 0;
};

} // namespace engine
