#pragma once
// The app-open SDK's app-state notifier: the app went to the background or came back to
// the foreground. The windowed loop reports focus lost and regained; the automation's
// `app background|foreground` stands in for it headless. Subscribers hear the change in
// the Update phase of a later frame, on the main thread, never inside Notify.
#include <functional>

namespace engine {

enum class AppState { Background, Foreground };

class AppStateEventNotifier {
public:
    using Handler = std::function<void(AppState)>;
    // One subscriber at a time (the ad manager); an empty handler unsubscribes.
    static void Subscribe(Handler handler);
    static void Unsubscribe() { Subscribe(nullptr); }
    static bool subscribed();
    // A repeated state (two focus-lost events) is reported once.
    static void Notify(AppState state);
    // The state last notified (Foreground at start), for those that only look.
    static AppState state();
};

} // namespace engine
