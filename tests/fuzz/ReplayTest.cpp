// Replays the fuzz corpus and every input that once crashed a target (crashes/<target>/)
// through the same functions libFuzzer drives, so a mended fault stays mended without
// clang in the build. Inputs under pending/ belong to faults not mended yet and are
// left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

struct Target {
    const char* name;
    int (*run)(const uint8_t*, size_t);
};

const Target kTargets[] = {
    {"scene", fuzz::Scene},
    {"script", fuzz::Script},
    {"preferences", fuzz::Preferences},
    {"save", fuzz::SaveCodec},
    {"localisation", fuzz::Localisation},
    {"soundcache", fuzz::SoundCache},
    {"recording", fuzz::Recording},
    {"model", fuzz::Model},
};

std::vector<fs::path> Inputs(const std::string& folder) {
    std::vector<fs::path> files;
    const fs::path dir = fs::path(LOWLIGHT_FUZZ_DIR) / folder;
    if (!fs::is_directory(dir)) return files;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.is_regular_file()) files.push_back(e.path());
    return files;
}

class Replay : public ::testing::TestWithParam<Target> {};

TEST_P(Replay, EveryCorpusFileAndEveryOnceCrashingInputRunsThrough) {
    const Target& t = GetParam();
    std::vector<fs::path> files = Inputs(std::string("corpus/") + t.name);
    // An empty corpus would make this test pass on nothing at all.
    ASSERT_FALSE(files.empty()) << "no corpus for " << t.name;
    for (const fs::path& p : Inputs(std::string("crashes/") + t.name))
        files.push_back(p);
    for (const fs::path& p : files) {
        SCOPED_TRACE(p.string());
        std::ifstream in(p, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(t.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Replay, ::testing::ValuesIn(kTargets),
                         [](const ::testing::TestParamInfo<Target>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
