/*
 * Checks how the interface language is chosen, from the single steps up to the whole decision.
 * Table tests fix the exact lookup of the command-line switch, the conversion of a locale name to
 * a numeric language id and the folding of regional ids onto fewer ones. The parameterised test
 * then writes a small language ini below the test root and runs ChooseUiLanguage on a preset id, a
 * system id, a list and a default together. Ids are decimal strings in the context and the ini,
 * but plain integers on the system side.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/config_reader.h"
#include "core/context.h"
#include "core/language.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

// The match is exact and case-sensitive: "-en", a missing dash or a trailing blank all give the
// empty string, which stands for "no language switch".
TEST(LanguageSwitch, Table) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"-CN", "2052"}, {"-EN", "1033"}, {"-TW", "1028"}, {"-JP", "1041"}, {"-RU", "1049"},
        {"-PT", "1046"}, {"-ES", "1034"}, {"-en", ""},     {"-Cn", ""},     {"CN", ""},
        {"-EN ", ""},    {"", ""},         {"-KR", ""},
    };
    for (const auto& [param, id] : rows) EXPECT_EQ(LanguageIdForSwitch(param), id) << param;
}

// The switch counts only directly after the program name. In {"prog", "-x", "-EN"} that place
// holds "-x", so "-EN" behind it is not looked at.
TEST(LanguageSwitch, OnlyTheFirstParameterCounts) {
    TestContext t;
    t.ctx.Env.CommandLine = {"prog", "-x", "-EN"};
    EXPECT_EQ(LanguageSwitchId(t.ctx), "");
    // A preset id shows that an unrecognised switch leaves LanguageId alone instead of clearing
    // it.
    t.ctx.LanguageId = "2052";
    ApplyLanguageSwitch(t.ctx);
    EXPECT_EQ(t.ctx.LanguageId, "2052");  // unchanged
    t.ctx.Env.CommandLine = {"prog", "-EN", "-CN"};
    ApplyLanguageSwitch(t.ctx);
    EXPECT_EQ(t.ctx.LanguageId, "1033");
    // With the program name alone there is no first parameter, and the lookup must cope with the
    // short vector.
    t.ctx.Env.CommandLine = {"prog"};
    EXPECT_EQ(LanguageSwitchId(t.ctx), "");
}

TEST(SystemLanguage, Mapping) {
    // These ids run from 1034 to 20490 in steps of 1024: the low ten bits stay 10 (Spanish) and
    // only the regional part above them changes, as in 3082 = 3 * 1024 + 10.
    for (int es : {1034, 2058, 3082, 4106, 5130, 6154, 7178, 8202, 9226, 10250, 11274, 12298, 13322, 14346, 15370,
                   16394, 17418, 18442, 19466, 20490})
        EXPECT_EQ(MapSystemLanguageId(es), 1034) << es;
    // 21514 is the next Spanish id after 20490 and stays as it is, so the mapping is a closed list
    // and not a test of the language bits. Likewise 3076 and 5124 become 1028 while 4100 is kept.
    const std::vector<std::pair<int, int>> rows = {{2070, 1046}, {3076, 1028}, {5124, 1028}, {1042, 1042},
                                                   {1033, 1033}, {2052, 2052}, {1046, 1046}, {21514, 21514},
                                                   {1028, 1028}, {4100, 4100}};
    for (const auto& [in, out] : rows) EXPECT_EQ(MapSystemLanguageId(in), out) << in;
}

TEST(SystemLanguage, FromLocale) {
    // The encoding after "." and the modifier after "@" do not count, and "-" separates as well as
    // "_". An unknown country falls back to its language (fr_XX gives 1036), an unknown language
    // or an empty name to 1033.
    const std::vector<std::pair<std::string, int>> rows = {
        {"zh_CN.UTF-8", 2052}, {"zh_TW.UTF-8", 1028}, {"zh_HK", 3076},     {"zh_MO.UTF-8", 5124},
        {"en_US.UTF-8", 1033}, {"ja_JP.eucJP", 1041}, {"ru_RU", 1049},     {"pt_BR.UTF-8", 1046},
        {"pt_PT", 2070},       {"ko_KR.UTF-8", 1042}, {"de_DE@euro", 1031}, {"it_IT", 1040},
        {"fr_FR.UTF-8", 1036}, {"es_ES.UTF-8", 3082}, {"es_MX", 2058},     {"es", 1034},
        {"es_AR", 11274},      {"es_PR", 20490},      {"zh", 2052},        {"de-DE", 1031},
        {"C", 1033},           {"POSIX", 1033},       {"C.UTF-8", 1033},   {"", 1033},
        {"xx_YY", 1033},       {"fr_XX", 1036},       {"zh_cn", 2052},
    };
    for (const auto& [locale, id] : rows) EXPECT_EQ(SystemLangIdFromLocale(locale), id) << locale;
    // Every Spanish locale ends up as 1034 after the mapping (es_US is not one of the mapped ids).
    for (const char* l : {"es_ES", "es_MX", "es_GT", "es_CR", "es_PA", "es_DO", "es_VE", "es_CO", "es_PE", "es_AR",
                          "es_EC", "es_CL", "es_UY", "es_PY", "es_BO", "es_SV", "es_HN", "es_NI", "es_PR"})
        EXPECT_EQ(MapSystemLanguageId(SystemLangIdFromLocale(l)), 1034) << l;
}

TEST(SystemLanguage, LocaleVariablesInPosixOrder) {
    // The flag is kept beside the value because an unset variable and an empty one would both be
    // saved as "", yet must be restored differently.
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* cur = std::getenv(v);
        // The value is copied into a string, since the pointer from getenv may no longer be valid
        // after the setenv calls below.
        saved.push_back({v, cur ? cur : "", cur != nullptr});
    }
    ::setenv("LC_ALL", "", 1);
    ::setenv("LC_MESSAGES", "zh_TW.UTF-8", 1);
    ::setenv("LANG", "en_US.UTF-8", 1);
    // LC_ALL is set but empty, so it counts as unset and LC_MESSAGES is taken before LANG.
    EXPECT_EQ(SystemLocaleName(), "zh_TW.UTF-8");
    ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
    EXPECT_EQ(SystemLocaleName(), "ja_JP.UTF-8");
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    EXPECT_EQ(SystemLocaleName(), "en_US.UTF-8");
    ::unsetenv("LANG");
    EXPECT_EQ(SystemLocaleName(), "");
    // The environment belongs to the whole test process, so it is put back for later tests. The
    // checks above are EXPECTs, which do not return early, so a failed one still reaches this
    // loop.
    for (const auto& s : saved) {
        if (s.set)
            ::setenv(s.name, s.value.c_str(), 1);
        else
            ::unsetenv(s.name);
    }
}

// The results are those of looking for ",1033," in ",2052,1033,": whole entries match at either
// end of the list, while parts of an id and entries with a blank do not.
TEST(LanguageList, FramedMembership) {
    EXPECT_TRUE(LanguageListHolds("2052,1033", "1033"));
    EXPECT_TRUE(LanguageListHolds("1033", "1033"));
    EXPECT_FALSE(LanguageListHolds("2052, 1033", "1033"));  // a blank after the comma
    EXPECT_FALSE(LanguageListHolds("2052,1033", "103"));    // prefix of a listed id
    EXPECT_FALSE(LanguageListHolds("2052,10330", "1033"));
    EXPECT_FALSE(LanguageListHolds("", "1033"));
    EXPECT_FALSE(LanguageListHolds("2052,1033", ""));
}

// The last two members have defaults, so a row names the tool type and edition only when the
// choice depends on them.
struct ChooseCase {
    // Also becomes the suffix of the generated test's name, so it must be unique and made of
    // letters and digits.
    const char* name;
    std::string list;
    std::string defaultId;  // "-" leaves the key out
    std::string preset;     // LanguageId set by the switch
    int systemId;
    std::string expected;
    std::string toolType = "Mobile";
    std::string oemCo = "";
};

class ChooseUiLanguageTest : public ::testing::TestWithParam<ChooseCase> {};

TEST_P(ChooseUiLanguageTest, Chooses) {
    const ChooseCase& c = GetParam();
    TestContext t;
    std::string file = "[LanguageCollect]\r\nList=" + c.list + "\r\n";
    // A missing key and a key with an empty value are different inputs; "-" selects the first.
    if (c.defaultId != "-") file += "DefaultLanguageID=" + c.defaultId + "\r\n";
    t.root.Write("prog/files/UtilityForMobileLanguage.ini", file);
    t.ctx.FilesDir = t.FilesDir();
    t.ctx.LangIniFile = MobileLangIniFile;
    t.ctx.ToolType = c.toolType;
    t.ctx.OemCo = c.oemCo;
    t.ctx.LanguageId = c.preset;
    t.ctx.Env.SystemLangId = c.systemId;
    ChooseUiLanguage(t.ctx);
    EXPECT_EQ(t.ctx.LanguageId, c.expected);
}

// A listed preset wins. A preset that is not listed leads to the default even if the system
// language is listed: 1046 with system 2052 gives 1033. Without a preset the mapped system id is
// tried, so 3082 becomes 1034, and then the default; if that is missing too, the id ends up empty.
INSTANTIATE_TEST_SUITE_P(
    Language, ChooseUiLanguageTest,
    ::testing::Values(
        ChooseCase{"SwitchListed", "2052,1033", "1033", "2052", 1033, "2052"},
        ChooseCase{"SwitchNotListed", "2052,1033", "1033", "1046", 2052, "1033"},
        ChooseCase{"SystemListed", "2052,1033", "1033", "", 2052, "2052"},
        ChooseCase{"SpanishInternationalSort", "2052,1033,1034", "1033", "", 3082, "1034"},
        ChooseCase{"PortugueseOfPortugal", "2052,1046", "2052", "", 2070, "1046"},
        ChooseCase{"ChineseHongKong", "1028,1033", "1033", "", 3076, "1028"},
        ChooseCase{"KoreanListed", "1042,1033", "1033", "", 1042, "1042"},
        ChooseCase{"KoreanNotListed", "2052,1033", "1033", "", 1042, "1033"},
        ChooseCase{"BlankInList", "2052, 1033", "2052", "", 1033, "2052"},
        ChooseCase{"PrefixOfListedId", "2052,1033", "2052", "103", 1033, "2052"},
        ChooseCase{"NoDefault", "2052", "-", "", 1033, ""},
        ChooseCase{"EmptyListAndDefault", "", "", "", 1033, ""},
        ChooseCase{"DrovantekGainsKorean", "2052,1033", "1033", "", 1042, "1042", "Label", "Label_DROVANTEK"},
        ChooseCase{"OtherLabelEditionDoesNot", "2052,1033", "1033", "", 1042, "1033", "Label", "Label_ZERPAL"}),
    [](const auto& info) { return std::string(info.param.name); });

// LangIniFile and LanguageId are set first because they select the file and the section to read.
// Size and character set stay text, as in the ini.
TEST(LanguageFont, ReadsTheThreeKeysOfTheLanguage) {
    TestContext t;
    t.UseShippedFiles();
    t.ctx.LangIniFile = MobileLangIniFile;
    t.ctx.LanguageId = "2052";
    ReadLangFontKeys(t.ctx);
    EXPECT_EQ(t.ctx.Lang_FontName, "DejaVu Sans");
    EXPECT_EQ(t.ctx.Lang_FontSize, "9");
    EXPECT_EQ(t.ctx.Lang_FontCharset, "134");
}

}  // namespace
