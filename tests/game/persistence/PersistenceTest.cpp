/*
 * Drives the preference store, its typed wrappers and the checksummed save files through real
 * files in a temporary folder, and checks what reads back, also after damage. The fixture points
 * both stores at that folder before a test body runs; they are reached through static calls, so a
 * test relies on this set-up and not on an object it owns. Preferences may pass through a shared
 * writer thread, hence the Save or Flush before the disk is looked at. The language tables need no
 * files and run without the fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/FileWriter.h"
#include "engine/core/Log.h"
#include "game/persistence/CustomPrefs.h"
#include "game/persistence/PreConstsSave.h"
#include "game/persistence/PrefsSave.h"
#include "game/persistence/SaveSystem.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// A fresh data folder and preference store per test.
class Persistence : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep apart the folders of test programs that run at the
        // same time.
        dir = fs::temp_directory_path() /
              ("lowlight-persist-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        PreConstsSave::SetPersistentDataPath(dir.string());
        ASSERT_TRUE(engine::PlayerPrefs::Open((dir / "prefs.json").string()));
        engine::Log::Clear();
    }
    void TearDown() override {
        engine::FileWriter::Shared().Flush(); // a preference write on its way lands first
        fs::remove_all(dir);
    }
    std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteFile(const fs::path& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    fs::path dir;
};

TEST_F(Persistence, AFreshStoreReadsEveryKeyAsZeroOrEmpty) {
    EXPECT_EQ(static_cast<int>(PrefsSave::FIRSTGAME), 0);
    EXPECT_EQ(static_cast<int>(PrefsSave::SAVE_LEVEL_GAME), 0);
    EXPECT_EQ(static_cast<float>(PrefsSave::SAVESENDITIVITY), 0.0f);
    EXPECT_EQ(PrefsSave::SAVE_Name_Languages.get(), "");
    PrefsSave::SAVE_LEVEL_GAME = 3;
    PrefsSave::SAVE_Name_Languages = std::string("Spanish");
    // The stored key is spelled Save_level_Game, unlike the property's own name. Renaming the key
    // would make a value already on disk read as 0.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Save_level_Game"), 3) << "the property writes its key";
    EXPECT_EQ(engine::PlayerPrefs::GetString("SAVE_Name_Languages"), "Spanish");
}

TEST_F(Persistence, TheStoreSurvivesAReopenAndADamagedFileReadsAsDefaults) {
    PrefsSave::SAVE_Languages = 3;
    PrefsSave::SAVEVOLUMEMUSIC = 1.0f;
    engine::PlayerPrefs::Save();
    ASSERT_TRUE(engine::PlayerPrefs::Open((dir / "prefs.json").string()));
    EXPECT_EQ(static_cast<int>(PrefsSave::SAVE_Languages), 3);
    EXPECT_EQ(static_cast<float>(PrefsSave::SAVEVOLUMEMUSIC), 1.0f);

    // Two closing braces are missing. The text still shows a 3, yet the expected value is 0: a
    // file that does not parse counts as empty, with no partial recovery.
    WriteFile(dir / "prefs.json", "{\"SAVE_Languages\": {\"i\": 3");
    EXPECT_FALSE(engine::PlayerPrefs::Open((dir / "prefs.json").string()));
    EXPECT_EQ(static_cast<int>(PrefsSave::SAVE_Languages), 0);
    EXPECT_TRUE(engine::Log::ContainsError("damaged"));
    // A failed Open has to leave the store usable with its path set, or this write would have
    // nowhere to go.
    PrefsSave::SAVE_Languages = 1;
    engine::PlayerPrefs::Save();
    ASSERT_TRUE(engine::PlayerPrefs::Open((dir / "prefs.json").string()))
        << "the next write repairs the file";
    EXPECT_EQ(static_cast<int>(PrefsSave::SAVE_Languages), 1);
}

TEST_F(Persistence, CustomPrefsRoundTrips) {
    CustomPrefs::SetBool("b", true);
    EXPECT_TRUE(CustomPrefs::GetBool("b"));
    engine::PlayerPrefs::SetInt("b2", 2);
    EXPECT_FALSE(CustomPrefs::GetBool("b2")) << "only an int of exactly 1 is true";
    EXPECT_TRUE(CustomPrefs::GetBool("absent", true));
    EXPECT_FALSE(CustomPrefs::GetBool("absent"));

    CustomPrefs::SetDouble("d", 0.1);
    // Doubles are kept as text. Seventeen significant digits are enough for a finite double to
    // come back as the same value, which is why 0.1 ends in a 1 here.
    EXPECT_EQ(engine::PlayerPrefs::GetString("d"), "0.10000000000000001");
    EXPECT_EQ(CustomPrefs::GetDouble("d"), 0.1);
    CustomPrefs::SetDouble("big", 1e20);
    EXPECT_EQ(engine::PlayerPrefs::GetString("big"), "1E+20");
    EXPECT_EQ(CustomPrefs::GetDouble("big"), 1e20);
    // The text has to parse to its end: a reader that stopped at the first letter would return 12,
    // not the given default.
    engine::PlayerPrefs::SetString("bad", "12abc");
    EXPECT_EQ(CustomPrefs::GetDouble("bad", 7.5), 7.5);
    EXPECT_EQ(CustomPrefs::GetDouble("absent", 2.5), 2.5);

    // The first two differ in kind alone, so a lost kind shows up. The last has the largest tick
    // count, where ticks could run into the bits that hold the kind.
    const DateTime cases[] = {{637134336000000000, DateTime::Kind::Utc},
                              {637134336000000000, DateTime::Kind::Local},
                              {1, DateTime::Kind::Unspecified},
                              {DateTime::kMaxTicks, DateTime::Kind::Utc}};
    for (const DateTime& d : cases) {
        CustomPrefs::SetDateTime("t", d);
        EXPECT_EQ(CustomPrefs::GetDateTime("t"), d);
    }
    CustomPrefs::SetDateTime("t", {5, DateTime::Kind::Utc});
    // Utc counts as 1 above the ticks: 1 << 62 is 4611686018427387904, so with 5 ticks the text is
    // 4611686018427387909.
    EXPECT_EQ(engine::PlayerPrefs::GetString("t"), std::to_string((1ll << 62) | 5))
        << "the kind lives in the top bits";
    EXPECT_EQ(CustomPrefs::GetDateTime("absent"), CustomPrefs::DEFAULT_DATE_TIME);
    engine::PlayerPrefs::SetString("t2", "soon");
    EXPECT_EQ(CustomPrefs::GetDateTime("t2", {9, DateTime::Kind::Utc}),
              (DateTime{9, DateTime::Kind::Utc}));

    // The last argument asks for an immediate write. The Flush below waits for the writer thread;
    // without it the file check would race with that thread.
    CustomPrefs::SetString("s", "x", true);
    // Handed to the writer thread at once, not at the frame's end (no frame runs here).
    engine::FileWriter::Shared().Flush();
    EXPECT_TRUE(fs::exists(dir / "prefs.json")) << "an immediate flush reaches the disk";
    CustomPrefs::DeleteKey("s");
    EXPECT_FALSE(CustomPrefs::HasKey("s"));
}

struct Point {
    int x = 0;
    std::string label;
    static void Reflect(engine::Reflector<Point>& r) {
        r.Field("x", &Point::x);
        r.Field("label", &Point::label);
    }
};

TEST_F(Persistence, ObjectValuesAsJson) {
    CustomPrefs::SetObjectValue<Point>("p", Point{4, "four"});
    // The keys come out in alphabetical order, not in the order of the Reflect calls.
    EXPECT_EQ(engine::PlayerPrefs::GetString("p"), R"({"label":"four","x":4})");
    std::optional<Point> p = CustomPrefs::GetObjectValue<Point>("p");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, 4);
    // A missing value is stored as an empty string, which reads back as no object and not as a
    // default Point.
    CustomPrefs::SetObjectValue<Point>("p", std::nullopt);
    EXPECT_EQ(engine::PlayerPrefs::GetString("p"), "");
    EXPECT_FALSE(CustomPrefs::GetObjectValue<Point>("p"));
}

TEST(CountryCodes, MapSystemLanguagesToNames) {
    struct Case {
        int id;
        const char* name;
    };
    // Ids 2 and 10 both read as English, and 40 and 41 share Chinese. 42, -1 and 99 also end at
    // English, so an id outside the list still gives a usable name.
    const Case cases[] = {{0, "Afrikaans"},   {2, "English"},        {10, "English"},
                          {15, "German"},     {31, "SerboCroatian"}, {34, "Spanish"},
                          {39, "Vietnamese"}, {40, "Chinese"},       {41, "Chinese"},
                          {42, "English"},    {-1, "English"},       {99, "English"}};
    for (const Case& c : cases)
        EXPECT_EQ(PreConstsSave::ToCountryCode(c.id), c.name) << c.id;
    EXPECT_EQ(PreConstsSave::ToCountryCode(SystemLanguage::Russian), "Russian");
}

TEST_F(Persistence, SaveFilesStartWithTheirDefaultElementAndNeverDuplicate) {
    const Save first(SaveType::MAP, 1);
    EXPECT_EQ(first.mapActive, (std::vector<int>{0, 1}));
    EXPECT_FALSE(first.fbLevelStartMap);
    ASSERT_TRUE(SaveSystem::SaveData(first, PreConstsSave::Path_SAVE_MAP()));
    // 1 is already in the saved file and is not added twice. Asking for 0 still gives {0, 1},
    // which shows that the constructor starts from the file and not from the bare default {0}.
    EXPECT_EQ(Save(SaveType::MAP, 1).mapActive, (std::vector<int>{0, 1}));
    EXPECT_EQ(Save(SaveType::MAP, 0).mapActive, (std::vector<int>{0, 1}));

    const Save names(SaveType::FBLEVELSTARTMAP, std::string("START_LEVEL_002"));
    EXPECT_EQ(names.fbLevelStartMap, (std::vector<std::string>{"", "START_LEVEL_002"}));
    EXPECT_FALSE(names.mapActive);
    EXPECT_FALSE(Save(SaveType::MAP, std::string("x")).fbLevelStartMap)
        << "a record of the wrong kind stays empty";

    std::optional<Save> back = SaveSystem::LoadData(PreConstsSave::Path_SAVE_MAP());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, first);
    EXPECT_FALSE(SaveSystem::LoadData((dir / "nothing.kha").string()));
    EXPECT_TRUE(
        engine::Log::ContainsError("Save file not found in " + (dir / "nothing.kha").string()));
}

TEST_F(Persistence, DamagedSaveFilesReadAsNoneAndTheNextSaveRepairsThem) {
    Save s;
    s.mapActive = std::vector<int>{0, 1, 2};
    const std::string good = SaveSystem::Encode(s);
    ASSERT_TRUE(SaveSystem::Decode(good));

    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    // Another record type with a correct checksum: the reader still refuses it.
    std::string foreign = good.substr(0, good.size() - 4);
    // Both names have four letters, so the record keeps its length and nothing behind the name
    // moves.
    foreign.replace(foreign.find("Save"), 4, "Evil");
    // 32-bit FNV-1a, computed here without SaveSystem's help. The unsigned types matter: a signed
    // char would widen bytes above 0x7F with sign bits, and the product has to wrap modulo 2^32.
    uint32_t h = 2166136261u;
    for (unsigned char ch : foreign)
        h = (h ^ ch) * 16777619u;
    // Lowest byte first: 0x01020304 is appended as 04 03 02 01, in place of the four bytes cut
    // from the good record.
    for (int i = 0; i < 4; ++i)
        foreign.push_back(static_cast<char>(h >> (8 * i)));
    // The message is checked as well, because a wrong checksum would also be refused and could
    // hide a missing type check.
    EXPECT_NE(SaveSystem::Decode(foreign).error().find("not a Save"), std::string::npos);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Cutting seven bytes takes the four checksum bytes and three before them. The trailing case
    // holds a complete good record, so the reader has to insist that the input ends there.
    const Case cases[] = {{"empty", ""},
                          {"truncated", good.substr(0, good.size() - 7)},
                          {"flipped", flipped},
                          {"foreign type", foreign},
                          {"not ours", "PK\x03\x04 some zip"},
                          {"trailing", good + "x"}};
    for (const Case& c : cases) {
        EXPECT_FALSE(SaveSystem::Decode(c.bytes)) << c.name;
        WriteFile(PreConstsSave::Path_SAVE_MAP(), c.bytes);
        engine::Log::Clear();
        EXPECT_FALSE(SaveSystem::LoadData(PreConstsSave::Path_SAVE_MAP())) << c.name;
        EXPECT_EQ(engine::Log::ErrorCount(), 1u) << c.name << ": one error line";
        // The reader falls back to the default list; the write that follows repairs the file.
        const Save repaired(SaveType::MAP, 2);
        // The good record held {0, 1, 2}, but nothing is salvaged from the damaged bytes: the
        // result is the default 0 plus the new 2.
        EXPECT_EQ(repaired.mapActive, (std::vector<int>{0, 2})) << c.name;
        ASSERT_TRUE(SaveSystem::SaveData(repaired, PreConstsSave::Path_SAVE_MAP()));
        EXPECT_TRUE(SaveSystem::LoadData(PreConstsSave::Path_SAVE_MAP())) << c.name;
    }
}

// The game's language names are the engine's; a device language reads as the engine's
// name but for the few the game folds into another, and a value outside the list as
// English.
TEST(Languages, TheDeviceLanguageAndTheStoredIndexReadAsTheEnginesNames) {
    EXPECT_EQ(PreConstsSave::LanguageNames(),
              (std::vector<std::string>{"English", "Vietnamese", "Russian", "Spanish", "Portuguese",
                                        "Indonesian"}));
    // The index is a position in the list above. With six names, 6 is the first index past the end
    // and, like -1, gives an empty string and not a fallback language.
    EXPECT_EQ(PreConstsSave::LanguageName(3), "Spanish");
    EXPECT_EQ(PreConstsSave::LanguageName(6), "");
    EXPECT_EQ(PreConstsSave::LanguageName(-1), "");
    const std::pair<int, std::string_view> cases[] = {
        {static_cast<int>(SystemLanguage::Hungarian), "Hungarian"},
        {static_cast<int>(SystemLanguage::SerboCroatian), "SerboCroatian"},
        {static_cast<int>(SystemLanguage::Chinese), "Chinese"},
        {static_cast<int>(SystemLanguage::ChineseSimplified), "Chinese"},
        {static_cast<int>(SystemLanguage::ChineseTraditional), "Chinese"},
        {static_cast<int>(SystemLanguage::Basque), "English"},
        {static_cast<int>(SystemLanguage::Unknown), "English"},
        {-1, "English"},
        {static_cast<int>(SystemLanguage::Unknown) + 1, "English"},
    };
    for (const auto& [language, name] : cases)
        EXPECT_EQ(PreConstsSave::ToCountryCode(language), name) << language;
}

} // namespace
} // namespace game
