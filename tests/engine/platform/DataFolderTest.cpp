/*
 * Checks how the folder for the player's data is chosen and then created. ChooseDataFolder gets
 * its sources as plain values, so the choice is tested without touching the environment.
 * CreateFolders works on real folders below a temporary root that is made anew for each test and
 * removed after it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/platform/DataFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(DataFolder, ChoosesOptionThenXdgThenHome) {
    struct Case {
        // In order: the option, XDG_DATA_HOME, HOME. The option is taken as it stands, while the
        // other two get the application name appended.
        DataFolderSources sources;
        const char* expected; // null: no folder
    };
    const Case cases[] = {
        {{"/tmp/given", "/xdg", "/home/u"}, "/tmp/given"},
        {{"", "/xdg", "/home/u"}, "/xdg/lowlight"},
        {{"", "", "/home/u"}, "/home/u/.local/share/lowlight"},
        // A relative XDG_DATA_HOME is invalid by the XDG rules and ignored.
        {{"", "relative/dir", "/home/u"}, "/home/u/.local/share/lowlight"},
        {{"", "", ""}, nullptr},
    };
    for (const Case& c : cases) {
        Result<std::string> folder = ChooseDataFolder(c.sources, "lowlight");
        if (!c.expected) {
            EXPECT_FALSE(folder.ok());
            // With no source left, the error has to name the option that would help.
            EXPECT_NE(folder.error().find("--data-dir"), std::string::npos);
        } else {
            ASSERT_TRUE(folder.ok()) << folder.error();
            EXPECT_EQ(folder.value(), c.expected);
        }
    }
}

class TempDir : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/lowlight-platform-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_root = name;
    }
    void TearDown() override { fs::remove_all(m_root); }
    std::string m_root;
};

using CreateFoldersTest = TempDir;

TEST_F(CreateFoldersTest, CreatesMissingParentsAndAcceptsExistingFolders) {
    const std::string deep = m_root + "/a/b/c";
    ASSERT_TRUE(CreateFolders(deep).ok());
    EXPECT_TRUE(fs::is_directory(deep));
    struct stat st {};
    ASSERT_EQ(::stat(deep.c_str(), &st), 0);
    // st_mode also holds the file type, and the mask leaves just the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the data folder is the player's alone";
    EXPECT_TRUE(CreateFolders(deep).ok());
    EXPECT_TRUE(CreateFolders(deep + "/").ok());
}

TEST_F(CreateFoldersTest, FailsWhenAPartIsAFile) {
    std::ofstream(m_root + "/file") << "x";
    // A file blocks the path in the middle here, and at its end below; an empty path is refused as
    // well.
    Status through = CreateFolders(m_root + "/file/sub");
    EXPECT_FALSE(through.ok());
    EXPECT_NE(through.error().find(m_root + "/file"), std::string::npos) << through.error();
    EXPECT_FALSE(CreateFolders(m_root + "/file").ok());
    EXPECT_FALSE(CreateFolders("").ok());
}

} // namespace
} // namespace engine
