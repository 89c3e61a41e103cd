#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "game/localisation/SpeechVoices.h"
#include "game/persistence/PreConstsSave.h"
#include "game/stage/PreConstsTextSpeech.h"

namespace game {
namespace {

// Root mean square of the samples, a measure of loudness: 0.5 and -0.5 give sqrt(0.5 / 2) = 0.5,
// where a plain mean would give 0. An empty clip counts as silent, which also avoids a division by
// zero.
double Rms(const engine::AudioClip& clip) {
    double sum = 0;
    for (float s : clip.samples)
        sum += static_cast<double>(s) * s;
    return clip.samples.empty() ? 0 : std::sqrt(sum / clip.samples.size());
}

// The build speaks every line in every language; one line's six recordings are heard,
// and so are the intro narration's.
TEST(Voices, EachLanguageHasAnAudibleRecordingOfALine) {
    for (const std::string& key : {std::string(PreConstsTextSpeech::Map1_Text2_2_IWANTTOGO),
                                   std::string("Intro_Story1"), std::string("Intro_Story4")})
        for (const std::string& language : PreConstsSave::LanguageNames()) {
            const std::string path = SpeechVoices::VoicePath(language, key);
            engine::Result<engine::AudioClipPtr> clip = SpeechVoices::ReadWav(path, key);
            ASSERT_TRUE(clip) << clip.status().error()
                              << " (the build makes the recordings with espeak-ng and sox)";
            EXPECT_GT(clip.value()->length(), 0.8) << language;
            EXPECT_LT(clip.value()->length(), 15) << language;
            EXPECT_GT(Rms(*clip.value()), 0.02) << language << ": silent";
        }
}

TEST(Voices, AFileThatIsNotSixteenBitPcmIsRefusedWithItsReason) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("lowlight-wav-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream((dir / name).string(), std::ios::binary) << bytes;
        return (dir / name).string();
    };
    std::string eightBit("RIFF\x24\0\0\0WAVEfmt "
                         "\x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x40\x1f\0\0\x01\0\x08\0data\0\0\0\0",
                         44);
    struct Case {
        std::string path;
        const char* reason;
    };
    // A FIFO in place of a recording: a blocking read would stop the game at the line.
    const std::string fifo = (dir / "fifo.wav").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const Case cases[] = {
        {(dir / "none.wav").string(), "cannot be read"},
        {fifo, "not a regular file"},
        {dir.string(), "not a regular file"},
        {write("text.wav", "hello, not a sound"), "not a WAVE file"},
        {write("eight.wav", eightBit), "expected 16-bit PCM"},
    };
    for (const Case& k : cases) {
        engine::Result<engine::AudioClipPtr> clip = SpeechVoices::ReadWav(k.path, "x");
        ASSERT_FALSE(clip) << k.path;
        EXPECT_NE(clip.status().error().find(k.reason), std::string::npos) << clip.status().error();
    }
    std::filesystem::remove_all(dir);
}

// A key is joined into a path below the language's folder: one that climbs out of it is
// refused before any file is opened, one naming a subfolder is not.
TEST(Voices, AKeyThatLeavesTheVoicesFolderIsRefused) {
    for (const char* key :
         {"../../../../etc/passwd", "..", "a/../../b", "/etc/passwd", "a//b", "a\\b"}) {
        engine::Result<engine::AudioClipPtr> clip = SpeechVoices::Load("English", key);
        ASSERT_FALSE(clip) << key;
        EXPECT_NE(clip.status().error().find("not a name below the voices folder"),
                  std::string::npos)
            << clip.status().error();
    }
    engine::Result<engine::AudioClipPtr> nested = SpeechVoices::Load("English", "Intro/NoSuchLine");
    ASSERT_FALSE(nested);
    EXPECT_NE(nested.status().error().find("cannot be read"), std::string::npos)
        << nested.status().error();
    EXPECT_FALSE(SpeechVoices::Load("../English", PreConstsTextSpeech::Map1_Text2_2_IWANTTOGO));
}

} // namespace
} // namespace game
