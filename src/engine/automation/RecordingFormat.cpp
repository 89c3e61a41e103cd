/*
 * Turns input events and numbers into the text of a recording's lines and reads that text back.
 * AppendInputLine and ParseInput mirror each other: a wording changed in one needs the same change
 * in the other, or recorded lines stop parsing. Numbers go out through WriteNum and come back
 * through Number, WholeNumber or Count, which refuse malformed text instead of reading just its
 * start. Nothing is kept between calls, so their order is free, and a refusal comes back as an
 * error or an empty value for the caller to handle.
 */
#include "engine/automation/RecordingFormat.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/data/JsonText.h"

namespace engine {
namespace recording {

// to_chars ignores the locale, so the decimal sign is a point under any system language. It adds
// no terminating zero: only the returned pointer tells where the text ends.
char* WriteNum(char* at, char* end, double v) {
    return std::to_chars(at, end, v, std::chars_format::general, 17).ptr;
}
// Widening a float to double is exact, so the 9 digits are those of the float itself: 0.1f gives
// 0.100000001.
char* WriteNum(char* at, char* end, float v) {
    return std::to_chars(at, end, static_cast<double>(v), std::chars_format::general, 9).ptr;
}
std::string Num(float v) {
    char b[32];
    return std::string(b, WriteNum(b, b + sizeof b, v));
}

namespace {

// The words of a line appended where they go, without a stream or strings of their own
// (a line or more every frame): numbers as Num writes them.
struct LineOut {
    // A reference: the words land in the caller's string, which must outlive this object.
    std::string& text;
    LineOut& operator<<(std::string_view s) {
        text += s;
        return *this;
    }
    LineOut& operator<<(int v) {
        // Room for the longest int, -2147483648, which takes 11 characters.
        char b[16];
        text.append(b, std::to_chars(b, b + sizeof b, v).ptr);
        return *this;
    }
    LineOut& operator<<(float v) {
        char b[32];
        text.append(b, WriteNum(b, b + sizeof b, v));
        return *this;
    }
};

} // namespace

// The leading `input` is not among the words ParseInput expects. A FingerMove of index 2 at (10.5,
// 20) becomes `input finger move 2 10.5 20`.
void AppendInputLine(std::string& text, const InputFeedEvent& e) {
    using K = InputFeedEvent::Kind;
    LineOut out{text};
    switch (e.kind) {
    case K::Key:
        out << "input key " << KeyName(e.key) << (e.held ? " down" : " up");
        break;
    case K::PressKey:
        out << "input key " << KeyName(e.key) << " press";
        break;
    case K::Mouse:
        out << "input mouse " << e.position.x << " " << e.position.y;
        break;
    case K::MouseButton:
        out << "input button " << e.index << (e.held ? " down" : " up");
        break;
    case K::FingerDown:
        out << "input finger down " << e.index << " " << e.position.x << " " << e.position.y;
        break;
    case K::FingerMove:
        out << "input finger move " << e.index << " " << e.position.x << " " << e.position.y;
        break;
    case K::FingerUp:
        out << "input finger up " << e.index;
        break;
    case K::ScreenSize:
        out << "input screen " << e.position.x << " " << e.position.y;
        break;
    case K::ReleaseAll:
        out << "input release";
        break;
    case K::MouseDelta:
        out << "input look " << e.position.x << " " << e.position.y;
        break;
    case K::PadConnected:
        out << "input pad " << (e.held ? "on" : "off");
        break;
    case K::PadButton:
        out << "input pad button " << e.index << (e.held ? " down" : " up");
        break;
    // Only x carries the axis value; ParseInput sets y to 0 when it reads the line back.
    case K::PadAxis:
        out << "input pad axis " << e.index << " " << e.position.x;
        break;
    case K::Device:
        out << "input device " << e.index;
        break;
    // A kind without a case above still gives a line that parses, and it reads back as ReleaseAll.
    default:
        out << "input release";
        break;
    }
    out << "\n";
}

// One write may take only part of the text: if it takes 60 of 100 bytes, `done` becomes 60 and the
// next call sends the last 40. Empty text succeeds without a call.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too: nothing was written, and trying again could loop forever.
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

Result<double> Number(const std::string& text) {
    char* end = nullptr;
    // strtod sets errno only on an error, so a value left by an earlier call would otherwise look
    // like a range error here.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // *end catches trailing text such as `12px`; isfinite catches `inf` and `nan`, which strtod
    // accepts.
    if (text.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v))
        return Result<double>::Error(Str("'", ClipForMessage(text), "' is not a number"));
    return v;
}

std::optional<uint64_t> Count(const std::string& text) {
    // The largest 64-bit value has 20 digits, so longer text is refused, even when the extra
    // digits are leading zeros. A 20-digit number can still be too large, which ERANGE catches
    // below.
    if (text.empty() || text.size() > 20 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE) return std::nullopt;
    return v;
}

Result<int> WholeNumber(const std::string& text) {
    Result<double> v = Number(text);
    if (!v) return v.status();
    // `2.0` and `1e3` pass as 2 and 1000, while `2.5` fails because its floor is 2. The 1e9 limit
    // keeps the cast below inside the range of int.
    if (v.value() != std::floor(v.value()) || std::fabs(v.value()) > 1e9)
        return Result<int>::Error(Str("'", ClipForMessage(text), "' is not a whole number"));
    return static_cast<int>(v.value());
}

// Each form is matched by its first word and its exact word count before any later word is
// indexed, so a short line ends in the usage error instead of reading past the vector.
Result<InputFeedEvent> ParseInput(const std::vector<ScriptWord>& a) {
    using K = InputFeedEvent::Kind;
    using R = Result<InputFeedEvent>;
    const char* usage = "usage: input key <Name> down|up|press | mouse <x> <y> | button <b> "
                        "down|up | finger down|move <id> <x> <y> | finger up <id> | screen <w> "
                        "<h> | release | look <dx> <dy> | pad on|off | pad button <b> down|up "
                        "| pad axis <a> <v> | device <d>";
    InputFeedEvent e;
    if (a.empty()) return R::Error(usage);
    const std::string& what = a[0].text;
    // Reads words i and i + 1, which the caller must have checked to exist. p is written only when
    // both are numbers; if both are bad, the error names x.
    auto xy = [&a](size_t i, Vec2& p) -> Status {
        Result<double> x = Number(a[i].text), y = Number(a[i + 1].text);
        if (!x) return x.status();
        if (!y) return y.status();
        p = Vec2(static_cast<float>(x.value()), static_cast<float>(y.value()));
        return {};
    };
    if (what == "key" && a.size() == 3) {
        e.key = KeyFromName(a[1].text);
        if (e.key == Key::None)
            return R::Error(Str("no key named '", ClipForMessage(a[1].text), "'"));
        const std::string& how = a[2].text;
        if (how == "press")
            e.kind = K::PressKey;
        else if (how == "down" || how == "up")
            e.held = how == "down";
        else
            return R::Error(usage);
        return e;
    }
    if (what == "mouse" && a.size() == 3) {
        e.kind = K::Mouse;
        if (Status s = xy(1, e.position); !s) return s;
        return e;
    }
    if (what == "screen" && a.size() == 3) {
        e.kind = K::ScreenSize;
        if (Status s = xy(1, e.position); !s) return s;
        return e;
    }
    if (what == "button" && a.size() == 3 && (a[2].text == "down" || a[2].text == "up")) {
        Result<int> b = WholeNumber(a[1].text);
        if (!b) return b.status();
        e.kind = K::MouseButton;
        e.index = b.value();
        e.held = a[2].text == "down";
        return e;
    }
    if (what == "finger" && a.size() >= 3) {
        // The id is the third word in all finger forms, so it is read once here, and a bad id is
        // reported before a wrong word count is.
        Result<int> id = WholeNumber(a[2].text);
        if (!id) return id.status();
        e.index = id.value();
        if (a[1].text == "up" && a.size() == 3) {
            e.kind = K::FingerUp;
            return e;
        }
        if ((a[1].text == "down" || a[1].text == "move") && a.size() == 5) {
            e.kind = a[1].text == "down" ? K::FingerDown : K::FingerMove;
            if (Status s = xy(3, e.position); !s) return s;
            return e;
        }
        return R::Error(usage);
    }
    if (what == "release" && a.size() == 1) {
        e.kind = K::ReleaseAll;
        return e;
    }
    if (what == "look" && a.size() == 3) {
        e.kind = K::MouseDelta;
        if (Status s = xy(1, e.position); !s) return s;
        return e;
    }
    if (what == "pad" && a.size() == 2 && (a[1].text == "on" || a[1].text == "off")) {
        e.kind = K::PadConnected;
        e.held = a[1].text == "on";
        return e;
    }
    if (what == "pad" && a.size() == 4 && a[1].text == "button" &&
        (a[3].text == "down" || a[3].text == "up")) {
        Result<int> b = WholeNumber(a[2].text);
        if (!b) return b.status();
        e.kind = K::PadButton;
        e.index = b.value();
        e.held = a[3].text == "down";
        return e;
    }
    if (what == "pad" && a.size() == 4 && a[1].text == "axis") {
        Result<int> i = WholeNumber(a[2].text);
        Result<double> v = Number(a[3].text);
        if (!i) return i.status();
        if (!v) return v.status();
        e.kind = K::PadAxis;
        e.index = i.value();
        e.position = Vec2(static_cast<float>(v.value()), 0);
        return e;
    }
    if (what == "device" && a.size() == 2) {
        Result<int> d = WholeNumber(a[1].text);
        if (!d) return d.status();
        e.kind = K::Device;
        e.index = d.value();
        return e;
    }
    return R::Error(usage);
}

// argCount leaves out the command word: `active X` has 1 and is a query, `active X on` has 2 and
// is kept. A command not named here counts as changing nothing, so a new one that does change
// state has to be added.
bool ChangesState(const std::string& command, size_t argCount) {
    if (command == "set" || command == "call" || command == "device") return true;
    if (command == "active" || command == "pref") return argCount >= 2;
    if (command == "scene" || command == "timescale" || command == "ads") return argCount >= 1;
    return false;
}

} // namespace recording

// The suffix follows the whole name, extension included: `run.txt` gives `run.txt.fields`.
std::string RecordingFieldsPath(const std::string& recording) {
    return recording + ".fields";
}
std::string RecordingStatePath(const std::string& recording) {
    return recording + ".state.json";
}

} // namespace engine
