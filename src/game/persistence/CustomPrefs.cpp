/*
 * Puts typed values into PlayerPrefs and reads them back. Ints, floats and strings pass straight
 * through, a bool becomes an int, and doubles and date-times become text. The setters change the
 * store first and then call Flush, which asks for a save only when the caller wanted one; the two
 * deletes save regardless. Text that does not parse to its very end reads as the caller's default.
 */
#include "game/persistence/CustomPrefs.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"

namespace game {
namespace {
using engine::PlayerPrefs;

// The low 62 bits. DateTime::kMaxTicks, about 3.16e18, is below 2^62, about 4.61e18, so ticks up
// to that limit lose nothing to the mask.
constexpr uint64_t kTicksMask = (1ull << 62) - 1;

// Records stored through CustomPrefs hold no scene references.
class NoRefContext final : public engine::RefContext {
public:
    // A reference is written as null without complaint; an attempt to read one back is what gives
    // an error.
    engine::Json WriteObject(const engine::GameObject*) override { return nullptr; }
    engine::Result<engine::GameObject*> ReadObject(const engine::Json&) override {
        return engine::Result<engine::GameObject*>::Error(
            "stored records hold no object references");
    }
};
} // namespace

int64_t DateTime::ToBinary() const {
    // The work is done unsigned because the kind reaches the sign bit: 5 ticks in Utc give 2^62 +
    // 5, while a Local value comes out negative.
    return static_cast<int64_t>((static_cast<uint64_t>(ticks) & kTicksMask) |
                                (static_cast<uint64_t>(kind) << 62));
}

DateTime DateTime::FromBinary(int64_t binary) {
    DateTime d;
    d.ticks = static_cast<int64_t>(static_cast<uint64_t>(binary) & kTicksMask);
    // The unsigned shift brings in zeros, so a negative number still gives a kind from 0 to 3. No
    // Kind has the value 3, so it becomes Unspecified.
    const auto kind = static_cast<uint8_t>(static_cast<uint64_t>(binary) >> 62);
    d.kind = kind <= 2 ? static_cast<Kind>(kind) : Kind::Unspecified;
    return d;
}

engine::RefContext& CustomPrefs::NoRefs() {
    static NoRefContext context;
    return context;
}

void CustomPrefs::Flush(bool now) {
    // Off the frame: the writer thread writes it (the frame's own flush would, at its end).
    if (now) PlayerPrefs::SaveSoon();
}

void CustomPrefs::SetBool(const std::string& key, bool value, bool now) {
    PlayerPrefs::SetInt(key, value ? 1 : 0);
    Flush(now);
}
bool CustomPrefs::GetBool(const std::string& key) {
    return PlayerPrefs::GetInt(key) == 1;
}
bool CustomPrefs::GetBool(const std::string& key, bool defaultValue) {
    // The default goes through the same comparison as a stored value. A stored 2 therefore reads
    // as false even when the default is true.
    return PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

void CustomPrefs::SetInt(const std::string& key, int value, bool now) {
    PlayerPrefs::SetInt(key, value);
    Flush(now);
}
int CustomPrefs::GetInt(const std::string& key, int defaultValue) {
    return PlayerPrefs::GetInt(key, defaultValue);
}

void CustomPrefs::SetFloat(const std::string& key, float value, bool now) {
    PlayerPrefs::SetFloat(key, value);
    Flush(now);
}
float CustomPrefs::GetFloat(const std::string& key, float defaultValue) {
    return PlayerPrefs::GetFloat(key, defaultValue);
}

void CustomPrefs::SetDouble(const std::string& key, double value, bool now) {
    // As the store's own setters: a value that is not a number is refused, not stored.
    if (!std::isfinite(value)) {
        engine::Log::Errorf("preferences: ", key, " := ", value,
                            " refused: not a finite number; it keeps ", GetDouble(key));
        // Returning here skips the flush as well, so a refused value triggers no save.
        return;
    }
    // The longest result, such as -1.7976931348623157E+308, has 24 characters, so 40 leaves room
    // for the terminator.
    char text[40];
    std::snprintf(text, sizeof text, "%.17G", value);
    PlayerPrefs::SetString(key, text);
    Flush(now);
}

double CustomPrefs::GetDouble(const std::string& key, double defaultValue) {
    const std::string text = PlayerPrefs::GetString(key);
    if (text.empty()) return defaultValue;
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an old ERANGE would otherwise be
    // taken for this call's.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // Underflow also sets ERANGE, but its result (a subnormal such as 5e-324, or 0) is the
    // value written; only an overflow has lost it.
    if (end == text.c_str() || *end != '\0' || (errno == ERANGE && std::isinf(v)))
        return defaultValue;
    return v;
}

void CustomPrefs::SetDateTime(const std::string& key, const DateTime& value, bool now) {
    // The 64-bit form is kept as decimal text, since the store's integers are plain ints.
    PlayerPrefs::SetString(key, std::to_string(value.ToBinary()));
    Flush(now);
}

DateTime CustomPrefs::GetDateTime(const std::string& key, const DateTime& defaultValue) {
    const std::string text = PlayerPrefs::GetString(key);
    if (text.empty()) return defaultValue;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Text such as "12x" stops before its end and gives the default. Any range error does too,
    // because strtoll then returns the nearest limit instead of the number written.
    if (end == text.c_str() || *end != '\0' || errno == ERANGE) return defaultValue;
    return DateTime::FromBinary(v);
}

void CustomPrefs::SetString(const std::string& key, const std::string& value, bool now) {
    PlayerPrefs::SetString(key, value);
    Flush(now);
}
std::string CustomPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return PlayerPrefs::GetString(key, defaultValue);
}

bool CustomPrefs::HasKey(const std::string& key) {
    return PlayerPrefs::HasKey(key);
}
void CustomPrefs::DeleteKey(const std::string& key) {
    PlayerPrefs::DeleteKey(key);
    PlayerPrefs::Save();
}
void CustomPrefs::DeleteAll() {
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
}
void CustomPrefs::Save() {
    PlayerPrefs::Save();
}

} // namespace game
