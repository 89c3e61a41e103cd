/*
 * Feeds script lines one at a time to command handlers and lets the caller's frame loop decide
 * when time passes. A LineSource hides whether lines come from memory, a stream or a polled
 * descriptor. Advance pulls a line, RunLine checks and dispatches it, and the handler answers
 * through Context, which writes waits and follow-up steps straight into the runner's fields. Later
 * Advance calls work those off, waits before steps, and the next line is read only when both are
 * used up. Every failure goes through Report, which also discards that pending work.
 */
#include "engine/automation/ScriptRunner.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/core/FileAccess.h"
#include "engine/core/World.h"
#include "engine/data/JsonText.h"

namespace engine {
namespace {

class TextLines final : public LineSource {
public:
    explicit TextLines(std::string text) : m_in(std::move(text)) {}
    Read Next(std::string& line) override {
        return std::getline(m_in, line) ? Read::Line : Read::End;
    }

private:
    std::istringstream m_in;
};

class StreamLines final : public LineSource {
public:
    // Keeps only a reference, so the stream has to outlive this source.
    explicit StreamLines(std::istream& in) : m_in(in) {}
    Read Next(std::string& line) override {
        return std::getline(m_in, line) ? Read::Line : Read::End;
    }

private:
    std::istream& m_in;
};

class DescriptorLines final : public LineSource {
public:
    explicit DescriptorLines(int fd) : m_fd(fd) {}
    // One read may bring several lines or part of one. After "a\nb\nc" arrives, two calls return
    // "a" and "b" without touching the descriptor, while "c" stays buffered until its newline or
    // the end of input comes.
    Read Next(std::string& line) override {
        for (;;) {
            if (const size_t nl = m_buffer.find('\n'); nl != std::string::npos) {
                line = m_buffer.substr(0, nl);
                m_buffer.erase(0, nl + 1);
                return Read::Line;
            }
            // Last text without a newline still counts as a line: it is handed out once, and the
            // call after that finds the buffer empty and answers End.
            if (m_eof) {
                if (m_buffer.empty()) return Read::End;
                line = std::move(m_buffer);
                m_buffer.clear();
                return Read::Line;
            }
            pollfd p{m_fd, POLLIN, 0};
            // The zero timeout makes poll return at once, and read is reached only after poll
            // reports something, which is what keeps a frame loop from stalling here.
            if (::poll(&p, 1, 0) <= 0) return Read::NotYet;
            char chunk[4096];
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Read::NotYet;
            // End of input and a lasting read error are treated alike. The loop then goes round
            // once more to deliver what is still buffered.
            if (n <= 0)
                m_eof = true;
            else
                m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }

private:
    int m_fd;
    std::string m_buffer;
    bool m_eof = false;
};

} // namespace

std::unique_ptr<LineSource> LinesFromText(std::string text) {
    return std::make_unique<TextLines>(std::move(text));
}

// The file is read whole before the first command runs, so a read failure comes back here as an
// error and never shows up as an early End.
Result<std::unique_ptr<LineSource>> LinesFromFile(const std::string& path) {
    Result<std::string> text = ReadFileBytes(path, file_limits::kScript);
    if (!text) return Result<std::unique_ptr<LineSource>>::Error(Str("the script: ", text.error()));
    // A recording whose run was killed ends in zero bytes past its lines (Recording.h).
    CutAtFirstNul(text.value());
    return std::unique_ptr<LineSource>(std::make_unique<TextLines>(std::move(text.value())));
}

std::unique_ptr<LineSource> LinesFromStream(std::istream& in) {
    return std::make_unique<StreamLines>(in);
}
std::unique_ptr<LineSource> LinesFromDescriptor(int fd) {
    return std::make_unique<DescriptorLines>(fd);
}

// What a command sees of the runner while its line (and the steps it queued) run.
class ScriptRunner::Context final : public CommandContext {
public:
    explicit Context(ScriptRunner& runner) : m_runner(runner) {}

    World& world() override { return m_runner.m_world; }
    const std::string& lineText() const override { return m_text; }
    const std::vector<ScriptWord>& args() const override { return m_args; }
    std::ostream& out() override { return m_runner.m_out; }
    std::string where() const override {
        return Str(m_runner.m_options.name, ":", m_runner.m_lineNumber);
    }

    // Calls add up: 2 and then 3 hold the script for 5 frames. A negative count adds nothing.
    void WaitFrames(int frames) override { m_runner.m_waitFrames += std::max(frames, 0); }
    void WaitSeconds(double seconds) override {
        // The deadline is fixed at the moment of the call, and a later call replaces it. With zero
        // seconds it equals the current time, so no frame is spent.
        m_runner.m_waitUntilRealtime = m_runner.m_world.clock().realtime + std::max(seconds, 0.0);
    }
    void WaitUntil(std::function<bool()> done, int maxFrames, std::string what) override {
        m_runner.m_waitDone = std::move(done);
        m_runner.m_waitDoneFrames = maxFrames;
        m_runner.m_waitWhat = std::move(what);
    }
    void Then(std::function<Status(CommandContext&)> step) override {
        // Steps run in the order queued, after any wait set so far. A step may queue more, which
        // go to the back.
        m_runner.m_steps.push_back(Step{std::move(step)});
    }
    void EndScript() override { m_runner.m_endRequested = true; }
    void ExpectationFailed(std::string message) override {
        m_runner.Report(kScriptExpectFailed, Str(where(), ": ", message));
    }

    // Text and words are stored here because queued steps may run many frames later; they stay in
    // place until the next line is dispatched, which happens only once the queue is empty.
    void SetLine(std::string text, std::vector<ScriptWord> args) {
        m_text = std::move(text);
        m_args = std::move(args);
    }

private:
    ScriptRunner& m_runner;
    std::string m_text;
    std::vector<ScriptWord> m_args;
};

ScriptRunner::ScriptRunner(World& world, std::unique_ptr<LineSource> source, Options options,
                           std::ostream& out, std::ostream& err)
    : m_world(world), m_source(std::move(source)), m_options(std::move(options)), m_out(out),
      m_err(err), m_context(std::make_unique<Context>(*this)) {}

// Defined here, where Context is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::Report(int code, const std::string& message) {
    // One line of sensible length, whatever the script or the game fed into it.
    constexpr size_t kMaxLine = 3 * kQuoteLimit;
    m_err << ClipForMessage(message, kMaxLine) << std::endl;
    m_exitCode = std::max(m_exitCode, code);
    // Whatever the failed line still had queued is dropped with it.
    m_steps.clear();
    m_waitFrames = 0;
    m_waitUntilRealtime = -1;
    m_waitDone = nullptr;
    if (!m_options.keepGoing) m_finished = true;
}

// True while a wait holds the script for one more frame (counted as that frame runs).
bool ScriptRunner::WaitPending() {
    // The three kinds of wait are taken in turn, so a condition set together with a frame count is
    // first tested after those frames have passed.
    if (m_waitFrames > 0) {
        --m_waitFrames;
        return true;
    }
    // A negative value means no deadline; zero is a real one, since the clock may stand at zero.
    if (m_waitUntilRealtime >= 0) {
        // Real time adds up frame lengths in floating point: 90 frames of 1/60 s may sum
        // to a hair under 1.5.
        if (m_world.clock().realtime < m_waitUntilRealtime - 1e-9) return true;
        m_waitUntilRealtime = -1;
    }
    if (m_waitDone) {
        if (!m_waitDone()) {
            // With a limit of 2, the condition is tested up to three times: two failures each
            // grant a frame, and the third gives up.
            if (m_waitDoneFrames-- > 0) return true;
            std::string what = m_waitWhat;
            Report(kScriptError, Str(m_context->where(), ": gave up waiting for ", what));
            return false;
        }
        m_waitDone = nullptr;
    }
    return false;
}

ScriptRunner::Next ScriptRunner::Advance() {
    for (;;) {
        if (m_finished) return Next::Done;
        // Tested ahead of waits and steps, so a quit ends the script even in the middle of a wait.
        // The exit code stays as it was.
        if (m_world.quitRequested()) {
            m_finished = true;
            return Next::Done;
        }
        if (WaitPending()) {
            ++m_framesRun;
            return Next::Frame;
        }
        // A wait that gives up may just have finished the script through Report, so the flag is
        // looked at again before anything else runs.
        if (m_finished) return Next::Done;
        if (!m_steps.empty()) {
            // Taken out of the queue before it runs: the step may append to the queue, or fail an
            // expectation and so clear it, which would otherwise destroy the function while it
            // executes.
            Step step = std::move(m_steps.front());
            m_steps.pop_front();
            if (Status s = step.run(*m_context); !s)
                Report(kScriptError, Str(m_context->where(), ": ", s.error()));
            continue;
        }
        // Looked at only once the queue is empty, so steps queued by the line that asked for the
        // end still run.
        if (m_endRequested) {
            m_finished = true;
            return Next::Done;
        }
        std::string line;
        switch (m_source->Next(line)) {
        case LineSource::Read::End:
            m_finished = true;
            return Next::Done;
        case LineSource::Read::NotYet:
            // Waiting for input costs a frame like any other wait, and the line number stays put.
            ++m_framesRun;
            return Next::Frame;
        case LineSource::Read::Line:
            ++m_lineNumber;
            RunLine(std::move(line));
            break;
        }
    }
}

void ScriptRunner::RunLine(std::string text) {
    const std::string where = Str(m_options.name, ":", m_lineNumber);
    // Checked here, before any command sees the line: names, values and preferences
    // made of it are then valid text, and no value is nested deep enough to exhaust
    // the stack of the recursive JSON code that compares, copies or prints it.
    if (const size_t bad = FindInvalidUtf8(text); bad != std::string::npos) {
        // The offset found counts from zero and the message from one, so a bad first byte is
        // reported as byte 1.
        Report(kScriptError, Str(where, ": the line is not valid UTF-8 text (byte ", bad + 1, ")"));
        return;
    }
    if (JsonNestingDepth(text, false) > kMaxJsonDepth) {
        Report(kScriptError,
               Str(where, ": values nest deeper than ", kMaxJsonDepth, " levels of [ and {"));
        return;
    }
    Result<std::vector<ScriptWord>> words = SplitScriptLine(text);
    if (!words) {
        Report(kScriptError, Str(where, ": ", words.error()));
        return;
    }
    // A line without words does nothing and is no error, yet it has been counted, which keeps
    // reported numbers in step with the source.
    if (words->empty()) return;
    const ScriptWord& name = words->front();
    // A quoted first word is never looked up, so it is reported as unknown even if a command has
    // that name.
    const CommandHandler* handler = name.quoted ? nullptr : Automation::FindCommand(name.text);
    if (!handler) {
        Report(kScriptError, Str(where, ": unknown command '", ClipForMessage(name.text), "'"));
        return;
    }
    const std::string command = name.text;
    m_context->SetLine(std::move(text), std::vector<ScriptWord>(words->begin() + 1, words->end()));
    if (Status s = (*handler)(*m_context); !s)
        Report(kScriptError, Str(where, ": ", command, ": ", s.error()));
}

int ScriptRunner::RunHeadless(double frameSeconds) {
    // Each frame runs after Advance has asked for it, so a script that never waits ends without
    // moving the world.
    while (Advance() == Next::Frame)
        m_world.Frame(frameSeconds);
    return m_exitCode;
}

} // namespace engine
