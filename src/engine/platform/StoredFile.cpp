/*
 * Sets damaged files aside under a free timestamped name, checks and repairs UTF-8 text, and
 * limits the logging of a write that keeps failing. KeepAside and KeepCopyAside both get their
 * name from FreeDamagedName, then rename the file or write the given bytes. IsValidUtf8 and
 * ReplaceInvalidUtf8 walk the text with the same SequenceAt, so they agree on which bytes are
 * invalid.
 */
#include "engine/platform/StoredFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"

namespace engine {

namespace {
// `<path>.damaged-<YYYYMMDD-HHMMSS>`, with "-2", "-3"... when that name is taken.
Result<std::string> FreeDamagedName(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = Str(path, ".damaged-", stamp);
    // The bare name comes first, then -2 to -999, so at most 999 copies can share one second's
    // stamp.
    for (int n = 1; n < 1000; ++n) {
        const std::string target = n == 1 ? base : Str(base, "-", n);
        struct stat st {};
        // lstat looks at a link itself, so even a dangling link counts as a taken name.
        if (::lstat(target.c_str(), &st) != 0) return target; // never over an earlier one
    }
    return Result<std::string>::Error(Str("too many damaged copies of ", path));
}
} // namespace

Result<std::string> KeepAside(const std::string& path) {
    Result<std::string> target = FreeDamagedName(path);
    if (!target)
        return Result<std::string>::Error(Str("cannot move ", path, " aside: ", target.error()));
    if (::rename(path.c_str(), target.value().c_str()) != 0)
        return Result<std::string>::Error(
            Str("cannot move ", path, " aside: ", std::strerror(errno)));
    return target;
}

Result<std::string> KeepCopyAside(const std::string& path, const std::string& bytes) {
    Result<std::string> target = FreeDamagedName(path);
    if (!target) return target;
    if (Status s = WriteFileAtomically(target.value(), bytes); !s)
        return Result<std::string>::Error(s.error());
    return target;
}

namespace {
// The length of the valid UTF-8 sequence at text[i], or 0 when the bytes there are not one
// (overlong forms, surrogates and code points past U+10FFFF are not).
size_t SequenceAt(std::string_view text, size_t i) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the range
    // checks below.
    const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    size_t len;
    // These bound the second byte only. E0 80 80 fails because 0x80 is below 0xA0 (overlong), and
    // ED A0 80, which would be U+D800, fails because 0xA0 is above 0x9F.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else
        return 0;
    // Must come before the reads below, which would otherwise run past the end on a sequence cut
    // short.
    if (i + len > text.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (size_t k = 2; k < len; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return len;
}
} // namespace

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t n = SequenceAt(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string ReplaceInvalidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t n = SequenceAt(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Steps one byte, not a whole sequence, so a good character after a broken one
            // survives: E2 82 41 becomes two U+FFFD and then "A".
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

const Status& FailureReport::Note(const Status& status, std::string_view what) {
    if (!status) {
        if (!m_failing) Log::Error(status.error());
        m_failing = true;
    } else if (m_failing) {
        Log::Infof(what, " written again");
        m_failing = false;
    }
    return status;
}

} // namespace engine
