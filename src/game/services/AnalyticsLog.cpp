/*
 * Passes named events to the analytics service, through the registered logger when there is one
 * and directly otherwise.
 */
#include "game/services/AnalyticsLog.h"

#include "engine/sdk/Analytics.h"

namespace game {
void AnalyticsLog::LogEvent(const std::string& content) {
    engine::Analytics::LogEvent(content);
}

void AnalyticsLog::Send(const std::string& content) {
    if (AnalyticsLog* log = ins.Get())
        log->LogEvent(content);
    else
        engine::Analytics::LogEvent(content);
}
} // namespace game
