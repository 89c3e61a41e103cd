/*
 * Checks and parses JSON text, and prepares untrusted strings for error lines and asset names.
 * ReadJsonFile passes the file's bytes to ParseJsonText, which measures nesting before the library
 * sees the text and refuses repeated keys during the parse. Error lines quote input through
 * ClipForMessage, which keeps them short without splitting a UTF-8 character. The functions share
 * no state.
 */
#include "engine/data/JsonText.h"

#include <set>
#include <vector>

#include "engine/core/FileAccess.h"

namespace engine {

int JsonNestingDepth(std::string_view text, bool comments, int limit) {
    int depth = 0, deepest = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '"') {
            // A backslash skips the character after it, so in "a\"[" the escaped quote does not
            // end the string and the bracket is not counted. An unclosed string simply runs to the
            // end of the text.
            for (++i; i < n && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n')
                ++i;
        } else if (comments && c == '/' && i + 1 < n && text[i + 1] == '*') {
            const size_t end = text.find("*/", i + 2);
            // Lands on the closing slash, which the loop's own increment then steps over.
            i = end == std::string_view::npos ? n : end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            // With a limit of 256 the scan stops at the 257th open level and returns 257, enough
            // for the caller to see that the limit is passed.
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

namespace {
// Thrown out of the parser's callback at the second sight of a key in one object; caught
// below and turned into the error line.
struct DuplicateKey {
    std::string key;
};
} // namespace

Result<Json> ParseJsonText(std::string_view text, const std::string& file, bool allowComments) {
    if (JsonNestingDepth(text, allowComments) > kMaxJsonDepth)
        return Result<Json>::Error(
            Str(file, ": values nest deeper than ", kMaxJsonDepth, " levels of [ and {"));
    // The library keeps the last of two equal keys; a second key in a hand-edited file is
    // a mistake that silently drops the first value, so it is refused. One set of keys
    // per open object (the depth is bounded above).
    std::vector<std::set<std::string>> open;
    // In {"a":{"a":1},"a":2} the inner "a" goes into a set of its own, which is dropped when the
    // inner object closes; the second outer "a" is then found in the outer set and throws.
    const Json::parser_callback_t seen = [&open](int, Json::parse_event_t event, Json& parsed) {
        switch (event) {
        case Json::parse_event_t::object_start:
            open.emplace_back();
            break;
        case Json::parse_event_t::object_end:
            if (!open.empty()) open.pop_back();
            break;
        case Json::parse_event_t::key:
            if (!open.empty() && !open.back().insert(parsed.get<std::string>()).second)
                throw DuplicateKey{parsed.get<std::string>()};
            break;
        default:
            break;
        }
        return true;
    };
    // DuplicateKey does not derive from std::exception, so it needs its own handler.
    // Json::exception does derive from it and must be caught before the general one.
    try {
        return Json::parse(text, seen, true, allowComments);
    } catch (const DuplicateKey& d) {
        return Result<Json>::Error(
            Str(file, ": the key \"", ClipForMessage(d.key), "\" appears twice in one object"));
    } catch (const Json::exception& e) {
        // The library's text quotes the last token read, which may be any length.
        return Result<Json>::Error(Str(file, ": not valid JSON: ", ClipForMessage(e.what())));
    } catch (const std::exception& e) {
        return Result<Json>::Error(Str(file, ": cannot be read: ", ClipForMessage(e.what())));
    }
}

// A read error is passed on as it is. Comments are accepted, as that is ParseJsonText's default.
Result<Json> ReadJsonFile(const std::string& path, size_t maxBytes) {
    Result<std::string> text = ReadFileBytes(path, maxBytes);
    if (!text) return Result<Json>::Error(text.error());
    return ParseJsonText(text.value(), path);
}

namespace {
// Bytes after the first in a UTF-8 character have the bit form 10xxxxxx.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
} // namespace

// With a limit of 200 and a three-byte character starting at offset 199, the cut moves back from
// 200 to 199; a text of 1000 bytes then ends in "... (801 more bytes)". That suffix comes on top
// of the limit.
std::string ClipForMessage(std::string_view text, size_t limit) {
    if (text.size() <= limit) return std::string(text);
    size_t cut = limit;
    // Back up to the start of a character so the quote stays valid UTF-8.
    while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut])))
        --cut;
    return Str(text.substr(0, cut), "... (", text.size() - cut, " more bytes)");
}

// The replace handler keeps dump from throwing on strings that are not valid UTF-8.
std::string JsonForMessage(const Json& value, size_t limit) {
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
        // 0xC0 and 0xC1 could only start overlong forms of ASCII, and lead bytes above 0xF4 only
        // code points past U+10FFFF, so both fall through to the refusal.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2, cp = c & 0x1F, min = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3, cp = c & 0x0F, min = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4, cp = c & 0x07, min = 0x10000;
        } else {
            return i;
        }
        // A character cut off by the end of the text is reported at its first byte, as are the
        // other faults below.
        if (i + len > n) return i;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(text[i + k]);
            if (!IsContinuation(cc)) return i;
            // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // E0 80 80 decodes to 0, below the 0x800 a three-byte form needs, and ED A0 80 decodes to
        // the surrogate 0xD800; both are refused.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
        i += len;
    }
    return std::string_view::npos;
}

bool IsPlainAssetName(std::string_view name) {
    // The explicit length of 3 keeps the NUL in the set, where a plain literal would end before
    // it. Two dots in a row are refused anywhere, so "a..b" fails while "a.b" passes.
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
