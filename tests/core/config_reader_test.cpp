/*
 * Checks the text ReadIniString gives back once its special cases have been applied to what the
 * INI file holds. Depending on file, section, key and edition it appends built-in model names,
 * overrides a font charset, asks the language library, adds Korean to the language list or prefers
 * a decorated key. The tests write small files into the test's program folder, read them through
 * the fixture's Read and compare the text. The plain reading rules, the choice of the files folder
 * and LangText, which reads the current language's section, come last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/catalog.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

struct ReaderFixture : ::testing::Test {
    TestContext t;
    void SetUp() override { t.ctx.FilesDir = t.FilesDir(); }
    void Write(const std::string& name, const std::string& text) { t.root.Write("prog/files/" + name, text); }
    std::string Read(const std::string& file, const std::string& section, const std::string& key) {
        return ReadIniString(t.ctx, file, section, key);
    }
};

// Builds the tail that several keys share: QV-K715Q and the K715 family names, framed by commas at
// both ends. The closing comma is why a further name such as "uKJAR 3pro," can be added straight
// after it.
FeatureModelList K715QAndFamily() { return MakeFeatureModelList(JoinModels({PrtName_QV_K715Q}, K715FamilyNames())); }

using PrinterTypeTails = ReaderFixture;

TEST_F(PrinterTypeTails, SixKeysGetTheirBuiltInTail) {
    // Four of the patched keys are left out on purpose, so their rows must show the built-in tail
    // alone. FontPacket1024B has a value without commas, which shows that the tail is joined on
    // without a separator of its own.
    Write("PrinterTypeList_Mobile.ini", "[ParameterSet]\r\nW86P_DFU=,A,\r\nFontPacket1024B=B\r\nOther=,C,\r\n");
    const std::string k715qFamily = K715QAndFamily();
    const std::string headFeed = ",QV-K715S," + std::string(PrtName_Guid_QV_R589) + ",QV-K715E-F6,";
    struct Row {
        std::string key, expected;
    };
    const std::vector<Row> rows = {
        {"W86P_DFU", ",A," + k715qFamily},  // a value that ends with a comma gives two in a row
        {"K715S_ParameterSetting", k715qFamily},
        {"NIsbtnSetCodepage", k715qFamily + "uKJAR 3pro,"},
        {"DownloadFont_K715S", ",QV-K715Q,"},
        {"FontPacket1024B",
         "B" + MakeFeatureModelList(JoinModels({PrtName_QV_K715Q, "uKJAR 3pro"}, K715FamilyNames()))},
        {"IsbtnHeadFeed", headFeed},  // the key is missing: the tail alone
        {"Other", ",C,"},
        {"Missing", ""},
    };
    for (const auto& r : rows) EXPECT_EQ(Read("PrinterTypeList_Mobile.ini", "ParameterSet", r.key), r.expected) << r.key;
    // Every read appends anew; nothing is cached.
    EXPECT_EQ(Read("PrinterTypeList_Mobile.ini", "ParameterSet", "IsbtnHeadFeed"), headFeed);
    // The expected tail comes from the program's own helpers, so two names are also looked for
    // literally, commas included. An empty or badly framed list would otherwise match itself.
    EXPECT_NE(k715qFamily.find(",QV-K715S,"), std::string::npos);
    EXPECT_NE(k715qFamily.find("," + std::string(PrtName_Guid_QV_R589) + ","), std::string::npos);
}

TEST_F(PrinterTypeTails, OtherFileOrSectionIsUnchanged) {
    Write("PrinterTypeList_Label.ini", "[ParameterSet]\r\nIsbtnHeadFeed=,X,\r\n");
    // Two sections that must stay unpatched: [Other] has a different name, [parameterset] differs
    // in case alone.
    Write("PrinterTypeList_Mobile.ini", "[Other]\r\nIsbtnHeadFeed=,X,\r\n[parameterset]\r\nW86P_DFU=,Y,\r\n");
    EXPECT_EQ(Read("PrinterTypeList_Label.ini", "ParameterSet", "IsbtnHeadFeed"), ",X,");
    EXPECT_EQ(Read("PrinterTypeList_Mobile.ini", "Other", "IsbtnHeadFeed"), ",X,");
    // The section is matched exactly by the patch, without regard to case by the reader.
    EXPECT_EQ(Read("PrinterTypeList_Mobile.ini", "parameterset", "W86P_DFU"), ",Y,");
    // The key too is compared exactly.
    Write("PrinterTypeList_Mobile.ini", "[ParameterSet]\r\nisbtnheadfeed=,Z,\r\n");
    EXPECT_EQ(Read("PrinterTypeList_Mobile.ini", "ParameterSet", "isbtnheadfeed"), ",Z,");
}

using LanguagePatches = ReaderFixture;

TEST_F(LanguagePatches, FontCharsetRules) {
    // Section 1042 gives "1" even where the file says 129. An absent or empty value also becomes
    // "1", as for 7 and 1036, while the filled values 0 and 238 of section 1040 stand. For 2052 an
    // empty value stays empty.
    Write("UtilityForMobileLanguage.ini",
          "[1042]\r\n_FontCharset=129\r\n[7]\r\n_FontCharset=\r\n[1040]\r\n_FontCharset=0\r\n[1036]\r\n"
          "[2052]\r\n_FontCharset=\r\n");
    Write("UtilityForLabelLanguage.ini", "[1042]\r\n_FontCharset=\r\n[1040]\r\n_FontCharset=238\r\n");
    struct Row {
        std::string file, section, expected;
    };
    const std::vector<Row> rows = {
        {MobileLangIniFile, "1042", "1"}, {MobileLangIniFile, "7", "1"},     {MobileLangIniFile, "1040", "0"},
        {MobileLangIniFile, "1036", "1"}, {MobileLangIniFile, "2052", ""},   {LabelLangIniFile, "1042", "1"},
        {LabelLangIniFile, "1040", "238"}, {LabelLangIniFile, "1036", "1"}, {"Other.ini", "1042", ""},
    };
    // This hook answers LIB to whatever it is asked. No row expects LIB, so the charset must not
    // come from the library.
    t.ctx.LangLibReadIni = [](const std::string&, const std::string&, const std::string&) { return "LIB"; };
    for (const auto& r : rows)
        EXPECT_EQ(Read(r.file, r.section, "_FontCharset"), r.expected) << r.file << " " << r.section;
}

TEST_F(LanguagePatches, LanguageLibraryAnswersForFourLanguages) {
    Write("UtilityForMobileLanguage.ini",
          "[1040]\r\nText=file 1040\r\n[1042]\r\nText=file 1042\r\n[2052]\r\nText=file 2052\r\n");
    // Without the library the file's value stands.
    EXPECT_EQ(Read(MobileLangIniFile, "1040", "Text"), "file 1040");
    EXPECT_EQ(Read(MobileLangIniFile, "1042", "Text"), "file 1042");

    // The calls are noted as well as the results, so the test can also tell when the library was
    // not asked at all.
    std::vector<std::string> asked;
    std::string answer = "library text";
    t.ctx.LangLibReadIni = [&](const std::string& f, const std::string& s, const std::string& k) {
        asked.push_back(f + "|" + s + "|" + k);
        return answer;
    };
    EXPECT_EQ(Read(MobileLangIniFile, "1040", "Text"), "library text");
    EXPECT_EQ(Read(MobileLangIniFile, "2052", "Text"), "file 2052");  // not one of the four
    answer = "";
    EXPECT_EQ(Read(MobileLangIniFile, "1042", "Text"), "");  // even an empty answer wins
    EXPECT_EQ(Read(MobileLangIniFile, "1036", "Missing"), "");
    const std::vector<std::string> expected = {"UtilityForMobileLanguage.ini|1040|Text",
                                               "UtilityForMobileLanguage.ini|1042|Text",
                                               "UtilityForMobileLanguage.ini|1036|Missing"};
    // There is no entry for 2052, so the library is not even called for it. Section 1036 is asked
    // for although the file does not contain it.
    EXPECT_EQ(asked, expected);
}

TEST_F(LanguagePatches, DrovantekListGainsKoreanOnEveryRead) {
    Write("UtilityForMobileLanguage.ini", "[LanguageCollect]\r\nList=2052,1033\r\n");
    Write("UtilityForLabelLanguage.ini", "[LanguageCollect]\r\nList=2052\r\n");
    struct Row {
        std::string toolType, oemCo, file, expected;
    };
    // The id 1042 is appended when the tool type is Label and the customer is Label_DROVANTEK, in
    // both language files. The comparison minds case, so "label" adds nothing.
    const std::vector<Row> rows = {
        {"Label", "Label_DROVANTEK", MobileLangIniFile, "2052,1033,1042"},
        {"Label", "Label_DROVANTEK", LabelLangIniFile, "2052,1042"},
        {"Mobile", "Label_DROVANTEK", MobileLangIniFile, "2052,1033"},
        {"Label", "Label_ZERPAL", MobileLangIniFile, "2052,1033"},
        {"label", "Label_DROVANTEK", MobileLangIniFile, "2052,1033"},
    };
    for (const auto& r : rows) {
        t.ctx.ToolType = r.toolType;
        t.ctx.OemCo = r.oemCo;
        EXPECT_EQ(Read(r.file, "LanguageCollect", "List"), r.expected) << r.toolType << " " << r.oemCo;
        // Were the addition stored with the file's value, this read would give
        // 2052,1033,1042,1042.
        EXPECT_EQ(Read(r.file, "LanguageCollect", "List"), r.expected) << "second read";
    }
    t.ctx.ToolType = "Label";
    t.ctx.OemCo = "Label_DROVANTEK";
    // The file has no such key and nothing is added to it: the Korean id goes with the key List.
    EXPECT_EQ(Read(MobileLangIniFile, "LanguageCollect", "DefaultLanguageID"), "");
}

TEST_F(LanguagePatches, DrovantekDecoratedKeys) {
    // The decorated name is built from the language id as well as the plain key, so a key
    // decorated for one language does not serve another.
    const std::string d2052 = DecorateLangKey("2052", "_MSG_Title_Error");
    const std::string d1033Empty = DecorateLangKey("1033", "EmptyDecorated");
    // Section 2052 has one key in both forms and one in plain form only. Section 1033 has a
    // decorated key with an empty value and another built from a lower-case name. Section 1046
    // holds a key decorated for 2052.
    Write("UtilityForMobileLanguage.ini",
          "[2052]\r\n_MSG_Title_Error=plain\r\n" + d2052 + "=decorated\r\nOnlyPlain=only plain\r\n"
          "[1033]\r\n_MSG_Title_Error=plain 1033\r\nEmptyDecorated=plain\r\n" + d1033Empty + "=\r\n" +
          DecorateLangKey("1033", "_msg_title_error") + "=other case\r\n"
          "[1046]\r\n_MSG_Title_Error=plain 1046\r\n" + DecorateLangKey("2052", "_MSG_Title_Error") + "=x\r\n");
    t.ctx.ToolType = "Label";
    t.ctx.OemCo = "Label_DROVANTEK";
    EXPECT_EQ(Read(MobileLangIniFile, "2052", "_MSG_Title_Error"), "decorated");
    EXPECT_EQ(Read(MobileLangIniFile, "2052", "OnlyPlain"), "only plain");
    EXPECT_EQ(Read(MobileLangIniFile, "1033", "EmptyDecorated"), "");  // the decorated key wins, empty
    // The existence test compares key names exactly.
    EXPECT_EQ(Read(MobileLangIniFile, "1033", "_MSG_Title_Error"), "plain 1033");
    // The key decorated for 2052 has no effect in this section, so the plain text stands.
    EXPECT_EQ(Read(MobileLangIniFile, "1046", "_MSG_Title_Error"), "plain 1046");
    // Other editions read the plain key.
    t.ctx.OemCo = "";
    EXPECT_EQ(Read(MobileLangIniFile, "2052", "_MSG_Title_Error"), "plain");
    // Other files are never decorated.
    Write("Other.ini", "[2052]\r\n_MSG_Title_Error=plain\r\n" + d2052 + "=decorated\r\n");
    t.ctx.OemCo = "Label_DROVANTEK";
    EXPECT_EQ(Read("Other.ini", "2052", "_MSG_Title_Error"), "plain");
}

TEST_F(ReaderFixture, ReadingRules) {
    const std::string longValue(3000, 'x');
    // The blanks around the equals sign, the quotes and the blank at the end must not become part
    // of the value.
    Write("Option.ini", "[Option]\r\nToolType = \"Label\" \r\nLong=" + longValue + "\r\n");
    EXPECT_EQ(Read("Option.ini", "option", "TOOLTYPE"), "Label");
    // A value is cut at 2047 characters without an error: of the 3000 written, the first 2047 come
    // back.
    EXPECT_EQ(Read("Option.ini", "Option", "Long"), std::string(2047, 'x'));
    EXPECT_EQ(Read("Option.ini", "Option", "Missing"), "");
    EXPECT_EQ(Read("Missing.ini", "Option", "ToolType"), "");
}

TEST_F(ReaderFixture, FilesFolderBeforeAndAfterTheConfiguration) {
    Write("Option.ini", "[Option]\r\nToolType=Label\r\n");
    // With FilesDir empty, ConfigFilesDir falls back to files/ under the program folder, which
    // lets Option.ini be read before the configuration is known. Once FilesDir is set, it decides.
    t.ctx.FilesDir.clear();
    EXPECT_EQ(ConfigFilesDir(t.ctx), t.ctx.Env.ProgramDir + "files/");
    EXPECT_EQ(Read("Option.ini", "Option", "ToolType"), "Label");
    t.root.Write("elsewhere/Option.ini", "[Option]\r\nToolType=Mobile\r\n");
    t.ctx.FilesDir = t.root.str() + "elsewhere/";
    EXPECT_EQ(Read("Option.ini", "Option", "ToolType"), "Mobile");
}

TEST_F(ReaderFixture, LangTextReadsTheLanguageSection) {
    Write("UtilityForMobileLanguage.ini", "[1033]\r\nKey=English\r\n[2052]\r\nKey=中文\r\n");
    t.ctx.LangIniFile = MobileLangIniFile;
    t.ctx.LanguageId = "2052";
    EXPECT_EQ(LangText(t.ctx, "Key"), "中文");
    // Without a language id no section matches, and the result is empty rather than the text of
    // some other language.
    t.ctx.LanguageId = "";
    EXPECT_EQ(LangText(t.ctx, "Key"), "");
}

}  // namespace
