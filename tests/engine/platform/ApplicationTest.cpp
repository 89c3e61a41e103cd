/*
 * Tests the calls a game makes to its host system: opening a web address, quitting, reading device
 * switches and vibrating. The address tests replace the system's opener with a small shell script
 * that records its arguments in a fresh folder. That script runs as a separate process, so the
 * tests wait for its output file instead of expecting it as soon as OpenURL returns. The opener is
 * a process-wide setting, and tests that change it put back the usual one at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// An opener that writes its arguments, one a line, to a file, so a test sees exactly
// what the game handed it.
class OpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char name[] = "/tmp/lowlight-opener-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_root = name;
        m_opener = m_root + "/opener";
        // The script writes to args.tmp and then renames it, so a file called args is complete
        // from the moment Arguments can see it.
        std::ofstream(m_opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                                << m_root << "/args.tmp\"\nmv \"" << m_root << "/args.tmp\" \""
                                << m_root << "/args\"\n";
        fs::permissions(m_opener, fs::perms::owner_all);
        Application::SetUrlOpener(m_opener);
        ::chdir(m_root.c_str()); // where a shell-run "touch" would land
    }
    // Leaves the folder before deleting it, so the process does not stay in a removed working
    // directory.
    void TearDown() override {
        Application::SetUrlOpener("xdg-open");
        ::chdir("/");
        fs::remove_all(m_root);
    }
    // The opener's arguments once it has run (it is not waited for by the game).
    std::string Arguments() {
        // Waits up to 500 times 10 ms, about five seconds; if the opener never ran, the result is
        // an empty string.
        const std::string path = m_root + "/args";
        for (int i = 0; i < 500 && !fs::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string m_root, m_opener;
};

TEST_F(OpenerTest, HandsTheAddressOverAsOneArgumentWithoutAShell) {
    // ${IFS} would expand to whitespace in a shell, which lets the address carry whole commands
    // without a literal space, since that alone would get it refused.
    const std::string url =
        "https://store.example/"
        "app?id=com.x&ref=a;b$(touch${IFS}pwned)`touch${IFS}pwned2`|touch${IFS}pwned";
    ASSERT_TRUE(Application::OpenURL(url).ok());
    // The script ends each argument with a newline, so a single line equal to the address proves
    // it arrived as one argument.
    EXPECT_EQ(Arguments(), url + "\n");
    EXPECT_FALSE(fs::exists(m_root + "/pwned"));
    EXPECT_FALSE(fs::exists(m_root + "/pwned2"));
}

TEST_F(OpenerTest, RefusesEverythingButHttpsAndOpensNothing) {
    const char* refused[] = {
        "http://store.example/app",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "HTTPS://store.example", // the scheme is matched as written
        "https://",
        "https:///path-without-host",
        "https://store.example/a b",
        "https://store.example/\nnext",
        "",
    };
    for (const char* url : refused) {
        Log::Clear();
        Status s = Application::OpenURL(url);
        EXPECT_FALSE(s.ok()) << url;
        EXPECT_TRUE(Log::ContainsError("refused to open")) << url;
    }
    // A wrongly started opener would need a moment to write its file, so checking at once could
    // miss it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(fs::exists(m_root + "/args")) << "the opener ran for a refused address";
}

TEST_F(OpenerTest, AMissingOpenerIsAnErrorLine) {
    Application::SetUrlOpener(m_root + "/no-such-program");
    Log::Clear();
    EXPECT_FALSE(Application::OpenURL("https://store.example").ok());
    EXPECT_TRUE(Log::ContainsError("cannot start"));
}

TEST(Application, WithoutAnOpenerTheAddressIsOnlyLogged) {
    // An empty opener means nothing is started, and the call still reports success.
    Application::SetUrlOpener("");
    Log::Clear();
    EXPECT_TRUE(Application::OpenURL("https://store.example/app").ok());
    EXPECT_TRUE(Log::Contains("open URL https://store.example/app"));
    Application::SetUrlOpener("xdg-open");
}

TEST(Application, QuitAsksTheCurrentWorldToStop) {
    World world;
    EXPECT_FALSE(world.quitRequested());
    Application::Quit();
    EXPECT_TRUE(world.quitRequested());
}

TEST(Application, ReachabilityAndLanguageAreDeviceSwitches) {
    // The starting value has to be read before the setter below replaces it.
    EXPECT_EQ(Application::internetReachability(),
              NetworkReachability::ReachableViaLocalAreaNetwork);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
    Application::SetSystemLanguage(SystemLanguage::Vietnamese);
    EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Vietnamese);
}

TEST(Vibration, IsADebugLogLineOnDesktopsAndNothingWhenSwitchedOff) {
    Log::Clear();
    Vibration::Vibrate(20);
    EXPECT_TRUE(Log::Contains("vibrate 20 ms"));
    Vibration::SetEnabled(false);
    // A different duration from the first call, so the earlier log line cannot be mistaken for
    // this one.
    Vibration::Vibrate(30);
    Vibration::SetEnabled(true);
    EXPECT_FALSE(Log::Contains("vibrate 30 ms"));
}

} // namespace
} // namespace engine
