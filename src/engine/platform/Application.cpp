/*
 * Keeps the process-wide device settings in one DeviceState behind State(), which the static
 * getters and setters use without a lock. OpenURL does the real work: CheckStoreUrl filters the
 * address, ReapOpeners collects openers that have ended, then the opener is spawned and its pid
 * remembered for a later reap. The vibration switch is a separate global.
 */
#include "engine/platform/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

extern char** environ;

namespace engine {
namespace {

struct DeviceState {
    std::string dataPath;
    std::string opener = "xdg-open";
    // Read from the environment once, when State() first builds the struct; later changes to the
    // environment do not show here.
    SystemLanguage language = SystemLanguageFromLocale(LocaleFromEnvironment());
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::vector<pid_t> openers; // started and not yet reaped
    bool windowed = false;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

// Openers are not waited for (a browser may run for hours); their exit statuses are
// collected here so they do not linger as zombies.
void ReapOpeners() {
    auto& pids = State().openers;
    for (size_t i = 0; i < pids.size();) {
        int status = 0;
        // 0 means still running. A collected pid and an error (-1) both drop the entry, so neither
        // is asked about again; after an erase `i` already stands on the next pid.
        if (::waitpid(pids[i], &status, WNOHANG) != 0)
            pids.erase(pids.begin() + static_cast<long>(i));
        else
            ++i;
    }
}

} // namespace

const std::string& Application::persistentDataPath() {
    return State().dataPath;
}
void Application::SetPersistentDataPath(std::string folder) {
    State().dataPath = std::move(folder);
}

bool Application::windowed() {
    return State().windowed;
}
void Application::SetWindowed(bool windowed) {
    State().windowed = windowed;
}

void Application::Quit() {
    if (World* w = World::TryCurrent()) w->RequestQuit();
    Log::Info("application quit requested");
}

Status CheckStoreUrl(const std::string& url) {
    constexpr std::string_view kScheme = "https://";
    if (url.compare(0, kScheme.size(), kScheme) != 0)
        return Status::Error(
            Str("refused to open '", url, "': only https:// addresses are opened"));
    // Unsigned, so bytes from 0x80 up (UTF-8 text) compare as large values and pass instead of
    // looking negative.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f)
            return Status::Error(
                Str("refused to open '", url, "': spaces and control characters are not allowed"));
    const size_t hostEnd = url.find_first_of("/?#", kScheme.size());
    if (url.substr(kScheme.size(), hostEnd - kScheme.size()).empty())
        return Status::Error(Str("refused to open '", url, "': the address has no host"));
    return {};
}

Status Application::OpenURL(const std::string& url) {
    if (Status s = CheckStoreUrl(url); !s) {
        Log::Error(s.error());
        return s;
    }
    DeviceState& state = State();
    ReapOpeners();
    if (state.opener.empty()) {
        Log::Info(Str("open URL ", url, " (no opener in this run)"));
        return {};
    }
    // argv is built by hand so that no shell ever parses the address.
    std::string program = state.opener;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error number is the return value, not errno. Success means only that the process
    // started; how the opener ends is not reported.
    const int err = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (err != 0) {
        Status s = Status::Error(
            Str("cannot start ", program, " to open ", url, ": ", std::strerror(err)));
        Log::Error(s.error());
        return s;
    }
    state.openers.push_back(pid);
    Log::Info(Str("open URL ", url));
    return {};
}

void Application::SetUrlOpener(std::string program) {
    State().opener = std::move(program);
}

SystemLanguage Application::systemLanguage() {
    return State().language;
}
void Application::SetSystemLanguage(SystemLanguage language) {
    State().language = language;
}

NetworkReachability Application::internetReachability() {
    return State().reachability;
}
void Application::SetInternetReachability(NetworkReachability reachability) {
    State().reachability = reachability;
}

namespace {
bool g_vibrationOn = true;
} // namespace

bool Vibration::enabled() {
    return g_vibrationOn;
}

void Vibration::SetEnabled(bool on) {
    g_vibrationOn = on;
}

void Vibration::Vibrate(int milliseconds) {
    if (!g_vibrationOn) return;
    Log::Info(Str("vibrate ", milliseconds, " ms"));
}

} // namespace engine
