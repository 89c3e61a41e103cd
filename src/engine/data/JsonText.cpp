/*
 * Turns text and files from outside into Json values or error lines, and supplies the clipping,
 * UTF-8 and name checks loaders build on. ReadJsonFile vets a file by its metadata, then hands its
 * bytes to ParseJsonText, which measures nesting with a flat scan before the library parses. The
 * functions share no state, so they need no set-up or order.
 */
#include "engine/data/JsonText.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

// With limit 2, "[[[[" returns 3 at the third bracket and reads no further.
int JsonNestingDepth(std::string_view text, bool comments, int limit) {
    int depth = 0, deepest = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '"') {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string.
            for (++i; i < n && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n')
                ++i;
        } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            // Stops on the closing slash, which the loop's own ++i steps past; an unclosed comment
            // ends the scan.
            i = end == std::string_view::npos ? n : end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closers at depth 0 are ignored, so "]][" still measures 1.
            --depth;
        }
    }
    return deepest;
}

Result<Json> ParseJsonText(std::string_view text, const std::string& file, bool allowComments) {
    if (JsonNestingDepth(text, allowComments) > kMaxJsonDepth)
        return Result<Json>::Error(
            Str(file, ": values nest deeper than ", kMaxJsonDepth, " levels of [ and {"));
    try {
        return Json::parse(text, nullptr, true, allowComments);
    } catch (const Json::exception& e) {
        // The library's text quotes the last token read, which may be any length.
        return Result<Json>::Error(Str(file, ": not valid JSON: ", ClipForMessage(e.what())));
    } catch (const std::exception& e) {
        return Result<Json>::Error(Str(file, ": cannot be read: ", ClipForMessage(e.what())));
    }
}

Result<Json> ReadJsonFile(const std::string& path) {
    // A FIFO or a device would block or never end: only regular files are read.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return Result<Json>::Error(Str(path, ": cannot open the file: ", std::strerror(errno)));
    // Checked before the open, because opening a FIFO can itself block.
    if (!S_ISREG(st.st_mode)) return Result<Json>::Error(Str(path, ": not a regular file"));
    if (static_cast<unsigned long long>(st.st_size) > kMaxJsonBytes)
        return Result<Json>::Error(
            Str(path, ": ", st.st_size, " bytes, more than a data file may hold (",
                kMaxJsonBytes, ")"));
    std::ifstream in(path, std::ios::binary);
    if (!in) return Result<Json>::Error(Str(path, ": cannot open the file"));
    std::ostringstream text;
    text << in.rdbuf();
    return ParseJsonText(text.str(), path);
}

namespace {
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
} // namespace

// The limit counts the bytes kept, and the suffix comes on top. With limit 4, "abcéz" (6 bytes)
// would be cut inside the é, so the cut moves back to 3 and the result is "abc... (3 more bytes)".
std::string ClipForMessage(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    size_t cut = limit;
    // Back up to the start of a character so the quote stays valid UTF-8.
    while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut])))
        --cut;
    return Str(text.substr(0, cut), "... (", text.size() - cut, " more bytes)");
}

std::string JsonForMessage(const Json& value, size_t limit) {
    // The replace handler matters: by default dump throws on a string that is not valid UTF-8.
    return ClipForMessage(value.dump(-1, ' ', false, Json::error_handler_t::replace), limit);
}

size_t FindInvalidUtf8(std::string_view text) {
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len = 0;
        unsigned cp = 0, min = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2, cp = c & 0x1F, min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3, cp = c & 0x0F, min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4, cp = c & 0x07, min = 0x10000;
        } else {
            // Lands here for a continuation byte with no lead, for C0 and C1 (overlong by nature)
            // and for F5 and up.
            return i;
        }
        if (i + len > n) return i;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if (!IsContinuation(cc)) return i;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // E0 80 AF decodes to 0x2F, under the 0x800 minimum for three bytes, so it is overlong; ED
        // A0 80 gives 0xD800, a surrogate.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
        i += len;
    }
    return std::string_view::npos;
}

bool IsPlainAssetName(std::string_view name) {
    // The explicit length 3 keeps the NUL in the set; without it the literal would end there.
    return !name.empty() && name.find_first_of(std::string_view("/\\\0", 3)) == name.npos &&
           name.find("..") == name.npos;
}

Status CheckAssetName(std::string_view name, const char* kind) {
    if (IsPlainAssetName(name)) return {};
    if (name.empty()) return Status::Error(Str(kind, " name is empty"));
    return Status::Error(Str(kind, " name '", ClipForMessage(name),
                             "' is not a plain name (no '/', '\\' or '..')"));
}

} // namespace engine
