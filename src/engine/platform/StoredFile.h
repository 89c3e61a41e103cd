#pragma once
// Reading the small files the game keeps in its data folder (the preference store, the
// save lists), and what to do with one that cannot be read.
//
// Only a regular file is read, and only up to a bound given by its kind: a FIFO, a
// device, a folder or a file past the bound is refused without reading a byte past it
// (a FIFO in place of the store must not block the start, a link to /dev/zero must not
// fill the memory). A file that exists but cannot be used is kept aside: renamed beside
// itself as `<name>.damaged-<UTC time>`, so that nothing new is ever written over it.
#include <string>
#include <string_view>

#include "engine/core/FileAccess.h"
#include "engine/core/Result.h"

namespace engine {

// The data folder's files are read by the one reader of every file (FileAccess.h).
using StoredFile = FileRead;
inline StoredFile ReadStoredFile(const std::string& path, size_t maxBytes) {
    return ReadRegularFile(path, maxBytes);
}

// Renames `path` to `<path>.damaged-<YYYYMMDD-HHMMSS>` (with "-2", "-3"... when that
// name is taken) and returns the new path.
Result<std::string> KeepAside(const std::string& path);
// Writes `bytes` under the name KeepAside would choose, leaving `path` as it is: a copy of
// a file that was read in part.
Result<std::string> KeepCopyAside(const std::string& path, const std::string& bytes);

// Text that is valid UTF-8 as it stands.
bool IsValidUtf8(std::string_view text);
// The text with each invalid byte replaced by U+FFFD.
std::string ReplaceInvalidUtf8(std::string_view text);

// A write that is retried until it succeeds (a store flushed each frame, a folder that
// cannot be written) says so once, keeps quiet while it goes on failing, and says once
// when it works again.
class FailureReport {
public:
    // Logs `status`'s error when the previous call succeeded; logs "<what> written
    // again" when this one succeeds after a failure. Returns `status` unchanged.
    const Status& Note(const Status& status, std::string_view what);
    bool failing() const { return m_failing; }

private:
    bool m_failing = false;
};

} // namespace engine
