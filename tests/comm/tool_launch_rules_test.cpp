// The launching rules of the tool buttons: the window class chosen for a table of models, list
// texts, "ParameterSet" keys, command-set values and capability values.
#include <gtest/gtest.h>

#include "comm/tool_launch_rules.h"
#include "core/context.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

// Each test starts from a fresh context and a newly written printer-type file, picks a model with
// Model() and asks a Choose function for the window. Some lists are set as context fields, others
// exist only as keys of the file.
class LaunchRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx.FilesDir = t.FilesDir();
        ctx.PrinterTypeIniFile = "PrinterTypeList_Mobile.ini";
        // Each list is framed by commas and a name is looked up together with its commas: W86P is
        // found in ",W86P,", W86 is not. Keep the outer commas when adding a name.
        t.root.Write("prog/files/PrinterTypeList_Mobile.ini",
                     "[ParameterSet]\r\nJF615_ParameterSetting=,JF615,\r\nR846PRO_WifiReset=,QV-R846PRO,\r\n"
                     "W86P_DFU=,W86P,\r\nDownloadFont_K715S=,QV-K715S,\r\n");
    }
    // Sets both model fields to the same name, so a result does not depend on which of the two a
    // rule reads.
    void Model(const std::string& name) {
        ctx.CurPrinterModel = name;
        ctx.CurPrinterModelCopy = name;
    }
    TestContext t;
    // Refers into t, so t has to stay declared above it: members are initialised in declaration
    // order.
    Context& ctx = t.ctx;
};

TEST_F(LaunchRulesTest, ParameterWindowFollowsTheRuleOrder) {
    ctx.G651_ParameterSetting = ",G651,BOTH,";
    ctx.K715_ParameterSetting = ",QV-K715,BOTH,";
    ctx.ZNX4_ParameterSetting = ",ZNX4,";
    ctx.R846PRO_ParameterSetting = ",QV-R846PRO,";
    struct Case {
        std::string model;
        std::string cls;
        // The number of the rule that matched. BOTH stands in the lists of rules 1 and 11 and must
        // come back as 1; NOWHERE is in no list and gets the fallback, 15, with notice kind 2.
        int number;
        int kind;
    } cases[] = {
        {"QV-K715S", "TfrmParaSet_M_IK__Special_QV_K715S", 16, 1},
        {"QV-K715Q", "TfrmParaSet_M_IK__Special_QV_K715Q", 17, 0},
        {"BOTH", "T_frmParaSet_G651", 1, 1},  // in G651 and K715 lists: the first rule wins
        {"G651", "T_frmParaSet_G651", 1, 1},
        {"ZNX4", "T_frmParaSet_ZNX4", 8, 1},
        {"JF615", "T_frmParaSet_JF615", 9, 1},  // read from the printer-type file at the click
        {"QV-K715", "T_frmParaSet_K715", 11, 1},
        {"U79", "TfrmParaSet_K583_2", 13, 1},
        {"QV-R846PRO", "TfrmParaSet_R846PRO", 14, 1},
        {"NOWHERE", "T_frmParaSet_ZNX56", 15, 2},
    };
    for (const Case& c : cases) {
        Model(c.model);
        LaunchChoice got = ChooseParameterWindow(ctx);
        EXPECT_EQ(got.ClassName, c.cls) << c.model;
        EXPECT_EQ(got.Number, c.number) << c.model;
        EXPECT_EQ(got.NoticeKind, c.kind) << c.model;
        EXPECT_TRUE(got.BringToTop);
    }
}

TEST_F(LaunchRulesTest, ParameterSetKeyChangesAreSeenAtTheClick) {
    Model("JF615");
    EXPECT_EQ(ChooseParameterWindow(ctx).ClassName, "T_frmParaSet_JF615");
    // Replaces the whole file, leaving a bare comma as the JF615 list. The context is not touched
    // between the two calls, so a list kept from the first call would still give the JF615 window
    // and fail here.
    t.root.Write("prog/files/PrinterTypeList_Mobile.ini", "[ParameterSet]\r\nJF615_ParameterSetting=,\r\n");
    EXPECT_EQ(ChooseParameterWindow(ctx).ClassName, "T_frmParaSet_ZNX56");
}

TEST_F(LaunchRulesTest, PrintTextWindowByListAndCommandSet) {
    struct Case {
        std::string model;
        int family;
        uint8_t cmdSet;
        // The list decides how cmdSet is read: the mobile window opens for 2 in list 1 and for 4
        // in list 2. In the rows of list 0 the command family decides instead. An empty class, as
        // for 6 in list 2, means no window.
        int list;
        std::string cls;
    } cases[] = {
        {"QV-K715E", CmdFamilyEsc, 2, 1, "T_frmPrintTextMobile"},
        {"QV-K715E", CmdFamilyEsc, 0, 1, "T_frmPrintText"},  // also a failed read
        {"QV-K715ES", CmdFamilyEsc, 4, 2, "T_frmPrintTextMobile"},
        {"QV-K715ES", CmdFamilyEsc, 5, 2, "T_frmPrintText"},
        {"QV-K715ES", CmdFamilyEsc, 7, 2, "TfrmPrinterText_ESC"},
        {"QV-K715ES", CmdFamilyEsc, 6, 2, ""},
        {"OTHER", CmdFamilyTspl, 0, 0, "T_frmPrintTextMobile"},
        {"OTHER", CmdFamilyZpl, 0, 0, "T_frmPrintText"},
    };
    for (const Case& c : cases) {
        Model(c.model);
        ctx.CmdFamily = c.family;
        EXPECT_EQ(PrintTextCmdSetList(ctx), c.list) << c.model;
        EXPECT_EQ(ChoosePrintTextWindow(ctx, c.list, c.cmdSet), c.cls) << c.model << " " << int(c.cmdSet);
    }
}

TEST_F(LaunchRulesTest, WifiWindowByListsAndCapability) {
    struct Case {
        std::string model;
        // The name lists come before the capability: QV-R846PRO has capability 2 and still gets
        // window 1 through its WifiReset key. Where no list matches, capability 1 gives 2,
        // capability 2 gives 5 and 0 ends at 4.
        int cap;
        std::string cls;
        int number;
        bool top;
    } cases[] = {
        {"QV-R846PRO", 2, "TfrmWifiSetting_Mobile_3", 1, true},
        {"KR637", 0, "TfrmWifiSetting_Mobile_2", 2, true},
        {"OTHER", 1, "TfrmWifiSetting_Mobile_2", 2, true},
        {"KR637", 2, "TfrmWifiSetting_Mobile_2", 2, true},  // rule 2 before the capability 2
        {"OTHER", 2, "TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671", 5, false},
        {"OTHER", 0, "T_frmWifiSetting_Mobile", 4, true},
    };
    for (const Case& c : cases) {
        Model(c.model);
        ctx.ModelCap_0103510004 = c.cap;
        LaunchChoice got = ChooseWifiWindow(ctx);
        EXPECT_EQ(got.ClassName, c.cls) << c.model << " " << c.cap;
        EXPECT_EQ(got.Number, c.number) << c.model;
        EXPECT_EQ(got.BringToTop, c.top) << c.model;
    }
}

TEST_F(LaunchRulesTest, FirmwareFontImagesAndRfidWindows) {
    Model("W86P");
    EXPECT_EQ(ChooseFirmwareWindow(ctx), "TfrmDFU_K715S");
    Model("W86");  // the framed test: a name inside another is no match
    EXPECT_EQ(ChooseFirmwareWindow(ctx), "");
    Model("QV-K715S");
    EXPECT_EQ(ChooseDownloadFontWindow(ctx), "T_frmDownloadFont_K715S");
    // Y6 is not in the DownloadFont_K715S key written by SetUp, yet gets the same window; QV-K715,
    // a mere prefix of the listed name, falls to the general one.
    Model("Y6");
    EXPECT_EQ(ChooseDownloadFontWindow(ctx), "T_frmDownloadFont_K715S");
    Model("QV-K715");
    EXPECT_EQ(ChooseDownloadFontWindow(ctx), "T_frmDownloadFont");
    Model("QUORB");
    EXPECT_EQ(ChooseDownloadImagesWindow(ctx), "TForm10");
    Model("ZOKT62");
    EXPECT_EQ(ChooseDownloadImagesWindow(ctx), "TForm29");
    Model("QV-K715");
    EXPECT_EQ(ChooseDownloadImagesWindow(ctx), "T_frmDownloadImages");
    Model("QV-R671");
    EXPECT_EQ(ChooseRfidWindow(ctx), "TfrmRfidSet_M_SK__Special_QV_R671");
    Model("Y57R");
    EXPECT_EQ(ChooseRfidWindow(ctx), "TfrmRfidSet");
}

TEST(ToolButtonTable, GateAndTopFlags) {
    // Ends the test if the button is missing, since the next line dereferences the result. An
    // unknown name gives a null pointer, as the last check shows.
    ASSERT_NE(FindToolButton("btnRfidSet"), nullptr);
    EXPECT_FALSE(FindToolButton("btnRfidSet")->Gate);
    EXPECT_TRUE(FindToolButton("btnCommandTest")->Gate);
    EXPECT_STREQ(FindToolButton("btnCommandTest")->ClassName, "T_frm_Mobile_CommandTest");
    EXPECT_TRUE(FindToolButton("btnPrinterStatus")->BringToTop);
    EXPECT_FALSE(FindToolButton("btnPrinterStatus")->Gate);
    EXPECT_EQ(FindToolButton("btnNothing"), nullptr);
}

}  // namespace
