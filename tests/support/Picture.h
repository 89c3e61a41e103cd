#pragma once
// A screenshot read back for checks of its pixels (PNG or BMP, through stb_image), for the
// tests that take pictures in a real window. Positions are fractions of the picture: x
// from the left, y from the top.
#include <stb_image.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>

namespace engine::testing {

struct Rgb {
    int r, g, b;
};

class Picture {
public:
    explicit Picture(const std::filesystem::path& path) {
        int n = 0;
        m_data = stbi_load(path.string().c_str(), &m_w, &m_h, &n, 3);
    }
    ~Picture() { stbi_image_free(m_data); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return m_data != nullptr; }
    int width() const { return m_w; }
    int height() const { return m_h; }
    Rgb At(float fx, float fy) const {
        const int x = std::clamp(static_cast<int>(fx * m_w), 0, m_w - 1);
        const int y = std::clamp(static_cast<int>(fy * m_h), 0, m_h - 1);
        return Pixel(x, y);
    }
    // Pixels passing `test` in a box of fractions.
    template <class Test> int Count(float x0, float y0, float x1, float y1, Test test) const {
        int n = 0;
        for (int y = static_cast<int>(y0 * m_h); y < static_cast<int>(y1 * m_h); ++y)
            for (int x = static_cast<int>(x0 * m_w); x < static_cast<int>(x1 * m_w); ++x)
                n += test(Pixel(x, y)) ? 1 : 0;
        return n;
    }

    // The pixel at column x, row y from the top.
    Rgb Pixel(int x, int y) const {
        const unsigned char* p = m_data + (static_cast<size_t>(y) * m_w + x) * 3;
        return {p[0], p[1], p[2]};
    }

private:
    unsigned char* m_data = nullptr;
    int m_w = 0, m_h = 0;
};

} // namespace engine::testing
