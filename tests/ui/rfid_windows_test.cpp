// The two RFID windows against the printer simulator: opened by the RFID button's choice, their
// texts in both languages without clipping, the tag read and write with the boxes they show, the
// automatic increment of the bank/address window, and its parameter write in the printer's order.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <memory>

#include "comm/printer_cmd.h"
#include "comm/tool_launch_rules.h"
#include "core/common_texts.h"
#include "support/failing_writes_library.h"
#include "support/fake_printer_library.h"
#include "support/protocol_bytes.h"
#include "support/qt/sim_window_harness.h"
#include "support/sim_command_log.h"
#include "ui/common/edit_utils.h"
#include "ui/wireless/frm_rfid_set.h"
#include "ui/wireless/frm_rfid_set_r671.h"
#include "ui/wireless/rfid_window_common.h"

namespace ZORV_UNITY_ID {

using printer_sim::AckPolicy;
using printer_sim::Bytes;
using printer_sim::CmdKind;
using printer_sim::LogEntry;

Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

struct RfidWindows : SimWindowHarness {
    void StartModel(const std::string& model) {
        Start(model);
        LoadLanguageStrings(ctx);
        CopyRfidTexts(ctx);
    }
    void SetReply(const std::string& op, std::string_view reply) {
        printer_sim::SimState st = sim->State();
        st.rfidReplies[op] = B(reply);
        sim->SetState(st);
    }
    std::string Text(int n) { return RfidText(ctx, n); }
};

void ExpectTextsFit(QWidget* w, const std::string& lang) {
    QApplication::processEvents();
    for (QLabel* l : w->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().isEmpty()) continue;
        EXPECT_LE(l->sizeHint().width(), l->width()) << lang << " " << l->objectName().toStdString();
    }
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->text().isEmpty()) continue;
        EXPECT_LE(b->sizeHint().width(), b->width()) << lang << " " << b->objectName().toStdString();
    }
    for (QComboBox* c : w->findChildren<QComboBox*>()) {
        if (!c->isVisible()) continue;
        for (int i = 0; i < c->count(); ++i)
            EXPECT_LE(c->fontMetrics().horizontalAdvance(c->itemText(i)), c->width()) << lang;
    }
}

TEST(RfidWindowsTest, TheRfidButtonChoosesTheWindowAndBothFitInEitherLanguage) {
    for (const char* lang : {"1033", "2052"}) {
        for (const char* model : {"QV-K715", "QV-R671"}) {
            SCOPED_TRACE(std::string(lang) + " " + model);
            RfidWindows h;
            h.StartModel(model);
            h.ctx.LanguageId = lang;
            LoadCommonTexts(h.ctx);
            LoadLanguageStrings(h.ctx);
            CopyRfidTexts(h.ctx);
            bool shown = false;
            h.factory->onShow = [&](QWidget* w) {
                shown = true;
                w->show();
                EXPECT_EQ(w->windowTitle().toStdString(), h.Text(153));
                EXPECT_FALSE(h.Text(153).empty());
                if (auto* t = qobject_cast<TfrmRfidSet_M_SK__Special_QV_R671*>(w)) {
                    EXPECT_EQ(std::string(model), "QV-R671");
                    EXPECT_EQ(t->edtRfidRAddr->text(), "2");
                    EXPECT_EQ(t->GetRfidBank(), "1");
                    EXPECT_EQ(t->pagecA->indexOf(t->tabsUserParaB), -1);  // no third marker
                    for (int tab = 0; tab < t->pagecA->count(); ++tab) {
                        t->pagecA->setCurrentIndex(tab);
                        ExpectTextsFit(w, lang);
                    }
                } else {
                    auto* s = qobject_cast<TfrmRfidSet*>(w);
                    ASSERT_NE(s, nullptr);
                    EXPECT_EQ(std::string(model), "QV-K715");
                    EXPECT_EQ(s->edtRfidRLen->text(), "12");
                    ExpectTextsFit(w, lang);
                }
            };
            h.ctx.Windows->Open(h.ctx, ChooseRfidWindow(h.ctx));
            EXPECT_TRUE(shown);
            EXPECT_TRUE(h.BoxTexts().empty());
        }
    }
}

// What an edit shows of its text: empty when it shows it whole, in its own font, within its frame;
// and whether it is narrower than when it is empty.
std::string Clipped(const QLineEdit* e) {
    const int frame = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
    const QMargins tm = e->textMargins();
    const int room = e->width() - 2 * frame - tm.left() - tm.right();
    const int needed = e->fontMetrics().horizontalAdvance(e->text());
    std::string out;
    if (needed > room) out += "text needs " + std::to_string(needed) + " px, has " + std::to_string(room) + "; ";
    if (e->width() < e->sizeHint().width())
        out += "narrower than empty: " + std::to_string(e->width()) + " < " + std::to_string(e->sizeHint().width());
    return out;
}

// The write data and the read length keep their room once the byte count beside them fills, and
// an entry of the longest length a write takes shows whole, in both windows and languages.
TEST(RfidWindowsTest, EditsShowWhatIsTypedWhole) {
    for (const char* lang : {"1033", "2052"}) {
        for (const char* data : {"ABCD0123000043212222DCBA", "WWWWWWWWWWWWWWWWWWWWWWWW"}) {
            SCOPED_TRACE(std::string(lang) + " " + data);
            RfidWindows h;
            h.StartModel("QV-R671");
            h.ctx.LanguageId = lang;
            LoadCommonTexts(h.ctx);
            LoadLanguageStrings(h.ctx);
            CopyRfidTexts(h.ctx);
            TfrmRfidSet simple(h.ctx);
            TfrmRfidSet_M_SK__Special_QV_R671 banks(h.ctx);
            const std::vector<std::pair<QLineEdit*, QLineEdit*>> edits = {
                {simple.edtRfidW, simple.edtRfidRLen}, {banks.edtRfidR, banks.edtRfidRLen}};
            for (QWidget* w : {static_cast<QWidget*>(&simple), static_cast<QWidget*>(&banks)}) w->show();
            QApplication::processEvents();
            for (auto [write, length] : edits) {
                write->setText(data);
                length->setText("123456789012345678901234");
            }
            EXPECT_FALSE(simple.lblRfidIpnutLen->text().isEmpty());  // the byte count beside the edit
            QApplication::processEvents();
            for (auto [write, length] : edits) {
                for (QLineEdit* e : {write, length}) {
                    EXPECT_EQ(Clipped(e), "") << e->window()->objectName().toStdString() << " "
                                              << e->objectName().toStdString();
                }
            }
        }
    }
}

TEST(RfidWindowsTest, TagReadWriteAndTheirBoxes) {
    RfidWindows h;
    h.StartModel("QV-K715");
    TfrmRfidSet w(h.ctx);
    w.edtRfidRLen->setText("13");
    w.btnRfidRClick();
    ASSERT_EQ(h.BoxTexts().size(), 1u);
    EXPECT_EQ(h.BoxTexts()[0], RfidFormat(h.Text(140), {"12"}));
    EXPECT_EQ(h.sim->ConnectionCount(), 0);

    w.edtRfidW->setText("A1B2C3");
    EXPECT_EQ(w.lblRfidIpnutLen->text().toStdString(), RfidFormat(h.Text(146), {"3"}));
    w.btnRfidWClick();
    w.edtRfidRLen->setText("3");
    w.btnRfidRClick();
    EXPECT_EQ(w.edtRfidR->text(), "A1B2C3");
    w.chkWR->setChecked(true);
    w.edtRfidW->setText("0a0b0c");
    w.btnRfidWClick();
    EXPECT_EQ(w.edtRfidR->text(), "0A0B0C");
    h.SetReply("r", std::string_view("NG\0", 3));
    w.btnRfidRClick();
    const std::vector<std::string> expected = {RfidFormat(h.Text(140), {"12"}), h.Text(144), h.Text(142),
                                               h.Text(144), h.Text(141)};
    EXPECT_EQ(h.BoxTexts(), expected);

    // Write data that is no whole bytes of hexadecimal digits is refused before the port opens.
    const int connections = h.sim->ConnectionCount();
    w.chkWR->setChecked(false);
    w.edtRfidW->setText("ABC");
    w.btnRfidWClick();
    EXPECT_EQ(h.sim->ConnectionCount(), connections);
    EXPECT_EQ(h.BoxTexts().back(), LangText(h.ctx, "Lang_All_00210154_21"));
    EXPECT_TRUE(w.isEnabled());
}

TEST(RfidWindowsTest, AWriteAnsweredOkAdvancesTheData) {
    struct Case {
        std::string_view reply;
        const char* step;
        const char* after;
    };
    for (const Case c : {Case{"ok", "1", "0100"}, Case{std::string_view("ok\0ok\0", 6), "1", "0099"},
                         Case{"ok", "0", "0099"}, Case{"NG", "1", "0099"}}) {
        SCOPED_TRACE(c.after);
        RfidWindows h;
        h.StartModel("QV-R671");
        TfrmRfidSet_M_SK__Special_QV_R671 w(h.ctx);
        h.SetReply("w", c.reply);
        w.edtRfidRAutoNum->setText(c.step);
        w.edtRfidR->setText("0099");
        w.btnRfidWClick();
        EXPECT_EQ(w.edtRfidR->text().toStdString(), c.after);
    }
}

// Tag data the printer reads back is shown whole, also beyond what a write may hold; writing it
// back is refused with the window's message instead of sending a cut copy.
TEST(RfidWindowsTest, ReadDataIsShownWholeAndAnOverlongWriteIsRefused) {
    RfidWindows h;
    h.StartModel("QV-R671");
    TfrmRfidSet_M_SK__Special_QV_R671 w(h.ctx);
    const std::string read = "00112233445566778899AABBCC";  // 13 bytes
    h.SetReply("r", read);
    w.edtRfidRLen->setText("12");
    w.btnRfidRClick();
    EXPECT_EQ(w.edtRfidR->text().toStdString(), read);
    EXPECT_EQ(TypedLengthLimit(w.edtRfidR), 24);  // typing still stops at 12 bytes
    h.t.boxes->boxes.clear();
    const int connections = h.sim->ConnectionCount();
    w.btnRfidWClick();
    EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{LangText(h.ctx, "Lang_All_00210154_21")});
    EXPECT_EQ(h.sim->ConnectionCount(), connections);  // nothing sent
    EXPECT_EQ(w.edtRfidR->text().toStdString(), read);
}

TEST(RfidWindowsTest, BankAndAddressGoIntoTheCommand) {
    RfidWindows h;
    h.StartModel("QV-R671");
    TfrmRfidSet_M_SK__Special_QV_R671 w(h.ctx);
    struct Case {
        const char* address;
        const char* bank;
        std::string value;
        const char* shownAddress;
    };
    for (const Case& c : {Case{"0005", "EPC", "r,h,0005,1,12", "0005"}, Case{"", "User", "r,h,2,3,12", "2"},
                          Case{"4", "no such bank", "r,h,4,1,12", "4"}}) {
        SCOPED_TRACE(c.value);
        h.sim->ClearLog();
        w.edtRfidRAddr->setText(c.address);
        w.cmbRfidRArea->setEditText(c.bank);
        w.btnRfidRClick();
        std::vector<std::string> values;
        for (const LogEntry& e : h.Commands())
            if (e.kind == CmdKind::SetVal) values.emplace_back(e.value.begin(), e.value.end());
        EXPECT_EQ(values, std::vector<std::string>{c.value});
        EXPECT_EQ(w.edtRfidRAddr->text().toStdString(), c.shownAddress);
    }
    // A signed address is refused: nothing is sent.
    h.sim->ClearLog();
    const int connections = h.sim->ConnectionCount();
    w.edtRfidRAddr->setText("-1");
    w.btnRfidRClick();
    EXPECT_EQ(h.sim->ConnectionCount(), connections);
}

TEST(RfidWindowsTest, ParameterWriteSendsValuesKeySaveAndReset) {
    RfidWindows h;
    h.StartModel("QV-R671");
    ASSERT_EQ(h.ctx.RfidModelSelA, 2);
    ASSERT_TRUE(h.ctx.CapRfidExtra);
    h.sim->SetAckPolicy(AckPolicy::Always);
    TfrmRfidSet_M_SK__Special_QV_R671 w(h.ctx);
    w.edtTranPower->setText("120");
    w.edtRssiStrength->setText("80");
    w.edtDetectOffset->setText("-1");
    w.btnWriteParaClick();
    EXPECT_EQ(h.sim->ConnectionCount(), 0);  // the detect-offset box; nothing sent
    ASSERT_EQ(h.BoxTexts().size(), 1u);
    EXPECT_NE(h.BoxTexts()[0].find(LangText(h.ctx, "Lang_All_00210216_21")), std::string::npos);

    w.edtDetectOffset->setText("24");
    w.btnWriteParaClick();
    std::vector<std::string> order;
    for (const LogEntry& e : h.Commands()) {
        if (e.kind == CmdKind::SetVal) order.push_back("setval " + e.name + " " + std::string(e.value.begin(), e.value.end()));
        if (e.kind == CmdKind::SetKey) order.push_back("setkey " + std::to_string(e.keyId));
        if (e.kind == CmdKind::Do) order.push_back("do " + e.name);
    }
    const std::vector<std::string> expected = {"setval rfid_power_level 120", "setval rfid_rssi_level 80",
                                               "setkey 438", "do save_param_zone", "do reset_printer"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(TextCommandBytesOf(h.Commands()),
              (std::vector<printer_sim::Bytes>{ProtocolTextCommand("setval \"rfid_power_level\" \"120\""), ProtocolTextCommand("setval \"rfid_rssi_level\" \"80\""), ProtocolTextCommand("do \"save_param_zone\""), ProtocolTextCommand("do \"reset_printer\"")}));
    EXPECT_EQ(h.sim->Key(h.ctx.AreaFlag, 438), (Bytes{24, 0, 0, 0}));
    ASSERT_EQ(h.BoxTexts().size(), 2u);
    EXPECT_EQ(h.BoxTexts()[1], LangText(h.ctx, "Lang_RfidSettingsWritten"));

    // The key not acknowledged: no success box.
    h.sim->SetAckPolicy(AckPolicy::Never);
    w.btnWriteParaClick();
    ASSERT_EQ(h.BoxTexts().size(), 3u);
    EXPECT_NE(h.BoxTexts()[2], LangText(h.ctx, "Lang_RfidSettingsWritten"));

    // In factory mode a model that needs it is unlocked first, in the key area 0.
    h.sim->SetAckPolicy(AckPolicy::Always);
    h.ctx.CapRfidFactoryOnly = true;
    h.ctx.AreaFlag = 0;
    h.sim->WaitUntilQuiet(30, 3000);
    h.sim->ClearLog();
    w.btnWriteParaClick();
    const std::vector<printer_sim::Bytes> texts = TextCommandBytesOf(h.Commands());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), ProtocolTextCommand("do \"unlock_para\""));
    EXPECT_EQ(h.sim->Key(0, 438), (Bytes{24, 0, 0, 0}));
    EXPECT_EQ(h.BoxTexts().back(), LangText(h.ctx, "Lang_RfidSettingsWritten"));
}

// The parameter read of both windows shows what the printer answers, and a value it lacks leaves
// its edit empty, with no box; a read that brings no byte for any value it asks (a printer that
// has stopped) is a failed read: the read-failed box, every edit empty, and nothing asked after
// the third request.
TEST(RfidWindowsTest, AParameterReadThatGetsNoByteForAnyValueIsAFailedRead) {
    struct Case {
        const char* what;
        const char* lacking;  // a value it does not answer ("" none)
        bool stopped;         // it answers nothing at all
        const char* power;
        const char* rssi;
    };
    const Case cases[] = {{"every value answered", "", false, "120", "80"},
                          {"lacks the power", "getval:rfid_power_level", false, "", "80"},
                          {"stopped", "", true, "", ""}};
    auto run = [](RfidWindows& h, auto& w, const Case& c) {
        h.sim->SetValue("rfid_power_level", "120");
        h.sim->SetValue("rfid_rssi_level", "80");
        if (*c.lacking) h.sim->SetFault(c.lacking, printer_sim::Fault::NoReply());
        if (c.stopped) h.sim->Freeze(printer_sim::FreezePoint::AtOnce());
        w.btnReadPara->click();
        h.sim->Thaw();
        // Stopped, it is asked no more once three requests brought nothing (the offset key is the
        // third of the bank window's).
        std::vector<std::string> values;
        for (const LogEntry& e : h.Commands())
            if (e.kind == CmdKind::GetVal) values.push_back(e.name);
        if (c.stopped) {
            EXPECT_EQ(values, (std::vector<std::string>{"rfid_power_level", "rfid_rssi_level"}));
        }
        EXPECT_EQ(w.edtTranPower->text().toStdString(), c.power);
        EXPECT_EQ(w.edtRssiStrength->text().toStdString(), c.rssi);
        EXPECT_EQ(h.BoxTexts(), c.stopped ? std::vector<std::string>{h.Text(141)} : std::vector<std::string>{});
        EXPECT_TRUE(w.btnReadPara->isEnabled());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            RfidWindows h;
            h.StartModel("QV-K715");
            TfrmRfidSet w(h.ctx);
            run(h, w, c);
        }
        RfidWindows h;
        h.StartModel("QV-R671");
        h.sim->SetKey(h.ctx.AreaFlag, 438, Bytes{24, 0, 0, 0});
        TfrmRfidSet_M_SK__Special_QV_R671 w(h.ctx);
        run(h, w, c);
        EXPECT_EQ(w.edtDetectOffset->text().toStdString(), c.stopped ? "" : "24");
    }
}

// A save that does not go out is a failed write: the window says so instead of success, and no
// restart follows.
TEST(RfidWindowsTest, AParameterWriteWhoseSaveDoesNotGoOutIsReportedAsFailed) {
    for (const bool saveFails : {false, true}) {
        SCOPED_TRACE(saveFails ? "save fails" : "save goes out");
        RfidWindows h;
        h.StartModel("QV-R671");
        ASSERT_TRUE(h.ctx.CapRfidExtra);
        h.ctx.RfidModelSelA = 0;  // the detect offset's answer is not awaited
        TfrmRfidSet_M_SK__Special_QV_R671 w(h.ctx);
        w.edtTranPower->setText("120");
        w.edtRssiStrength->setText("80");
        w.edtDetectOffset->setText("24");
        std::vector<std::shared_ptr<FailingWritesLibrary>> failing;
        if (saveFails) failing = FailWrites(h.ctx, {std::string(PCmdAct_save_param_zone)});
        w.btnWriteParaClick();
        std::vector<std::string> actions;
        for (const printer_sim::LogEntry& e : h.Commands())
            if (e.kind == printer_sim::CmdKind::Do) actions.push_back(e.name);
        const std::vector<std::string> expected =
            saveFails ? std::vector<std::string>{} : std::vector<std::string>{"save_param_zone", "reset_printer"};
        EXPECT_EQ(actions, expected);
        ASSERT_EQ(h.BoxTexts().size(), 1u);
        EXPECT_EQ(h.BoxTexts()[0], saveFails ? h.Text(143) + " (" + std::string(PCmdAct_save_param_zone) + ")"
                                             : LangText(h.ctx, "Lang_RfidSettingsWritten"));
    }
}

}  // namespace
