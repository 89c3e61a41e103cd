/*
 * Checks how a locale string becomes a SystemLanguage, how languages and their names convert both
 * ways, and which environment variable supplies the locale. The conversions are plain calls
 * without state, while the last test changes the environment of the whole test process step by
 * step, so its order matters.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/SystemLanguage.h"

namespace engine {
namespace {

TEST(SystemLanguage, LocalesMapToTheLanguageOfTheirCode) {
    struct Case {
        const char* locale;
        SystemLanguage expected;
    };
    // The letters before the underscore choose the language, in either case; an encoding after the
    // dot or a modifier after the @ changes nothing. The region matters for Chinese, where CN and
    // SG give Simplified, TW and HK Traditional, and a bare "zh" the general value.
    const Case cases[] = {
        {"es_ES.UTF-8", SystemLanguage::Spanish},
        {"pt_BR", SystemLanguage::Portuguese},
        {"vi_VN.UTF-8", SystemLanguage::Vietnamese},
        {"ru_RU.KOI8-R", SystemLanguage::Russian},
        {"id_ID", SystemLanguage::Indonesian},
        {"in_ID", SystemLanguage::Indonesian}, // the old code glibc still knows
        {"de_DE@euro", SystemLanguage::German},
        {"EN_us", SystemLanguage::English},
        {"en", SystemLanguage::English},
        {"eu_ES", SystemLanguage::Basque},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian},
        {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"hu_HU", SystemLanguage::Hungarian},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh_TW.Big5", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::Chinese},
        {"C", SystemLanguage::Unknown},
        {"C.UTF-8", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"xx_YY", SystemLanguage::Unknown},
    };
    // Names are compared instead of enum values, so a failure shows words and not bare numbers.
    for (const Case& c : cases)
        EXPECT_EQ(SystemLanguageName(SystemLanguageFromLocale(c.locale)),
                  SystemLanguageName(c.expected))
            << c.locale;
}

// The game indexes its language table by these numbers.
TEST(SystemLanguage, NamesFollowThePlatformNumbering) {
    // Spot checks on fixed numbers: an enumerator inserted or removed before one of these would
    // shift it.
    EXPECT_EQ(static_cast<int>(SystemLanguage::English), 10);
    EXPECT_EQ(SystemLanguageName(static_cast<SystemLanguage>(18)), "Hungarian");
    EXPECT_EQ(SystemLanguageName(static_cast<SystemLanguage>(39)), "Vietnamese");
    EXPECT_EQ(SystemLanguageName(static_cast<SystemLanguage>(42)), "Unknown");
    // Unknown is the upper end of the loop, so it has to stay the last enumerator. If two
    // languages shared a name, the lookup could return only one of them and the other would fail
    // here.
    for (int i = 0; i <= static_cast<int>(SystemLanguage::Unknown); ++i) {
        const auto language = static_cast<SystemLanguage>(i);
        auto back = SystemLanguageFromName(SystemLanguageName(language));
        ASSERT_TRUE(back.has_value()) << i;
        EXPECT_EQ(*back, language) << SystemLanguageName(language);
    }
}

TEST(SystemLanguage, NamesReadWithoutRegardToCase) {
    EXPECT_EQ(SystemLanguageFromName("spanish"), SystemLanguage::Spanish);
    EXPECT_EQ(SystemLanguageFromName("VIETNAMESE"), SystemLanguage::Vietnamese);
    // An unrecognised name gives no value at all, which differs from the name "Unknown", a
    // language value of its own.
    EXPECT_FALSE(SystemLanguageFromName("Klingon").has_value());
    EXPECT_FALSE(SystemLanguageFromName("").has_value());
}

TEST(SystemLanguage, EnvironmentPrefersLcAllThenLcMessagesThenLang) {
    ::setenv("LANG", "de_DE.UTF-8", 1);
    ::setenv("LC_MESSAGES", "ru_RU.UTF-8", 1);
    ::setenv("LC_ALL", "es_ES.UTF-8", 1);
    // All three variables are set to different locales, so the result shows which one wins. The
    // steps below take away the winner each time and expect the next in line.
    EXPECT_EQ(LocaleFromEnvironment(), "es_ES.UTF-8");
    ::setenv("LC_ALL", "", 1); // set but empty: does not count
    EXPECT_EQ(LocaleFromEnvironment(), "ru_RU.UTF-8");
    ::unsetenv("LC_MESSAGES");
    // LC_ALL is still set but empty here, so both it and the removed LC_MESSAGES are passed over.
    EXPECT_EQ(LocaleFromEnvironment(), "de_DE.UTF-8");
    ::unsetenv("LANG");
    ::unsetenv("LC_ALL");
    EXPECT_EQ(LocaleFromEnvironment(), "");
}

} // namespace
} // namespace engine
