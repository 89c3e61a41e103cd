#pragma once
// The device services the game calls: its data folder, quitting, the store page, the
// system language, network reachability and vibration. The state is the device's, not a
// scene's: it lives for the process and survives scene loads. Call from the main thread.
#include <string>

#include "engine/core/Result.h"
#include "engine/platform/SystemLanguage.h"

namespace engine {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};

class Application {
public:
    // The data folder chosen at start (DataFolder.h); empty until the app set it.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string folder);

    // Asks the current world to stop after this frame (World::RequestQuit).
    static void Quit();

    // Hands an https:// address to the desktop's opener (xdg-open), started directly with
    // the address as its one argument, never through a shell, and not waited for. Any
    // other scheme, an address with spaces or control characters, or one without a host
    // is refused with an error line and opens nothing.
    static Status OpenURL(const std::string& url);
    // The program OpenURL starts; an empty one opens nothing and only logs the address
    // (headless runs, so tests never start a browser).
    static void SetUrlOpener(std::string program);

    // The device's language: --device-language, else the locale at start.
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);

    // Whether this run shows a window someone looks at (false headless, the default):
    // what only a player at a screen needs (the first start's brightness screen) asks.
    static bool windowed();
    static void SetWindowed(bool windowed);

    // Local network by default; the automation command `device network on|off` flips it.
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);
};

class Vibration {
public:
    // Desktops have no motor: one debug-log line "vibrate <ms> ms" stands for it.
    // Switched off (the player's choice), it does nothing at all.
    static void Vibrate(int milliseconds);
    static bool enabled();
    static void SetEnabled(bool on); // on until switched off
};

// Whether `url` is an address OpenURL would hand on; the reason when it is not.
Status CheckStoreUrl(const std::string& url);

} // namespace engine
