/*
 * Splits script lines into words, keeps the handlers for commands and queries by name, and reads,
 * compares and prints the JSON values that scripts work with. A line passes through
 * SplitScriptLine, and its query words go to EvaluateQuery, which tries a registered query first
 * and a member address second. The value found can then be held against one from ParseScriptValue
 * by CompareScriptValues, or shown by ScriptValueText. The handlers sit in one table shared by the
 * whole process and reached without a lock, so registration must not overlap a lookup.
 */
#include "engine/automation/Automation.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "engine/automation/BuiltinCommands.h"
#include "engine/automation/ObjectAddress.h"
#include "engine/data/JsonText.h"

namespace engine {
namespace {

struct Table {
    std::map<std::string, CommandHandler> commands;
    std::map<std::string, QueryHandler> queries;
    // The built-ins go in before anything else can register, so a module's
    // registration always replaces a built-in placeholder and never the reverse.
    Table() { detail::InstallBuiltinCommands(commands, queries); }
};

// The table is built on the first call, so a registration made during static initialisation works
// in whatever order the files are initialised.
Table& Commands() {
    static Table table;
    return table;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

void Automation::RegisterCommand(const std::string& name, CommandHandler handler) {
    Commands().commands[name] = std::move(handler);
}
void Automation::RegisterQuery(const std::string& name, QueryHandler handler) {
    Commands().queries[name] = std::move(handler);
}
// The pointer leads into a map node, so it stays valid while other names are added. Registering
// the same name again overwrites the handler it points to.
const CommandHandler* Automation::FindCommand(const std::string& name) {
    auto& c = Commands().commands;
    auto it = c.find(name);
    return it == c.end() ? nullptr : &it->second;
}
const QueryHandler* Automation::FindQuery(const std::string& name) {
    auto& q = Commands().queries;
    auto it = q.find(name);
    return it == q.end() ? nullptr : &it->second;
}

Result<std::vector<ScriptWord>> SplitScriptLine(const std::string& line) {
    std::vector<ScriptWord> words;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        while (i < n && IsSpace(line[i]))
            ++i;
        if (i >= n) break;
        // As the first word, "#ff0000" starts a comment; after another word it is kept. A '#'
        // inside a word never gets here, because the loop for bare words has consumed it.
        if (line[i] == '#' && (i + 1 == n || IsSpace(line[i + 1]) || words.empty())) break;
        ScriptWord w;
        w.offset = i;
        if (line[i] == '"') {
            w.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\' && i < n && (line[i] == '"' || line[i] == '\\'))
                    w.text += line[i++];
                else
                    w.text += c;
            }
            if (!closed) return Result<std::vector<ScriptWord>>::Error("a quote is not closed");
        } else {
            // A quote in the middle of a bare word is an ordinary character: ab"c d" gives the two
            // words ab"c and d".
            while (i < n && !IsSpace(line[i]))
                w.text += line[i++];
        }
        w.end = i;
        words.push_back(std::move(w));
    }
    return words;
}

std::string CommandContext::RestOfLine(size_t index) const {
    const auto& a = args();
    if (index >= a.size()) return {};
    // Cuts from the raw line, so inner spacing, quotes and escapes stay as typed, while a trailing
    // comment is left out. With `log a  b # note`, index 0 gives "a  b".
    return lineText().substr(a[index].offset, a.back().end - a[index].offset);
}

Json ParseScriptValue(const std::string& text) {
    if (text == "none" || text == "null") return nullptr;
    if (!text.empty() &&
        (text[0] == '"' || text[0] == '[' || text[0] == '{' || text[0] == '-' ||
         (text[0] >= '0' && text[0] <= '9') || text == "true" || text == "false")) {
        // Too deep a value stays text: nothing recursive ever walks it.
        if (JsonNestingDepth(text, false) > kMaxJsonDepth) return text;
        // The false turns exceptions off: text that only starts like JSON, such as "3 apples",
        // comes back discarded and is returned as it stands.
        Json j = Json::parse(text, nullptr, false);
        if (!j.is_discarded()) return j;
    }
    return text;
}

bool IsCompareOp(const std::string& w) {
    return w == "==" || w == "!=" || w == "<" || w == "<=" || w == ">" || w == ">=";
}

namespace {
// Reflected floats reach JSON as doubles (0.3f is 0.30000001192092896): shown with the
// float's own 7 significant digits, and -0 as 0.
std::string NumberText(double v) {
    // Not a no-op: -0.0 equals 0, so this stores a positive zero, where "%.7g" would otherwise
    // print "-0".
    if (v == 0) v = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", v);
    return buf;
}

// Strings inside a list or record are quoted, so ["a, b"] and ["a", "b"] print differently.
// Integers and booleans fall through to dump().
std::string ValueText(const Json& value, bool nested) {
    if (value.is_string()) return nested ? value.dump() : value.get<std::string>();
    if (value.is_null()) return "none";
    if (value.is_number_float()) return NumberText(value.get<double>());
    if (value.is_array()) {
        std::string s = "[";
        for (size_t i = 0; i < value.size(); ++i)
            s += (i ? ", " : "") + ValueText(value[i], true);
        return s + "]";
    }
    if (value.is_object()) {
        std::string s = "{";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            s += (first ? "" : ", ") + Json(it.key()).dump() + ": " + ValueText(it.value(), true);
            first = false;
        }
        return s + "}";
    }
    return value.dump();
}
} // namespace

std::string ScriptValueText(const Json& value) {
    return ValueText(value, false);
}

namespace {
constexpr double kTolerance = 1e-4;

bool IsNumber(const Json& j) {
    return j.is_number();
}

bool Equal(const Json& a, const Json& b) {
    if (IsNumber(a) && IsNumber(b))
        return std::fabs(a.get<double>() - b.get<double>()) <= kTolerance;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!Equal(a[i], b[i])) return false;
        return true;
    }
    // Objects land here whole, so numbers inside them get no tolerance.
    return a == b;
}
} // namespace

Result<bool> CompareScriptValues(const Json& found, const std::string& op, const Json& expected) {
    if (op == "==") return Equal(found, expected);
    if (op == "!=") return !Equal(found, expected);
    if (!IsCompareOp(op))
        return Result<bool>::Error(Str("'", op, "' is not one of == != < <= > >="));
    if (!IsNumber(found) || !IsNumber(expected))
        return Result<bool>::Error(Str(op, " compares numbers; found ", ScriptValueText(found),
                                       ", expected ", ScriptValueText(expected)));
    // With found 1.00005 and expected 1, <= and >= hold while < and > do not, which agrees with ==
    // calling them equal.
    const double f = found.get<double>(), e = expected.get<double>();
    if (op == "<") return f < e - kTolerance;
    if (op == "<=") return f <= e + kTolerance;
    if (op == ">") return f > e + kTolerance;
    return f >= e - kTolerance;
}

Result<Json> EvaluateQuery(World& world, const std::vector<ScriptWord>& words) {
    if (words.empty()) return Result<Json>::Error("no query given");
    const ScriptWord& first = words[0];
    // A quoted first word skips the query table, so an object that shares its name with a query
    // can still be addressed.
    if (!first.quoted) {
        if (const QueryHandler* q = Automation::FindQuery(first.text))
            return (*q)(world, std::vector<ScriptWord>(words.begin() + 1, words.end()));
    }
    if (LooksLikeMemberAddress(first.text)) {
        if (words.size() > 1)
            return Result<Json>::Error(Str("unexpected '", words[1].text, "' after ", first.text));
        return ReadMember(world, first.text);
    }
    return Result<Json>::Error(Str("unknown query '", first.text, "'"));
}

} // namespace engine
