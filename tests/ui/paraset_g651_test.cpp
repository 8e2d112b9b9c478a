// T_frmParaSet_G651, the twin of T_frmParaSet_G784: the default code-page list, its own caption
// of language-mode item 1, the paper list of "G651_Sercal" models, and a failed read in
// developer mode that leaves the window open without a block.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <set>

#include "comm/tool_launch_rules.h"
#include "core/codepage_tables.h"
#include "support/qt/paraset_harness.h"
#include "ui/params/frm_paraset_g651.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

// Holds the window next to the harness whose ctx it uses. Members of a derived struct are
// destroyed before the base, so the window goes first, and the context and simulator outlive it.
struct G651Window : ParaSetHarness {
    std::unique_ptr<T_frmParaSet_G651> w;
    // Call it after Start and after the changes to ctx and the faults a test needs: the block read
    // has succeeded or failed by the time this returns.
    T_frmParaSet_G651& Open() {
        w = std::make_unique<T_frmParaSet_G651>(ctx);
        w->show();
        return *w;
    }
    QComboBox* Combo(const char* name) { return w->findChild<QComboBox*>(name); }
};

TEST(ParaSetG651, DefaultCodePageListAndItsOwnLanguageCaption) {
    G651Window h;
    Bytes seed = SeedG784Block(256);
    seed[45] = 68;  // MONGOLIAN is in the "ZORV" list only
    // Checks the premise of the test: with the default list, 68 has no entry of its own, so the
    // combo can only show the bare number.
    ASSERT_TRUE(CodePageDisplayItem("", "68").Extra);
    h.Start("QV-G651X", seed);
    T_frmParaSet_G651& w = h.Open();
    EXPECT_EQ(w.objectName(), "T_frmParaSet_G651");
    EXPECT_EQ(h.Combo("cmbCodepage")->currentText(), "68");
    EXPECT_EQ(h.Combo("cmbCodepage")->findText("MONGOLIAN"), -1);
    EXPECT_EQ(h.Combo("cmbLanguageMode")->itemText(1).toStdString(),
              LangText(h.ctx, "FormParaSet_G651_cmbLanguageMode2"));
    h.Combo("cmbDensity")->setCurrentIndex(3);
    QTest::mouseClick(w.findChild<QPushButton*>("btnSet"), Qt::LeftButton);
    // Without a completed write, the block read next could still be the seed, and the comparison
    // would say nothing.
    ASSERT_TRUE(h.WaitWrite());
    const Bytes stored = h.sim->ParamBlock();
    EXPECT_EQ(stored[45], 68);
    EXPECT_EQ(stored[42], 3);
    std::set<size_t> diff;
    // Stops before the last two bytes, the checksum, which changes with the density. For 256 bytes
    // the indexes compared are 0 to 253.
    for (size_t i = 0; i + 2 < seed.size(); ++i)
        if (seed[i] != stored[i]) diff.insert(i);
    EXPECT_EQ(diff, (std::set<size_t>{42}));
}

TEST(ParaSetG651, ASercalModelHasSixPaperItemsAndAValueBeyondSelectsTheFirst) {
    G651Window h;
    Bytes seed = SeedG784Block(256);
    // Byte 78 holds the paper index. Six items have the indexes 0 to 5, so 6 is the first value
    // beyond the list.
    seed[78] = 6;
    h.Start("QV-G651", seed);  // in "G651_Sercal"
    h.Open();
    QComboBox* paper = h.Combo("cmbPaperType");
    ASSERT_EQ(paper->count(), 6);
    EXPECT_EQ(paper->itemText(1).toStdString(), h.ctx.Lang_PaperType_BlackMark_LB);
    EXPECT_EQ(paper->itemText(5).toStdString(), h.ctx.Lang_PaperType_Label);
    EXPECT_EQ(paper->currentIndex(), 0);
    // No field is edited, yet Set stores the fallback: the 6 in the seed becomes 0.
    QTest::mouseClick(h.w->findChild<QPushButton*>("btnSet"), Qt::LeftButton);
    ASSERT_TRUE(h.WaitWrite());
    EXPECT_EQ(h.sim->ParamBlock()[78], 0);
}

TEST(ParaSetG651, AFailedReadClosesTheWindowExceptInDeveloperMode) {
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "developer mode" : "normal");
        G651Window h;
        // Set before Open, because the failed read during opening decides whether the closing
        // timer starts.
        h.ctx.DeveloperMode = developer;
        h.Start("QV-G651X", SeedG784Block(256));
        printer_sim::Fault f;
        f.corruptMarker = true;
        h.sim->SetFault("block_read", f);
        T_frmParaSet_G651& w = h.Open();
        EXPECT_FALSE(w.HasBlock());
        ASSERT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_ReadData});
        EXPECT_EQ(w.Timer1->isActive(), !developer);
        EXPECT_FALSE(w.findChild<QPushButton*>("btnSet")->isEnabled());
        // Called directly, since a disabled button ignores a mouse click. The handler itself has
        // to refuse when there is no block.
        w.btnSetClick();
        EXPECT_FALSE(h.Wrote());
        EXPECT_EQ(h.BoxTexts().back(), h.ctx.Lang_Err_ParaSet);
        if (developer) EXPECT_TRUE(w.isVisible());
        else QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 3000);
    }
}

}  // namespace

namespace ZORV_UNITY_ID {

// The parameters button's rule chooses the twins for their models, and the factory opens them.
TEST(ParaSetLaunch, TheParameterRuleOpensTheTwinsForTheirModels) {
    struct Case {
        const char* model;
        size_t blockLength;
        const char* window;
    };
    const Case cases[] = {{"QV-G651", 256, "T_frmParaSet_G651"},
                          {"QV-G784", 512, "T_frmParaSet_G651"},  // listed under G651 first
                          {"ND-KT621", 512, "T_frmParaSet_G784"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ParaSetHarness h;
        // Both model lists must be in ctx before ChooseParameterWindow runs. QV-G784 opens the
        // G651 window because that list is matched first.
        h.ctx.G651_ParameterSetting = ReadIniString(h.ctx, h.ctx.PrinterTypeIniFile, "ParameterSet", "G651_ParameterSetting");
        h.ctx.G784_ParameterSetting = ReadIniString(h.ctx, h.ctx.PrinterTypeIniFile, "ParameterSet", "G784_ParameterSetting");
        h.Start(c.model, SeedG784Block(c.blockLength));
        LaunchChoice choice = ChooseParameterWindow(h.ctx);
        EXPECT_EQ(choice.ClassName, c.window);
        std::string shownClass;
        bool hadBlock = false;
        // Copies what it needs into plain values while the window is open, so nothing here depends
        // on the window after Open returns.
        h.factory->onShow = [&](QWidget* win) {
            shownClass = win->objectName().toStdString();
            // A window that is not a TBlockParaFrame gives null and leaves hadBlock false.
            auto* frame = dynamic_cast<TBlockParaFrame*>(win);
            hadBlock = frame && frame->HasBlock() && frame->Block().size() == c.blockLength;
        };
        h.factory->Open(h.ctx, choice.ClassName);
        EXPECT_EQ(shownClass, c.window);
        EXPECT_TRUE(hadBlock);
    }
}

}  // namespace
