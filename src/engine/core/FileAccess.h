#pragma once
// Every file the game reads, and every file it appends to, goes through here.
//
// Reading: only a regular file is read, and only up to a bound given by its kind. A FIFO,
// a device, a folder or a file past the bound is refused without reading a byte past it:
// a FIFO planted in place of a file must not block the game, a link to /dev/zero must
// not fill the memory, a folder must not throw out of a stream. The open never waits (a
// path swapped for a FIFO after the check is caught by the fstat of what was opened).
// Every failure is one line naming the file.
//
// Appending: the file is opened without following a link at its name, without waiting,
// and only when it is a regular file, so a planted symlink or FIFO never receives what
// the game appends.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/Result.h"

namespace engine {

// The bounds per kind of file: far above any real file of the kind, small enough that a
// hostile one cannot exhaust the memory.
namespace file_limits {
inline constexpr size_t kAsset = size_t{64} << 20;      // scenes, prefabs, recipes, texts
inline constexpr size_t kConfig = size_t{1} << 20;      // project, remote and monkey settings
inline constexpr size_t kScript = size_t{16} << 20;     // automation scripts
inline constexpr size_t kRecording = size_t{512} << 20; // recordings and their fields files
inline constexpr size_t kSound = size_t{256} << 20;     // cached clips, speech recordings
} // namespace file_limits

struct FileRead {
    enum class State {
        Read,       // bytes hold the whole file
        Missing,    // nothing at the path (a dangling link too)
        Refused,    // not a regular file, or larger than the bound
        Unreadable, // there, but open or read failed (permissions, I/O)
    };
    State state = State::Missing;
    std::string bytes;
    std::string error; // one line naming the file, for Refused and Unreadable
};

FileRead ReadRegularFile(const std::string& path, size_t maxBytes);
// The whole file, or its one error line (a missing file is an error too).
Result<std::string> ReadFileBytes(const std::string& path, size_t maxBytes);

// Cuts `text` at its first zero byte, if any: a file written through a mapping (a
// recording) ends in zeros past its lines.
void CutAtFirstNul(std::string& text);

// Whether `path` names something the reader would read (a regular file, through links).
bool IsRegularFile(const std::string& path);
// Nothing at `path` (or a dangling link): what the reader reports as Missing. Anything
// else there (a folder, a FIFO) is not missing, and reading it is an error to report.
bool IsMissing(const std::string& path);

// Creates a new temporary file beside `path` for writing, under a name no one else holds
// (`<path>.tmp-<pid>-<n>`): opened with O_CREAT|O_EXCL|O_NOFOLLOW, so a file or link
// planted at a predictable name is never opened, truncated or written through. Returns
// the descriptor and sets `temp` to the name, or -1 with errno set.
int CreateTempBeside(const std::string& path, std::string& temp);

// A file opened for appending: created when missing; a symlink at the name, a FIFO, a
// device or a folder is refused with one line naming the file.
class AppendFile {
public:
    AppendFile() = default;
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;
    ~AppendFile() { Close(); }
    Status Open(const std::string& path);
    // Writes the bytes whole (retrying short writes); an error line names the file.
    Status Append(std::string_view bytes);
    void Close();
    bool is_open() const { return m_fd >= 0; }
    const std::string& path() const { return m_path; }

private:
    int m_fd = -1;
    std::string m_path;
};

} // namespace engine
