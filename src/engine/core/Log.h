#pragma once
// The debug log: plain text lines, normal or error. Every line goes to stderr and,
// once a file is set (the data folder's log), to that file. Tests and the automation
// query `log <text>` ask whether a line containing a text was written.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"

namespace engine {

class Log {
public:
    static void Info(std::string_view line);
    static void Error(std::string_view line);
    template <class... Args> static void Infof(const Args&... args) { Info(Str(args...)); }
    template <class... Args> static void Errorf(const Args&... args) { Error(Str(args...)); }

    // Appends every later line to this file (created if missing). An empty path closes it.
    static void SetFile(const std::string& path);
    // Lines are still kept in memory and in the file when stderr is quiet.
    static void SetEcho(bool toStderr);

    static bool Contains(std::string_view text);
    static bool ContainsError(std::string_view text);
    static const std::vector<std::string>& Lines();
    static size_t ErrorCount();
    // Forgets the in-memory lines (tests start from a clean log).
    static void Clear();
};

} // namespace engine
