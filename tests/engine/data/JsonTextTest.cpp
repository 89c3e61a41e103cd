#include <gtest/gtest.h>

#include <string>

#include "engine/data/JsonText.h"

namespace engine::testing {
namespace {

TEST(JsonText, Utf8ValidationFindsTheFirstBadByte) {
    struct Case {
        const char* name;
        std::string text;
        // Offset where the faulty sequence starts, not where it is noticed: "ok" followed by two
        // bytes of a three-byte character gives 2, the lead byte.
        size_t bad; // npos: valid
    };
    const size_t ok = std::string::npos;
    const Case cases[] = {
        {"ascii", "plain text", ok},
        {"two, three and four bytes", "\xc3\xb1 \xe2\x82\xac \xf0\x9f\x98\x80", ok},
        {"highest code point", "\xf4\x8f\xbf\xbf", ok},
        {"stray continuation", "ab\x80", 2},
        {"invalid lead", "\xff\xfe", 0},
        {"overlong slash", "a\xc0\xaf", 1},
        {"overlong three bytes", "\xe0\x80\xaf", 0},
        {"surrogate", "x\xed\xa0\x80", 1},
        {"past U+10FFFF", "\xf4\x90\x80\x80", 0},
        {"cut short", "ok\xe2\x82", 2},
        {"lead then ascii", "\xc3\x28", 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(FindInvalidUtf8(k.text), k.bad) << k.name;
}

TEST(JsonText, ClipsOnACharacterBoundaryAndSaysHowMuchIsLeft) {
    EXPECT_EQ(ClipForMessage("short", 10), "short");
    // 'é' is two bytes: a cut at byte 3 would split the second one.
    const std::string clipped = ClipForMessage("\xc3\xa9\xc3\xa9\xc3\xa9", 3);
    // The limit of 3 backs up to 2, the end of the first character, which leaves 4 of the 6 bytes.
    EXPECT_EQ(clipped, "\xc3\xa9... (4 more bytes)");
    EXPECT_EQ(FindInvalidUtf8(clipped), std::string::npos);
}

TEST(JsonText, DepthIgnoresBracketsInStringsAndComments) {
    EXPECT_EQ(JsonNestingDepth(R"({"a": [[1], {"b": "[[[["}]})", false), 3);
    // The line comment ends at the newline and the block comment is skipped, so only the outer
    // list and the empty one inside it count.
    EXPECT_EQ(JsonNestingDepth("[ // [[[[\n /* {{{{ */ [] ]", true), 2);
    EXPECT_EQ(JsonNestingDepth(R"(["\"[[[["])", false), 1) << "an escaped quote stays in the string";
    EXPECT_EQ(JsonNestingDepth(std::string(1000000, '['), false), kMaxJsonDepth + 1)
        << "counting stops past the limit";
}

TEST(JsonText, AssetNamesAreOneFileInOneFolder) {
    for (const char* name : {"Map1", "ExampleFigure", "icon_key", "Room.Small"})
        EXPECT_TRUE(IsPlainAssetName(name)) << name;
    // The explicit length of 6 keeps the zero byte and the x after it. Without it the string would
    // end at "Map1", which is an accepted name.
    const std::string refused[] = {"", "..", "../scenes/Map1", "a/b", "a\\b", "Map..1", "/etc/passwd",
                                   std::string("Map1\0x", 6)};
    for (const std::string& name : refused)
        EXPECT_FALSE(IsPlainAssetName(name)) << name;
}

} // namespace
} // namespace engine::testing

namespace engine {
namespace {

// The library keeps the last of two equal keys: a kit wall with "components" twice, the
// second [], lost its renderer and collider without a word.
TEST(JsonText, AKeyTwiceInOneObjectIsAnErrorNamingFileAndKey) {
    struct Case {
        const char* text;
        const char* key; // the key named, or null when the text is fine
    };
    const Case cases[] = {
        {R"({"name": "Wall", "components": [{"type": "BoxCollider"}], "components": []})",
         "components"},
        {R"({"a": {"b": 1, "b": 2}})", "b"},
        {R"([{"x": 1}, {"x": 2}])", nullptr},           // one key in each of two objects
        {R"({"a": {"x": 1}, "b": {"x": 1}})", nullptr}, // the same key at two places
        {R"({"a": {"k": 1}, "k": 2})", nullptr},        // an inner and an outer key
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Result<Json> doc = ParseJsonText(c.text, "prefabs/KitWall.json");
        if (!c.key) {
            EXPECT_TRUE(doc) << doc.error();
            continue;
        }
        ASSERT_FALSE(doc);
        EXPECT_NE(doc.error().find("prefabs/KitWall.json"), std::string::npos) << doc.error();
        EXPECT_NE(doc.error().find(Str("\"", c.key, "\" appears twice")), std::string::npos)
            << doc.error();
    }
}

} // namespace
} // namespace engine
