#pragma once
// Text that comes from outside (asset files, save files, script lines) is checked here,
// at the boundary, before anything else reads it. Every function returns a value or an
// error line; none throws, and none recurses over the text, so hostile input (a value
// nested a hundred thousand levels deep, a number past the double range, bytes that are
// not UTF-8) is one line of error and never an abort or a stack overflow.
//
// Limits:
//   kMaxJsonDepth   nested [ and { one JSON document may hold (our deepest asset has 16);
//                   deeper documents are refused before they are parsed, so nothing
//                   downstream (copies, dumps, comparisons, all recursive) sees them.
//   kMaxJsonBytes   size of a JSON asset file read by ReadJsonFile.
//   kQuoteLimit     characters of an offending value or line an error line quotes.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Reflection.h"
#include "engine/core/Result.h"

namespace engine {

inline constexpr int kMaxJsonDepth = 256;
inline constexpr size_t kMaxJsonBytes = size_t{64} << 20;
inline constexpr size_t kQuoteLimit = 200;

// The deepest nesting of [ and { in `text`, outside strings (and outside // and /* */
// comments when `comments`). Counting stops one past `limit`, so the scan is linear
// whatever the text. Unbalanced text is measured as far as it goes.
int JsonNestingDepth(std::string_view text, bool comments, int limit = kMaxJsonDepth);

// Parses one JSON document. `file` names it in the error line ("<file>: not valid JSON:
// ..."); a key twice in one object, a document nested past kMaxJsonDepth, a number out of the
// double range, bad UTF-8 in a string or any other fault of the library is such a line.
Result<Json> ParseJsonText(std::string_view text, const std::string& file,
                           bool allowComments = true);
// Reads (through the one file reader) and parses a JSON file: a regular file of at most
// `maxBytes`. A key twice in one object is an error naming the file and the key.
Result<Json> ReadJsonFile(const std::string& path, size_t maxBytes = kMaxJsonBytes);

// `text` as an error line quotes it: at most `limit` bytes, cut on a character boundary,
// followed by "... (N more bytes)" when cut.
std::string ClipForMessage(std::string_view text, size_t limit = kQuoteLimit);
// A value as an error line shows it: compact JSON, clipped, bad bytes replaced.
std::string JsonForMessage(const Json& value, size_t limit = kQuoteLimit);

// The offset of the first byte of `text` that does not belong to a well-formed UTF-8
// character (overlong forms, surrogates and code points past U+10FFFF included), or
// std::string_view::npos when the whole text is valid.
size_t FindInvalidUtf8(std::string_view text);

// A scene, prefab or other asset name stands for one file in one asset folder: it is
// not empty and holds no '/', '\\', NUL or "..", so it can never reach another folder.
bool IsPlainAssetName(std::string_view name);
// ok, or "<kind> name '<name>' ..." saying why the name is refused.
Status CheckAssetName(std::string_view name, const char* kind);

} // namespace engine
