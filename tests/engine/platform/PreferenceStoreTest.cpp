#include "engine/platform/PreferenceStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "engine/core/World.h"
#include "engine/platform/FileWriter.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/lowlight-prefs-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        m_root = name;
        m_path = m_root + "/preferences.json";
        // The echo switch is global, so TearDown turns it on again for the tests that follow.
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override {
        fs::remove_all(m_root);
        Log::SetEcho(true);
    }
    void Write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // Copies raw bytes, blanks and zeros included. A file that cannot be opened gives an empty
        // string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The files beside the store named `<store>.damaged-...`.
    std::vector<std::string> Damaged() const {
        std::vector<std::string> out;
        // Folder order is unspecified, so callers make sure there is exactly one entry before they
        // use the first.
        for (const auto& e : fs::directory_iterator(m_root))
            if (e.path().filename().string().rfind("preferences.json.damaged-", 0) == 0)
                out.push_back(e.path().string());
        return out;
    }
    std::string m_root;
    std::string m_path;
};

// What stands at the store's path when it cannot be used at all. Each is kept aside whole
// before the first write, and the one error line says where it went.
TEST_F(PreferenceStoreTest, AFileThatCannotBeReadIsKeptAsideNotTakenForAFreshInstall) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        bool regular; // its bytes can be compared afterwards
    };
    // The oversized file is a single byte beyond the bound. The last three cases have no bytes to
    // compare, so for them only the move aside is checked.
    const Case cases[] = {
        {"not JSON", [&](const std::string& p) { Write(p, "{\"Save_level_Game\": {\"i\": 3"); },
         true},
        {"a JSON array", [&](const std::string& p) { Write(p, "[1, 2]"); }, true},
        {"too large",
         [&](const std::string& p) { Write(p, std::string(kMaxPreferenceFileBytes + 1, ' ')); },
         true},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, false},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         false},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts in an empty folder, or Damaged() would also count the copies kept by
        // earlier cases.
        fs::remove_all(m_root);
        fs::create_directories(m_root);
        c.make(m_path);
        // Reading the FIFO here would block for want of a writer, and /dev/zero would never end,
        // so only regular files are read.
        const std::string before = c.regular ? Read(m_path) : "";
        Log::Clear();
        PreferenceStore store;
        // A false result does not make the store useless: it is empty, and it accepts the SetInt
        // and Save below.
        EXPECT_FALSE(store.Open(m_path));
        EXPECT_EQ(store.size(), 0u);
        ASSERT_EQ(Damaged().size(), 1u);
        EXPECT_EQ(store.keptAside(), Damaged()[0]);
        EXPECT_EQ(Log::ErrorCount(), 1u);
        EXPECT_TRUE(Log::ContainsError(store.keptAside()));
        store.SetInt("Save_level_Game", 1);
        ASSERT_TRUE(store.Save());
        if (c.regular) {
            EXPECT_EQ(Read(store.keptAside()), before) << "the damaged file is intact";
        }
        // A second store shows that the value came from the new file and not from memory.
        PreferenceStore again;
        ASSERT_TRUE(again.Open(m_path));
        EXPECT_EQ(again.GetInt("Save_level_Game"), 1);
    }
}

// A store the game may not read (chmod 000). Root reads anything, so a root test run reads
// the file as another user, in a child process.
TEST_F(PreferenceStoreTest, AStoreWithoutReadPermissionIsKeptAside) {
    Write(m_path, R"({"Save_level_Game": {"i": 4}})");
    // Mode 0 stops reading, but a rename needs write permission on the folder only, so the file
    // can still be moved aside.
    ASSERT_EQ(::chmod(m_path.c_str(), 0), 0);
    // Answers with a number because a failed EXPECT inside the forked child would not reach the
    // parent. 0 is success, 1 a wrong state after opening, 2 a failed save; the child adds 3 when
    // it cannot change its user.
    auto openAsPlayer = [&]() -> int {
        PreferenceStore store;
        const bool opened = store.Open(m_path).ok();
        if (opened || store.size() != 0 || store.keptAside().empty()) return 1;
        store.SetInt("First_Game", 1);
        return store.Save() ? 0 : 2;
    };
    if (::geteuid() == 0) {
        // mkdtemp creates the folder for its owner alone. The child's user must be able to enter
        // it, rename the store and create a new one.
        ASSERT_EQ(::chmod(m_root.c_str(), 0777), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group goes first, since a process that has given up root may no longer change
            // it. _exit ends the child without running the exit handlers and flushing the buffers
            // it inherited from the test run.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
            ::_exit(openAsPlayer());
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // The exit code has a meaning only if the child ended by itself and was not killed by a
        // signal.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    } else {
        EXPECT_EQ(openAsPlayer(), 0);
    }
    // The mode stays with the file when it is renamed, so the copy must be made readable before
    // its bytes can be compared.
    ASSERT_EQ(Damaged().size(), 1u);
    ::chmod(Damaged()[0].c_str(), 0644);
    EXPECT_EQ(Read(Damaged()[0]), R"({"Save_level_Game": {"i": 4}})") << "the progress is kept";
}

// One bad entry costs that entry alone; a copy of the file as it was is kept.
TEST_F(PreferenceStoreTest, EveryReadableEntryIsKeptAndEachBadOneNamed) {
    // Ten entries, seven of them bad: a null, a number too large for a float, one above and one
    // just below the 32-bit integer range, an unknown type letter, two types at once, and a bare
    // number without its object.
    Write(m_path, R"({
      "SAVE_Name_Languages": {"s": "Spanish"},
      "Save_level_Game": {"i": 1},
      "Save_VolumeSound": {"f": null},
      "Save_VolumeMusic": {"f": 1e308},
      "Level_Continue_Game": {"i": 99999999999},
      "Negative": {"i": -2147483649},
      "Unknown": {"x": 1},
      "Two": {"i": 1, "f": 2},
      "Plain": 5,
      "Save_Sensitivity": {"f": 0.5}
    })");
    PreferenceStore store;
    // Unlike a file that cannot be used as a whole, a file with some bad entries still opens
    // successfully.
    EXPECT_TRUE(store.Open(m_path));
    EXPECT_EQ(store.size(), 3u);
    EXPECT_EQ(store.GetString("SAVE_Name_Languages"), "Spanish");
    EXPECT_EQ(store.GetInt("Save_level_Game"), 1);
    EXPECT_EQ(store.GetFloat("Save_Sensitivity"), 0.5f);
    for (const char* bad : {"Save_VolumeSound", "Save_VolumeMusic", "Level_Continue_Game",
                            "Negative", "Unknown", "Two", "Plain"}) {
        EXPECT_FALSE(store.HasKey(bad)) << bad;
        EXPECT_TRUE(Log::ContainsError(Str("'", bad, "' dropped"))) << bad;
    }
    // Seven dropped entries and one copy make eight lines.
    EXPECT_EQ(Log::ErrorCount(), 8u) << "one line per dropped entry and one for the copy";
    ASSERT_EQ(Damaged().size(), 1u);
    // The number that the store dropped can still be found in the copy.
    EXPECT_NE(Read(Damaged()[0]).find("99999999999"), std::string::npos);
}

TEST_F(PreferenceStoreTest, SettersRefuseWhatCouldNotBeReadBackAndKeepTheOldValue) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(m_path));
    store.SetInt("i", 7);
    store.SetFloat("f", 0.25f);
    const double inf = std::numeric_limits<double>::infinity();
    // The last two are the first values past either end of the range. A plain cut to 32 bits would
    // not fail but store something else: 99999999999 would become 1215752191.
    for (long long v : {99999999999LL, 2147483648LL, -2147483649LL}) {
        Log::Clear();
        EXPECT_FALSE(store.SetInt("i", v)) << v;
        EXPECT_EQ(store.GetInt("i"), 7);
        EXPECT_EQ(Log::ErrorCount(), 1u);
    }
    // JSON has no way to write NaN or infinity. 1e39 and -3.5e38 are finite as doubles but lie
    // beyond FLT_MAX, about 3.4e38, so they have no finite float value.
    for (double v : {std::nan(""), inf, -inf, 1e39, -3.5e38}) {
        Log::Clear();
        EXPECT_FALSE(store.SetFloat("f", v)) << v;
        EXPECT_EQ(store.GetFloat("f"), 0.25f);
        EXPECT_EQ(Log::ErrorCount(), 1u);
    }
    // The ends of the ranges and the smallest float go through the file unchanged.
    EXPECT_TRUE(store.SetInt("max", INT32_MAX));
    EXPECT_TRUE(store.SetInt("min", INT32_MIN));
    EXPECT_TRUE(store.SetFloat("big", FLT_MAX));
    // The smallest denormal is lost if the file holds too few digits or if reading rounds it to
    // zero.
    EXPECT_TRUE(store.SetFloat("tiny", std::numeric_limits<float>::denorm_min()));
    ASSERT_TRUE(store.Save());
    PreferenceStore back;
    Log::Clear();
    ASSERT_TRUE(back.Open(m_path));
    EXPECT_EQ(Log::ErrorCount(), 0u);
    EXPECT_EQ(back.GetInt("i"), 7);
    EXPECT_EQ(back.GetInt("max"), INT32_MAX);
    EXPECT_EQ(back.GetInt("min"), INT32_MIN);
    EXPECT_EQ(back.GetFloat("big"), FLT_MAX);
    EXPECT_EQ(back.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
}

TEST_F(PreferenceStoreTest, TextThatIsNotUtf8IsReplacedNeverAnAbort) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(m_path));
    // Neither byte can occur in UTF-8, so each becomes U+FFFD, the bytes EF BF BD. The setter
    // still succeeds and leaves one error line.
    EXPECT_TRUE(store.SetString("K", "\xff\xfe"));
    EXPECT_EQ(store.GetString("K"), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(Log::ErrorCount(), 1u);
    // A key can be invalid too: C3 announces a second byte that never comes. Save must cope with
    // it.
    store.SetString("bad\xC3", "x");
    ASSERT_TRUE(store.Save());
    // Bytes damaged on the disk read with replacements, every entry kept.
    Write(m_path, "{\"L\": {\"s\": \"Espa\xF1ol\"}, \"N\": {\"i\": 2}}");
    PreferenceStore back;
    Log::Clear();
    ASSERT_TRUE(back.Open(m_path));
    // F1 would start a four-byte sequence, but the 'o' after it cannot continue one. Only F1 is
    // replaced and the 'o' survives.
    EXPECT_EQ(back.GetString("L"), "Espa\xEF\xBF\xBDol");
    EXPECT_EQ(back.GetInt("N"), 2);
    EXPECT_EQ(Log::ErrorCount(), 1u);
}

// The game's store is flushed every frame while it has changes: a folder that cannot be
// written says so once, not once a frame, and once more when it can be written again.
TEST_F(PreferenceStoreTest, AFailingFlushIsReportedOnceUntilItSucceeds) {
    const std::string folder = m_root + "/later";
    // A missing file opens as an empty store, even though its folder does not exist yet; only the
    // writes fail.
    ASSERT_TRUE(PlayerPrefs::Open(folder + "/preferences.json"));
    Log::Clear();
    for (int frame = 0; frame < 120; ++frame) {
        // A new value each frame keeps the store dirty, so all 120 calls of Save have something to
        // write.
        PlayerPrefs::SetInt("frame", frame);
        PlayerPrefs::Save();
    }
    EXPECT_EQ(Log::ErrorCount(), 1u);
    EXPECT_EQ(Log::Lines().size(), 1u);
    fs::create_directory(folder);
    // Nothing is set before this call: the store stayed dirty through the failures, so the pending
    // values are written now.
    PlayerPrefs::Save();
    EXPECT_FALSE(PlayerPrefs::store().dirty());
    EXPECT_TRUE(Log::Contains("preferences written again"));
    EXPECT_EQ(Log::Lines().size(), 2u);
    (void)PlayerPrefs::Open("");
}

// One flipped byte made the whole store unreadable, and every value went back to its
// default. The store keeps the version before its last write and reads it back.
TEST_F(PreferenceStoreTest, ADamagedStoreReadsBackItsLastGoodVersion) {
    {
        PreferenceStore store;
        ASSERT_TRUE(store.Open(m_path));
        store.SetInt("Level_Continue_Game", 1);
        ASSERT_TRUE(store.Save());
        store.SetInt("Save_level_Game", 1);
        ASSERT_TRUE(store.Save()); // the first version is now the last good one
    }
    std::string bytes = Read(m_path);
    bytes[bytes.find(':')] = ';';
    Write(m_path, bytes);
    Log::Clear();
    PreferenceStore back;
    EXPECT_FALSE(back.Open(m_path));
    EXPECT_TRUE(back.restored());
    EXPECT_EQ(back.GetInt("Level_Continue_Game"), 1) << "at most the last write is lost";
    EXPECT_EQ(Log::ErrorCount(), 1u);
    EXPECT_TRUE(Log::ContainsError("read back the last good version"));
    ASSERT_EQ(Damaged().size(), 1u);
    EXPECT_EQ(Read(Damaged()[0]), bytes) << "the damaged file kept aside as it was";
    // Written back at once; the next start reads it whole.
    ASSERT_TRUE(back.Save());
    Log::Clear();
    PreferenceStore again;
    ASSERT_TRUE(again.Open(m_path));
    EXPECT_FALSE(again.restored());
    EXPECT_EQ(again.GetInt("Level_Continue_Game"), 1);
    EXPECT_EQ(Log::ErrorCount(), 0u);
}

// Bytes that are not UTF-8 were replaced and the file rewritten, the original lost.
TEST_F(PreferenceStoreTest, TextThatIsNotUtf8IsReadWithReplacementsAndTheFileKeptAside) {
    const std::string bytes = "{\"L\": {\"s\": \"Espa\xF1ol\"}}";
    Write(m_path, bytes);
    PreferenceStore store;
    ASSERT_TRUE(store.Open(m_path));
    EXPECT_EQ(store.GetString("L"), "Espa\xEF\xBF\xBDol");
    EXPECT_EQ(Log::ErrorCount(), 1u);
    ASSERT_EQ(Damaged().size(), 1u);
    EXPECT_EQ(Read(Damaged()[0]), bytes);
}

// The frame's flush does not wait for the disk: the store goes to the writer thread, and
// reaches the file all the same. Failures come back to the frame and are reported as the
// synchronous save reports them: once, and once more when writing works again.
TEST_F(PreferenceStoreTest, TheFramesFlushWritesOffTheFrameAndReportsFailuresOnce) {
    World world;
    EnablePreferenceFlush(world);
    ASSERT_TRUE(PlayerPrefs::Open(m_path));
    for (int frame = 0; frame < 30; ++frame) {
        PlayerPrefs::SetInt("frame", frame);
        world.Frame(1.0f / 60);
    }
    FileWriter::Shared().Flush();
    {
        PreferenceStore back;
        ASSERT_TRUE(back.Open(m_path));
        EXPECT_EQ(back.GetInt("frame"), 29) << "the last change is the one on the disk";
    }
    const std::string folder = m_root + "/later";
    ASSERT_TRUE(PlayerPrefs::Open(folder + "/preferences.json"));
    Log::Clear();
    for (int frame = 0; frame < 60; ++frame) {
        PlayerPrefs::SetInt("frame", frame);
        world.Frame(1.0f / 60);
    }
    FileWriter::Shared().Flush();
    EXPECT_EQ(Log::ErrorCount(), 1u);
    EXPECT_TRUE(PlayerPrefs::store().dirty()) << "a write that failed is tried again";
    fs::create_directory(folder);
    world.Frame(1.0f / 60);
    FileWriter::Shared().Flush();
    EXPECT_FALSE(PlayerPrefs::store().dirty());
    EXPECT_TRUE(Log::Contains("preferences written again"));
    EXPECT_EQ(Log::Lines().size(), 2u);
    PreferenceStore back;
    ASSERT_TRUE(back.Open(folder + "/preferences.json"));
    EXPECT_EQ(back.GetInt("frame"), 59);
    (void)PlayerPrefs::Open("");
}

// Files queued to the writer land whole, the last one queued for a path winning; every
// completion runs once, on the thread that delivers, with its write's status.
TEST(FileWriter, TheLastFileOfAPathWinsAndEachCompletionRunsOnceOnTheDeliveringThread) {
    char name[] = "/tmp/lowlight-writer-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    const std::string root = name;
    const auto mainThread = std::this_thread::get_id();
    int ok = 0, failed = 0, elsewhere = 0;
    {
        FileWriter writer;
        for (int i = 0; i < 200; ++i) {
            const std::string path = root + (i % 2 ? "/a" : "/b");
            writer.Write(path, std::string(1000 + i, static_cast<char>('0' + i % 10)),
                         [&](const Status& s) {
                             (s ? ok : failed)++;
                             elsewhere += std::this_thread::get_id() != mainThread;
                         });
        }
        writer.Write(root + "/missing/c", "x", [&](const Status& s) {
            (s ? ok : failed)++;
            EXPECT_TRUE(s.error().find("missing") != std::string::npos) << s.error();
        });
        writer.Flush();
        EXPECT_EQ(writer.pending(), 0u);
        EXPECT_EQ(ok, 200);
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(elsewhere, 0);
        // A write still queued when the writer goes is written, and its completion runs.
        writer.Write(root + "/a", "last", [&](const Status& s) { (s ? ok : failed)++; });
    }
    EXPECT_EQ(ok, 201);
    std::ifstream a(root + "/a"), b(root + "/b");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), "last");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(b), {}), std::string(1198, '8'));
    fs::remove_all(root);
}

} // namespace
} // namespace engine
