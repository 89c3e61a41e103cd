#pragma once
// Typed values over the preference store beyond its three kinds: bool, double,
// date-time and objects as JSON, each with a default and an optional immediate flush.
// The game's own keys go through PrefsSave, not through here.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/platform/PreferenceStore.h"

namespace game {

// A date and time as 100-nanosecond ticks since 1 January of year 1, with its kind.
struct DateTime {
    enum class Kind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };
    int64_t ticks = 0;
    Kind kind = Kind::Unspecified;
    static constexpr int64_t kMaxTicks = 3155378975999999999; // 31 December 9999, 23:59:59.9999999
    bool operator==(const DateTime&) const = default;

    // The stored form: the ticks in the low 62 bits, the kind in the top two.
    int64_t ToBinary() const;
    static DateTime FromBinary(int64_t binary);
};

class CustomPrefs {
public:
    static constexpr int DEFAULT_INT_VALUE = 0;
    static constexpr float DEFAULT_FLOAT_VALUE = 0;
    static constexpr double DEFAULT_DOUBLE_VALUE = 0;
    static inline const DateTime DEFAULT_DATE_TIME{};
    static inline const std::string DEFAULT_STRING;
    static constexpr const char* DOUBLE_FORMAT_SPECIFIER = "G17";

    static void SetBool(const std::string& key, bool value, bool isSaveImmediately = false);
    // True only when the stored int is exactly 1.
    static bool GetBool(const std::string& key);
    static bool GetBool(const std::string& key, bool defaultValue);

    static void SetInt(const std::string& key, int value, bool isSaveImmediately = false);
    static int GetInt(const std::string& key, int defaultValue = DEFAULT_INT_VALUE);
    static void SetFloat(const std::string& key, float value, bool isSaveImmediately = false);
    static float GetFloat(const std::string& key, float defaultValue = DEFAULT_FLOAT_VALUE);

    // Stored as text with 17 significant digits, which reads back as exactly the value
    // (subnormals such as 5e-324 too). NaN and ±inf are refused with one line.
    static void SetDouble(const std::string& key, double value, bool isSaveImmediately = false);
    // An absent, empty or non-numeric string gives the default.
    static double GetDouble(const std::string& key, double defaultValue = DEFAULT_DOUBLE_VALUE);

    static void SetDateTime(const std::string& key, const DateTime& value,
                            bool isSaveImmediately = false);
    // An absent, empty or non-integer string gives the default.
    static DateTime GetDateTime(const std::string& key,
                                const DateTime& defaultValue = DEFAULT_DATE_TIME);

    static void SetString(const std::string& key, const std::string& value,
                          bool isSaveImmediately = false);
    static std::string GetString(const std::string& key,
                                 const std::string& defaultValue = DEFAULT_STRING);

    // A record with a Reflect, stored as JSON of its fields; none stores "".
    template <class T>
    static void SetObjectValue(const std::string& key, const std::optional<T>& value,
                               bool saveImmediately = false) {
        SetString(key,
                  value ? engine::WriteFields(engine::RecordFields<T>(), &*value, NoRefs()).dump()
                        : "",
                  saveImmediately);
    }
    // None for an empty or unreadable value.
    template <class T> static std::optional<T> GetObjectValue(const std::string& key) {
        const std::string text = GetString(key);
        if (text.empty()) return std::nullopt;
        const engine::Json j = engine::Json::parse(text, nullptr, false);
        T value{};
        if (j.is_discarded() || !j.is_object() ||
            !engine::ReadFields(engine::RecordFields<T>(), &value, j, NoRefs()))
            return std::nullopt;
        return value;
    }

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key); // then flushes
    static void DeleteAll();                       // then flushes
    static void Save();

private:
    static engine::RefContext& NoRefs();
    static void Flush(bool now);
};

} // namespace game
