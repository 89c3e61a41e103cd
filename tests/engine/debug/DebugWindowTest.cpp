// The debug view in the real game's window: a script presses F3 as a player would and
// takes screenshots; the collider's and the trigger's wireframes and the overlay show
// only while the view is on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stb_image.h>
#include <string>

namespace {

namespace fs = std::filesystem;

// The camera looks along +Z from 6 units back: a solid box at the centre, a trigger
// volume to its right, nothing drawn but the dark blue background.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main", "tag": "MainCamera", "position": [0, 0, -6],
   "components": [{"type": "Camera", "backgroundColor": [0, 0, 0.2]}]},
  {"name": "Crate", "components": [{"type": "BoxCollider", "size": [2, 2, 2]}]},
  {"name": "Volume", "position": [3, 0, 0],
   "components": [{"type": "BoxCollider", "size": [1, 2, 1], "isTrigger": true}]}
]})";

struct Rgb {
    int r, g, b;
};

class Picture {
public:
    explicit Picture(const fs::path& path) {
        int n = 0;
        m_data = stbi_load(path.string().c_str(), &m_w, &m_h, &n, 3);
    }
    ~Picture() { stbi_image_free(m_data); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool ok() const { return m_data != nullptr; }
    // Pixels passing `test` in a box of fractions (x from the left, y from the top).
    int Count(float x0, float y0, float x1, float y1, bool (*test)(Rgb)) const {
        int n = 0;
        for (int y = static_cast<int>(y0 * m_h); y < static_cast<int>(y1 * m_h); ++y)
            for (int x = static_cast<int>(x0 * m_w); x < static_cast<int>(x1 * m_w); ++x) {
                const unsigned char* p = m_data + (static_cast<size_t>(y) * m_w + x) * 3;
                n += test({p[0], p[1], p[2]});
            }
        return n;
    }

private:
    unsigned char* m_data = nullptr;
    int m_w = 0, m_h = 0;
};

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
