/*
 * Turns UTF-8 strings into RGBA pictures and measures them through SDL_ttf. Render, Measure and
 * LineHeight share one font cache, which starts the library on first need and keeps a font open
 * for each pixel size asked for. Failures come back as error results carrying the library's
 * message. Shutdown empties the cache, and a later call simply starts it again.
 */
#include "engine/render/TextRaster.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdlib>
#include <cstring>
#include <map>

namespace engine {
namespace {

struct Fonts {
    bool initialised = false;
    std::map<int, TTF_Font*> bySize;

    // Failures are not remembered: a failed start or a font that did not open is tried again on
    // the next call. A size already open keeps its font even if FontPath would now give another
    // file.
    Result<TTF_Font*> Get(int pixelSize) {
        if (!initialised) {
            if (TTF_Init() != 0) return Result<TTF_Font*>::Error(Str("SDL_ttf: ", TTF_GetError()));
            initialised = true;
        }
        if (auto it = bySize.find(pixelSize); it != bySize.end()) return it->second;
        const std::string path = TextRaster::FontPath();
        TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
        if (!font) return Result<TTF_Font*>::Error(Str("font ", path, ": ", TTF_GetError()));
        bySize[pixelSize] = font;
        return font;
    }
    // Fonts have to be closed while SDL_ttf is still running, hence before TTF_Quit. A second call
    // finds nothing to do.
    void Close() {
        for (auto& [size, font] : bySize)
            TTF_CloseFont(font);
        bySize.clear();
        if (initialised) TTF_Quit();
        initialised = false;
    }
};

Fonts& F() {
    static Fonts f;
    return f;
}

} // namespace

std::string TextRaster::FontPath() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("LOWLIGHT_FONT"); env && *env) return env;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

Result<Image> TextRaster::Render(const std::string& utf8, int pixelSize, int wrapWidth,
                                 int alignment) {
    Image out;
    // Answered before any font is looked up, so empty text succeeds even where no font can be
    // opened.
    if (utf8.empty()) {
        out.width = out.height = 1;
        out.pixels.assign(4, 0);
        return out;
    }
    Result<TTF_Font*> font = F().Get(pixelSize);
    if (!font) return font.status();
    // Alignment is stored in the font, which is shared by every text of this pixel size, so it is
    // set on each call; otherwise the previous text's alignment would carry over. Values other
    // than 1 and 2 mean left.
    TTF_SetFontWrappedAlign(font.value(), alignment == 1   ? TTF_WRAPPED_ALIGN_CENTER
                                          : alignment == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                           : TTF_WRAPPED_ALIGN_LEFT);
    const SDL_Color white{255, 255, 255, 255};
    // A negative width would turn into a huge unsigned one, so it is raised to 0, which breaks
    // lines only at newlines.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font.value(), utf8.c_str(), white,
                                                    static_cast<Uint32>(std::max(0, wrapWidth)));
    if (!s) return Result<Image>::Error(Str("SDL_ttf: ", TTF_GetError()));
    // RGBA32 fixes the byte order in memory as R, G, B, A on any machine, the layout the picture's
    // pixels are copied in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return Result<Image>::Error(Str("SDL: ", SDL_GetError()));
    out.width = rgba->w;
    out.height = rgba->h;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may be larger than its width times 4.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.At(0, y),
                    static_cast<const uint8_t*>(rgba->pixels) +
                        static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(out.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out;
}

Result<Vec2> TextRaster::Measure(const std::string& utf8, int pixelSize) {
    Result<TTF_Font*> font = F().Get(pixelSize);
    if (!font) return font.status();
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font.value(), utf8.c_str(), &w, &h) != 0)
        return Result<Vec2>::Error(TTF_GetError());
    return Vec2(w, h);
}

Result<float> TextRaster::LineHeight(int pixelSize) {
    Result<TTF_Font*> font = F().Get(pixelSize);
    if (!font) return font.status();
    return static_cast<float>(TTF_FontLineSkip(font.value()));
}

void TextRaster::Shutdown() {
    F().Close();
}

} // namespace engine
