// Save files as a damaged disk or a hostile user leaves them: never a block, a crash or
// a silent overwrite of what was there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/persistence/PreConstsSave.h"
#include "game/persistence/SaveSystem.h"

namespace game {
namespace {

namespace fs = std::filesystem;

class SaveFileSafety : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lowlight-savesafety-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        PreConstsSave::SetPersistentDataPath(dir.string());
        engine::Log::SetEcho(false);
        engine::Log::Clear();
    }
    void TearDown() override {
        fs::remove_all(dir);
        engine::Log::SetEcho(true);
    }
    std::vector<fs::path> Damaged() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".damaged-") != std::string::npos)
                out.push_back(e.path());
        return out;
    }
    fs::path dir;
};

// Each thing in place of the reached-maps file: the list reads as its default, the thing
// is kept aside with one line naming where, and the next save writes a fresh file.
TEST_F(SaveFileSafety, AnUnusableSaveFileIsKeptAsideAndTheListReadsItsDefault) {
    const std::string path = PreConstsSave::Path_SAVE_MAP();
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); }},
        {"a folder", [&] { fs::create_directory(path); }},
        {"too large", [&] { std::ofstream(path) << std::string(kMaxSaveFileBytes + 1, 'L'); }},
        {"damaged", [&] { std::ofstream(path) << "LLSV\x01garbage"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make();
        engine::Log::Clear();
        EXPECT_EQ(SaveSystem::LoadMapList(), std::vector<int>{0});
        ASSERT_EQ(Damaged().size(), 1u);
        EXPECT_EQ(engine::Log::ErrorCount(), 1u);
        EXPECT_TRUE(engine::Log::ContainsError(Damaged()[0].string()));
        EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
        ASSERT_TRUE(SaveSystem::SaveData(Save(SaveType::MAP, 1), path));
        EXPECT_EQ(SaveSystem::LoadMapList(), (std::vector<int>{0, 1}));
    }
}

// A record whose text is not UTF-8 but whose checksum holds (written by another tool, or
// by an older build): it reads, with the bad bytes replaced, and every query of it works.
TEST_F(SaveFileSafety, TextThatIsNotUtf8ReadsWithReplacements) {
    Save s;
    s.fbLevelStartMap = std::vector<std::string>{"", "START_LEVEL_002\xff\xfe"};
    const std::string path = PreConstsSave::Path_SAVE_FB_LEVEL_START_MAP();
    ASSERT_TRUE(SaveSystem::SaveData(s, path));
    std::optional<Save> back = SaveSystem::LoadData(path);
    ASSERT_TRUE(back && back->fbLevelStartMap);
    EXPECT_EQ(back->fbLevelStartMap->at(1), "START_LEVEL_002\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(engine::Log::ErrorCount(), 1u);
    EXPECT_NO_THROW((void)engine::Json(*back->fbLevelStartMap).dump());
    EXPECT_TRUE(Damaged().empty()) << "a readable file stays where it is";
}

} // namespace
} // namespace game
