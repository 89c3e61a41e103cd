#pragma once
#include <string>

#include "engine/core/World.h"

namespace game {

// Every part of the game sends its named events through here.
class AnalyticsLog : public engine::Behaviour {
public:
    static inline engine::Ref<AnalyticsLog> ins;
    void Awake() override { ins = this; }
    // Sends the event `content`, without parameters.
    void LogEvent(const std::string& content);
    // LogEvent on the logger when there is one; before the in-game scene brings it (the
    // boot scene's services), straight to the analytics service, so no event is lost.
    static void Send(const std::string& content);
    static void Reflect(engine::Reflector<AnalyticsLog>& r) {
        r.Op("LogEvent", &AnalyticsLog::LogEvent);
    }
};

} // namespace game
