#include "engine/core/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace engine {

FileRead ReadRegularFile(const std::string& path, size_t maxBytes) {
    FileRead out;
    const auto fail = [&](FileRead::State state, const std::string& why) {
        out.state = state;
        out.error = Str("cannot read ", path, ": ", why);
        out.bytes.clear();
        return out;
    };
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return out; // Missing, a dangling link too
        return fail(FileRead::State::Unreadable, std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) return fail(FileRead::State::Refused, "it is not a regular file");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return fail(FileRead::State::Refused,
                    Str(st.st_size, " bytes, more than the ", maxBytes, " such a file may hold"));
    // O_NONBLOCK: if the path was swapped for a FIFO since the stat, the open does not wait
    // for a writer; the fstat below then refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(FileRead::State::Unreadable, std::strerror(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(FileRead::State::Refused, "it is not a regular file");
    }
    // Reads at most one byte past the bound, so a file that grows meanwhile is caught.
    std::string bytes(std::min<size_t>(static_cast<size_t>(st.st_size), maxBytes) + 1, '\0');
    size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > maxBytes) break;
            bytes.resize(std::min(maxBytes + 1, bytes.size() * 2));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const std::string why = std::strerror(errno);
            ::close(fd);
            return fail(FileRead::State::Unreadable, why);
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got > maxBytes)
        return fail(FileRead::State::Refused,
                    Str("more than the ", maxBytes, " bytes such a file may hold"));
    bytes.resize(got);
    out.state = FileRead::State::Read;
    out.bytes = std::move(bytes);
    return out;
}

Result<std::string> ReadFileBytes(const std::string& path, size_t maxBytes) {
    FileRead file = ReadRegularFile(path, maxBytes);
    if (file.state == FileRead::State::Missing)
        return Result<std::string>::Error(Str("cannot open ", path, ": no such file"));
    if (file.state != FileRead::State::Read) return Result<std::string>::Error(file.error);
    return std::move(file.bytes);
}

void CutAtFirstNul(std::string& text) {
    const size_t at = text.find('\0');
    if (at != std::string::npos) text.resize(at);
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int CreateTempBeside(const std::string& path, std::string& temp) {
    // A counter and the clock make the name new in this process and across restarts of
    // one pid; a name taken all the same (EEXIST) tries the next.
    static std::atomic<unsigned> counter{0};
    const unsigned long long clock = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = Str(path, ".tmp-", ::getpid(), "-", std::hex, (clock + counter++) & 0xffffffffu);
        const int fd =
            ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool IsMissing(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

Status AppendFile::Open(const std::string& path) {
    Close();
    m_path = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode))
            return Status::Error(Str("cannot append to ", path, ": it is a symbolic link"));
        if (!S_ISREG(st.st_mode))
            return Status::Error(Str("cannot append to ", path, ": it is not a regular file"));
    }
    // Checked again on what is opened, should the name change meanwhile. O_NOFOLLOW: a link at the
    // name fails the open (ELOOP) instead of being written through; O_NONBLOCK: a FIFO with no
    // reader fails at once instead of waiting.
    const int fd = ::open(
        path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) {
        const int err = errno;
        return Status::Error(Str("cannot append to ", path, ": ",
                                 err == ELOOP ? "it is a symbolic link" : std::strerror(err)));
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Status::Error(Str("cannot append to ", path, ": it is not a regular file"));
    }
    // Back to blocking writes: a full disk is an error, never a silent short write.
    ::fcntl(fd, F_SETFL, O_WRONLY | O_APPEND);
    m_fd = fd;
    return {};
}

Status AppendFile::Append(std::string_view bytes) {
    if (m_fd < 0) return Status::Error(Str("cannot append to ", m_path, ": it is not open"));
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            return Status::Error(Str("cannot append to ", m_path, ": ",
                                     n < 0 ? std::strerror(errno) : "nothing written"));
        written += static_cast<size_t>(n);
    }
    return {};
}

void AppendFile::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

} // namespace engine
