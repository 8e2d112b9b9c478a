// The feature variables: the lists behind three feature keys and the printer-type file check of
// the Mobile_WOBL edition.
#include <gtest/gtest.h>

#include "core/context.h"
#include "core/ftnvar.h"
#include "core/globalvar.h"
#include "core/ini.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

// The edition name is matched case-sensitively: OtherEditionsReadTheFileAndShowNothing passes
// "mobile_wobl" and expects no special treatment.
constexpr char Wobl[] = "Mobile_WOBL";
constexpr char WoblPrintText[] =
    ",JF615,JX651,QV-G651,QV-G784,QV-K715,QV-L9,QV-R846,QV-R5,ZNX-II,ZNX-III,M-1,M-2,ZNX-II(BT4.0),"
    "ZNX-II-LV,XWB9,JF643,";
// The index is the order in which LoadLists reports: Arabic, images, G651, G784. Entries 2 and 3
// differ only in their ERRNO, so the tests compare the full text to tell them apart.
const char* const Messages[4] = {
    "配置信息不一致:设置阿拉伯字符变形(ERRNO:20191101_102601)",
    "配置信息不一致:图片下载(ERRNO:20191101_102602)",
    "配置信息不一致:参数设置(ERRNO:20191101_103801)",
    "配置信息不一致:参数设置(ERRNO:20191101_104401)",
};

class FtnVarTest : public ::testing::Test {
protected:
    FtnVarTest() {
        ctx.PrinterTypeIniFile = "PrinterTypeList_Mobile.ini";
        ctx.FilesDir = t.FilesDir();
        CreateGlobalVar(ctx);
    }
    // Takes the four lists that the edition check compares. The print-text list is fixed at
    // ",FILE1,FILE2,", a value unlike WoblPrintText, so a test can tell whether PrintTextModels
    // came from the file or from the program.
    void WriteTypes(const std::string& arabic, const std::string& images, const std::string& g651,
                    const std::string& g784) {
        t.root.Write("prog/files/PrinterTypeList_Mobile.ini",
                     "[ParameterSet]\r\nNIsbtnPrintText=,FILE1,FILE2,\r\nIsbtnSetArabic=" + arabic +
                         "\r\nIsbtnDownloadImages=" + images + "\r\nG651_ParameterSetting=" + g651 +
                         "\r\nG784_ParameterSetting=" + g784 + "\r\n");
        // The file changes without going through ctx.Ini, so what that object holds for this path
        // must be dropped; otherwise a second case could still see the lists of the first.
        ctx.Ini->Forget(t.FilesDir() + "PrinterTypeList_Mobile.ini");
    }
    // Returns the texts in the order shown, and fails the test if a box of another kind was
    // opened.
    std::vector<std::string> Memos() const {
        std::vector<std::string> out;
        for (const auto& b : t.boxes->boxes) {
            EXPECT_EQ(b.kind, "memo");
            out.push_back(b.text);
        }
        return out;
    }

    TestContext t;
    Context& ctx = t.ctx;
    TFTNVar ftn;
};

TEST_F(FtnVarTest, WoblFileAsExpectedShowsNothing) {
    WriteTypes(",QV-G651,QV-G784,", ",QV-G651,QV-G784,", ",QV-G651,QV-G784,", ",ND-KT621,");
    ctx.ToolType = "Mobile";
    ctx.OemCo = Wobl;
    ftn.LoadLists(ctx);
    EXPECT_TRUE(Memos().empty());
    EXPECT_EQ(ftn.PrintTextModels, WoblPrintText);
    // No value written by WriteTypes is a lone comma, so these two lists do not come from the
    // file's text.
    EXPECT_EQ(ftn.RestoreFEscModels, ",");
    EXPECT_EQ(ftn.SetBtFunModels, ",");
    EXPECT_EQ(ftn.G784ParaModels, ",ND-KT621,");
}

// The check compares whole strings: a lost closing comma, the same models in another order, or
// another letter case each count as a difference.
TEST_F(FtnVarTest, WoblReportsEachDifferingListInOrder) {
    struct Case {
        const char* name;
        std::string arabic, images, g651, g784;
        std::vector<std::string> memos;
    } cases[] = {
        {"arabic lacks the closing comma", ",QV-G651,QV-G784", ",QV-G651,QV-G784,", ",QV-G651,QV-G784,", ",ND-KT621,",
         {Messages[0]}},
        {"images in other order", ",QV-G651,QV-G784,", ",QV-G784,QV-G651,", ",QV-G651,QV-G784,", ",ND-KT621,",
         {Messages[1]}},
        {"G784 list in other case", ",QV-G651,QV-G784,", ",QV-G651,QV-G784,", ",QV-G651,QV-G784,", ",nd-kt621,",
         {Messages[3]}},
        {"all empty", "", "", "", "", {Messages[0], Messages[1], Messages[2], Messages[3]}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One recorder serves the whole loop, so without this the memos of earlier cases would be
        // added to those of the current one.
        t.boxes->boxes.clear();
        WriteTypes(c.arabic, c.images, c.g651, c.g784);
        ctx.ToolType = "Mobile";
        ctx.OemCo = Wobl;
        ftn.LoadLists(ctx);
        EXPECT_EQ(Memos(), c.memos);
        // The lists keep what the file gave.
        EXPECT_EQ(ftn.ArabicModels, c.arabic);
        EXPECT_EQ(ftn.G784ParaModels, c.g784);
    }
}

TEST_F(FtnVarTest, WoblCheckRunsWhateverTheToolType) {
    // Only the Arabic list is off, so exactly one memo proves that the check ran under the Label
    // tool type.
    WriteTypes(",X,", ",QV-G651,QV-G784,", ",QV-G651,QV-G784,", ",ND-KT621,");
    ctx.ToolType = "Label";
    ctx.OemCo = Wobl;
    ftn.LoadLists(ctx);
    EXPECT_EQ(Memos(), std::vector<std::string>{Messages[0]});
    // The built-in print-text list needs the Mobile tool type too.
    EXPECT_EQ(ftn.PrintTextModels, ",FILE1,FILE2,");
}

TEST_F(FtnVarTest, OtherEditionsReadTheFileAndShowNothing) {
    WriteTypes("", ",junk,", "", "");
    for (const char* oem : {"", "Mobile_Printer", "mobile_wobl", "Label_ZERPAL"}) {
        SCOPED_TRACE(oem);
        ctx.ToolType = "Mobile";
        ctx.OemCo = oem;
        ftn.LoadLists(ctx);
        EXPECT_TRUE(Memos().empty());
        EXPECT_EQ(ftn.PrintTextModels, ",FILE1,FILE2,");
        EXPECT_EQ(ftn.DownloadImagesModels, ",junk,");
    }
}

// WriteTypes is not called here, so the file does not exist; loading must yield empty lists
// without a message or an exception.
TEST_F(FtnVarTest, MissingFileGivesEmptyLists) {
    ctx.ToolType = "Mobile";
    ctx.OemCo = "";
    ftn.LoadLists(ctx);
    EXPECT_EQ(ftn.PrintTextModels, "");
    EXPECT_EQ(ftn.ArabicModels, "");
    EXPECT_TRUE(Memos().empty());
}

}  // namespace
