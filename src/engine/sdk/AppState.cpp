/*
 * Drops repeated states and queues each real change for the single handler on the current world's
 * callback queue.
 */
#include "engine/sdk/AppState.h"

#include "engine/sdk/AppOpenAd.h"

namespace engine {
namespace {
AppStateEventNotifier::Handler& H() {
    static AppStateEventNotifier::Handler h;
    return h;
}
AppState& Last() {
    static AppState s = AppState::Foreground;
    return s;
}
} // namespace

void AppStateEventNotifier::Subscribe(Handler handler) {
    H() = std::move(handler);
}
bool AppStateEventNotifier::subscribed() {
    return static_cast<bool>(H());
}

AppState AppStateEventNotifier::state() {
    return Last();
}

void AppStateEventNotifier::Notify(AppState state) {
    if (state == Last()) return;
    Last() = state;
    World* world = World::TryCurrent();
    if (!world) return;
    world->GetSystem<SdkCallbackQueue>().Post(0, [state] {
        // The handler is looked up on delivery, so one replaced or cleared after Notify no longer
        // hears the queued change.
        if (H()) H()(state);
    });
}

} // namespace engine
