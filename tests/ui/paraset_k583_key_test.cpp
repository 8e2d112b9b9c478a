// T_frmParaSet_K583 (the K583 key window no button opens) against the printer simulator's CPCL
// profile through the key command module: the read at show in the key order with area one (a
// negative feed shown in millimetres), the exact write sequence, a failing read and a failing
// write reported, the checks that send nothing, and no clipped text.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "core/common_texts.h"
#include "core/config_reader.h"
#include "support/protocol_bytes.h"
#include "support/qt/no_clipped_text.h"
#include "support/qt/key_cmd_window_harness.h"
#include "ui/params/frm_paraset_k583.h"

namespace ZORV_UNITY_ID {

using printer_sim::Bytes;
using printer_sim::CmdKind;
using printer_sim::Fault;

// Seeds the ten keys the window reads. The values are chosen so that each conversion shows:
// minutes to hours, dots to millimetres, and a negative feed.
struct K583KeyWindow : KeyCmdWindowHarness<T_frmParaSet_K583> {
    // overUsb: the printer on a USB bus, its replies in transfers of 8 bytes.
    void Seed(bool overUsb = false) {
        LoadLanguageStrings(ctx);
        // A reply longer than 8 bytes arrives in several pieces over USB, so the read has to join
        // them before it can take out the value.
        if (overUsb) StartOverUsb("QV-K583", "cpcl", 8);
        else Start("QV-K583", "cpcl");
        sim->SetAckPolicy(printer_sim::AckPolicy::Always);  // each key answered, as the protocol has it
        sim->SetKey(1, 105, {'5', '6', '7', '8'});
        sim->SetKey(1, 106, {1});
        sim->SetKey(1, 206, {0});
        sim->SetKey(1, 203, {2});
        sim->SetKey(1, 400, {20, 0, 0, 0});
        sim->SetKey(1, 401, {0xB4, 0, 0, 0});  // 180 minutes: 3 hours
        // Both feeds are signed 16-bit numbers, low byte first, at 8 dots to the millimetre. F0 FF
        // is 0xFFF0, that is -16 dots, and 28 00 is 40 dots.
        sim->SetKey(1, 208, {0xF0, 0xFF});     // -16 dots: -2 mm
        sim->SetKey(1, 207, {0x28, 0x00});     // 40 dots: 5 mm
        sim->SetKey(1, 312, {1});
        sim->SetKey(1, 215, {0});
    }
    T_frmParaSet_K583& Open() { return KeyCmdWindowHarness::Open(false); }
    std::vector<int> Asked() { return AskedWithAreaOne(); }
};

// The same over a network port and over a USB printer.
class ParaSetK583KeyOverPorts : public ::testing::TestWithParam<const char*> {};
INSTANTIATE_TEST_SUITE_P(Ports, ParaSetK583KeyOverPorts, ::testing::Values("NET", "USB"));

TEST_P(ParaSetK583KeyOverPorts, ReadsAtShowAndWritesTheKeysInOrder) {
    K583KeyWindow h;
    // Made into a std::string first, because comparing the two char pointers would compare
    // addresses, not text.
    h.Seed(std::string(GetParam()) == "USB");
    T_frmParaSet_K583& w = h.Open();
    EXPECT_EQ(w.objectName(), "T_frmParaSet_K583");
    EXPECT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
    // The write below uses this same order of keys, which the scripted failure test relies on to
    // pick its key by position.
    EXPECT_EQ(h.Asked(), (std::vector<int>{105, 106, 206, 203, 400, 401, 208, 207, 312, 215}));
    EXPECT_EQ(w.txtBTPWD->text().toStdString(), "5678");
    EXPECT_TRUE(w.chkSimplePairing->isChecked());
    EXPECT_EQ(w.cmbPaperType->currentIndex(), 0);
    EXPECT_EQ(w.cmbDensity->currentIndex(), 2);
    EXPECT_EQ(w.cmbStandBy->currentText().toStdString(), "20");
    EXPECT_EQ(w.ComboBox3->currentText().toStdString(), "3");
    EXPECT_EQ(w.txtFeedAfterLocation->text().toStdString(), "-2");
    EXPECT_EQ(w.txtFirstPageFeed->text().toStdString(), "5");
    EXPECT_EQ(w.ComboBox2->currentText().toStdString(), "ESC");
    EXPECT_EQ(w.ComboBox1->currentIndex(), 0);
    // The port is closed again once the read is done; the open window does not hold it.
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);

    w.txtFeedAfterLocation->setText("1");
    // The index is not the stored value: index 0 was read from 0, but index 1 is written as 2.
    w.cmbPaperType->setCurrentIndex(1);
    w.ComboBox2->setCurrentIndex(0);
    w.chkSimplePairing->setChecked(false);
    h.ClickSet();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_ParaSet_OK});
    // All ten keys are written, the unchanged ones too, and no save command follows them.
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"105@1", "106@1", "206@1", "203@1", "400@1", "401@1", "208@1",
                                                    "207@1", "312@1", "215@1"}));  // no save, no reset
    EXPECT_EQ(h.SetKeyEntry(105)->raw, ProtocolSetKeyFrame(1, 105, {'5', '6', '7', '8'}));
    EXPECT_EQ(h.SetKeyEntry(106)->raw, ProtocolSetKeyFrame(1, 106, {0}));
    EXPECT_EQ(h.SetKeyEntry(206)->raw, ProtocolSetKeyFrame(1, 206, {2}));
    EXPECT_EQ(h.SetKeyEntry(203)->raw, ProtocolSetKeyFrame(1, 203, {2}));
    EXPECT_EQ(h.SetKeyEntry(400)->raw, ProtocolSetKeyFrame(1, 400, {20, 0, 0, 0}));
    // The hours are turned back into minutes: 3 * 60 = 180, which is B4 00 00 00.
    EXPECT_EQ(h.SetKeyEntry(401)->raw, ProtocolSetKeyFrame(1, 401, {0xB4, 0, 0, 0}));
    // 1 mm is 8 dots. The old -16 must be replaced in both bytes, so the high byte goes from FF to
    // 0.
    EXPECT_EQ(h.SetKeyEntry(208)->raw, ProtocolSetKeyFrame(1, 208, {8, 0}));
    EXPECT_EQ(h.SetKeyEntry(207)->raw, ProtocolSetKeyFrame(1, 207, {40, 0}));
    EXPECT_EQ(h.SetKeyEntry(312)->raw, ProtocolSetKeyFrame(1, 312, {0}));
    EXPECT_EQ(h.SetKeyEntry(215)->raw, ProtocolSetKeyFrame(1, 215, {0}));
    EXPECT_FALSE(w.isVisible());
}

TEST(ParaSetK583Key, AFailedReadEndsTheSequenceWithAnErrorButThePinCannotFailIt) {
    K583KeyWindow h;
    h.Seed();
    // Two faults with different effects. The missing PIN reply is passed over and the read goes on
    // to 106 and 206; the failure of 206 then ends it.
    h.sim->SetFault("getkey:105", Fault::Drop());
    h.sim->SetFault("getkey:206", Fault::Drop());
    T_frmParaSet_K583& w = h.Open();
    EXPECT_EQ(h.Asked(), (std::vector<int>{105, 106, 206}));
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{h.ctx.Lang_Err_ReadData});
    // Key 106 was read after the lost PIN, so its value is shown. The density comes after 206 and
    // was never asked for, so nothing is selected.
    EXPECT_TRUE(w.chkSimplePairing->isChecked());
    EXPECT_EQ(w.cmbDensity->currentIndex(), -1);
    EXPECT_TRUE(w.isVisible());
}

TEST(ParaSetK583Key, AWriteThatDoesNotGoOutIsReported) {
    K583KeyWindow h;
    h.Seed();
    T_frmParaSet_K583& w = h.Open();
    // The feed after location.
    const auto writes = h.ClickSetOnScriptedLibrary({0, 0, 0, 0, 0, 0, prtcode::WriteFailed});
    ASSERT_EQ(h.BoxTexts().size(), 1u);
    EXPECT_EQ(h.BoxTexts()[0].find(h.ctx.Lang_ParaSet_Fail), 0u) << h.BoxTexts()[0];
    EXPECT_NE(h.BoxTexts()[0].find("208"), std::string::npos) << h.BoxTexts()[0];
    // Key 208 is the seventh in the write order and gets the one failing result. The three keys
    // after it must not be sent.
    ASSERT_EQ(writes.size(), 7u);
    EXPECT_EQ(writes[6].bytes, ProtocolSetKeyFrame(1, 208, {0xF0, 0xFF}));  // -2 mm in two's complement
    EXPECT_TRUE(w.isVisible());
}

TEST(ParaSetK583Key, ChecksRunBeforeThePortOpensAndSendNothing) {
    K583KeyWindow h;
    h.Seed();
    T_frmParaSet_K583& w = h.Open();
    const struct {
        const char* pin;
        const char* feed;
        // A string rather than a char pointer, because it is put together from texts in ctx. The
        // table therefore has to be built after Seed has loaded them.
        std::string box;
    } cases[] = {
        {"56", "1", h.ctx.Lang_Err_BTPWD_Len},
        {"5678", "-", h.ctx.Lang_Err_ParaSet + " [" + LangText(h.ctx, "FormParaSet_K715S_lblFirstPageFeed") + "]"},
        {"5678", "", h.ctx.Lang_Err_ParaSet + " [" + LangText(h.ctx, "FormParaSet_K715S_lblFirstPageFeed") + "]"},
    };
    for (const auto& c : cases) {
        w.txtBTPWD->setText(c.pin);
        w.txtFirstPageFeed->setText(c.feed);
        // Each pass expects exactly one box and no command, so the harness must not carry over
        // boxes from the pass before.
        h.ClickSet();
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{c.box}) << c.pin << " " << c.feed;
        EXPECT_TRUE(h.Commands().empty()) << c.pin << " " << c.feed;
        EXPECT_TRUE(w.isVisible());
    }
    // The first page feed cannot be negative, so -3 becomes 0, whereas the feed after location
    // accepts values such as -2.
    w.txtFirstPageFeed->setText("-3");
    w.CheckValue(w.txtFirstPageFeed);
    EXPECT_EQ(w.txtFirstPageFeed->text().toStdString(), "0");
}

TEST(ParaSetK583Key, NoClippedTextInEitherLanguage) {
    for (const char* lang : {"1033", "2052"}) {
        K583KeyWindow h;
        h.Seed();
        // Changed after Seed, which has already loaded texts, so the common texts must be loaded
        // again before the window is built.
        h.ctx.LanguageId = lang;
        LoadCommonTexts(h.ctx);
        T_frmParaSet_K583& w = h.Open();
        ExpectShownTextsFit(&w);
        EXPECT_FALSE(w.windowTitle().isEmpty()) << lang;
    }
}

}  // namespace
