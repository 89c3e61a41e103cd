#include "engine/core/Log.h"

#include <cstdio>
#include <iostream>

#include "engine/core/FileAccess.h"

namespace engine {
namespace {

// The log keeps the newest lines for queries; older ones stay in the file only.
constexpr size_t kMaxKeptLines = 50000;

struct LogState {
    std::vector<std::string> lines;
    std::vector<bool> isError;
    size_t errors = 0;
    AppendFile file; // a link or a FIFO at the name is refused
    bool echo = true;
};

LogState& State() {
    static LogState state;
    return state;
}

void Write(std::string_view line, bool error) {
    LogState& s = State();
    std::string text = error ? "error: " + std::string(line) : std::string(line);
    if (s.echo) std::cerr << text << '\n';
    // A log that cannot be written (a full disk) is not written; stderr still has it.
    if (s.file.is_open()) (void)s.file.Append(text + '\n');
    if (s.lines.size() >= kMaxKeptLines) {
        s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxKeptLines / 2);
        s.isError.erase(s.isError.begin(), s.isError.begin() + kMaxKeptLines / 2);
    }
    s.lines.push_back(std::move(text));
    s.isError.push_back(error);
    if (error) ++s.errors;
}

} // namespace

void Log::Info(std::string_view line) {
    Write(line, false);
}
void Log::Error(std::string_view line) {
    Write(line, true);
}

void Log::SetFile(const std::string& path) {
    LogState& s = State();
    s.file.Close();
    if (!path.empty())
        if (Status opened = s.file.Open(path); !opened)
            std::cerr << "error: the log file: " << opened.error() << '\n';
}

void Log::SetEcho(bool toStderr) {
    State().echo = toStderr;
}

bool Log::Contains(std::string_view text) {
    for (const auto& line : State().lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

bool Log::ContainsError(std::string_view text) {
    const LogState& s = State();
    for (size_t i = 0; i < s.lines.size(); ++i)
        if (s.isError[i] && s.lines[i].find(text) != std::string::npos) return true;
    return false;
}

const std::vector<std::string>& Log::Lines() {
    return State().lines;
}
size_t Log::ErrorCount() {
    return State().errors;
}

// The file and the echo setting stay as they are.
void Log::Clear() {
    LogState& s = State();
    s.lines.clear();
    s.isError.clear();
    s.errors = 0;
}

} // namespace engine
