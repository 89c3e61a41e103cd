/*
 * Checks the text side of automation scripts: splitting a line into words, taking the rest of a
 * line as a value, reading and comparing values, and printing them back. The tests call the
 * engine's functions directly, with no loaded scene or script runner behind them. Several walk a
 * table of cases and stream the input into the assertion, so a failure names its row. RestOfLine
 * belongs to CommandContext, so its test supplies a small context of its own that holds one line
 * and its arguments.
 */
#include <gtest/gtest.h>

#include "engine/automation/Automation.h"

namespace engine {
namespace {

// Flattens a split into one string that a table row can state: words joined by |, quoted words
// wrapped in single quotes, a failure as "error: " and its message. The single quotes keep an
// empty quoted word visible, as in set|A:T.text|''.
std::string Words(const std::string& line) {
    Result<std::vector<ScriptWord>> words = SplitScriptLine(line);
    if (!words) return "error: " + words.error();
    std::string out;
    for (const auto& w : words.value())
        out += (out.empty() ? "" : "|") + (w.quoted ? "'" + w.text + "'" : w.text);
    return out;
}

TEST(ScriptSyntax, SplitsWordsQuotesAndComments) {
    struct Case {
        const char* line;
        const char* words;
    };
    const Case cases[] = {
        {"wait 1.5", "wait|1.5"},
        {"  frames\t10  ", "frames|10"},
        {"", ""},
        {"# a whole-line comment", ""},
        {"   #indented comment", ""},
        {"wait 1 # why we wait", "wait|1"},
        {"print x#y", "print|x#y"},
        {"set Lamp:Light.color #ff0000", "set|Lamp:Light.color|#ff0000"},
        {"click \"Canvas/Home UI/Play\"", "click|'Canvas/Home UI/Play'"},
        {R"(set A:T.text "say \"hi\" \\ # not a comment")",
         R"(set|A:T.text|'say "hi" \ # not a comment')"},
        {"set A:T.text \"\"", "set|A:T.text|''"},
        {"print \"open", "error: a quote is not closed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Words(c.line), c.words) << c.line;
}

// RestOfLine gives a value with its spaces as written, and stops before a comment.
TEST(ScriptSyntax, RestOfLineKeepsTheValueAsWritten) {
    // A context with just what RestOfLine needs, the line and its arguments. world() and out()
    // have nothing to return, so they abort if anything reaches for them.
    class Line final : public CommandContext {
    public:
        explicit Line(std::string text) : m_text(std::move(text)) {
            // The text must split without error and hold at least one word. Dropping the command
            // name makes index 0 the target, so in "set A:Text.text Hello world" RestOfLine(1)
            // starts at Hello.
            m_args = SplitScriptLine(m_text).value();
            m_args.erase(m_args.begin());
        }
        World& world() override { std::abort(); }
        const std::string& lineText() const override { return m_text; }
        const std::vector<ScriptWord>& args() const override { return m_args; }
        std::ostream& out() override { std::abort(); }
        std::string where() const override { return "t:1"; }
        void WaitFrames(int) override {}
        void WaitSeconds(double) override {}
        void WaitUntil(std::function<bool()>, int, std::string) override {}
        void Then(std::function<Status(CommandContext&)>) override {}
        void EndScript() override {}
        void ExpectationFailed(std::string) override {}

    private:
        std::string m_text;
        std::vector<ScriptWord> m_args;
    };
    // The double space before 3 must survive, and quotes stay in the result, since
    // ParseScriptValue needs them to tell the string "3" from the number 3. An index past the last
    // argument gives an empty string.
    EXPECT_EQ(Line("set A:Transform.position [1, 2,  3]   # up").RestOfLine(1), "[1, 2,  3]");
    EXPECT_EQ(Line("set A:Text.text \"two words\"").RestOfLine(1), "\"two words\"");
    EXPECT_EQ(Line("set A:Text.text Hello world").RestOfLine(1), "Hello world");
    EXPECT_EQ(Line("call A:B.C").RestOfLine(1), "");
}

TEST(ScriptSyntax, ValuesReadAsJsonOrBareText) {
    struct Case {
        const char* text;
        Json expected;
    };
    // Text that is not JSON as a whole stays a string, so 3rd does not become 3 and [unclosed is
    // no error. The word none is a second spelling of null.
    const Case cases[] = {
        {"none", nullptr},
        {"null", nullptr},
        {"true", true},
        {"false", false},
        {"3", 3},
        {"-2.5", -2.5},
        {"[1, 2.5, 3]", Json::array({1, 2.5, 3})},
        {"\"3\"", "3"},
        {"\"two words\"", "two words"},
        {"HomeUI", "HomeUI"},
        {"Canvas/HomeUI", "Canvas/HomeUI"},
        {"3rd", "3rd"},
        {"[unclosed", "[unclosed"},
        {"#ff0000", "#ff0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseScriptValue(c.text), c.expected) << c.text;
}

TEST(ScriptSyntax, ComparisonsUseTheToleranceConsistently) {
    struct Case {
        Json found;
        const char* op;
        Json expected;
        bool holds;
    };
    // The rows put the tolerance between 0.00005 and 0.0002. Numbers within it count as equal for
    // every operator: 0.99995 against 1 is ==, <= and >=, but not !=, < or >. Arrays apply it
    // element by element and must match in length; true against 1 is unequal, not an error.
    const Case cases[] = {
        {1.00005, "==", 1, true},
        {1.0002, "==", 1, false},
        {1.0002, "!=", 1, true},
        {0.99995, "!=", 1, false},
        {0.99995, "<", 1, false}, // equal within the tolerance, so not below
        {0.9998, "<", 1, true},
        {1.00005, "<=", 1, true},
        {1.0002, "<=", 1, false},
        {1.00005, ">", 1, false},
        {1.0002, ">", 1, true},
        {0.99995, ">=", 1, true},
        {0.9998, ">=", 1, false},
        {Json::array({0, 3.00004, 0}), "==", Json::array({0, 3, 0}), true},
        {Json::array({0, 3.1, 0}), "==", Json::array({0, 3, 0}), false},
        {Json::array({0, 3}), "==", Json::array({0, 3, 0}), false},
        {Json::array({0, 3.1, 0}), "!=", Json::array({0, 3, 0}), true},
        {"HomeUI", "==", "HomeUI", true},
        {"HomeUI", "==", "homeui", false},
        {"HomeUI", "!=", "WinUI", true},
        {true, "==", true, true},
        {true, "==", 1, false},
        {nullptr, "==", nullptr, true},
        {"Rig/Arm", "==", nullptr, false},
    };
    for (const Case& c : cases) {
        Result<bool> r = CompareScriptValues(c.found, c.op, c.expected);
        ASSERT_TRUE(r.ok()) << c.found << " " << c.op << " " << c.expected << ": " << r.error();
        EXPECT_EQ(r.value(), c.holds) << c.found << " " << c.op << " " << c.expected;
    }
}

// Two strings, booleans or arrays have no order here, so the call fails instead of answering
// false. A single = is no operator, and fails even for equal numbers.
TEST(ScriptSyntax, OrderingAnythingButNumbersIsAnError) {
    EXPECT_FALSE(CompareScriptValues("a", "<", "b").ok());
    EXPECT_FALSE(CompareScriptValues(true, ">=", false).ok());
    EXPECT_FALSE(CompareScriptValues(Json::array({1}), "<", Json::array({2})).ok());
    EXPECT_FALSE(CompareScriptValues(1, "=", 1).ok());
}

// A float widened to double is no longer exactly 0.3, yet must print as 0.3, and negative zero
// loses its sign. A string is bare on its own but quoted inside an array.
TEST(ScriptSyntax, ValuesShowAsAScriptWouldWriteThem) {
    EXPECT_EQ(ScriptValueText(Json(0.3f)), "0.3");
    EXPECT_EQ(ScriptValueText(Json(-0.0)), "0");
    EXPECT_EQ(ScriptValueText(Json::array({0.5f, -0.0f, 2})), "[0.5, 0, 2]");
    EXPECT_EQ(ScriptValueText(Json("HomeUI")), "HomeUI");
    EXPECT_EQ(ScriptValueText(Json::array({"a"})), "[\"a\"]");
    EXPECT_EQ(ScriptValueText(nullptr), "none");
    EXPECT_EQ(ScriptValueText(Json(12)), "12");
}

} // namespace
} // namespace engine
