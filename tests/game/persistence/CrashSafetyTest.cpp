// Kills a writer process at random moments while it saves, then reads what it left:
// the preference store and the save files must always hold a whole old or new version.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "game/persistence/PrefsSave.h"
#include "game/persistence/SaveSystem.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The child: writes generation n into the store and both save files, forever. After the
// first whole round it tells the parent through `ready`, so a kill always finds something
// written before (however slow the machine is).
[[noreturn]] void WriteForever(const fs::path& dir, int ready) {
    engine::Log::SetEcho(false);
    (void)engine::PlayerPrefs::Open((dir / "prefs.json").string());
    for (int n = 1;; ++n) {
        engine::PlayerPrefs::SetInt("generation", n);
        // A long value makes each write take long enough to be cut in the middle.
        engine::PlayerPrefs::SetString("padding", std::string(4096 + n % 512, 'x'));
        engine::PlayerPrefs::Save();
        Save maps;
        maps.mapActive = std::vector<int>(static_cast<size_t>(1 + n % 300), n);
        (void)SaveSystem::SaveData(maps, PreConstsSave::Path_SAVE_MAP());
        Save names;
        names.fbLevelStartMap =
            std::vector<std::string>(static_cast<size_t>(1 + n % 200), std::to_string(n));
        (void)SaveSystem::SaveData(names, PreConstsSave::Path_SAVE_FB_LEVEL_START_MAP());
        if (n == 1) {
            const char byte = 1;
            (void)!::write(ready, &byte, 1);
        }
    }
}

TEST(CrashSafety, KilledWritesLeaveAWholeOldOrNewVersion) {
    const fs::path dir =
        fs::temp_directory_path() / ("lowlight-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    PreConstsSave::SetPersistentDataPath(dir.string());
    std::mt19937 random(1234);
    int lastGeneration = 0;
    for (int round = 0; round < 40; ++round) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            WriteForever(dir, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        char byte = 0;
        ASSERT_EQ(::read(pipeFds[0], &byte, 1), 1) << "the writer died before its first save";
        ::close(pipeFds[0]);
        // Somewhere in the middle of a later save.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        engine::Log::Clear();
        engine::PreferenceStore store;
        ASSERT_TRUE(store.Open((dir / "prefs.json").string())) << "round " << round;
        const int generation = store.GetInt("generation");
        EXPECT_GE(generation, 1) << "round " << round;
        EXPECT_EQ(store.GetString("padding").size(), 4096u + generation % 512)
            << "a mixed store in round " << round;
        lastGeneration = generation;
        if (fs::exists(PreConstsSave::Path_SAVE_MAP())) {
            std::optional<Save> maps = SaveSystem::LoadData(PreConstsSave::Path_SAVE_MAP());
            ASSERT_TRUE(maps && maps->mapActive) << "round " << round;
            const int n = maps->mapActive->front();
            EXPECT_EQ(maps->mapActive->size(), static_cast<size_t>(1 + n % 300));
        }
        if (fs::exists(PreConstsSave::Path_SAVE_FB_LEVEL_START_MAP())) {
            std::optional<Save> names =
                SaveSystem::LoadData(PreConstsSave::Path_SAVE_FB_LEVEL_START_MAP());
            ASSERT_TRUE(names && names->fbLevelStartMap) << "round " << round;
        }
        EXPECT_EQ(engine::Log::ErrorCount(), 0u) << "round " << round;
        fs::remove(dir / "prefs.json.tmp");
    }
    EXPECT_GT(lastGeneration, 0);
    fs::remove_all(dir);
}

} // namespace
} // namespace game
