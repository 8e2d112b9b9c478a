// Value and caption tables of the tool-state object, their lookups, the key filters and the
// button grid.
#include <gtest/gtest.h>

#include "core/constlangv.h"
#include "core/constvar.h"
#include "core/context.h"
#include "core/general.h"
#include "core/value_tables.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

const char kLang[] =
    "[LanguageCollect]\r\nList=1033\r\nDefaultLanguageID=1033\r\n"
    "[1033]\r\n"
    "FormParaSet_K715S_cmbPaperType_Item1=Receipt\r\n"
    "FormParaSet_K715_cmbPaperType_Item3=Black mark (K715)\r\n"
    "FormParaSet_K715S_cmbPaperType_Item2=Label\r\n"
    "FormParaSet_K715S_cmbPaperType_Item3=Item3\r\n"
    "FormParaSet_K715S_cmbPaperType_Item4=Item4\r\n"
    "FormParaSet_K715S_cmbPaperType_Item5=Item5\r\n"
    "FormSetArabic_rdoTrans1=Mode 1\r\nFormSetArabic_rdoTrans2=Mode 2\r\n"
    "FormSetArabic_rdoTrans3=Mode 3\r\nFormSetArabic_rdoTrans4=Mode 4\r\n";

class ValueTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.root.Write("prog/files/UtilityForMobileLanguage.ini", kLang);
        CreateConstVar(t.ctx);
        t.ctx.ConstLangV = std::make_unique<TConstLangV>(t.ctx);
        auto& texts = *t.ctx.ConstLangV;
        texts.TextEnable = "On";
        texts.TextDisable = "Off";
        texts.NeededY = "Needed";
        texts.NeededN = "Not needed";
        texts.WordProtocolCpcl = "CPCL";
        texts.WordProtocolEsc = "ESC";
        texts.WordMinutes = " min";
        t.ctx.LangIniFile = "UtilityForMobileLanguage.ini";
        t.ctx.LanguageId = "1033";
    }
    void SelectModel(const std::string& model) {
        t.ctx.CurPrinterModel = model;
        t.ctx.CurPrinterModelCopy = model;
    }
    TestContext t;
    TZorvValueTables v;
};

TEST_F(ValueTablesTest, CreationFillsTheFixedRecordsAndLeavesTheRebuiltTablesEmpty) {
    v.FillFixedValueTables(t.ctx);
    const auto& ap = v.ApPwdNeededRec;
    EXPECT_EQ(ap.Value0 + ap.Value1 + ap.ValueB0 + ap.ValueB1 + ap.ValueC0 + ap.ValueC1, "102030");
    EXPECT_EQ(ap.Caption0, "Needed");
    EXPECT_EQ(ap.Caption1, "Not needed");
    EXPECT_EQ(v.BtStateRec.Value0 + v.BtStateRec.Value1 + v.BtStateRec.Caption0 + v.BtStateRec.Caption1, "10OnOff");
    EXPECT_EQ(v.BtAppletRec.Value0 + v.BtAppletRec.Value1 + v.BtAppletRec.Caption0 + v.BtAppletRec.Caption1, "10OnOff");
    EXPECT_EQ(v.EnableTextA + v.DisableTextA + v.EnableTextB + v.DisableTextB, "OnOffOnOff");
    EXPECT_EQ(v.PairingValues, (TextArray{"0", "1"}));
    EXPECT_EQ(v.PairingCaptions, (TextArray{"On", "Off"}));
    EXPECT_EQ(v.ProtocolValues, (TextArray{"0", "1"}));
    EXPECT_EQ(v.ProtocolCaptions, (TextArray{"CPCL", "ESC"}));
    EXPECT_EQ(v.ArabicValues, (TextArray{"0", "1", "2", "3"}));
    EXPECT_EQ(v.ArabicCaptions, (TextArray{"Mode 1", "Mode 2", "Mode 3", "Mode 4"}));
    EXPECT_TRUE(v.DensityValues.empty());
    EXPECT_TRUE(v.SuspendValues.empty());
    EXPECT_TRUE(v.PowerOffValues.empty());
}

TEST_F(ValueTablesTest, CaptionsReadByKeyAreEmptyBeforeTheLanguageFileIsNamed) {
    t.ctx.LangIniFile.clear();
    v.FillFixedValueTables(t.ctx);
    v.BuildPaperTypeTable(t.ctx);
    EXPECT_EQ(v.ArabicCaptions, (TextArray{"", "", "", ""}));  // the tables keep their length
    EXPECT_EQ(v.PaperTypeCaptions.size(), 6u);
    EXPECT_EQ(v.PaperTypeCaptions[0], "");
    EXPECT_EQ(v.PairingCaptions, (TextArray{"On", "Off"}));  // common texts are complete
}

TEST_F(ValueTablesTest, SuspendTimeTable) {
    v.BuildSuspendTimeTable(t.ctx);
    ASSERT_EQ(v.SuspendValues.size(), 91u);
    ASSERT_EQ(v.SuspendCaptions.size(), 91u);
    EXPECT_EQ(v.SuspendValues.front() + "|" + v.SuspendCaptions.front(), "0|0 min");
    EXPECT_EQ(v.SuspendValues.back() + "|" + v.SuspendCaptions.back(), "90|90 min");
    EXPECT_EQ(v.SuspendMin, 0);
    EXPECT_EQ(v.SuspendMax, 90);
    t.ctx.ModelCap_0127000053 = 1;
    v.BuildSuspendTimeTable(t.ctx);
    EXPECT_EQ(v.SuspendValues.size(), 61u);
    EXPECT_EQ(v.SuspendMax, 60);
    EXPECT_EQ(v.SuspendCaptions.back(), "60 min");
}

TEST_F(ValueTablesTest, PowerOffTable) {
    v.BuildPowerOffTable(t.ctx);
    EXPECT_EQ(v.PowerOffValues, (TextArray{"0", "60", "120", "180", "240", "300", "360"}));
    EXPECT_EQ(v.PowerOffCaptions.back(), "360 min");
    t.ctx.ModelCap_0128000051 = 2;
    v.BuildPowerOffTable(t.ctx);
    ASSERT_EQ(v.PowerOffValues.size(), 37u);
    EXPECT_EQ(v.PowerOffValues[35], "350");
    EXPECT_EQ(v.PowerOffValues[36], "360");
    EXPECT_EQ(v.PowerOffCaptions[1], "10 min");
    t.ctx.ModelCap_0128000051 = 1;  // only 2 selects the short step
    v.BuildPowerOffTable(t.ctx);
    EXPECT_EQ(v.PowerOffValues.size(), 7u);
}

TEST_F(ValueTablesTest, DensityTableByModel) {
    struct Case {
        const char* model;
        TextArray values, captions;
    } cases[] = {
        {"", {"0", "1", "2", "3"}, {"0", "1", "2", "3"}},
        {"QV-R67", {"0", "1", "2", "3"}, {"0", "1", "2", "3"}},  // whole names only
        {"QV-K583", {"0", "1", "2", "3"}, {"1", "2", "3", "4"}},
        {"ZOKT62", {"0", "1", "2", "3"}, {"1", "2", "3", "4"}},
        {"QV-R671",
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    };
    for (const auto& c : cases) {
        SelectModel(c.model);
        v.BuildDensityTable(t.ctx);
        EXPECT_EQ(v.DensityValues, c.values) << c.model;
        EXPECT_EQ(v.DensityCaptions, c.captions) << c.model;
    }
}

TEST_F(ValueTablesTest, PairingCaptionsSwappedForTheK583Family) {
    SelectModel("U79");
    v.BuildPairingTable(t.ctx);
    EXPECT_EQ(v.PairingValues, (TextArray{"0", "1"}));
    EXPECT_EQ(v.PairingCaptions, (TextArray{"Off", "On"}));
    std::string text;
    v.SimplePairingCaptionA(t.ctx, text);
    EXPECT_EQ(text, "Off");
    v.SimplePairingCodeB(t.ctx, text);
    EXPECT_EQ(text, "1");
}

TEST_F(ValueTablesTest, ProtocolTableHasOneRowForCommandSelection3) {
    v.FillFixedValueTables(t.ctx);
    t.ctx.PrintTextCmdSel = 3;
    v.BuildProtocolTypeTable(t.ctx);
    EXPECT_EQ(v.ProtocolValues, (TextArray{"0"}));
    EXPECT_EQ(v.ProtocolCaptions, (TextArray{"CPCL"}));
    t.ctx.PrintTextCmdSel = 2;
    v.BuildProtocolTypeTable(t.ctx);
    EXPECT_EQ(v.ProtocolValues.size(), 2u);
}

TEST_F(ValueTablesTest, SixRowPaperTable) {
    v.BuildPaperTypeTable(t.ctx);
    EXPECT_EQ(v.PaperTypeCodes, (std::vector<int32_t>{0, 1, 2, 4, 5, 6}));
    EXPECT_EQ(v.PaperTypeIndexes, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(v.PaperTypeCaptions[1], "Black mark (K715)");
    EXPECT_EQ(v.PaperTypeCaptions[5], "Item5");
    bool found = false;
    EXPECT_EQ(v.IndexOfPaperType(4, found), 3);
    EXPECT_TRUE(found);
    EXPECT_EQ(v.IndexOfPaperType(3, found), -1);  // there is no code 3
    EXPECT_FALSE(found);
    EXPECT_EQ(v.PaperTypeOfIndex(3, found), 4);
    EXPECT_TRUE(found);
    EXPECT_EQ(v.PaperTypeOfIndex(6, found), 0);
    EXPECT_FALSE(found);
}

TEST_F(ValueTablesTest, ModelSpecificPaperTable) {
    t.ctx.ModelCap_0121000050 = 1;
    v.BuildPaperTypeTable(t.ctx);  // variant off: empty
    EXPECT_TRUE(v.PaperTypeCodes.empty() && v.PaperTypeIndexes.empty() && v.PaperTypeCaptions.empty());
    bool found = true;
    EXPECT_EQ(v.PaperTypeOfIndex(0, found), 0);
    EXPECT_FALSE(found);
    found = true;
    EXPECT_EQ(v.IndexOfPaperType(2, found), -1);
    EXPECT_FALSE(found);
    t.ctx.ModelCap_0121000052 = 1;
    v.BuildPaperTypeTable(t.ctx);
    EXPECT_EQ(v.PaperTypeCodes, (std::vector<int32_t>{2}));
    EXPECT_EQ(v.PaperTypeIndexes, (std::vector<int32_t>{0}));
    EXPECT_EQ(v.PaperTypeCaptions, (TextArray{"Label"}));
}

TEST_F(ValueTablesTest, RebuildFollowsTheSelectedModel) {
    v.FillFixedValueTables(t.ctx);
    SelectModel("QV-R671");
    t.ctx.PrintTextCmdSel = 3;
    t.ctx.ModelCap_0121000050 = 1;
    v.RebuildValueTables(t.ctx);
    EXPECT_EQ(v.DensityValues.size(), 10u);
    EXPECT_EQ(v.SuspendValues.size(), 91u);
    EXPECT_EQ(v.PowerOffValues.size(), 7u);
    EXPECT_EQ(v.ProtocolValues.size(), 1u);
    EXPECT_TRUE(v.PaperTypeCodes.empty());
    EXPECT_EQ(v.ArabicCaptions.size(), 4u);
    // A later selection replaces the tables; nothing accumulates.
    SelectModel("QV-K583");
    t.ctx.PrintTextCmdSel = 2;
    t.ctx.ModelCap_0121000050 = 0;
    v.RebuildValueTables(t.ctx);
    EXPECT_EQ(v.DensityCaptions, (TextArray{"1", "2", "3", "4"}));
    EXPECT_EQ(v.ProtocolValues.size(), 2u);
    EXPECT_EQ(v.PaperTypeCodes.size(), 6u);
    EXPECT_EQ(v.PairingCaptions, (TextArray{"Off", "On"}));
    EXPECT_EQ(v.ArabicValues.size(), 4u);
}

TEST(ValueCaptionLookups, FirstExactMatchWins) {
    const TextArray values{"0", "1", "2"};
    const TextArray captions{"Off", "On", "On"};
    struct Case {
        bool byCaption;
        const char* key;
        int found;
        const char* result;
    } cases[] = {
        {true, "On", 1, "1"},  {true, "on", 0, ""},  {true, "", 0, ""},  {true, "Off", 1, "0"},
        {false, "2", 1, "On"}, {false, "3", 0, ""}, {false, "0", 1, "Off"},
    };
    for (const auto& c : cases) {
        int found = 7;
        std::string result = "stale";
        if (c.byCaption)
            ValueOfCaption(c.key, values, captions, found, result);
        else
            CaptionOfValue(c.key, values, captions, found, result);
        EXPECT_EQ(found, c.found) << c.key;
        EXPECT_EQ(result, c.result) << c.key;
    }
    // Arrays of unequal length are searched as far as both reach.
    int found = 0;
    std::string result;
    ValueOfCaption("On", TextArray{"0"}, captions, found, result);
    EXPECT_EQ(found, 0);
}

TEST(ValueCaptionLookups, NameValueLines) {
    const TextArray list{"a=1", "b=2", "c=2", "d=", "=5", "e=x=y"};
    std::string r = "stale";
    NameOfValue("2", &list, r);
    EXPECT_EQ(r, "b");
    NameOfValue("", &list, r);
    EXPECT_EQ(r, "d");
    NameOfValue("x=y", &list, r);  // the first "=" separates name and value
    EXPECT_EQ(r, "e");
    NameOfValue("9", &list, r);
    EXPECT_EQ(r, "");
    ValueOfName("c", &list, r);
    EXPECT_EQ(r, "2");
    ValueOfName("", &list, r);
    EXPECT_EQ(r, "5");
    ValueOfName("C", &list, r);
    EXPECT_EQ(r, "");
    r = "kept";
    NameOfValue("1", nullptr, r);
    ValueOfName("a", nullptr, r);
    EXPECT_EQ(r, "kept");  // an absent list leaves the result alone
    EXPECT_TRUE(ListContains("b=2", list));
    EXPECT_FALSE(ListContains("b", list));
}

TEST(KeyFilters, AcceptedCharacters) {
    struct Case {
        char32_t key;
        bool alnum, digit, ascii, hex, decimal, ssid;
    } cases[] = {
        {8, true, true, true, true, true, true},           {'0', true, true, true, true, true, true},
        {'9', true, true, true, true, true, true},         {'a', true, false, true, true, false, true},
        {'F', true, false, true, true, false, true},       {'g', true, false, true, false, false, true},
        {'Z', true, false, true, false, false, true},      {' ', false, false, true, false, false, true},
        {',', false, false, true, false, false, false},    {'.', false, false, true, false, true, true},
        {'-', false, false, true, false, false, true},     {127, false, false, true, false, false, true},
        {128, false, false, false, false, false, false},   {31, false, false, false, false, false, false},
        {0xE4, false, false, false, false, false, false},  {0x4E2D, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsAlnumKey(c.key), c.alnum) << int(c.key);
        EXPECT_EQ(IsDigitKey(c.key), c.digit) << int(c.key);
        EXPECT_EQ(IsAsciiKey(c.key), c.ascii) << int(c.key);
        EXPECT_EQ(IsHexKey(c.key), c.hex) << int(c.key);
        EXPECT_EQ(IsDecimalKey(c.key), c.decimal) << int(c.key);
        EXPECT_EQ(IsSsidKey(c.key), c.ssid) << int(c.key);
        EXPECT_EQ(IsWifiPwdKey(c.key), c.ssid) << int(c.key);
    }
}

TEST(ButtonGrid, PlacesThreeColumnsAndSizesTheWindow) {
    TButtonGrid g;
    g.GridCount = 5;
    g.ResetButtonGrid();
    EXPECT_EQ(g.GridCount, 0);
    EXPECT_EQ(g.GridColumns, 3);
    const int w = 100, h = 30;
    std::vector<GridPlace> places;
    for (int i = 0; i < 6; ++i) places.push_back(g.NextGridPlace(w, h));
    EXPECT_EQ(places[0].Left, 6);
    EXPECT_EQ(places[0].Top, 6);
    EXPECT_EQ(places[1].Left, w + 12);
    EXPECT_EQ(places[3].Left, 6);  // the fourth button opens the second row
    EXPECT_EQ(places[3].Top, h + 6 + 6);
    EXPECT_EQ(places[5].Left, 2 * w + 18);
    EXPECT_EQ(g.GridRows, 2);
    EXPECT_EQ(g.GridRemainder, 0);
    EXPECT_EQ(g.GridClientWidth(w), 3 * w + 12 + 12);
    EXPECT_EQ(g.GridClientHeight(h), 2 * h + 12 + 6);
    g.NextGridPlace(w, h);
    EXPECT_EQ(g.GridRows, 3);
    EXPECT_EQ(g.GridRemainder, 1);
}

// The shipped language files hold the captions read by key, in both languages.
TEST(ValueTablesShipped, CaptionsReadByKeyAreThere) {
    for (const char* lang : {"1033", "2052"}) {
        TestContext t;
        t.UseShippedFiles();
        t.ctx.LangIniFile = "UtilityForMobileLanguage.ini";
        t.ctx.LanguageId = lang;
        TZorvValueTables v;
        v.RebuildValueTables(t.ctx);
        ASSERT_EQ(v.PaperTypeCaptions.size(), 6u);
        for (const auto& c : v.PaperTypeCaptions) EXPECT_FALSE(c.empty()) << lang;
        for (const auto& c : v.ArabicCaptions) EXPECT_FALSE(c.empty()) << lang;
    }
}

}  // namespace
