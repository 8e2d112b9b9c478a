// Leaving an exchange that waits on the GUI thread: against a silent or a frozen printer, a close
// of the window or Escape, posted while the exchange waits, ends it; nothing more goes out, no box
// follows, and the window closes. While it waits the window shows the wait cursor and says that
// it waits. The waits are set far beyond the test's run, so only the stop can end them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/config_reader.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/way_out_run.h"
#include "ui/transfer/frm_dlfile.h"
#include "ui/wireless/frm_rfid_set.h"
#include "ui/wireless/frm_wifi_setting_mobile_4_qv_r671.h"
#include "ui/wireless/wifi_values_form.h"

namespace ZORV_UNITY_ID {

using printer_sim::CmdKind;
using printer_sim::LogEntry;

// True once the log holds the command.
std::function<bool(SimWindowHarness&)> Logged(CmdKind kind, const char* name) { return WayOutLogged(kind, name); }

std::function<bool(const LogEntry&)> Last(CmdKind kind, const char* name) { return WayOutLast(kind, name); }

// The windows live here while their case runs.
std::vector<std::unique_ptr<QWidget>> g_windows;

QWidget* Keep(QWidget* w) {
    g_windows.emplace_back(w);
    w->show();
    return w;
}

QWidget* OpenValues(SimWindowHarness& h, const char* cls) {
    h.Start("QV-G651");
    h.sim->SetWifiModule(true);
    h.sim->SetDoReply("wifi_read_params", {});    // the module never says it is ready ...
    h.sim->SetDoReply("wifi_update_params", {});  // ... nor that it has taken the values
    return Keep(h.ctx.Windows->Create(h.ctx, cls));
}

TWifiValuesForm* Values(QWidget* w) { return qobject_cast<TWifiValuesForm*>(w); }

QWidget* OpenScanWindow(SimWindowHarness& h) {
    h.Start("QV-R671", "cpcl");
    h.sim->SetWifiKeys(1);
    h.sim->SetDoReply("wifi_scan", {});  // the module lists no network
    return Keep(new TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671(h.ctx));
}

TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671* ScanWindow(QWidget* w) {
    return static_cast<TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671*>(w);
}

// The last thing the printer got is the ZPL listing request: its block, then its line end.
bool ZplListingRequestLast(const LogEntry& e) {
    return (e.kind == CmdKind::ZplFormat && e.name == "HW") ||
           (e.kind == CmdKind::Raw && e.raw == printer_sim::Bytes{'\r', '\n'});
}

// The file window on a ZPL printer with a picture chosen, the printer freezing at `freeze`.
QWidget* OpenFileWindow(SimWindowHarness& h, printer_sim::FreezePoint freeze) {
    h.Start("QZ677", "ppl-zpl");
    h.ctx.CmdFamily = CmdFamilyTspl;
    h.ctx.CurBaseModel = "QZ677";
    EXPECT_EQ(PrtPrinterCreator(h.ctx, "QZ677"), 0);
    auto* w = static_cast<TfrmDLFile*>(Keep(new TfrmDLFile(h.ctx)));
    QCoreApplication::processEvents();
    h.sim->WaitUntilQuiet(30, 5000);
    QImage picture(10, 9, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const std::string path = h.t.root.Write("pic.png", "");
    EXPECT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    h.ctx.OpenFileChooser = [path](const std::string&, const std::string&) { return path; };
    w->Button7->click();
    h.sim->WaitUntilQuiet(30, 5000);
    h.sim->Freeze(freeze);
    return w;
}

const std::vector<WayOutCase>& Cases() {
    static const std::vector<WayOutCase> cases = {
        {"Wi-Fi values read, module silent", [](SimWindowHarness& h) { return OpenValues(h, "T_frmWifiSetting_Mobile"); },
         [](QWidget* w) { Values(w)->ReadButton->click(); }, Logged(CmdKind::Do, "wifi_read_params"),
         Last(CmdKind::Do, "wifi_read_params")},
        {"G784 Wi-Fi values read, module silent",
         [](SimWindowHarness& h) { return OpenValues(h, "TfrmWifiSetting_Mobile_QV_G784"); },
         [](QWidget* w) { Values(w)->ReadButton->click(); }, Logged(CmdKind::Do, "wifi_read_params"),
         Last(CmdKind::Do, "wifi_read_params")},
        {"Wi-Fi values write, module silent", [](SimWindowHarness& h) { return OpenValues(h, "T_frmWifiSetting_Mobile"); },
         [](QWidget* w) {
             TWifiValuesForm* v = Values(w);
             v->cmbInternationalCharacter->setCurrentIndex(0);
             v->Edit7->setText("home-net");
             v->txtBTPWD->setText("s3cret-pass");
             v->ComboBox1->setCurrentIndex(0);
             v->WriteButton->click();
         },
         Logged(CmdKind::Do, "wifi_update_params"), Last(CmdKind::Do, "wifi_update_params")},
        {"Wi-Fi values read, printer frozen",
         [](SimWindowHarness& h) {
             QWidget* w = OpenValues(h, "T_frmWifiSetting_Mobile");
             h.sim->SetDoReply("wifi_read_params", {'O', 'K'});
             h.sim->Freeze(printer_sim::FreezePoint::AfterCommands(1));
             return w;
         },
         [](QWidget* w) { Values(w)->ReadButton->click(); }, [](SimWindowHarness& h) { return h.sim->Frozen(); },
         nullptr, true},
        {"RFID tag read, printer silent",
         [](SimWindowHarness& h) {
             h.Start("QV-K715");
             h.sim->SetFault("setval:rfid_wr", printer_sim::Fault::NoReply());
             return Keep(new TfrmRfidSet(h.ctx));
         },
         [](QWidget* w) {
             auto* r = static_cast<TfrmRfidSet*>(w);
             r->edtRfidRLen->setText("4");
             r->btnRfidR->click();
         },
         Logged(CmdKind::SetVal, "rfid_wr"), Last(CmdKind::SetVal, "rfid_wr")},
        {"numbered-key Wi-Fi read, printer frozen",
         [](SimWindowHarness& h) {
             QWidget* w = OpenScanWindow(h);
             h.sim->Freeze(printer_sim::FreezePoint::AtOnce());
             return w;
         },
         [](QWidget* w) { ScanWindow(w)->btnRead->click(); },
         [](SimWindowHarness& h) { return h.sim->OpenConnectionCount() > 0; }, nullptr, true},
        {"file window's resolution read, printer frozen",
         [](SimWindowHarness& h) { return OpenFileWindow(h, printer_sim::FreezePoint::AfterBytes(1)); },
         [](QWidget* w) { static_cast<TfrmDLFile*>(w)->btnDLFile->click(); },
         [](SimWindowHarness& h) { return h.sim->Frozen(); }, Last(CmdKind::GetVal, "dpi"), true},
        // Frozen inside the listing request, once the resolution read's 21 bytes are answered.
        {"file window's picture list before a ZPL download, printer frozen",
         [](SimWindowHarness& h) { return OpenFileWindow(h, printer_sim::FreezePoint::AfterBytes(22)); },
         [](QWidget* w) { static_cast<TfrmDLFile*>(w)->btnDLFile->click(); },
         [](SimWindowHarness& h) { return h.sim->Frozen(); }, ZplListingRequestLast, true},
    };
    return cases;
}

TEST(ExchangeWayOutTest, ACloseOrEscapeDuringAWaitEndsTheExchangeAndClosesTheWindow) {
    for (WayOut how : {WayOut::Close, WayOut::Escape}) {
        for (const WayOutCase& c : Cases()) {
            SCOPED_TRACE(std::string(c.name) + (how == WayOut::Close ? ", closed" : ", Escape"));
            SimWindowHarness h;
            RunWayOutCase(h, c, how, [&] {
                // Far beyond the test's run: only the stop ends these waits.
                if (c.stalled) h.ctx.Timing.ReadFirstByteMs = 600000;
                h.ctx.Timing.WifiAnswerPauseMs = 600000;
                h.ctx.Timing.RfidReadWaitMs = 600000;
                h.ctx.Timing.RfidReadPollMs = 600000;
                h.ctx.Timing.WifiScanSettleMs = 600000;
                h.ctx.Timing.WifiScanReplyWaitMs = 600000;
                h.ctx.Timing.FileListReplyWaitMs = 600000;
                h.ctx.Timing.DelayStepMs = 10;
            });
            g_windows.clear();
        }
    }
}

// Without a stop the same windows still go on as before: the scan that finds nothing says so.
// The access-point scan is a side step of filling in the Wi-Fi settings: against a silent module,
// Escape ends it and the window stays open with what was typed; a close ends it and closes the
// window. Nothing more goes out and no box follows.
TEST(ExchangeWayOutTest, EscapeDuringAScanEndsItAndKeepsTheSettingsTyped) {
    for (WayOut how : {WayOut::Escape, WayOut::Close}) {
        SCOPED_TRACE(how == WayOut::Close ? "closed" : "Escape");
        SimWindowHarness h;
        auto* w = ScanWindow(OpenScanWindow(h));
        h.sim->WaitUntilQuiet(30, 5000);
        h.ctx.Timing.WifiScanSettleMs = 600000;
        h.ctx.Timing.WifiScanReplyWaitMs = 600000;
        h.ctx.Timing.DelayStepMs = 10;
        w->edtWifiSTA_DefGateway->setText("192.168.7.1");
        const QString title = w->windowTitle();
        h.ClearLogAndBoxes();
        UseGuiWaitSteps(h.ctx, *QCoreApplication::instance());
        const std::function<void()> step = h.ctx.ProcessMessages;
        bool posted = false;
        h.ctx.ProcessMessages = [&] {
            if (!posted && WayOutLogged(CmdKind::Do, "wifi_scan")(h)) {
                posted = true;
                PostWayOut(w, how);
            }
            step();
        };
        w->btnWifiSTA_WifiName_Scan->click();
        h.ctx.ProcessMessages = step;
        for (int i = 0; i < 100; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(posted);
        EXPECT_EQ(w->isVisible(), how == WayOut::Escape);
        EXPECT_EQ(w->windowTitle(), title);
        EXPECT_EQ(w->edtWifiSTA_DefGateway->text(), "192.168.7.1");
        EXPECT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
        h.ctx.ProcessMessages = nullptr;
        const std::vector<LogEntry> commands = h.Commands();
        ASSERT_FALSE(commands.empty());
        EXPECT_TRUE(WayOutLast(CmdKind::Do, "wifi_scan")(commands.back())) << "sent after it: " << commands.back().name;
        g_windows.clear();
    }
}

TEST(ExchangeWayOutTest, AScanThatFindsNothingSaysSo) {
    for (const char* reply : {"", "no network here\n"}) {
        SCOPED_TRACE(reply);
        SimWindowHarness h;
        QWidget* w = OpenScanWindow(h);
        const std::string text(reply);
        h.sim->SetDoReply("wifi_scan", printer_sim::Bytes(text.begin(), text.end()));
        h.ctx.Timing.WifiScanSettleMs = 0;
        h.ctx.Timing.WifiScanReplyWaitMs = 100;
        h.t.boxes->boxes.clear();
        ScanWindow(w)->btnWifiSTA_WifiName_Scan->click();
        EXPECT_EQ(h.BoxTexts(), std::vector<std::string>{LangText(h.ctx, "Lang_WifiScanNoneFound")});
        g_windows.clear();
    }
}

}  // namespace ZORV_UNITY_ID
