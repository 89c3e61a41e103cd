// The analytics stand-in appends one line per event to its file; what is planted there
// is never written through, and a failing file is one line, not one per event.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Log.h"
#include "engine/sdk/Analytics.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(AnalyticsFile, APlantedLinkFifoOrFolderIsOneLineAndNeverWrittenThrough) {
    char name[] = "/tmp/lowlight-analytics-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    const std::string root = name;
    const std::string path = root + "/analytics.jsonl";
    const std::string victim = root + "/victim";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a link to another file", [&] { fs::create_symlink(victim, path); }},
        {"a FIFO (an append once waited for a reader)",
         [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"a folder", [&] { fs::create_directory(path); }},
    };
    Log::SetEcho(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path);
        std::ofstream(victim) << "precious";
        c.make();
        Analytics::SetOutput(path);
        Log::Clear();
        for (int i = 0; i < 20; ++i)
            Analytics::LogEvent("PLAY_LEVEL_001", nlohmann::json::object());
        EXPECT_EQ(Log::ErrorCount(), 1u) << "one line, not one per event";
        EXPECT_TRUE(Log::ContainsError(path));
        std::ifstream in(victim);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
        // The file is put right: the events go on, and one line says so.
        fs::remove_all(path);
        Analytics::LogEvent("PLAY_LEVEL_002", nlohmann::json::object());
        EXPECT_TRUE(Log::Contains("analytics written again"));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    }
    Log::SetEcho(true);
    Analytics::SetOutput("");
    fs::remove_all(root);
}

} // namespace
} // namespace engine
