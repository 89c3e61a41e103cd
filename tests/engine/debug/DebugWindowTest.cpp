// The debug view in the real game's window: a script presses F3 as a player would and
// takes screenshots; the collider's and the trigger's wireframes and the overlay show
// only while the view is on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/Picture.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::Picture;
using engine::testing::Rgb;

// The camera looks along +Z from 6 units back: a solid box at the centre, a trigger
// volume to its right, nothing drawn but the dark blue background.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main", "tag": "MainCamera", "position": [0, 0, -6],
   "components": [{"type": "Camera", "backgroundColor": [0, 0, 0.2]}]},
  {"name": "Crate", "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
  {"name": "Volume", "position": [3, 0, 0],
   "components": [{"type": "BoxCollider", "size": [1, 2, 1], "isTrigger": true}]}
]})";

bool Green(Rgb p) {
    return p.g > 150 && p.r < 130 && p.b < 160;
}
bool Orange(Rgb p) {
    return p.r > 180 && p.g > 70 && p.g < 190 && p.b < 90;
}
bool White(Rgb p) {
    return p.r > 200 && p.g > 200 && p.b > 200;
}

TEST(DebugWindow, F3ShowsTheWireframesAndTheFrameTimesAndHidesThemAgain) {
    if (!fs::exists(LOWLIGHT_GAME_BINARY)) GTEST_SKIP() << LOWLIGHT_GAME_BINARY << " is not built";
    const fs::path dir =
        fs::temp_directory_path() / ("lowlight_debug_view_" + std::to_string(::getpid()));
    fs::create_directories(dir / "assets" / "scenes");
    fs::create_directories(dir / "data");
    std::ofstream(dir / "assets" / "scenes" / "DebugShot.json") << kScene;
    std::ofstream(dir / "shot.txt")
        << "frames 3\nscreenshot " << (dir / "off.png").string()
        << "\nkey F3\nframes 3\nscreenshot " << (dir / "on.png").string()
        << "\nkey F3\nframes 3\nscreenshot " << (dir / "again.png").string() << "\nquit\n";
    const std::string command =
        "LOWLIGHT_ASSETS='" + (dir / "assets").string() + "' '" + LOWLIGHT_GAME_BINARY +
        "' --scene DebugShot --data-dir '" + (dir / "data").string() + "' --script '" +
        (dir / "shot.txt").string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
    const int code = std::system(command.c_str());
    std::ifstream outFile(dir / "out.txt");
    const std::string out((std::istreambuf_iterator<char>(outFile)),
                          std::istreambuf_iterator<char>());
    if (out.find("running headless") != std::string::npos) {
        fs::remove_all(dir);
        GTEST_SKIP() << "the game found no display: " << out;
    }
    ASSERT_EQ(code, 0) << out;
    Picture off(dir / "off.png"), on(dir / "on.png"), again(dir / "again.png");
    ASSERT_TRUE(off.ok() && on.ok() && again.ok()) << out;

    // The crate spans the middle fifth of the width, the volume sits to its right; the
    // overlay is in the lower left corner, clear of both and of the upper corners, where
    // the game keeps its counters.
    for (const Picture* hidden : {&off, &again}) {
        EXPECT_EQ(hidden->Count(0, 0, 1, 1, Green), 0);
        EXPECT_EQ(hidden->Count(0, 0, 1, 1, Orange), 0);
        EXPECT_EQ(hidden->Count(0, 0, 1, 1, White), 0);
    }
    EXPECT_GT(on.Count(0.35f, 0.2f, 0.65f, 0.8f, Green), 400) << "the crate's edges";
    EXPECT_EQ(on.Count(0.35f, 0.2f, 0.65f, 0.8f, Orange), 0);
    EXPECT_GT(on.Count(0.65f, 0.2f, 0.85f, 0.8f, Orange), 200) << "the volume's edges";
    EXPECT_GT(on.Count(0, 0.55f, 0.3f, 1, White), 50) << "the frame rate's text";
    EXPECT_EQ(on.Count(0, 0, 1, 0.3f, White), 0) << "nothing in the upper part";
    fs::remove_all(dir);
}

} // namespace
