/*
 * Loads one sound recipe through AudioClips with a cache folder on disk, and checks when the clip
 * is read back, when it is synthesised again and what is logged. The fixture writes the recipe
 * into a temporary assets folder and empties the clips held in memory before each load, so that
 * the disk decides the outcome. Loaded clips are compared with a direct synthesis of the same
 * recipe, while the log tells a quiet load from a damaged file. The folders and the log are shared
 * by the whole process, so they are set up anew for each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The noise voice must come out the same on each synthesis, or the exact comparisons below would
// fail.
constexpr const char* kBeep = R"({"length": 0.3, "sampleRate": 8000, "loop": true, "voices": [
    {"wave": "saw", "freq": 220, "vibrato": {"rate": 5, "depth": 0.02}},
    {"wave": "noise", "amp": 0.1}]})";

class SoundCache : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side out of each other's folders.
    fs::path m_dir = fs::temp_directory_path() / ("sound_cache_" + std::to_string(::getpid()));
    // Built from m_dir, so it has to be declared after it.
    fs::path m_cache = m_dir / "cache";

    void SetUp() override {
        // Tests in one process use the same path, so whatever an interrupted one left is removed
        // first.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "sounds");
        WriteRecipe(kBeep);
        AudioClips::SetAssetsDir(m_dir.string());
        AudioClips::SetCacheDir(m_cache.string());
        // Last, so that a test sees only the lines its own loads write.
        Log::Clear();
    }
    void TearDown() override {
        AudioClips::SetCacheDir("");
        AudioClips::SetAssetsDir(DefaultAssetsDir());
        fs::remove_all(m_dir);
    }
    void WriteRecipe(const std::string& text) {
        // The temporary stream closes at the end of the statement, so the recipe is on disk before
        // the next load.
        std::ofstream(m_dir / "sounds" / "Beep.json") << text;
    }
    fs::path CacheFile() const { return AudioClips::CachePath("Beep"); }
    // A load in a fresh process: nothing synthesised in memory yet.
    AudioClipPtr LoadAfresh() {
        // Empties the memory only; the file on disk stays, and the load that follows has to find
        // it.
        AudioClips::ClearCache();
        Result<AudioClipPtr> clip = AudioClips::Load("Beep");
        EXPECT_TRUE(clip) << clip.error();
        return clip ? clip.value() : nullptr;
    }
    static AudioClip Synthesised(const char* recipe) {
        // The name must be the one LoadAfresh uses, since ExpectSameClip compares names too. The
        // recipe has to be valid, as the result is taken unchecked.
        return SynthesizeSound(Json::parse(recipe), "Beep").value();
    }
    // Counts lines, not occurrences: each line adds 0 or 1.
    static size_t LinesWith(const std::string& text) {
        size_t n = 0;
        for (const std::string& line : Log::Lines())
            n += line.find(text) != std::string::npos;
        return n;
    }
};

// Samples are compared without a tolerance, so the cache has to give back each float exactly.
void ExpectSameClip(const AudioClip& a, const AudioClip& b) {
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_EQ(a.sampleRate, b.sampleRate);
    EXPECT_EQ(a.loopable, b.loopable);
    EXPECT_EQ(a.name, b.name);
}

TEST_F(SoundCache, TheFirstLoadKeepsTheClipAndALaterOneReadsItBackUnchanged) {
    AudioClipPtr first = LoadAfresh();
    ASSERT_TRUE(first && fs::exists(CacheFile()));
    ExpectSameClip(*first, Synthesised(kBeep));
    // A hit leaves the file as it was; a miss would have written it again.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    // Set a day back, because a file written again within the clock's resolution could show the
    // same time.
    fs::last_write_time(CacheFile(), old);
    AudioClipPtr second = LoadAfresh();
    ASSERT_TRUE(second);
    ExpectSameClip(*second, *first);
    EXPECT_EQ(fs::last_write_time(CacheFile()), old);
    // Nothing has cleared the log since SetUp, so this covers the first load as well as the
    // second.
    EXPECT_TRUE(Log::Lines().empty());
}

TEST_F(SoundCache, AnEditedRecipeIsSynthesisedAfreshAndKeptInstead) {
    ASSERT_TRUE(LoadAfresh());
    // Only the saw's frequency differs, 220 to 110. Length and rate stay the same, so the size of
    // the clip cannot give the change away.
    const char* lower = R"({"length": 0.3, "sampleRate": 8000, "loop": true, "voices": [
        {"wave": "saw", "freq": 110, "vibrato": {"rate": 5, "depth": 0.02}},
        {"wave": "noise", "amp": 0.1}]})";
    WriteRecipe(lower);
    AudioClipPtr edited = LoadAfresh();
    ASSERT_TRUE(edited);
    ExpectSameClip(*edited, Synthesised(lower));
    EXPECT_EQ(LinesWith("damaged"), 0u) << "an old entry is not damage";
    ExpectSameClip(*LoadAfresh(), Synthesised(lower));
}

TEST_F(SoundCache, ADamagedFileIsOneLineAndTheClipIsMadeAndKeptAgain) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
    };
    // Reads the whole file, lets `edit` change the bytes and writes them back. Truncating matters
    // for the shorter versions, which would otherwise keep the old tail.
    auto rewrite = [](const fs::path& p, const std::function<void(std::string&)>& edit) {
        std::ifstream in(p, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        in.close();
        edit(bytes);
        std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    };
    const Case cases[] = {
        {"empty", [&](const fs::path& p) { rewrite(p, [](std::string& b) { b.clear(); }); }},
        {"cut short",
         [&](const fs::path& p) { rewrite(p, [](std::string& b) { b.resize(b.size() / 2); }); }},
        {"a bad header",
         [&](const fs::path& p) {
             // Eight bytes for eight, so the file keeps its size and only the header is wrong.
             rewrite(p, [](std::string& b) { b.replace(0, 8, "RIFFWAVE"); });
         }},
        {"a sample changed",
         [&](const fs::path& p) { rewrite(p, [](std::string& b) { b[b.size() - 3] ^= 0x40; }); }},
        {"bytes added", [&](const fs::path& p) { rewrite(p, [](std::string& b) { b += "xx"; }); }},
        // The frame count sits at bytes 24-31; with bit 62 or 63 set, "header + frames * 4"
        // wrapped to the true size and the samples were allocated from the bad count.
        {"bit 62 of the frame count",
         [&](const fs::path& p) { rewrite(p, [](std::string& b) { b[31] ^= 0x40; }); }},
        {"bit 63 of the frame count",
         [&](const fs::path& p) { rewrite(p, [](std::string& b) { b[31] ^= 0x80; }); }},
        {"the loop flag flipped",
         [&](const fs::path& p) { rewrite(p, [](std::string& b) { b[20] ^= 0x01; }); }},
        {"the sample rate's low bit flipped",
         [&](const fs::path& p) { rewrite(p, [](std::string& b) { b[16] ^= 0x01; }); }},
        {"a FIFO in its place (a blocking read would hang the start)",
         [](const fs::path& p) {
             // mkfifo fails if the path exists, so the cached file has to go first.
             fs::remove(p);
             ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
         }},
        {"a link to /dev/zero in its place",
         [](const fs::path& p) {
             // /dev/zero never ends, so reading it to the end would not finish.
             fs::remove(p);
             fs::create_symlink("/dev/zero", p);
         }},
    };
    const AudioClip expected = Synthesised(kBeep);
    for (const Case& k : cases) {
        // Makes sure a whole cache file is there for this case to damage.
        ASSERT_TRUE(LoadAfresh()) << k.what;
        k.damage(CacheFile());
        Log::Clear();
        AudioClipPtr clip = LoadAfresh();
        ASSERT_TRUE(clip) << k.what;
        ExpectSameClip(*clip, expected);
        EXPECT_EQ(LinesWith("is damaged"), 1u) << k.what;
        // With the check above, the damage line must be the only one: the rebuild adds none of its
        // own.
        EXPECT_EQ(Log::Lines().size(), 1u) << k.what;
        // Written again whole: the next start reads it without a word.
        Log::Clear();
        ExpectSameClip(*LoadAfresh(), expected);
        EXPECT_TRUE(Log::Lines().empty()) << k.what;
    }
}

TEST_F(SoundCache, AFolderThatCannotBeWrittenOnlyCostsTheSynthesisEachTime) {
    fs::create_directories(m_dir);
    // A plain file at the folder's path blocks the cache even for root, whom permission bits would
    // not stop.
    std::ofstream(m_cache) << "a file where the folder should be";
    AudioClipPtr clip = LoadAfresh();
    ASSERT_TRUE(clip);
    ExpectSameClip(*clip, Synthesised(kBeep));
    // The failed write is reported once and does not fail the load.
    EXPECT_EQ(LinesWith("could not write"), 1u);
}

} // namespace
} // namespace engine
