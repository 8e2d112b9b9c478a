/*
 * Checks how the language strings, the common texts and the RFID texts get from a language file,
 * or from the language library hook, into the context. The fixture points the context at one file
 * and one language. WriteEchoFile gives each key a text that names the key and its section, so a
 * value taken from the wrong place shows at once. The tests run LoadLanguageStrings first and
 * LoadCommonTexts or CopyRfidTexts after it, then compare what the context holds. The last test
 * does the same with the shipped files.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/common_texts.h"
#include "core/config_reader.h"
#include "core/context.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

struct CommonTextsFixture : ::testing::Test {
    TestContext t;
    void SetUp() override {
        t.ctx.FilesDir = t.FilesDir();
        t.ctx.LangIniFile = MobileLangIniFile;
        t.ctx.LanguageId = "1033";
    }
    // A language file whose every text is "<key>@<section>".
    void WriteEchoFile(const std::vector<std::string>& keys, const std::string& section) {
        // For the key _OK in section 1033 the line written is _OK=_OK@1033.
        std::string body = "[" + section + "]\r\n";
        for (const auto& k : keys) body += k + "=" + k + "@" + section + "\r\n";
        t.root.Write("prog/files/" + std::string(MobileLangIniFile), body);
    }
};

TEST_F(CommonTextsFixture, TheKeyList) {
    const std::vector<std::string> keys = LanguageStringKeys();
    EXPECT_EQ(keys.size(), 153u);
    // A set drops repeats, so an equal count of 153 means that no key is listed twice.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 153u);
    const std::set<std::string> set(keys.begin(), keys.end());
    for (const char* k : {"Lang_Pos_00010003_11", "Lang_Pos_00010004_12", "Lang_Pos_00010030_11", "Lang_All_10010001_11",
                          "Lang_All_00010026_32", "Lang_All_00210030_12", "Lang_All_00210095_71",
                          "Lang_All_00210158_11", "Lang_All_00210160_11", "Lang_All_00210188_19",
                          "Lang_All_00210266_14", "Lang_All_00210275_51", "Lang_All_00210379_11"})
        EXPECT_TRUE(set.count(k)) << k;
    // Near misses of listed keys: 00210158 and 00210160 are in the list, 00210159 between them is
    // not.
    for (const char* k : {"Lang_All_00210159_11", "Lang_All_00210380_11", "Lang_All_00010006_13"})
        EXPECT_FALSE(set.count(k)) << k;
}

TEST_F(CommonTextsFixture, LoadsEveryKeyFromTheFileOrTheLibrary) {
    const std::vector<std::string> keys = LanguageStringKeys();
    WriteEchoFile(keys, "1033");
    EXPECT_EQ(KeyedText(t.ctx, "Lang_All_00210218_11"), "");  // before the loader
    LoadLanguageStrings(t.ctx);
    for (const auto& k : keys) EXPECT_EQ(KeyedText(t.ctx, k), k + "@1033");
    EXPECT_EQ(KeyedText(t.ctx, "Lang_All_00210159_11"), "");

    std::vector<std::string> asked;
    t.ctx.LangLibReadIni = [&](const std::string& f, const std::string& s, const std::string& k) {
        asked.push_back(f + "|" + s);
        return k == "Lang_All_00210218_11" ? std::string() : "lib:" + k;
    };
    LoadLanguageStrings(t.ctx);
    // The second load asks the library once per key, even though the file still has a text for
    // each of them.
    EXPECT_EQ(asked.size(), 153u);
    EXPECT_EQ(asked.front(), std::string(MobileLangIniFile) + "|1033");
    EXPECT_EQ(KeyedText(t.ctx, "Lang_All_00210001_11"), "lib:Lang_All_00210001_11");
    // The first load had stored the file's text for this key, so the empty answer must replace it
    // rather than be skipped.
    EXPECT_EQ(KeyedText(t.ctx, "Lang_All_00210218_11"), "");  // the library's empty answer
}

TEST_F(CommonTextsFixture, RfidCopies) {
    WriteEchoFile(LanguageStringKeys(), "1033");
    LoadLanguageStrings(t.ctx);
    CopyRfidTexts(t.ctx);
    for (int i = 1; i <= 25; ++i) {
        // The number is 139 + i except at i = 20, where 159 is not a key and 359 takes its place:
        // 1 gives 140, 19 gives 158, 21 gives 160 and 25 gives 164.
        int number = i <= 19 ? 139 + i : i == 20 ? 359 : 139 + i;
        std::string key = "Lang_All_00210" + std::to_string(number) + "_11";
        EXPECT_EQ(t.ctx.RfidText[i - 1], key + "@1033") << "RfidText" << i;
    }
    EXPECT_EQ(t.ctx.RfidText[19], "Lang_All_00210359_11@1033");
}

TEST_F(CommonTextsFixture, CommonTextsAndTheCopy) {
    std::vector<std::string> keys = CommonTextKeys();
    EXPECT_EQ(keys.size(), 62u);
    EXPECT_EQ(keys.front(), "_MSG_Title_Message");
    EXPECT_EQ(keys.back(), "_E_ITW");
    // The key behind the copied text is added by hand; without a line for it in the file the last
    // check would fail.
    keys.push_back("Lang_All_00210379_11");
    WriteEchoFile(keys, "1033");
    LoadLanguageStrings(t.ctx);
    LoadCommonTexts(t.ctx);
    EXPECT_EQ(t.ctx.Lang_MSG_Title_Message, "_MSG_Title_Message@1033");
    EXPECT_EQ(t.ctx.Lang_MSG_Title_Error, "_MSG_Title_Error@1033");
    EXPECT_EQ(t.ctx.Lang_MSG_Title_Warn, "_MSG_Title_Warn@1033");
    EXPECT_EQ(t.ctx.Lang_Err_OpenPort, "_Err_OpenPort@1033");
    EXPECT_EQ(t.ctx.Lang_PaperType_BlackMark_Mid, "_PaperType_BlackMark_Mid@1033");
    EXPECT_EQ(t.ctx.Lang_LanguageSet, "_LanguageSet@1033");
    EXPECT_EQ(t.ctx.Lang_E_ITW, "_E_ITW@1033");
    EXPECT_EQ(t.ctx.Lang_All_00210379_11_Copy, "Lang_All_00210379_11@1033");
}

TEST_F(CommonTextsFixture, ShippedFilesInBothLanguages) {
    t.UseShippedFiles();
    for (const char* id : {"1033", "2052"}) {
        t.ctx.LanguageId = id;
        LoadLanguageStrings(t.ctx);
        LoadCommonTexts(t.ctx);
        CopyRfidTexts(t.ctx);
        for (const auto& k : LanguageStringKeys()) EXPECT_FALSE(KeyedText(t.ctx, k).empty()) << id << " " << k;
        for (const auto& text : t.ctx.RfidText) EXPECT_FALSE(text.empty()) << id;
        EXPECT_FALSE(t.ctx.Lang_Err_FileNotExist.empty());
    }
    // The loop ended with 2052, so the Chinese texts are the ones now in the context.
    EXPECT_EQ(t.ctx.Lang_MSG_Title_Error, "错误");
    t.ctx.LanguageId = "1033";
    // Loading again overwrites the common texts of the earlier language.
    LoadCommonTexts(t.ctx);
    EXPECT_EQ(t.ctx.Lang_MSG_Title_Error, "Error");
    // Shown right after a file name: the blank before the text survives the quotes.
    EXPECT_EQ("PrinterList.txt" + t.ctx.Lang_Err_FileNotExist, "PrinterList.txt does not exist");
}

}  // namespace
