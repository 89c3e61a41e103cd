/*
 * Checks the fetch-then-activate cycle of the remote configuration against JSON files written to a
 * temporary folder. Each test starts with a service file in place and an override path that points
 * to nothing until the test writes it. Fetching completes while the world steps, and values become
 * readable only after activation, so a failed fetch leaves the earlier ones in force.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
        // The process id keeps test processes that run at the same time from deleting each other's
        // files.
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
        RemoteConfig::FetchTask result;
        // The callback writes into a local by reference, so it has to run within the 60 frames
        // stepped below, before this helper returns.
        RemoteConfig::FetchAsync(0, [&](const RemoteConfig::FetchTask& t) {
            result = t;
            // Activation is skipped after a fault, which is how callers can check that the
            // previously active values survive.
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

    // Both keys read 0 afterwards for different reasons: Time_Show_Ads is 0 in the override, while
    // isTimeRecallCMP is absent from it and is not filled in from the service file.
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
    // The network is restored first so that the malformed override is the only possible cause of
    // the second failure.
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    Write("override.json", "{not json");
    EXPECT_TRUE(FetchAndActivate().faulted);
    EXPECT_EQ(RemoteConfig::GetLong("Time_Show_Ads"), 45);
}

} // namespace
} // namespace engine
