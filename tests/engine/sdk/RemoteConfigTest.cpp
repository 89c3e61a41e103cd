/*
 * Fetches RemoteConfig values from two JSON files in a temporary folder and checks which ones are
 * active after a good fetch and after a failed one. The fixture points the config at a
 * service.json it writes itself and at an override.json that exists only once a test makes it. It
 * steps a World for a second before it reads a fetch's result. RemoteConfig and the reachability
 * are static state, so both are set again before and after each test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/sdk/RemoteConfig.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class RemoteStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        RemoteConfig::Reset();
        Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        // The process id in the name keeps test processes that run side by side out of each
        // other's folder.
        dir = fs::temp_directory_path() / ("lowlight-remote-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        Write("service.json", R"({"Time_Show_Ads": 45, "isTimeRecallCMP": 120})");
        RemoteConfig::SetSources((dir / "service.json").string(), (dir / "override.json").string());
    }
    void TearDown() override {
        Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
        RemoteConfig::Reset();
        fs::remove_all(dir);
    }
    void Write(const char* name, const char* text) { std::ofstream(dir / name) << text; }
    // Fetches, activates, and answers what the fetch task said.
    RemoteConfig::FetchTask FetchAndActivate() {
        // The callback writes into this local by reference, so it has to arrive within the 60
        // frames (one second) stepped below. A faulted fetch is not activated.
        RemoteConfig::FetchTask result;
        RemoteConfig::FetchAsync(0, [&](const RemoteConfig::FetchTask& t) {
            result = t;
            if (!t.faulted) RemoteConfig::ActivateAsync(nullptr);
        });
        for (int i = 0; i < 60; ++i)
            world.Frame(1.0 / 60);
        return result;
    }
    World world;
    fs::path dir;
};

TEST_F(RemoteStandIn, AFetchReadsTheServiceFileOrTheDataFoldersOverride) {
    EXPECT_EQ(RemoteConfig::GetLong("Time_Show_Ads"), 0) << "nothing is active before a fetch";
    ASSERT_FALSE(FetchAndActivate().faulted);
    EXPECT_EQ(RemoteConfig::GetLong("Time_Show_Ads"), 45);
    EXPECT_EQ(RemoteConfig::GetLong("isTimeRecallCMP"), 120);
    EXPECT_EQ(RemoteConfig::GetLong("missing"), 0);

    // The override leaves out isTimeRecallCMP: a merge of the two files would still give 120 for
    // it, a replacement gives 0, the answer for a missing key.
    Write("override.json", R"({"Time_Show_Ads": 0})");
    ASSERT_FALSE(FetchAndActivate().faulted);
    EXPECT_EQ(RemoteConfig::GetLong("Time_Show_Ads"), 0);
    EXPECT_EQ(RemoteConfig::GetLong("isTimeRecallCMP"), 0) << "the override replaces the file";
}

TEST_F(RemoteStandIn, AFetchFailsWithoutNetworkOrWithABadFileAndKeepsTheActiveValues) {
    ASSERT_FALSE(FetchAndActivate().faulted);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    EXPECT_TRUE(FetchAndActivate().faulted);
    EXPECT_EQ(RemoteConfig::lastFetchStatus(), RemoteConfig::FetchStatus::Failure);
    // With the network back, the second failure can come from the file alone.
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    Write("override.json", "{not json");
    EXPECT_TRUE(FetchAndActivate().faulted);
    EXPECT_EQ(RemoteConfig::GetLong("Time_Show_Ads"), 45);
}

// What stands in place of the data folder's file: the fetch fails with one line naming
// it (a folder threw out of a stream, a FIFO hung the fetch), the thing is kept aside and
// the next fetch reads the shipped values. A bad shipped file fails the fetch alone.
TEST_F(RemoteStandIn, AnUnusableFileFailsTheFetchWithOneLineAndIsKeptAside) {
    const fs::path local = dir / "override.json";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a folder", [&] { fs::create_directory(local); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(local.c_str(), 0644), 0); }},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", local); }},
        {"damaged", [&] { Write("override.json", "{\"Time_Show_Ads\": 4"); }},
        {"a key twice",
         [&] { Write("override.json", R"({"Time_Show_Ads": 4, "Time_Show_Ads": 0})"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous round left, so each case starts with the shipped file alone.
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != "service.json") fs::remove_all(e.path());
        c.make();
        const RemoteConfig::FetchTask failed = FetchAndActivate();
        ASSERT_TRUE(failed.faulted);
        EXPECT_NE(failed.error.find(local.string()), std::string::npos) << failed.error;
        EXPECT_NE(failed.error.find("kept aside as"), std::string::npos) << failed.error;
        // symlink_status looks at the link itself, so a link left in place would be noticed
        // whatever it points to.
        EXPECT_FALSE(fs::exists(fs::symlink_status(local)));
        // From the second round on 45 is already active, so it is the unfaulted fetch that shows
        // the recovery there.
        ASSERT_FALSE(FetchAndActivate().faulted);
        EXPECT_EQ(RemoteConfig::GetLong("Time_Show_Ads"), 45);
    }
    // No override is left after the last round, so this fetch goes to the shipped path, now a
    // folder.
    fs::remove(dir / "service.json");
    fs::create_directory(dir / "service.json");
    const RemoteConfig::FetchTask failed = FetchAndActivate();
    ASSERT_TRUE(failed.faulted);
    EXPECT_NE(failed.error.find("not a regular file"), std::string::npos) << failed.error;
    EXPECT_TRUE(fs::is_directory(dir / "service.json")) << "the shipped file is never moved";
}

} // namespace
} // namespace engine
