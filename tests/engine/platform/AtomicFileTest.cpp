#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/PreferenceStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/lowlight-atomic-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_root = name;
    }
    void TearDown() override { fs::remove_all(m_root); }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Files in the folder other than `keep`: a temporary file left behind shows here.
    size_t OtherFiles(const std::string& keep) const {
        size_t n = 0;
        for (const auto& e : fs::directory_iterator(m_root))
            if (e.path().filename() != keep) ++n;
        return n;
    }
    std::string m_root;
};

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndLeavesNoTemporary) {
    const std::string path = m_root + "/save.kha";
    std::ofstream(path) << std::string(4096, 'o'); // longer than what replaces it
    const std::string bytes = std::string("new\0data", 8);
    ASSERT_TRUE(WriteFileAtomically(path, bytes).ok());
    EXPECT_EQ(Read(path), bytes);
    EXPECT_EQ(OtherFiles("save.kha"), 0u);
    ASSERT_TRUE(WriteFileAtomically(path, "").ok());
    EXPECT_EQ(Read(path), "");
}

// A write that cannot finish leaves the old file as it was: here the target name is
// taken by a folder, so the final rename fails after the data was written.
TEST_F(AtomicFileTest, AFailedReplaceKeepsTheOldContentAndCleansUp) {
    const std::string path = m_root + "/slot";
    fs::create_directory(path);
    std::ofstream(path + "/inside") << "old";
    Status s = WriteFileAtomically(path, "new");
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().find(path), std::string::npos) << s.error();
    EXPECT_EQ(Read(path + "/inside"), "old");
    EXPECT_EQ(OtherFiles("slot"), 0u) << "the temporary file was left behind";
}

// A link planted where the temporary file used to go (`<file>.tmp`) had its target
// overwritten with the new bytes: the temporary file is now always a new file.
TEST_F(AtomicFileTest, ALinkPlantedBesideTheFileIsNeverWrittenThrough) {
    const std::string path = m_root + "/preferences.json";
    const std::string victim = m_root + "/victim";
    std::ofstream(victim) << "precious";
    fs::create_symlink(victim, path + ".tmp");
    ASSERT_TRUE(WriteFileAtomically(path, "new").ok());
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(Read(victim), "precious");
    EXPECT_TRUE(fs::is_symlink(path + ".tmp")) << "left as it was";
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(OtherFiles("preferences.json"), 2u) << "the link and the victim, no temporary";
}

TEST_F(AtomicFileTest, AMissingFolderIsAnError) {
    Status s = WriteFileAtomically(m_root + "/missing/file", "x");
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(fs::exists(m_root + "/missing"));
}

} // namespace
} // namespace engine
