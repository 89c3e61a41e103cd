/*
 * Checks the helpers for files kept on disk: a bounded read that refuses anything but a regular
 * file, moving a bad file aside, repairing UTF-8, and reporting a repeated failure once. The file
 * tests build real files, links, FIFOs and folders below a temporary root. FailureReport carries
 * its state from call to call, so its test depends on the order of failures and successes.
 */
#include "engine/platform/StoredFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class StoredFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/lowlight-stored-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_root = name;
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override {
        fs::remove_all(m_root);
        Log::SetEcho(true);
    }
    // Returns the full path, so a test can write a file and name it in one step.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = m_root + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string m_root;
};

// Every kind of thing that can stand at a stored file's path, and how it reads. None may
// block (the FIFO has no writer) or read past the bound (/dev/zero never ends).
TEST_F(StoredFileTest, OnlyARegularFileWithinTheBoundIsRead) {
    using State = StoredFile::State;
    const std::string regular = Write("store.json", "{}");
    // One byte more than the bound of 100 passed to ReadStoredFile below.
    const std::string large = Write("large.json", std::string(101, 'x'));
    const std::string fifo = m_root + "/fifo.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string zero = m_root + "/zero.json";
    fs::create_symlink("/dev/zero", zero);
    // A link whose target does not exist counts as Missing, just like a path with nothing there,
    // and not as Refused.
    const std::string dangling = m_root + "/dangling.json";
    fs::create_symlink(m_root + "/nothing", dangling);
    const std::string folder = m_root + "/folder.json";
    fs::create_directory(folder);
    struct Case {
        std::string path;
        State state;
    };
    const Case cases[] = {
        {regular, State::Read},     {m_root + "/absent.json", State::Missing},
        {dangling, State::Missing}, {large, State::Refused},
        {fifo, State::Refused},     {zero, State::Refused},
        {folder, State::Refused},
    };
    for (const Case& c : cases) {
        const StoredFile f = ReadStoredFile(c.path, 100);
        EXPECT_EQ(f.state, c.state) << c.path;
        // Only a refusal carries an error text; a missing file is a normal state, as on a first
        // start.
        EXPECT_EQ(f.error.empty(), c.state == State::Read || c.state == State::Missing) << c.path;
        if (c.state == State::Read) {
            EXPECT_EQ(f.bytes, "{}");
        }
    }
}

TEST_F(StoredFileTest, KeepingAsideRenamesBesideTheFileAndNeverOverAnEarlierCopy) {
    const std::string path = Write("store.json", "first");
    // The file is renamed, not copied, so the path is free again and the next Write creates a new
    // file there.
    Result<std::string> a = KeepAside(path);
    ASSERT_TRUE(a) << a.error();
    Write("store.json", "second");
    // The second call follows at once, so a name built from a coarse time alone would meet the
    // first copy.
    Result<std::string> b = KeepAside(path);
    ASSERT_TRUE(b) << b.error();
    EXPECT_NE(a.value(), b.value());
    for (const std::string& p : {a.value(), b.value()})
        EXPECT_EQ(p.rfind(path + ".damaged-", 0), 0u) << p;
    EXPECT_FALSE(fs::exists(path));
    // If the second rename had replaced the first copy, this would read "second".
    std::ifstream first(a.value());
    std::string text;
    first >> text;
    EXPECT_EQ(text, "first");
    EXPECT_FALSE(KeepAside(path)) << "nothing left to move";
}

TEST_F(StoredFileTest, InvalidUtf8IsFoundAndEachBadByteReplaced) {
    // U+FFFD, the replacement character, in UTF-8.
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        std::string in;
        bool valid;
        std::string out;
    };
    // Replacement goes byte by byte, not by sequence: the cut-off E2 82 gives two marks, not one.
    // Some sequences look well formed but are still invalid: C0 AF spells 2F in two bytes, ED A0
    // 80 would be U+D800, and F4 90 80 80 would be U+110000.
    const Case cases[] = {
        {"plain", true, "plain"},
        {"Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t", true, "Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t"},
        {"\xF0\x9F\x98\x80", true, "\xF0\x9F\x98\x80"},
        {"\xFF\xFE", false, r + r},
        {"a\xC0\xAF", false, "a" + r + r},          // an overlong '/'
        {"\xED\xA0\x80", false, r + r + r},         // a surrogate
        {"\xF4\x90\x80\x80", false, r + r + r + r}, // past U+10FFFF
        {"end\xE2\x82", false, "end" + r + r},      // cut short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.in), c.valid) << c.in;
        EXPECT_EQ(ReplaceInvalidUtf8(c.in), c.out) << c.in;
        // The repaired text has to pass the same check that found the damage.
        EXPECT_TRUE(IsValidUtf8(ReplaceInvalidUtf8(c.in)));
    }
}

TEST_F(StoredFileTest, ARetriedFailureIsReportedOnceAndItsEndOnce) {
    FailureReport report;
    const Status bad = Status::Error("cannot write /x/prefs.json");
    // Fifty failures in a row leave a single line, since the report remembers that it is already
    // failing.
    for (int i = 0; i < 50; ++i)
        (void)report.Note(bad, "preferences");
    EXPECT_TRUE(report.failing());
    EXPECT_EQ(Log::ErrorCount(), 1u);
    (void)report.Note(Status{}, "preferences");
    (void)report.Note(Status{}, "preferences");
    EXPECT_FALSE(report.failing());
    // One line for the failure and one for the first success; the second success adds nothing.
    EXPECT_EQ(Log::Lines().size(), 2u);
    EXPECT_TRUE(Log::Contains("preferences written again"));
    (void)report.Note(bad, "preferences");
    EXPECT_EQ(Log::ErrorCount(), 2u) << "a new failure after a success is reported again";
}

} // namespace
} // namespace engine
