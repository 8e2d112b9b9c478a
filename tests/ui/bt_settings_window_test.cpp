// TfrmSet_Bt_1 against the printer simulator: the read at show from seeded keys, the write's
// exact key order with save and restart, the 32-byte name field (padded, and a longer name
// refused, never cut), the checks that send nothing, Bluetooth off, the factory
// reset, the PIN kept out of the status lines, and no clipped text in either language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <memory>
#include <tuple>

#include "core/general.h"
#include "core/language.h"
#include "core/option_lists.h"
#include "support/protocol_bytes.h"
#include "support/qt/find_control.h"
#include "support/qt/no_clipped_text.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/type_text.h"
#include "support/sim_command_log.h"
#include "ui/common/form_utils.h"
#include "ui/common/message_step.h"
#include "ui/wireless/frm_set_bt_1.h"

namespace ZORV_UNITY_ID {

using printer_sim::AckPolicy;
using printer_sim::Bytes;
using printer_sim::CmdKind;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct BtWindow : SimWindowHarness {
    std::unique_ptr<TfrmSet_Bt_1> w;
    std::string codeA, captionA, captionB;

    void StartModel(const std::string& model = "QV-K583") {
        Start(model, "cpcl");
        ctx.RfidModelSelA = ctx.RfidModelSelB = 0;
        ctx.CapRfidFactoryOnly = false;
        ctx.ZorvVar->SimplePairingCodeA(ctx, codeA);
        ctx.ZorvVar->SimplePairingCaptionA(ctx, captionA);
        ctx.ZorvVar->SimplePairingCaptionB(ctx, captionB);
        sim->SetKey(1, 138, {1});
        sim->SetKey(1, 116, Text("PRN-BT"));
        sim->SetKey(1, 105, Text("4321"));
        sim->SetKey(1, 106, {static_cast<uint8_t>(std::stoi(codeA))});
        sim->SetKey(1, 115, {0});
        sim->SetKey(1, 118, {5});
    }
    TfrmSet_Bt_1& Open() {
        w = std::make_unique<TfrmSet_Bt_1>(ctx);
        w->show();
        return *w;
    }
    std::string Str(const char* name) { return ControlText(w.get(), name); }
    std::string MultiCaption(const char* row) {
        std::vector<std::string> rows;
        FillOnOffList(ctx, &rows);
        std::string caption;
        FindValueByName(row, &rows, caption);
        return caption;
    }
    std::vector<std::string> Writes() { return KeyWritesOf(Commands()); }
    Bytes Value(int id) { return SetKeyValueOf(Commands(), id); }
    void ClickSet() {
        ClearLogAndBoxes();
        w->btnSet->click();
    }
};

TEST(BtSettingsWindow, TheShowReadsTheSeededKeys) {
    BtWindow h;
    h.StartModel();
    TfrmSet_Bt_1& w = h.Open();
    EXPECT_EQ(w.objectName(), "TfrmSet_Bt_1");
    EXPECT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
    std::vector<int> asked;
    for (const auto& e : h.Commands())
        if (e.kind == CmdKind::GetKey) {
            asked.push_back(e.keyId);
            EXPECT_EQ(e.area, 1);
        }
    EXPECT_EQ(asked, (std::vector<int>{138, 116, 105, 106, 115, 118}));
    EXPECT_EQ(h.Str("cmbBtState"), h.ctx.ZorvVar->BtStateRec.Caption0);
    EXPECT_TRUE(w.pnlBt->isVisible());
    EXPECT_EQ(h.Str("edtBtName"), "PRN-BT");
    EXPECT_EQ(h.Str("edtBtPwd"), "4321");
    EXPECT_EQ(h.Str("cmbBtSimplePairing"), h.captionA);
    EXPECT_EQ(h.Str("cmbBtApplet"), h.ctx.ZorvVar->BtAppletRec.Caption1);
    EXPECT_EQ(h.Str("cmbBtMultiLink"), h.MultiCaption("1"));  // any non-zero byte
    EXPECT_FALSE(w.edtBtMac->isVisible());
    EXPECT_FALSE(w.chkShowPwd->isChecked());
    EXPECT_EQ(w.edtBtPwd->echoMode(), QLineEdit::Password);
    for (const std::string& line : w.StatusLines()) EXPECT_EQ(line.find("4321"), std::string::npos) << line;
    EXPECT_EQ(h.sim->OpenConnectionCount(), 0);
}

// A name key that never answers is one the printer lacks: the read goes on with every later key,
// says nothing and leaves the name empty.
TEST(BtSettingsWindow, APairingByteOfNeitherCodeShowsCaptionBAndASilentNameKeyIsReadPast) {
    BtWindow h;
    h.StartModel();
    h.sim->SetKey(1, 106, {0x7F});
    h.Open();
    EXPECT_EQ(h.Str("cmbBtSimplePairing"), h.captionB);

    BtWindow s;
    s.StartModel();
    s.sim->SetFault("getkey:116", printer_sim::Fault::NoReply());
    s.Open();
    EXPECT_EQ(s.BoxTexts(), std::vector<std::string>{});
    EXPECT_EQ(s.Str("cmbBtState"), s.ctx.ZorvVar->BtStateRec.Caption0);  // read before the name
    EXPECT_EQ(s.Str("edtBtName"), "");
    std::vector<int> asked;
    for (const auto& e : s.Commands())
        if (e.kind == CmdKind::GetKey) asked.push_back(e.keyId);
    EXPECT_EQ(asked, (std::vector<int>{138, 116, 105, 106, 115, 118}));
}

TEST(BtSettingsWindow, TheWriteSendsTheKeysInOrderThenSavesAndRestarts) {
    BtWindow h;
    h.StartModel();
    h.ctx.RfidModelSelA = 2;  // each key's answer is read
    TfrmSet_Bt_1& w = h.Open();
    const std::string name(30, 'N');
    w.edtBtName->setText(QString::fromStdString(name));
    w.edtBtPwd->setText("1234");
    h.sim->SetAckPolicy(AckPolicy::Always);
    h.ClickSet();
    EXPECT_TRUE(h.BoxTexts().empty());  // no box reports success
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"138@1", "116@1", "105@1", "106@1", "115@1", "118@1",
                                                    "do save_param_zone", "do reset_printer"}));
    Bytes field = Text(name);
    field.push_back(0);
    field.push_back(0);
    EXPECT_EQ(h.Value(116), field);
    EXPECT_EQ(h.Value(105), Text("1234"));
    EXPECT_EQ(h.Value(138), (Bytes{1}));
    EXPECT_EQ(h.Value(106), (Bytes{static_cast<uint8_t>(std::stoi(h.codeA))}));
    EXPECT_EQ(h.Value(115), (Bytes{0}));
    EXPECT_EQ(h.Value(118), (Bytes{1}));
    for (const std::string& line : w.StatusLines()) EXPECT_EQ(line.find("1234"), std::string::npos) << line;
}

// The name key holds 32 bytes. In CP936 中 is D6 D0: sixteen of them fill it; a name one byte
// longer is refused naming the field, nothing written, never cut; typing stops at 32 bytes.
TEST(BtSettingsWindow, ANameLongerThanItsKeyIsRefusedNeverCut) {
    const std::string zhong = "\xE4\xB8\xAD";
    std::string full;
    Bytes fullBytes;
    for (int i = 0; i < 16; ++i) full += zhong, fullBytes.push_back(0xD6), fullBytes.push_back(0xD0);
    {
        BtWindow h;
        h.StartModel();
        h.ctx.AnsiCodePage = "CP936";
        TfrmSet_Bt_1& w = h.Open();
        w.edtBtName->setText(QString::fromStdString(full));
        h.ClickSet();
        EXPECT_EQ(h.Value(116), fullBytes);
    }
    {
        BtWindow h;
        h.StartModel();
        h.ctx.AnsiCodePage = "CP936";
        TfrmSet_Bt_1& w = h.Open();
        w.edtBtName->setText(QString::fromStdString("a" + full));
        EXPECT_EQ(w.edtBtName->text().toStdString(), "a" + full);  // set by the program: shown whole
        h.ClickSet();
        const std::string field = FieldNameOfLabel(w.lblBtName);
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{ReplaceTextFirst(
                                    ReplaceTextFirst(LangText(h.ctx, "_Err_TextTooLong"), "{1}", "32"), "{0}", field)});
        EXPECT_TRUE(h.Writes().empty());
        // Typed, the name stops at the key's bytes.
        w.edtBtName->clear();
        w.edtBtName->setFocus();
        TypeText(w.edtBtName, QString::fromStdString("a" + full));
        EXPECT_EQ(w.edtBtName->text().toStdString(), "a" + full.substr(0, 15 * zhong.size()));
    }
}

TEST(BtSettingsWindow, ChecksThatFailSendNothing) {
    struct Case {
        const char* what;
        std::function<void(BtWindow&)> change;
        std::function<std::string(BtWindow&)> message;
    };
    auto T = [](BtWindow& h, const char* k) { return LangText(h.ctx, k); };
    const std::vector<Case> cases = {
        {"three-digit PIN", [](BtWindow& h) { h.w->edtBtPwd->setText("123"); },
         [T](BtWindow& h) {
             return ReplaceTextFirst(T(h, "Lang_BtPwdNums"), "{0}", "4") + T(h, "Lang_Word_Exclamation");
         }},
        {"empty name", [](BtWindow& h) { h.w->edtBtName->setText("  "); },
         [T](BtWindow& h) { return T(h, "Lang_PInput") + T(h, "Lang_Word_Space") + T(h, "Lang_Word_BtName"); }},
        {"no state", [](BtWindow& h) { h.w->cmbBtState->setCurrentIndex(-1); },
         [T](BtWindow& h) { return T(h, "Lang_PSelect") + T(h, "Lang_Word_Space") + T(h, "Lang_All_00210129_24"); }},
        {"no pairing", [](BtWindow& h) { h.w->cmbBtSimplePairing->setCurrentIndex(-1); },
         [T](BtWindow& h) { return T(h, "Lang_PSelect") + T(h, "Lang_Word_Space") + T(h, "Lang_Word_SimplePairing"); }},
    };
    for (const Case& c : cases) {
        BtWindow h;
        h.StartModel();
        h.Open();
        c.change(h);
        h.ClickSet();
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{c.message(h)}) << c.what;
        EXPECT_TRUE(h.Writes().empty()) << c.what;
    }
}

TEST(BtSettingsWindow, BluetoothOffWritesOnlyItsStateKey) {
    BtWindow h;
    h.StartModel();
    h.sim->SetKey(1, 138, {0});
    TfrmSet_Bt_1& w = h.Open();
    EXPECT_FALSE(w.pnlBt->isVisible());
    w.edtBtName->clear();
    w.edtBtPwd->setText("1");
    h.ClickSet();
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"138@1", "do save_param_zone", "do reset_printer"}));
    EXPECT_EQ(h.Value(138), (Bytes{0}));
}

TEST(BtSettingsWindow, FactoryModeUnlocksFirst) {
    BtWindow h;
    h.StartModel();
    h.ctx.CapRfidFactoryOnly = true;
    h.ctx.AreaFlag = h.ctx.ZorvVar->AreaFlag = 0;
    h.sim->SetKey(0, 138, {0});
    h.Open();
    h.ClickSet();
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"do unlock_para", "138@0", "do save_param_zone",
                                                    "do reset_printer"}));
}

TEST(BtSettingsWindow, TheFactoryResetSendsTheBluetoothResetAndRestarts) {
    BtWindow h;
    h.StartModel();
    h.ctx.ModelCap_0102090001 = 2;
    TfrmSet_Bt_1& w = h.Open();
    h.sim->ClearLog();
    w.btnBtRestoreFactorySetting->click();
    EXPECT_EQ(h.Writes(), (std::vector<std::string>{"do bt_para_reset", "do reset_printer"}));
    EXPECT_EQ(TextCommandBytesOf(h.Commands()),
              (std::vector<printer_sim::Bytes>{ProtocolTextCommand("do \"bt_para_reset\""), ProtocolTextCommand("do \"reset_printer\"")}));
    EXPECT_TRUE(h.BoxTexts().empty());
    std::unique_ptr<QWidget> made(h.factory->Create(h.ctx, "TfrmSet_Bt_1"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->objectName(), "TfrmSet_Bt_1");
}

TEST(BtSettingsWindow, ThePinIsShownInClearForItsModels) {
    BtWindow h;
    h.StartModel("QV-R671");
    TfrmSet_Bt_1& w = h.Open();
    EXPECT_TRUE(w.chkShowPwd->isChecked());
    EXPECT_EQ(w.edtBtPwd->echoMode(), QLineEdit::Normal);
    w.chkShowPwd->setChecked(false);
    EXPECT_EQ(w.edtBtPwd->echoMode(), QLineEdit::Password);
}

TEST(BtSettingsWindow, NoClippedTextInEitherLanguage) {
    for (const char* lang : {"1033", "2052"}) {
        BtWindow h;
        h.UseLanguage(lang);
        h.StartModel();
        TfrmSet_Bt_1& w = h.Open();
        SCOPED_TRACE(lang);
        ExpectShownTextsFit(&w);
    }
}

// The state list speaks the language of the run, as the rest of the window does.
TEST(BtSettingsWindow, TheStateListIsInTheWindowsLanguage) {
    for (const auto& [lang, on, off] : {std::tuple{"1033", "Enable", "Disable"}, std::tuple{"2052", "启用", "禁用"}}) {
        SCOPED_TRACE(lang);
        BtWindow h;
        h.UseLanguage(lang);
        h.StartModel();
        TfrmSet_Bt_1& w = h.Open();
        ASSERT_EQ(w.cmbBtState->count(), 2);
        EXPECT_EQ(w.cmbBtState->itemText(0).toStdString(), on);
        EXPECT_EQ(w.cmbBtState->itemText(1).toStdString(), off);
    }
}

// In the waits of the window's exchanges (on the GUI thread): once `when` holds, the close of the
// window (close) or Escape on it is posted, once; posted tells whether it was.
void StopWhen(BtWindow& h, bool close, std::function<bool()> when, bool& posted) {
    UseGuiWaitSteps(h.ctx, *QCoreApplication::instance());
    const std::function<void()> step = h.ctx.ProcessMessages;
    posted = false;
    h.ctx.ProcessMessages = [&h, close, when, &posted, step] {
        if (!posted && when()) {
            posted = true;
            if (close) {
                QCoreApplication::postEvent(h.w.get(), new QCloseEvent);
            } else {
                for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                    QCoreApplication::postEvent(h.w.get(), new QKeyEvent(type, Qt::Key_Escape, Qt::NoModifier));
            }
        }
        step();
    };
}

// A write stopped by a close of the window or Escape while it waits for a frozen printer (its
// deadline far beyond the test's run) says that it stopped and that nothing was saved, and names
// no key nor action: what failed after the stop failed because of it. The window then closes.
TEST(BtSettingsWindow, AStoppedWriteSaysItStoppedAndNamesNoKey) {
    for (bool close : {true, false}) {
        SCOPED_TRACE(close ? "closed" : "Escape");
        BtWindow h;
        h.StartModel();
        h.Open();
        h.sim->WaitUntilQuiet(10, 3000);
        h.w->edtBtPwd->setText("1234");
        const QString waitText = QString::fromStdString(LangText(h.ctx, "Lang_WaitPrinterEscStops"));
        bool posted = false;
        StopWhen(h, close, [&] { return h.w->windowTitle().contains(waitText) && h.sim->Frozen(); }, posted);
        h.ctx.Timing.ReadFirstByteMs = 600000;  // only the stop ends the wait
        h.sim->Freeze(printer_sim::FreezePoint::AtOnce());
        h.ClickSet();
        EXPECT_TRUE(posted);
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{LangText(h.ctx, "Lang_WriteStopped")});
        while (h.w->isVisible()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        h.sim->Thaw();
    }
}

// A stop in the settle between the save and the restart: the printer has taken the keys and the
// save, only the restart did not go out. The box says so (saved, not restarted, restart it), and
// the restart never reaches the printer.
TEST(BtSettingsWindow, AStopAfterTheSaveSaysTheSettingsWereSavedButThePrinterNotRestarted) {
    for (bool close : {true, false}) {
        SCOPED_TRACE(close ? "closed" : "Escape");
        BtWindow h;
        h.StartModel();
        h.Open();
        h.sim->WaitUntilQuiet(10, 3000);
        h.w->edtBtName->setText("NEW-BT");
        h.ctx.Timing.BtWriteSettleMs = 600000;  // only the stop ends the settle
        bool posted = false;
        StopWhen(
            h, close,
            [&] {
                for (const printer_sim::LogEntry& e : h.sim->Commands())
                    if (e.kind == CmdKind::Do && e.name == "save_param_zone") return true;
                return false;
            },
            posted);
        h.ClickSet();
        EXPECT_TRUE(posted);
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{LangText(h.ctx, "Lang_WriteStoppedUnrestarted")});
        Bytes name = Text("NEW-BT");
        name.resize(32, 0);  // the name key's 32 bytes
        EXPECT_EQ(h.Key(116), name);
        while (h.w->isVisible()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        h.sim->WaitUntilQuiet(10, 3000);
        for (const printer_sim::LogEntry& e : h.Commands()) EXPECT_NE(e.name, "reset_printer");
    }
}

}  // namespace
