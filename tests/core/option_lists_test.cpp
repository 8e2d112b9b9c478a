// Option lists of the settings windows: rows, their order, and the model and capability choices.
#include <gtest/gtest.h>

#include "core/common_texts.h"
#include "core/context.h"
#include "core/general.h"
#include "core/option_lists.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

// Holds only some of the sensor items (1, 8 and 18), so that the tests can also see what a missing
// key produces. The spelling of each key has to match what the list code looks up.
const char kLang[] =
    "[1033]\r\n"
    "FormParaSet_K715S_cmbPaperType_Item3=P3\r\nFormParaSet_K715S_cmbPaperType_Item4=P4\r\n"
    "FormParaSet_K715S_cmbPaperType_Item5=P5\r\nFormParaSet_K715S_cmbPaperType_Item6=P6\r\n"
    "lblEnglish=English\r\nlblChina=Chinese\r\n_DensityE=Lightest\r\ncsutomerItem=Custom\r\n"
    "FormParaSet_K715S_cmbPhotoelectric_Item1=S1\r\nFormParaSet_K715S_cmbPhotoelectric_Item8=S8\r\n"
    "FormParaSet_K715S_cmbPhotoelectric_Item18=S18\r\n";

// Supplies captions that carry the number of their key, such as "Auth14" for key 14, so a wrong
// row in a failing test shows which text was picked. Some texts go straight into the context,
// others come from the ini written in SetUp.
class OptionListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.root.Write("prog/files/UtilityForMobileLanguage.ini", kLang);
        auto& c = t.ctx;
        c.LangIniFile = "UtilityForMobileLanguage.ini";
        c.LanguageId = "1033";
        // Nine texts, 11 to 19, for the authentication modes 0 to 8: the key is the mode plus 11.
        for (int i = 11; i <= 19; ++i) c.KeyedTexts["Lang_All_00210188_" + std::to_string(i)] = "Auth" + std::to_string(i);
        c.KeyedTexts["Lang_All_00010004_11"] = "On";
        c.KeyedTexts["Lang_All_00010005_11"] = "Off";
        for (int i : {11, 12, 14, 15, 16}) c.KeyedTexts["Lang_All_00010006_" + std::to_string(i)] = "Cmd" + std::to_string(i);
        c.KeyedTexts["Lang_All_00210094_11"] = "Receipt";
        c.KeyedTexts["Lang_All_00210094_12"] = "Label";
        c.KeyedTexts["Lang_All_00210094_13"] = "Black mark";
        // Holds the placeholder twice on purpose. Only the first is replaced by the level, so the
        // expected rows read "Level 1 [{0}]".
        c.KeyedTexts["Lang_All_00210095_71"] = "Level [{0}] [{0}]";
        for (int i : {52, 53, 54, 56}) c.KeyedTexts["Lang_All_00210095_" + std::to_string(i)] = "D" + std::to_string(i);
        for (int i = 11; i <= 14; ++i) c.KeyedTexts["Lang_All_00210266_" + std::to_string(i)] = "Area" + std::to_string(i);
        // The brackets sit inside the braces here, unlike the level text above, and the encoding
        // list has to replace this form.
        c.KeyedTexts["Lang_All_00210275_51"] = "Encoding {[0]}";
        c.Lang_Enable = "Enable";
        c.Lang_Disable = "Disable";
        c.Lang_DensityA = "Light";
        c.Lang_DensityB = "Medium";
        c.Lang_DensityC = "Dark";
    }
    // The model name and the base model are set apart because some lists go by the base alone.
    // Without a second argument both are the same.
    void SelectModel(const std::string& model, const std::string& base = "") {
        t.ctx.CurPrinterModel = t.ctx.CurPrinterModelCopy = model;
        t.ctx.CurBaseModel = base.empty() ? model : base;
    }
    // The list starts with a stale row by default. If the row is gone afterwards the function
    // replaces the list; if it is still in front, the function appends. Tests of appending
    // functions pass {} to see their rows alone.
    OptionList Fill(void (*fill)(Context&, OptionList*), OptionList start = {"stale=x"}) {
        fill(t.ctx, &start);
        return start;
    }
    TestContext t;
};

// There is nothing to compare: the test passes if every call returns without touching the null
// pointer.
TEST_F(OptionListsTest, NullListDoesNothing) {
    for (auto fill : {FillStaAuthModeList, FillApAuthModeList, FillOnOffList, FillProtocolTypeList, FillSleepTimeList,
                      FillShutdownTimeList, FillPaperTypeListByFlag, FillPaperTypeListShort, FillPaperTypeList2,
                      FillPaperTypeListFull, FillEmulationList, FillCodePageList16, FillMenuLanguageList,
                      FillCoverFeedList, FillSensorTypeList, FillDensityList, FillDensityListByModel,
                      FillPrintDensityList, FillRfidAreaList, FillFileEncodingList, FillCodePageListByModel})
        fill(t.ctx, nullptr);
    // Called apart from the loop because its extra parameter gives it a different signature.
    FillPaperTypeList(t.ctx, nullptr, 3);
}

TEST_F(OptionListsTest, WithoutASelectedModel) {
    // Without a model no command set is enabled, so nothing is added. The list starts empty since
    // this function appends.
    EXPECT_TRUE(Fill(FillProtocolTypeList, {}).empty());
    EXPECT_EQ(Fill(FillShutdownTimeList), (OptionList{"0=0", "1=1", "2=2", "3=3", "4=4", "5=5", "6=6"}));
    EXPECT_EQ(Fill(FillPrintDensityList),
              (OptionList{"1=Level 1 [{0}]:Light", "2=Level 2 [{0}]:Medium", "3=Level 3 [{0}]:Dark"}));
    EXPECT_EQ(Fill(FillApAuthModeList).size(), 9u);
}

TEST_F(OptionListsTest, AuthenticationModes) {
    const auto sta = Fill(FillStaAuthModeList);
    ASSERT_EQ(sta.size(), 9u);
    EXPECT_EQ(sta.front(), "0=0:Auth11");
    EXPECT_EQ(sta.back(), "8=8:Auth19");
    // With no model selected the access point offers the same nine modes as the station.
    EXPECT_EQ(Fill(FillApAuthModeList), sta);
    EXPECT_EQ(GetStaAuthMode0Caption(t.ctx), "0:Auth11");
    // Mode 3 uses text 14 (11 + 3) and shows its own number in front.
    EXPECT_EQ(GetApAuthModeCaption(t.ctx, 3), "3:Auth14");

    SelectModel("QV-R671");  // the two-row access-point form
    const auto ap = Fill(FillApAuthModeList);
    // The stored key and the number shown differ for this model: "On" is saved as 3 but displayed
    // as 1.
    EXPECT_EQ(ap, (OptionList{"0=0:Off", "3=1:On"}));
    EXPECT_EQ(Fill(FillStaAuthModeList).size(), 9u);
    std::string caption, key;
    // Goes from key to caption and back, as "3" to "1:On" to "3", so the differing numbers do not
    // get mixed up.
    ASSERT_TRUE(FindValueByName("3", &ap, caption));
    EXPECT_EQ(caption, "1:On");
    ASSERT_TRUE(FindNameByValue(caption, &ap, key));
    EXPECT_EQ(key, "3");
    EXPECT_EQ(GetApAuthMode0Caption(t.ctx), "0:Off");
    // 5 is neither of the two keys, yet it gets the "On" caption.
    EXPECT_EQ(GetApAuthModeCaption(t.ctx, 5), "1:On");
    EXPECT_EQ(GetApAuthMode0Key(), "0");
    EXPECT_EQ(GetApAuthMode3Key(), "3");
}

// Three sources are ranked: the caller's default, then the override value once its switch is 1,
// then the fixed 26 of the flag. For the station this goes 20, 24, 26. The password minimum has
// only the default and a flag that sets it to 8.
TEST_F(OptionListsTest, WifiLimits) {
    auto& c = t.ctx;
    EXPECT_EQ(StaSsidMaxLength(c, 20), 20);
    c.WifiLimit1Value = 24;
    c.WifiLimit1Override = 1;
    EXPECT_EQ(StaSsidMaxLength(c, 20), 24);
    c.StaSsid26 = true;
    EXPECT_EQ(StaSsidMaxLength(c, 20), 26);
    EXPECT_EQ(ApSsidMaxLength(c, 31), 31);
    c.WifiLimit2Override = 1;
    c.WifiLimit2Value = 12;
    EXPECT_EQ(ApSsidMaxLength(c, 31), 12);
    c.ApSsid26 = true;
    EXPECT_EQ(ApSsidMaxLength(c, 31), 26);
    EXPECT_EQ(ApPwdMinLength(c, 1), 1);
    EXPECT_EQ(StaPwdMinLength(c, 1), 1);
    c.ApPwdMin8 = true;
    EXPECT_EQ(ApPwdMinLength(c, 1), 8);
    // The access-point flag must not change the station's minimum.
    EXPECT_EQ(StaPwdMinLength(c, 1), 1);
    c.StaPwdMin8 = true;
    EXPECT_EQ(StaPwdMinLength(c, 1), 8);
}

TEST_F(OptionListsTest, CommandSetList) {
    auto& c = t.ctx;
    // Each capability adds one row of its own, and the row keeps its key even when it stands
    // alone: this one is key 1 without a key 0.
    c.ModelCap_0142031006 = 1;
    EXPECT_EQ(Fill(FillProtocolTypeList, {}), (OptionList{"1=Cmd16"}));
    c.ModelCap_0142031002 = 1;
    EXPECT_EQ(Fill(FillProtocolTypeList, {}), (OptionList{"0=Cmd12", "1=Cmd16"}));
    // The fixed rows take the place of the capability rows, although both capabilities are still
    // set. The stale row disappears too, so this path replaces the list instead of appending.
    c.ProtocolTypeFixedRows = true;
    EXPECT_EQ(Fill(FillProtocolTypeList), (OptionList{"0=Cmd15", "1=Cmd14"}));
    c.OemCo = "Mobile_Dealer";
    EXPECT_EQ(Fill(FillProtocolTypeList), (OptionList{"0=Cmd15", "1=Cmd14", "2=Cmd11"}));
    c.OemCo = "mobile_dealer";  // exact edition key
    EXPECT_EQ(Fill(FillProtocolTypeList).size(), 2u);
}

TEST_F(OptionListsTest, TimeLists) {
    const auto sleep = Fill(FillSleepTimeList);
    // Eleven rows with 60 in second place and 600 at the end fit steps of 60 starting from 0.
    ASSERT_EQ(sleep.size(), 11u);
    EXPECT_EQ(sleep[1], "60=60");
    EXPECT_EQ(sleep.back(), "600=600");
    // This value switches the shutdown list from the short 0 to 6 form to thirteen rows that end
    // at 120.
    t.ctx.ModelCap_0128000050 = 2;
    const auto shutdown = Fill(FillShutdownTimeList);
    ASSERT_EQ(shutdown.size(), 13u);
    EXPECT_EQ(shutdown[1], "10=10");
    EXPECT_EQ(shutdown.back(), "120=120");
}

TEST_F(OptionListsTest, PaperTypeLists) {
    const OptionList three{"0=Receipt", "1=Black mark", "2=Label"};
    const OptionList two{"0=Receipt", "2=Label"};
    OptionList l;
    // Only 3 selects the shorter list without the black mark; every other value tried, even -1,
    // gives all three rows. The same list object is filled again each time, so rows would pile up
    // if it were not cleared.
    for (int set : {0, 1, 2, 4, -1}) {
        FillPaperTypeList(t.ctx, &l, set);
        EXPECT_EQ(l, three) << set;
    }
    FillPaperTypeList(t.ctx, &l, 3);
    EXPECT_EQ(l, two);
    EXPECT_EQ(Fill(FillPaperTypeListShort), two);
    EXPECT_EQ(Fill(FillPaperTypeList2), two);
    EXPECT_EQ(Fill(FillPaperTypeListByFlag), three);
    t.ctx.ModelCap_0121000002 = 3;
    EXPECT_EQ(Fill(FillPaperTypeListByFlag), two);
    // The order is that of the display, not of the keys: 7, 13, 8, 14 belong to items 3 to 6.
    EXPECT_EQ(Fill(FillPaperTypeListFull), (OptionList{"0=Receipt", "2=Label", "7=P3", "13=P4", "8=P5", "14=P6"}));
}

TEST_F(OptionListsTest, FixedParameterLists) {
    EXPECT_EQ(Fill(FillEmulationList), (OptionList{"0=ZPL", "1=DPL", "2=EPL", "3=TSPL"}));
    const auto cp = Fill(FillCodePageList16, {});
    ASSERT_EQ(cp.size(), 10u);
    EXPECT_EQ(cp.front(), "0=0 : CP_850");
    EXPECT_EQ(cp[3], "15=15 : CP_UTF8");
    EXPECT_EQ(cp.back(), "24=24 : CP_866");
    EXPECT_EQ(Fill(FillMenuLanguageList, {}), (OptionList{"0=English", "1=Chinese"}));
    const auto sensor = Fill(FillSensorTypeList);
    ASSERT_EQ(sensor.size(), 17u);
    EXPECT_EQ(sensor.front(), "0=S1");
    // Index and key drift apart, since the keys have gaps: index 14 is key 20 and index 15 is key
    // 24, which shows item 8.
    EXPECT_EQ(sensor[14], "20=S18");
    EXPECT_EQ(sensor[15], "24=S8");
    EXPECT_EQ(sensor.back(), "28=Custom");
    EXPECT_EQ(sensor[1], "2=");  // a missing language key gives an empty caption
}

// These four functions add to the list they are given, so a caller that wants only the new rows
// has to clear it first. The paths tested here must keep the stale row in front.
TEST_F(OptionListsTest, AppendingListsKeepWhatTheyWereGiven) {
    EXPECT_EQ(Fill(FillCodePageList16).front(), "stale=x");
    EXPECT_EQ(Fill(FillMenuLanguageList), (OptionList{"stale=x", "0=English", "1=Chinese"}));
    EXPECT_EQ(Fill(FillCoverFeedList), (OptionList{"stale=x", "0=Disable", "1=Enable"}));
    t.ctx.ModelCap_0142031002 = 1;
    EXPECT_EQ(Fill(FillProtocolTypeList), (OptionList{"stale=x", "0=Cmd12"}));
}

TEST_F(OptionListsTest, ListsOfTheK715ESBaseModel) {
    // The row with key 3 comes first, before key 0, so a position in this list cannot be used as
    // its key.
    EXPECT_EQ(Fill(FillDensityList), (OptionList{"3=Light", "0=Lightest", "1=Medium", "2=Dark"}));
    EXPECT_EQ(Fill(FillDensityListByModel), (OptionList{"0=Lightest", "1=Medium", "2=Dark"}));
    // The base model decides, whatever the selected model is called. For this base the density
    // keys start at 1 instead of 0, and "Enable" of the cover feed list is 8 instead of 1.
    SelectModel("anything", "QV-K715ES");  // the entry's name decides
    EXPECT_EQ(Fill(FillDensityListByModel), (OptionList{"1=Lightest", "2=Medium", "3=Dark"}));
    EXPECT_EQ(Fill(FillCoverFeedList, {}), (OptionList{"0=Disable", "8=Enable"}));
    // The reverse case: the selected model has the special name, but its base is only a prefix of
    // it, so the ordinary keys apply.
    SelectModel("QV-K715ES", "QV-K715E");  // whole names of the entry only
    EXPECT_EQ(Fill(FillCoverFeedList, {}), (OptionList{"0=Disable", "1=Enable"}));
    const auto density = Fill(FillDensityList);
    std::string key;
    // "Lightest" in the next row also begins with "Light"; finding key 3 shows that the caption
    // belongs to the right row.
    ASSERT_TRUE(FindNameByValue("Light", &density, key));
    EXPECT_EQ(key, "3");
}

TEST_F(OptionListsTest, PrintDensityListOfTheFourStepModels) {
    // Selects the four-step form. The keys become 35, 55, 75 and 95, and the captions use texts
    // 52, 53, 54 and 56, with 55 left out.
    t.ctx.ModelCap_0122000050 = 2;
    EXPECT_EQ(Fill(FillPrintDensityList), (OptionList{"35=Level 1 [{0}]:D52", "55=Level 2 [{0}]:D53",
                                                       "75=Level 3 [{0}]:D54", "95=Level 4 [{0}]:D56"}));
}

TEST_F(OptionListsTest, OnOffRfidAndEncodingLists) {
    EXPECT_EQ(Fill(FillOnOffList), (OptionList{"1=On", "0=Off"}));
    EXPECT_EQ(Fill(FillRfidAreaList), (OptionList{"0=Area11", "1=Area12", "2=Area13", "3=Area14"}));
    EXPECT_EQ(GetRfidAreaKey1(), "1");
    EXPECT_EQ(GetRfidAreaCaption1(t.ctx), "Area12");
    // The number shown is the key plus one, so key 0 reads "Encoding 1". Only the second row gets
    // the encoding's name added.
    EXPECT_EQ(Fill(FillFileEncodingList), (OptionList{"0=Encoding 1", "1=Encoding 2:UTF-8"}));
    EXPECT_EQ(GetFileEncodingKey1(), "1");
    EXPECT_EQ(GetFileEncodingCaption0(t.ctx), "Encoding 1");
}

// The shipped language files hold a caption for every row of every list, in both languages.
TEST(OptionListsShipped, EveryCaptionHasItsText) {
    for (const char* lang : {"1033", "2052"}) {
        TestContext t;
        t.UseShippedFiles();
        t.ctx.LangIniFile = "UtilityForMobileLanguage.ini";
        t.ctx.LanguageId = lang;
        LoadLanguageStrings(t.ctx);
        LoadCommonTexts(t.ctx);
        // This model has the two-row access-point list, so the on and off texts are checked in
        // that form as well.
        t.ctx.CurPrinterModel = t.ctx.CurPrinterModelCopy = t.ctx.CurBaseModel = "QV-R671";
        // Together with the edition below, this brings out all three fixed rows of the command set
        // list, so each of their captions gets checked.
        t.ctx.ProtocolTypeFixedRows = true;
        t.ctx.OemCo = "Mobile_Dealer";
        for (auto fill : {FillStaAuthModeList, FillApAuthModeList, FillOnOffList, FillProtocolTypeList,
                          FillPaperTypeListFull, FillPaperTypeListByFlag, FillMenuLanguageList, FillCoverFeedList,
                          FillSensorTypeList, FillDensityList, FillDensityListByModel, FillPrintDensityList,
                          FillRfidAreaList, FillFileEncodingList}) {
            OptionList list;
            fill(t.ctx, &list);
            ASSERT_FALSE(list.empty());
            for (const auto& row : list) {
                const auto eq = row.find('=');
                ASSERT_NE(eq, std::string::npos) << row;
                // There must be at least one character after "="; a key missing from the language
                // file would leave the caption empty.
                EXPECT_GT(row.size(), eq + 1) << lang << ": empty caption in " << row;
            }
        }
        // The loop above checked the three-step density list; this switches to the four-step one.
        t.ctx.ModelCap_0122000050 = 2;
        OptionList list;
        FillPrintDensityList(t.ctx, &list);
        // A remaining "[{0}]" would mean that the level was not filled in. Unlike the fixture's
        // text, the shipped one may leave none behind.
        for (const auto& row : list) EXPECT_EQ(row.find("[{0}]"), std::string::npos) << row;
    }
}

// The sensor list whole: each row's key with the text of its item number, in the order given.
TEST(SensorTypeList, EveryRowWithItsKeyAndText) {
    TestContext t;
    std::string lang = "[1033]\r\ncsutomerItem=Custom\r\n";
    // Every item is given its own number as text, including those the list does not use.
    for (int i = 1; i <= 18; ++i)
        lang += "FormParaSet_K715S_cmbPhotoelectric_Item" + std::to_string(i) + "=S" + std::to_string(i) + "\r\n";
    t.root.Write("prog/files/UtilityForMobileLanguage.ini", lang);
    t.ctx.FilesDir = t.FilesDir();
    t.ctx.LangIniFile = "UtilityForMobileLanguage.ini";
    t.ctx.LanguageId = "1033";
    OptionList list{"stale=x"};
    FillSensorTypeList(t.ctx, &list);
    // Keys and item numbers follow no common rule, so each pair is fixed here. Items 2 and 6 are
    // not used, item 8 stands near the end with key 24, and key 28 takes its caption from a
    // separate language key. The stale row must be gone.
    EXPECT_EQ(list, (OptionList{"0=S1", "2=S3", "3=S4", "4=S5", "6=S7", "7=S9", "8=S10", "9=S11", "11=S12", "12=S13",
                                "13=S14", "17=S15", "18=S16", "19=S17", "20=S18", "24=S8", "28=Custom"}));
}

}  // namespace
