// T_frmParaSet_G784 against the printer simulator: the seeded block shown, an edit written back
// with every other byte kept, bad marker and checksum, the PIN rule, the value checks, the
// language group of OnlyChinese models, the language-flag offset and 512-byte blocks.
#include <gtest/gtest.h>

#include <QClipboard>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QApplication>
#include <QKeyEvent>
#include <set>

#include "core/codepage_tables.h"
#include "support/qt/find_control.h"
#include "support/qt/paraset_harness.h"
#include "ui/params/frm_paraset_g784.h"
#include "ui/common/edit_utils.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

// Gives the indexes at which two blocks differ, over their common length only. A block that came
// back shorter or longer is not reported, so a test that cares about the size has to check it
// separately. Adding 2 to the index, where subtracting it from the size would wrap, keeps the loop
// from running at all on blocks of two bytes or fewer.
std::set<size_t> Differences(const Bytes& a, const Bytes& b) {
    std::set<size_t> d;
    // The checksum bytes are left out: the simulator stores only blocks whose sum is right.
    for (size_t i = 0; i + 2 < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) d.insert(i);
    return d;
}

// Keeps the window in the derived part, so that it is destroyed before the harness and the ctx it
// was built with.
struct G784Window : ParaSetHarness {
    std::unique_ptr<T_frmParaSet_G784> w;
    // Start has to come first, and so does any fault meant for the read, because the read is over
    // when this returns.
    T_frmParaSet_G784& Open() {
        w = std::make_unique<T_frmParaSet_G784>(ctx);
        w->show();
        return *w;
    }
    template <class T>
    T* C(const char* name) {
        // Searches below w at each call, so Open must have run before any control is asked for.
        return FindControl<T>(w.get(), name);
    }
    // Sends a real click, which a disabled button ignores. Tests that need the handler to run on a
    // disabled button call btnSetClick themselves.
    void ClickSet() { QTest::mouseClick(C<QPushButton>("btnSet"), Qt::LeftButton); }
};

TEST(ParaSetG784, ShowsTheSeededBlockWithItsCaptionsAndLists) {
    G784Window h;
    Bytes seed = SeedG784Block(256);
    seed[45] = 68;  // MONGOLIAN in the "ZORV" list
    h.Start("QV-G651X", seed);
    T_frmParaSet_G784& w = h.Open();
    EXPECT_EQ(w.objectName(), "T_frmParaSet_G784");
    EXPECT_TRUE(w.HasBlock());
    // Compares the whole block, checksum bytes included, with what the simulator holds.
    EXPECT_EQ(w.Block(), h.sim->ParamBlock());
    EXPECT_TRUE(h.BoxTexts().empty());
    EXPECT_EQ(w.windowTitle().toStdString(), h.ctx.Lang_ParaSet);
    EXPECT_EQ(h.C<QGroupBox>("gpbBT")->title().toStdString(), h.ctx.Lang_BTSet);
    EXPECT_EQ(h.C<QLabel>("lblDensity")->text().toStdString(), LangText(h.ctx, "FormParaSet_G651_lblDensity"));
    EXPECT_EQ(h.C<QLabel>("Label19")->text().toStdString(), LangText(h.ctx, "FormParaSet_G651_lblSleep"));
    EXPECT_EQ(h.C<QPushButton>("btnClose")->text().toStdString(), h.ctx.Lang_Close);

    // The fields sit at fixed places in the block, as the write tests below show: the name starts
    // at byte 10, the PIN fills 28 to 31, the standby 34 and 35, and the power-down starts at 36.
    // A standby of 300 is 0x012C, stored as 2C 01.
    EXPECT_EQ(h.C<QLineEdit>("txtBTName")->text(), "PRN-01");
    EXPECT_EQ(h.C<QLineEdit>("txtBTPWD")->text(), "1234");
    EXPECT_EQ(h.C<QLineEdit>("txtStandBy")->text(), "300");
    EXPECT_EQ(h.C<QLineEdit>("txtPowerDown")->text(), "20");
    EXPECT_TRUE(h.C<QCheckBox>("chkSimplePairing")->isChecked());
    auto* density = h.C<QComboBox>("cmbDensity");
    EXPECT_EQ(density->count(), 4);
    EXPECT_EQ(density->currentIndex(), 2);
    EXPECT_EQ(density->currentText().toStdString(), h.ctx.Lang_Density3);
    auto* paper = h.C<QComboBox>("cmbPaperType");
    ASSERT_EQ(paper->count(), 7);  // not a "G651_Sercal" model
    EXPECT_EQ(paper->itemText(1).toStdString(), h.ctx.Lang_PaperType_Label);
    EXPECT_EQ(paper->currentText().toStdString(), h.ctx.Lang_PaperType_BlackMark_LB);
    EXPECT_EQ(h.C<QComboBox>("cmbCodepage")->currentText(), "MONGOLIAN");
    auto* lang = h.C<QComboBox>("cmbLanguageMode");
    ASSERT_EQ(lang->count(), 3);
    EXPECT_EQ(lang->itemText(1).toStdString(), h.ctx.ConstLangV->GetText("Lang_Word_Jtzw"));
    // The selection depends on the flag byte at LangFlagOffset. The ND-KT621 test reads its flag
    // at 227 instead and gets item 1 from its seed.
    EXPECT_EQ(lang->currentIndex(), 2);
    EXPECT_EQ(w.Env().LangFlagOffset, 219);
    EXPECT_EQ(TypedLengthLimit(h.C<QLineEdit>("txtBTName")), 10);
    EXPECT_EQ(TypedLengthLimit(h.C<QLineEdit>("txtBTPWD")), 4);
    EXPECT_FALSE(h.C<QComboBox>("cmbPaperType")->isEditable());
}

TEST(ParaSetG784, AnEditAndSetStoreTheSeedWithOnlyTheEditedBytesChanged) {
    G784Window h;
    const Bytes seed = SeedG784Block(256);
    h.Start("QV-G651X", seed);
    h.Open();
    // The shorter name must also clear the rest of the old one. "PRN-01" fills bytes 10 to 15;
    // "AB" replaces the first two and zeros replace the other four, so six bytes differ. Without
    // the zeros the name would read back as "ABN-01".
    h.C<QLineEdit>("txtBTName")->setText("AB");
    h.C<QComboBox>("cmbDensity")->setCurrentIndex(0);
    h.ClickSet();
    ASSERT_TRUE(h.WaitWrite());
    const Bytes stored = h.sim->ParamBlock();
    EXPECT_EQ(Differences(seed, stored), (std::set<size_t>{10, 11, 12, 13, 14, 15, 42}));
    EXPECT_EQ(stored[0], 0x78);
    EXPECT_EQ(stored[10], 'A');
    EXPECT_EQ(stored[12], 0);
    EXPECT_EQ(stored[42], 0);
    ASSERT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
    EXPECT_EQ(h.t.boxes->boxes[0].title, h.ctx.Lang_MSG_Title_Message);
    EXPECT_FALSE(h.w->isVisible());  // closed after the write
}

TEST(ParaSetG784, A512ByteModelKeepsBytes256To509) {
    G784Window h;
    const Bytes seed = SeedG784Block(512);
    h.Start("QV-G784", seed);  // in Para512Length
    T_frmParaSet_G784& w = h.Open();
    ASSERT_EQ(w.Block().size(), 512u);
    // 600 is 0x0258, stored low byte first: 0x58 in byte 34 and 0x02 in byte 35. Both differ from
    // the seeded 300, so both indexes must appear.
    h.C<QLineEdit>("txtStandBy")->setText("600");
    h.ClickSet();
    ASSERT_TRUE(h.WaitWrite());
    const Bytes stored = h.sim->ParamBlock();
    ASSERT_EQ(stored.size(), 512u);
    // For 512 bytes the comparison reaches index 509, so this also proves that the upper half came
    // through the write unchanged.
    EXPECT_EQ(Differences(seed, stored), (std::set<size_t>{34, 35}));
    EXPECT_EQ(stored[34], 600 & 0xFF);
    EXPECT_EQ(stored[35], 600 >> 8);
}

TEST(ParaSetG784, ABadMarkerOrChecksumShowsItsTextAndTheWindowCloses) {
    struct Case {
        const char* what;
        printer_sim::Fault fault;
        // A pointer to member, because the expected text belongs to a context that does not exist
        // yet: each pass of the loop builds its own.
        std::string Context::*text;
    };
    printer_sim::Fault marker, sum;
    marker.corruptMarker = true;
    sum.corruptChecksum = true;
    const Case cases[] = {{"marker", marker, &Context::Lang_Err_ReadData},
                          {"checksum", sum, &Context::Lang_Err_CheckSum}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        G784Window h;
        h.Start("QV-G651X", SeedG784Block(256));
        // The fault has to be in place before Open, which does the read.
        h.sim->SetFault("block_read", c.fault);
        T_frmParaSet_G784& w = h.Open();
        EXPECT_FALSE(w.HasBlock());
        ASSERT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.*c.text});
        EXPECT_EQ(h.t.boxes->boxes[0].title, h.ctx.Lang_MSG_Title_Error);
        EXPECT_EQ(h.t.boxes->boxes[0].icon, MsgIcon::Error);
        // The close is only scheduled here. The window stays up until the event loop runs the
        // timer, which leaves time to call the Set handler before the wait at the end lets it
        // close.
        EXPECT_TRUE(w.Timer1->isActive());
        EXPECT_EQ(w.Timer1->interval(), 100);
        // Set is disabled; pressed anyway before the timer closes the window, nothing is sent.
        EXPECT_FALSE(h.C<QPushButton>("btnSet")->isEnabled());
        w.btnSetClick();
        EXPECT_FALSE(h.Wrote());
        EXPECT_EQ(h.BoxTexts().back(), h.ctx.Lang_Err_ParaSet);
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 3000);
    }
}

TEST(ParaSetG784, ThePinMustHaveFourCharactersAfterTrimming) {
    G784Window h;
    const Bytes seed = SeedG784Block(256);
    h.Start("QV-G651X", seed);
    h.Open();
    auto* pin = h.C<QLineEdit>("txtBTPWD");
    pin->setText("123");
    // A refused PIN leaves the window open for correction, unlike a failed read, which closes it.
    h.ClickSet();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_BTPWD_Len});
    EXPECT_FALSE(h.Wrote());
    EXPECT_TRUE(h.w->isVisible());
    EXPECT_EQ(pin->text(), "123");  // the edits are kept

    pin->setMaxLength(10);  // as pasted text can be
    // Six characters that trim to four. The length is judged after trimming, so Set accepts them
    // and stores the digits without the spaces.
    pin->setText(" 4321 ");
    h.ClickSet();
    ASSERT_TRUE(h.WaitWrite());
    const Bytes stored = h.sim->ParamBlock();
    EXPECT_EQ(Bytes(stored.begin() + 28, stored.begin() + 32), Bytes({'4', '3', '2', '1'}));
    // 4321 differs from the seeded 1234 at each position, so all four PIN bytes must be listed.
    EXPECT_EQ(Differences(seed, stored), (std::set<size_t>{28, 29, 30, 31}));
}

TEST(ParaSetG784, KeyFiltersAndValueChecks) {
    G784Window h;
    h.Start("QV-G651X", SeedG784Block(256));
    T_frmParaSet_G784& w = h.Open();
    auto* standby = h.C<QLineEdit>("txtStandBy");
    auto* power = h.C<QLineEdit>("txtPowerDown");
    auto* name = h.C<QLineEdit>("txtBTName");
    auto* pin = h.C<QLineEdit>("txtBTPWD");
    standby->clear();
    // The filter drops the letter and the minus sign as they are typed. The lower bound is not
    // applied until CheckValue runs, so a lone 5 may stand in the meantime.
    QTest::keyClicks(standby, "5a-");
    EXPECT_EQ(standby->text(), "5");
    w.CheckValue(standby);
    EXPECT_EQ(standby->text(), "10");
    standby->clear();
    w.CheckValue(standby);  // empty: "0", then the lower bound
    EXPECT_EQ(standby->text(), "10");
    // setText goes past the key filter and puts in a number above the upper bound, which
    // CheckValue brings down to 9999.
    power->setText("65535");
    w.CheckValue(power);
    EXPECT_EQ(power->text(), "9999");
    name->clear();
    QTest::keyClicks(name, "A B");
    // An event built by hand for one non-ASCII letter. Its key code is 0, so the text is all that
    // tells the filter which character was typed.
    QKeyEvent accented(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("\xC3\xA9"));
    QApplication::sendEvent(name, &accented);
    QTest::keyClicks(name, "C");
    EXPECT_EQ(name->text(), "ABC");
    pin->clear();
    QTest::keyClicks(pin, "1x2 3");
    EXPECT_EQ(pin->text(), "123");
    // Losing the focus runs the value check.
    standby->setText("5");
    // Sent straight to the field, so the check does not depend on the test window really being
    // active.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(standby, &out);
    EXPECT_EQ(standby->text(), "10");
    // A standby of 5 typed and left becomes 10: bytes 34-35 then hold 0A 00.
    pin->setText("1234");
    // The PIN had to be put back to four characters first: the "123" left by the key test would
    // stop Set before anything is written.
    h.ClickSet();
    ASSERT_TRUE(h.WaitWrite());
    const Bytes stored = h.sim->ParamBlock();
    EXPECT_EQ(stored[34], 0x0A);
    EXPECT_EQ(stored[35], 0x00);
}

// The editing shortcuts reach every filtered field: "30" typed over a selected "1020" is 30, and a
// paste brings only the characters that typing would.
TEST(ParaSetG784, EditingShortcutsPassTheKeyFilters) {
    G784Window h;
    h.Start("QV-G651X", SeedG784Block(256));
    h.Open();
    auto* standby = h.C<QLineEdit>("txtStandBy");
    auto* name = h.C<QLineEdit>("txtBTName");
    auto* pin = h.C<QLineEdit>("txtBTPWD");
    standby->setText("1020");
    standby->setFocus();
    QTest::keySequence(standby, QKeySequence::SelectAll);
    QTest::keyClicks(standby, "30");
    EXPECT_EQ(standby->text(), "30");
    QTest::keySequence(standby, QKeySequence::SelectAll);
    QTest::keySequence(standby, QKeySequence::Cut);
    EXPECT_EQ(standby->text(), "");
    // Undo takes back the cut alone and so returns "30", not the earlier "1020".
    QTest::keySequence(standby, QKeySequence::Undo);
    EXPECT_EQ(standby->text(), "30");
    // Each row pairs a field with a clipboard text holding characters that its filter refuses:
    // letters, signs, spaces and a line break for the number fields, a space and an accented
    // letter for the name. The results are short enough that no length limit plays a part.
    const struct {
        QLineEdit* edit;
        const char* clip;
        const char* result;
    } pastes[] = {
        {standby, "1a2-3\n", "123"},
        {pin, "9 8x7", "987"},
        {name, "My Pr\xC3\xA9nter", "MyPrnter"},
    };
    for (const auto& p : pastes) {
        p.edit->clear();
        p.edit->setFocus();
        QApplication::clipboard()->setText(QString::fromUtf8(p.clip));
        QTest::keySequence(p.edit, QKeySequence::Paste);
        EXPECT_EQ(p.edit->text().toStdString(), p.result) << p.clip;
    }
    // Copy leaves the text as it is.
    QTest::keySequence(pin, QKeySequence::SelectAll);
    // The clipboard still holds the name text from the last paste and the PIN field still holds
    // "987", so finding "987" afterwards proves that the copy took place.
    QTest::keySequence(pin, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), "987");
}

TEST(ParaSetG784, AnOnlyChineseModelHidesTheLanguageGroupAndKeepsItsBytes) {
    G784Window h;
    const Bytes seed = SeedG784Block(256);
    h.Start("UW-2", seed);  // in OnlyChinese
    T_frmParaSet_G784& w = h.Open();
    auto* group = h.C<QGroupBox>("gpbLanguage");
    EXPECT_FALSE(group->isVisible());
    // The window shrinks and the buttons move up by the same amount, so the distance from the top
    // of Set to the bottom of the window stays 398 - 362 = 36.
    EXPECT_EQ(w.height(), 398 - group->height());
    EXPECT_EQ(h.C<QPushButton>("btnSet")->y(), 362 - group->height());
    EXPECT_EQ(h.C<QPushButton>("btnClose")->y(), h.C<QPushButton>("btnSet")->y());
    // Any edit outside the hidden group will do. The only byte allowed to change is 88, the
    // pairing flag, so the hidden language controls must not write their own values into the
    // block.
    h.C<QCheckBox>("chkSimplePairing")->setChecked(false);
    h.ClickSet();
    ASSERT_TRUE(h.WaitWrite());
    EXPECT_EQ(Differences(seed, h.sim->ParamBlock()), (std::set<size_t>{88}));
}

TEST(ParaSetG784, ASercalModelWritesItsLanguageFlagAt227) {
    G784Window h;
    const Bytes seed = SeedG784Block(512);  // ND-KT621 is in "G784_Sercal" and Para512Length
    h.Start("ND-KT621", seed);
    T_frmParaSet_G784& w = h.Open();
    EXPECT_EQ(w.Env().LangFlagOffset, 227);
    auto* lang = h.C<QComboBox>("cmbLanguageMode");
    EXPECT_EQ(lang->currentIndex(), 1);  // 81 = 1 and 227 = 0
    lang->setCurrentIndex(2);
    h.ClickSet();
    ASSERT_TRUE(h.WaitWrite());
    const Bytes stored = h.sim->ParamBlock();
    // Byte 81 is already 1 for item 1, so moving to item 2 shows in bytes 133 and 227. Byte 219,
    // where QV-G651X has its flag, must keep the seeded value on this model.
    EXPECT_EQ(stored[81], 1);
    EXPECT_EQ(stored[133], 2);
    EXPECT_EQ(stored[227], 1);
    EXPECT_EQ(stored[219], seed[219]);
}

TEST(ParaSetG784, ACodePageMissingFromTheListIsShownAndWrittenBackUnchanged) {
    G784Window h;
    Bytes seed = SeedG784Block(256);
    seed[45] = 200;
    // Makes sure that 200 really is missing from the list; otherwise the test would pass without
    // reaching the extra item.
    ASSERT_TRUE(CodePageDisplayItem("ZORV", "200").Extra);
    h.Start("QV-G651X", seed);
    h.Open();
    EXPECT_EQ(h.C<QComboBox>("cmbCodepage")->currentText(), "200");
    // An unrelated edit from 20 to 30, which changes byte 36 alone. The code page goes back out
    // from the extra item.
    h.C<QLineEdit>("txtPowerDown")->setText("30");
    h.ClickSet();
    ASSERT_TRUE(h.WaitWrite());
    const Bytes stored = h.sim->ParamBlock();
    EXPECT_EQ(stored[45], 200);
    EXPECT_EQ(Differences(seed, stored), (std::set<size_t>{36}));
}

TEST(ParaSetG784, CloseSendsNothingAndTheFactoryKnowsTheWindow) {
    G784Window h;
    h.Start("QV-G651X", SeedG784Block(256));
    bool shown = false;
    // The flag is needed because the expectations inside the hook would pass silently if the
    // factory never showed a window.
    h.factory->onShow = [&](QWidget* win) {
        shown = true;
        EXPECT_EQ(win->objectName(), "T_frmParaSet_G784");
        QTest::mouseClick(win->findChild<QPushButton*>("btnClose"), Qt::LeftButton);
        EXPECT_FALSE(win->isVisible());
    };
    h.factory->Open(h.ctx, "T_frmParaSet_G784");
    EXPECT_TRUE(shown);
    EXPECT_FALSE(h.Wrote());
}

}  // namespace
