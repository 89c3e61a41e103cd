// The one reader of every file and the appender: what a damaged disk or a hostile user
// puts in place of a file is refused with one line naming it, never waited on, never
// read without bound, never written through.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/FileAccess.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FileAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/lowlight-files-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_root = name;
    }
    void TearDown() override { fs::remove_all(m_root); }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string m_root;
};

TEST_F(FileAccessTest, OnlyARegularFileWithinItsBoundIsRead) {
    const std::string path = m_root + "/project.json";
    struct Case {
        const char* what;
        std::function<void()> make;
        FileRead::State state;
    };
    const Case cases[] = {
        {"a regular file", [&] { std::ofstream(path) << "{}"; }, FileRead::State::Read},
        {"nothing", [] {}, FileRead::State::Missing},
        {"a dangling link", [&] { fs::create_symlink(m_root + "/gone", path); },
         FileRead::State::Missing},
        // A folder threw std::ios_base::failure out of a stream read.
        {"a folder", [&] { fs::create_directory(path); }, FileRead::State::Refused},
        // A FIFO blocked the reader forever (the case has a CTest timeout).
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, FileRead::State::Refused},
        // A link to /dev/zero was read until the kernel killed the game.
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); },
         FileRead::State::Refused},
        {"one byte past the bound", [&] { std::ofstream(path) << std::string(65, 'x'); },
         FileRead::State::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path);
        c.make();
        const FileRead read = ReadRegularFile(path, 64);
        EXPECT_EQ(read.state, c.state);
        if (c.state == FileRead::State::Read) {
            EXPECT_EQ(read.bytes, "{}");
        }
        if (c.state == FileRead::State::Refused) {
            EXPECT_TRUE(read.bytes.empty());
            EXPECT_NE(read.error.find(path), std::string::npos) << read.error;
            EXPECT_EQ(read.error.find('\n'), std::string::npos) << "one line";
        }
        const Result<std::string> bytes = ReadFileBytes(path, 64);
        EXPECT_EQ(bytes.ok(), c.state == FileRead::State::Read);
        if (!bytes) {
            EXPECT_NE(bytes.error().find(path), std::string::npos) << bytes.error();
        }
    }
}

// Kernel files report a size of 0 and hold more: they are read to their end, within the
// bound all the same.
TEST_F(FileAccessTest, AFileThatReportsNoSizeIsReadToItsEndWithinTheBound) {
    const FileRead status = ReadRegularFile("/proc/self/status", 1 << 16);
    ASSERT_EQ(status.state, FileRead::State::Read) << status.error;
    EXPECT_NE(status.bytes.find("VmHWM"), std::string::npos);
    EXPECT_EQ(ReadRegularFile("/proc/self/status", 16).state, FileRead::State::Refused);
}

TEST_F(FileAccessTest, AppendsRefuseLinksFifosAndFoldersAndLeaveTheirTargetsAlone) {
    const std::string path = m_root + "/analytics.jsonl";
    const std::string victim = m_root + "/victim";
    std::ofstream(victim) << "precious";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a link to another file", [&] { fs::create_symlink(victim, path); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"a folder", [&] { fs::create_directory(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(path);
        c.make();
        AppendFile out;
        const Status opened = out.Open(path);
        ASSERT_FALSE(opened);
        EXPECT_NE(opened.error().find(path), std::string::npos) << opened.error();
        EXPECT_FALSE(out.Append("event\n"));
        EXPECT_EQ(Read(victim), "precious");
    }
    fs::remove_all(path);
    AppendFile out;
    ASSERT_TRUE(out.Open(path));
    ASSERT_TRUE(out.Append("one\n"));
    out.Close();
    ASSERT_TRUE(out.Open(path));
    ASSERT_TRUE(out.Append("two\n"));
    EXPECT_EQ(Read(path), "one\ntwo\n");
}

// A disk that fills up: the write fails with a line, never silently (the file size limit
// stands in for the full disk).
TEST_F(FileAccessTest, AnAppendToAFullDiskIsAnError) {
    const std::string path = m_root + "/log";
    AppendFile out;
    ASSERT_TRUE(out.Open(path));
    ASSERT_TRUE(out.Append("0123456789"));
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = was;
    small.rlim_cur = 10;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const Status s = out.Append("more");
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().find(path), std::string::npos) << s.error();
}

// A temporary file is always a new file: what is planted at the old predictable name
// (a link to a file the game must not write) is neither opened nor changed.
TEST_F(FileAccessTest, ATemporaryFileIsCreatedNewBesideItsTarget) {
    const std::string path = m_root + "/preferences.json";
    const std::string victim = m_root + "/victim";
    std::ofstream(victim) << "precious";
    fs::create_symlink(victim, path + ".tmp");
    std::string first, second;
    const int a = CreateTempBeside(path, first);
    const int b = CreateTempBeside(path, second);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.rfind(path + ".tmp", 0), 0u) << first;
    ASSERT_EQ(::write(a, "x", 1), 1);
    ::close(a);
    ::close(b);
    EXPECT_EQ(Read(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(first));
}

} // namespace
} // namespace engine
