// TfrmParaSet_M_IK__Special_QV_K715S against the printer simulator through the key command
// module: the read order and areas per model (QV-K715S, QV-K861U, QV-K715ES), the exact write
// sequence with its frames, negative feeds in two's complement, a failing read reported as
// failed, the checks that send nothing, a model outside the window's list, and no clipped text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <functional>
#include <QTabWidget>
#include <memory>

#include "core/common_texts.h"
#include "core/general.h"
#include "core/language.h"
#include "support/qt/find_control.h"
#include "support/protocol_bytes.h"
#include "support/qt/no_clipped_text.h"
#include "support/qt/key_cmd_window_harness.h"
#include "ui/common/qt_text.h"
#include "ui/params/frm_paraset_special_k715s.h"

namespace ZORV_UNITY_ID {

using printer_sim::Bytes;
using printer_sim::CmdKind;
using printer_sim::Fault;

using Window = TfrmParaSet_M_IK__Special_QV_K715S;

// Runs the window against a simulated printer. Start, called from Seed, has to run before a test
// touches the simulator, and a test that wants other key values sets them between Seed and Open,
// because the first read comes with Open.
struct K715SWindow : KeyCmdWindowHarness<Window> {
    // Seeds one set of keys that serves the three models read here; each model asks only for its
    // own share. 312, 405 and 304 are asked by QV-K715S, 402 and 300 by QV-K861U, 241 by
    // QV-K715ES.
    void Seed(const std::string& model) {
        LoadLanguageStrings(ctx);  // as the main window's first showing leaves them
        Start(model, "esc");
        sim->SetAckPolicy(printer_sim::AckPolicy::Always);  // each key answered, as the protocol has it
        sim->SetKey(1, 105, TextToBytes("1234"));
        sim->SetKey(1, 312, {0});
        sim->SetKey(1, 106, {1});
        sim->SetKey(1, 104, TextToBytes("PRN-K715S"));
        sim->SetKey(1, 206, {2});
        sim->SetKey(1, 402, {1});
        sim->SetKey(1, 300, {0});
        sim->SetKey(1, 400, {45, 0, 0, 0});
        sim->SetKey(1, 401, {120, 0, 0, 0});
        // Signed 16 bits, low byte first: 65536 - 80 = 65456 = 0xFFB0, sent as B0 FF. At 8 dots to
        // the millimetre that is -10 mm.
        sim->SetKey(1, 208, {0xB0, 0xFF});  // -80 dots: -10 mm
        sim->SetKey(1, 207, {0x10, 0x00});  // 16 dots: 2 mm
        sim->SetKey(1, 405, {2});
        sim->SetKey(1, 203, {1});
        sim->SetKey(1, 215, {1});
        // Key 241 has its own coding: its 8 shows the same "enabled" text that a 1 shows under key
        // 215.
        sim->SetKey(1, 241, {8});
        sim->SetKey(1, 304, {0});
        sim->SetKey(1, 301, {0});
    }
    // The qualified call reaches the harness's Open, which this one hides; unqualified, it would
    // call itself without end. Pass false where no automatic read is expected.
    Window& Open(bool read = true) { return KeyCmdWindowHarness::Open(read); }
    std::vector<int> Asked() { return AskedWithAreaOne(); }
};

// Covers the read of the model with the longest key list, then how each value is turned into what
// its row shows.
TEST(ParaSetSpecialK715S, TheReadOfAK715SFillsTheRowsInTheKeyOrderWithAreaOne) {
    K715SWindow h;
    h.Seed("QV-K715S");
    Window& w = h.Open();
    EXPECT_EQ(w.objectName(), "TfrmParaSet_M_IK__Special_QV_K715S");
    // The streamed front() is evaluated only when the check fails, so it is not called on an empty
    // list.
    EXPECT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
    // The order is part of the check. Keys 402, 300 and 241 are seeded too, so their absence here
    // shows that the model decides what is asked.
    EXPECT_EQ(h.Asked(), (std::vector<int>{105, 312, 106, 104, 206, 400, 401, 208, 207, 405, 203, 215, 304, 301}));
    EXPECT_EQ(h.Str("txtBTPWD"), "1234");
    EXPECT_FALSE(w.chkSimplePairing->isChecked());  // 1 clears the box
    EXPECT_EQ(h.Str("txtBTName"), "PRN-K715S");
    EXPECT_EQ(h.Str("cmbPaperType"), h.T("Lang_All_00210094_12"));
    EXPECT_EQ(h.Str("cmbStandBy"), "45");
    // This model's list counts hours, so 120 / 60 shows as 2. The write test expects the 2 to go
    // back as 120.
    EXPECT_EQ(h.Str("ComboBox3"), "2");  // 120 minutes
    EXPECT_EQ(h.Str("txtFeedAfterLocation"), "-10");
    EXPECT_EQ(h.Str("txtFirstPageFeed"), "2");
    EXPECT_TRUE(w.SensorRowOn());
    // The key counts from 0 and the text names from 1, so the seeded 2 is the text numbered 3.
    EXPECT_EQ(h.Str("ComboBox2"), h.T("FormParaSet_K715S_cmbPhotoelectric_Item3"));
    EXPECT_EQ(h.Str("cmbDensity"), h.ctx.Lang_DensityB);
    EXPECT_EQ(h.Str("ComboBox1"), h.ctx.Lang_Enable);
    EXPECT_EQ(w.StatusText(), h.T("Lang_All_00210099_53"));
    EXPECT_TRUE(w.StatusClearTimer->isActive());
    // Calling the timer's handler directly spares the test the wait for the timeout.
    w.StatusClearTimerTimer();
    EXPECT_EQ(w.StatusText(), "");
    EXPECT_FALSE(w.cmdSpeed->isVisibleTo(&w));
    EXPECT_FALSE(w.cmbLanague->isVisibleTo(&w));
    // 1234 is the seeded PIN: the read may put it in its field but must not repeat it in the
    // status lines.
    for (const std::string& line : w.StatusLines()) EXPECT_EQ(line.find("1234"), std::string::npos) << line;
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
}

// Changes the PIN and the pairing box after a read and leaves the other seeded rows alone, so the
// frames show both edited values and values carried through from the printer.
TEST(ParaSetSpecialK715S, TheWriteSendsTheKeysInOrderWithoutAcknowledgementAndResets) {
    K715SWindow h;
    h.Seed("QV-K715S");
    Window& w = h.Open();
    w.txtBTPWD->setText("4321");
    w.chkSimplePairing->setChecked(true);
    // In an empty list setCurrentIndex(0) would select nothing, so the count is checked first; key
    // 301 is expected among the writes below.
    ASSERT_GT(w.cmbCodepage->count(), 0);
    w.cmbCodepage->setCurrentIndex(0);
    h.ClickSet();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
    // The write order is not the read order: the name goes first, and 405 and 203 move ahead of
    // the times 400 and 401. Key 312 is read but not written back.
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"104@1", "105@1", "106@1", "206@1", "405@1", "203@1", "400@1",
                                                    "401@1", "208@1", "207@1", "215@1", "304@1", "301@1",
                                                    "do save_param_zone", "do reset_printer"}));  // CapRfidExtra
    // Compared as a whole list, so an unlock command sent outside factory mode would fail here as
    // a third entry.
    EXPECT_EQ(TextCommandBytesOf(h.Commands()),
              (std::vector<printer_sim::Bytes>{ProtocolTextCommand("do \"save_param_zone\""),
                                               ProtocolTextCommand("do \"reset_printer\"")}));
    // ASSERT ends the test here if the key was not written, before the next line dereferences the
    // entry.
    ASSERT_TRUE(h.SetKeyEntry(208));
    EXPECT_EQ(h.SetKeyEntry(208)->raw, ProtocolSetKeyFrame(1, 208, {0xB0, 0xFF}));  // -10 mm as -80 dots
    EXPECT_EQ(h.SetKeyEntry(105)->raw, ProtocolSetKeyFrame(1, 105, TextToBytes("4321")));
    // The name is sent at a fixed length: 9 characters followed by 23 zero bytes make 32.
    EXPECT_EQ(h.SetKeyEntry(104)->raw, ProtocolSetKeyFrame(1, 104, ZeroPaddedText("PRN-K715S", 32)));
    EXPECT_EQ(h.SetKeyEntry(106)->value, (Bytes{0}));  // ticked: 0
    EXPECT_EQ(h.SetKeyEntry(400)->value, (Bytes{45, 0, 0, 0}));
    EXPECT_EQ(h.SetKeyEntry(401)->value, (Bytes{120, 0, 0, 0}));
    EXPECT_EQ(h.SetKeyEntry(207)->value, (Bytes{0x10, 0x00}));
    EXPECT_EQ(h.SetKeyEntry(206)->value, (Bytes{2}));
    EXPECT_FALSE(w.isVisible());  // closed after the success box
}

// In factory mode the write begins with the unlock command and the keys go to area 0, while the
// name keeps area 1 whatever the flag says.
TEST(ParaSetSpecialK715S, FactoryModeWritesWithAreaZeroButTheNameWithAreaOne) {
    K715SWindow h;
    h.Seed("QV-K715S");
    h.Open();
    // The flag is held in two places and both are set. This happens after Open, so only the write
    // runs in factory mode.
    h.ctx.AreaFlag = 0;
    h.ctx.ZorvVar->AreaFlag = 0;
    h.ctx.CapRfidFactoryOnly = true;
    h.ctx.CapRfidExtra = true;
    h.ClickSet();
    const auto writes = h.Writes();
    ASSERT_GE(writes.size(), 4u);
    EXPECT_EQ(writes[0], "do unlock_para");
    EXPECT_EQ(writes[1], "104@1");
    EXPECT_EQ(writes[2], "105@0");
    // Counted from the end, so the check does not depend on how many keys lie between; the size
    // check above keeps these indexes in range.
    EXPECT_EQ(writes[writes.size() - 2], "do save_param_zone");
    EXPECT_EQ(writes.back(), "do reset_printer");
}

// This model swaps the name row for two language rows, shows both times in minutes and leaves out
// the sensor row, which changes the read and write lists too.
TEST(ParaSetSpecialK715S, K861UHasNoNameRowLanguageRowsAndMinuteLists) {
    K715SWindow h;
    h.Seed("QV-K861U");
    h.sim->SetKey(1, 400, {0x10, 0x0E, 0, 0});  // 3600 s: 60 minutes
    h.sim->SetKey(1, 401, {30, 0, 0, 0});
    Window& w = h.Open();
    // Against the QV-K715S list, 402 and 300 come in after 206, and 312, 104, 405 and 304 are
    // gone.
    EXPECT_EQ(h.Asked(), (std::vector<int>{105, 106, 206, 402, 300, 400, 401, 208, 207, 203, 215, 301}));
    EXPECT_FALSE(w.txtBTName->isVisibleTo(&w));
    EXPECT_TRUE(w.cmbLanague->isVisibleTo(&w));
    EXPECT_FALSE(w.cbbArabicDeformation->isVisibleTo(&w));
    EXPECT_FALSE(w.ComboBox2->isVisibleTo(&w));
    EXPECT_EQ(h.Str("cmbMenuLanague"), h.T("lblChina"));
    EXPECT_EQ(h.Str("cmbLanague"), h.T("lblEnglish"));
    // The two times differ in unit on the printer: 400 is in seconds, so 3600 / 60 shows as 60,
    // while 401 is already in minutes and shows its 30 unchanged.
    EXPECT_EQ(h.Str("cmbStandBy"), "60");
    EXPECT_EQ(h.Str("ComboBox3"), "30");
    EXPECT_EQ(w.Label1->text().toStdString(), "(0 - 5)mm");
    EXPECT_EQ(w.Label18->text().toStdString(), "(0 - 10)mm");
    EXPECT_EQ(w.Label10->text().toStdString(), "M");
    // The seeded -10 mm lies below both ranges shown above, so the feeds are replaced before Set;
    // 2 and 3 fit either range.
    w.txtFirstPageFeed->setText("2");
    w.txtFeedAfterLocation->setText("3");
    ASSERT_GT(w.cmbCodepage->count(), 0);
    w.cmbCodepage->setCurrentIndex(0);
    h.ClickSet();
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"105@1", "106@1", "206@1", "402@1", "300@1", "203@1", "400@1",
                                                    "401@1", "208@1", "207@1", "215@1", "301@1",
                                                    "do save_param_zone", "do reset_printer"}));  // CapRfidExtra
    // 60 minutes go back as 3600 seconds, 0x0E10 with the low byte first.
    EXPECT_EQ(h.SetKeyEntry(400)->value, (Bytes{0x10, 0x0E, 0, 0}));
    EXPECT_EQ(h.SetKeyEntry(401)->value, (Bytes{30, 0, 0, 0}));
}

// The cover key depends on the model. Two windows opened in one run check that the choice made for
// the first does not carry over to the second.
TEST(ParaSetSpecialK715S, K715ESUsesKey241AndAnotherModelAfterItKey215) {
    K715SWindow h;
    h.Seed("QV-K715ES");
    Window& w = h.Open();
    EXPECT_EQ(w.CoverKey(), 241);
    EXPECT_EQ(h.Asked(), (std::vector<int>{105, 106, 104, 206, 400, 401, 208, 207, 203, 241}));
    EXPECT_EQ(h.Str("ComboBox1"), h.ctx.Lang_Enable);  // row 8
    EXPECT_EQ(w.cmbPaperType->count(), 6);
    // The list rows have the form "value=text", so the first two characters give the value of the
    // first row.
    EXPECT_EQ(w.DensityList().front().substr(0, 2), "1=");
    h.ClickSet();
    EXPECT_TRUE(h.SetKeyEntry(241));
    EXPECT_FALSE(h.SetKeyEntry(215));
    EXPECT_EQ(h.SetKeyEntry(241)->value, (Bytes{8}));

    // The same run, another model: key 215 again.
    PrinterListEntry entry{"QV-K715S", "NET", h.ctx.CurPortString, ""};
    // The entry reuses the current port string, so the new model is reached through the same
    // simulator. The log is cleared before the next Open so that Asked holds the second read
    // alone.
    ApplyPrinterSelection(h.ctx, entry);
    h.ClearLog();
    Window& other = h.Open();
    EXPECT_EQ(other.CoverKey(), 215);
    const auto asked = h.Asked();
    EXPECT_NE(std::find(asked.begin(), asked.end(), 215), asked.end());
    EXPECT_EQ(std::find(asked.begin(), asked.end(), 241), asked.end());
}

// The connection drops at the third key of the plan: 105 and 312 are answered, 106 is asked, and
// no later key follows.
TEST(ParaSetSpecialK715S, AFailedKeyEndsTheReadAndIsReportedAsFailed) {
    K715SWindow h;
    h.Seed("QV-K715S");
    h.sim->SetFault("getkey:106", Fault::Drop());
    Window& w = h.Open();
    EXPECT_EQ(h.Asked(), (std::vector<int>{105, 312, 106}));
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_ReadData});
    // Keys 104 and 208 come after 106 in the plan, so their rows were never filled and stay empty.
    EXPECT_EQ(h.Str("txtBTName"), "");
    EXPECT_EQ(h.Str("txtFeedAfterLocation"), "");
    EXPECT_NE(w.StatusText(), h.T("Lang_All_00210099_53"));
    EXPECT_TRUE(w.Stopped());
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
}

// A name that does not come is not written afterwards unless the user gives one. A dropped
// connection is a failed read: the read stops and says so. No answer is a name the printer
// lacks: the read goes on with the later keys and says nothing.
TEST(ParaSetSpecialK715S, ANameThatDoesNotComeIsNotWrittenAndOnlyADroppedReadEndsTheRead) {
    for (Fault f : {Fault::NoReply(), Fault::Drop()}) {
        const bool dropped = f.dropConnection;
        K715SWindow h;
        h.Seed("QV-K715S");
        h.sim->SetFault("getkey:104", f);
        Window& w = h.Open();
        if (dropped) {
            EXPECT_EQ(h.Asked(), (std::vector<int>{105, 312, 106, 104}));
            EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_ReadData});
        } else {
            const std::vector<int> asked = h.Asked();
            // Guards the begin() + 4 below, which would run past the end of a shorter list.
            ASSERT_GT(asked.size(), 4u);
            EXPECT_EQ(std::vector<int>(asked.begin(), asked.begin() + 4), (std::vector<int>{105, 312, 106, 104}));
            EXPECT_EQ(std::count(asked.begin(), asked.end(), 301), 1);  // the last key of the plan
            EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{});
        }
        EXPECT_EQ(w.Stopped(), dropped);
        EXPECT_EQ(h.Str("txtBTName"), "");
        h.sim->ClearFaults();
        // After the drop, the rows behind key 104 were never filled. They get valid values here so
        // that Set passes its checks and the missing name is the only thing under test.
        for (const char* c : {"cmbPaperType", "cmbStandBy", "ComboBox3", "ComboBox2", "cmbDensity", "ComboBox1",
                              "cbbArabicDeformation", "cmbCodepage"})
            if (auto* box = w.findChild<QComboBox*>(c)) box->setCurrentIndex(0);
        w.txtFeedAfterLocation->setText("1");
        w.txtFirstPageFeed->setText("1");
        h.ClickSet();
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
        EXPECT_TRUE(h.SetKeyEntry(105));
        EXPECT_FALSE(h.SetKeyEntry(104));
        EXPECT_EQ(h.Key(104), TextToBytes("PRN-K715S"));  // the printer's name stays
        // Once the user gives a name, it is written.
        w.txtBTName->setText("NEW-NAME");
        h.ClickSet();
        EXPECT_TRUE(h.SetKeyEntry(104));
    }
}

// A key that cannot be sent stops the write: the box names the key, and the window stays open,
// whereas a successful write closes it.
TEST(ParaSetSpecialK715S, AWriteThatDoesNotGoOutIsReportedAndEndsTheKeys) {
    K715SWindow h;
    h.Seed("QV-K715S");
    Window& w = h.Open();
    w.txtBTPWD->setText("4321");
    // The third key does not go out.
    const auto writes = h.ClickSetOnScriptedLibrary({0, 0, prtcode::WriteFailed});
    ASSERT_EQ(h.BoxTexts().size(), 1u);
    EXPECT_EQ(h.BoxTexts()[0].find(h.ctx.Lang_ParaSet_Fail), 0u) << h.BoxTexts()[0];
    EXPECT_NE(h.BoxTexts()[0].find("106"), std::string::npos);
    // The count includes the attempt that failed: the results 0, 0, WriteFailed fall on 104, 105
    // and 106 in write order.
    ASSERT_EQ(writes.size(), 3u);  // nothing after it: no later key, no save, no reset
    EXPECT_EQ(writes[0].bytes, ProtocolSetKeyFrame(1, 104, ZeroPaddedText("PRN-K715S", 32)));
    EXPECT_EQ(writes[1].bytes, ProtocolSetKeyFrame(1, 105, TextToBytes("4321")));
    // The box was left unticked, as the read set it, so the frame carries 1.
    EXPECT_EQ(writes[2].bytes, ProtocolSetKeyFrame(1, 106, {1}));
    EXPECT_TRUE(w.isVisible());
}

// Invalid input is stopped by one message with nothing sent. The last part sets this apart from a
// list that is empty because the printer's own value has no item, which is no error.
TEST(ParaSetSpecialK715S, ChecksRunBeforeThePortOpensAndSendNothing) {
    K715SWindow h;
    h.Seed("QV-K715S");
    Window& w = h.Open();
    struct Case {
        const char* what;
        std::function<void()> set;
        std::string box;
    };
    const std::string err = h.ctx.Lang_Err_ParaSet;
    const std::vector<Case> cases = {
        {"two-digit PIN", [&] { w.txtBTPWD->setText("12"); }, h.ctx.Lang_Err_BTPWD_Len},
        {"a lone minus", [&] { w.txtFeedAfterLocation->setText("-"); }, err + " [" + h.T("lblPrintStopPosition") + "]"},
        {"an empty standby", [&] { w.cmbStandBy->setCurrentIndex(-1); },
         err + " [" + h.T("FormParaSet_K715S_lblStandBy") + "]"},
    };
    // Each round first restores the three fields and only then applies its case, so a wrong value
    // from the round before cannot cause the message.
    for (const Case& tc : cases) {
        w.txtBTPWD->setText("1234");
        w.txtFeedAfterLocation->setText("0");
        w.cmbStandBy->setCurrentIndex(1);
        tc.set();
        h.ClickSet();
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{tc.box}) << tc.what;
        EXPECT_TRUE(h.Commands().empty()) << tc.what;
        EXPECT_TRUE(w.isVisible()) << tc.what;
    }
    // A standby value without an item leaves the box empty; the write leaves it on the printer
    // and sends the other keys.
    h.sim->SetKey(1, 400, {62, 0, 0, 0});
    w.btnGetClick();
    EXPECT_EQ(w.cmbStandBy->currentIndex(), -1);
    h.ClickSet();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
    EXPECT_FALSE(h.Writes().empty());
    EXPECT_FALSE(h.SetKeyEntry(400));
    EXPECT_EQ(h.sim->Key(1, 400), (Bytes{62, 0, 0, 0}));
}

// A density without a row in the list must not be replaced by some default: the selection stays at
// -1 and Set succeeds without key 203.
TEST(ParaSetSpecialK715S, ADensityListWithoutSelectionIsNotWritten) {
    K715SWindow h;
    h.Seed("QV-K715S");
    h.sim->SetKey(1, 203, {9});  // no such row
    Window& w = h.Open();
    EXPECT_EQ(w.cmbDensity->currentIndex(), -1);
    h.ClickSet();
    EXPECT_FALSE(h.SetKeyEntry(203));
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
}

TEST(ParaSetSpecialK715S, TheCustomerSensorAddsTheDarkDensityRowAndKeepsTheSelection) {
    K715SWindow h;
    h.Seed("QV-K715S");
    Window& w = h.Open();
    ASSERT_EQ(h.Str("cmbDensity"), h.ctx.Lang_DensityB);
    w.ComboBox2->setCurrentText(Q(h.T("csutomerItem")));
    // The handler is called directly, so the check does not depend on whether a selection made
    // from code triggers it.
    w.ComboBox2Change();
    // The new row goes in at the front and moves the others down by one. The selection therefore
    // has to follow its value; keeping the old index would pick a different density.
    EXPECT_EQ(w.DensityList().front(), "3=" + h.ctx.Lang_DensityA);
    EXPECT_EQ(h.Str("cmbDensity"), h.ctx.Lang_DensityB);
}

TEST(ParaSetSpecialK715S, AModelOutsideTheListGetsTheNoticeAndTheWindowClosesBySelf) {
    K715SWindow h;
    h.Seed("QV-R846PRO");
    Window& w = h.Open(false);
    ASSERT_EQ(h.BoxTexts().size(), 1u);
    // The notice carries the model list with commas around the names. Searching with both commas
    // matches the whole name, not a longer one that contains it.
    EXPECT_NE(h.BoxTexts()[0].find(",QV-K715S,"), std::string::npos);
    EXPECT_NE(h.BoxTexts()[0].find(",ZOKI,,HXB-27M,"), std::string::npos);
    EXPECT_FALSE(w.ReadTimer->isActive());
    EXPECT_TRUE(w.tmCloseForm->isActive());
    // Fires the closing timer by hand; the window has to go away without any command having been
    // sent.
    w.tmCloseFormTimer();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(h.Commands().empty());
}

// Uses QV-K861U because it shows the language rows, and repeats the check with the texts of both
// languages.
TEST(ParaSetSpecialK715S, NoClippedTextInEitherLanguage) {
    for (const char* lang : {"1033", "2052"}) {
        K715SWindow h;
        h.Seed("QV-K861U");
        h.ctx.LanguageId = lang;
        LoadCommonTexts(h.ctx);
        // The value tables are rebuilt after the texts are loaded and before Open, so that the
        // lists are filled in the language under test.
        h.ctx.ZorvVar->RebuildValueTables(h.ctx);
        Window& w = h.Open();
        // Lets pending show and layout events run, so the widths measured below are the final
        // ones.
        QApplication::processEvents();
        ExpectNoClippedText(&w);
        for (QComboBox* c : w.findChildren<QComboBox*>()) {
            if (!c->isVisibleTo(&w)) continue;
            // Measures every item, not just the selected one, since a long text further down the
            // list would be cut off only once it is picked.
            for (int i = 0; i < c->count(); ++i)
                EXPECT_LE(c->fontMetrics().horizontalAdvance(c->itemText(i)), c->width())
                    << lang << " " << c->objectName().toStdString();
        }
        EXPECT_FALSE(w.windowTitle().isEmpty());
    }
}

}  // namespace
