#pragma once
// The local stand-in of the analytics service: every event becomes one JSON line
// {"event": name, "params": {...}, "time": seconds since start} appended to a file in the
// data folder, and is kept in memory for tests and the automation log.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Analytics {
public:
    // Events are appended to this file from now on; an empty path keeps them in memory only.
    static void SetOutput(const std::string& path);
    static const std::string& output();
    static void LogEvent(const std::string& name,
                         const nlohmann::json& params = nlohmann::json::object());
    // Names of the events sent in this run, in order.
    static const std::vector<std::string>& Sent();
    static void ClearSent();
};

} // namespace engine
