// The way out of the exchanges of the printer-management windows (information, status, Arabic,
// code page, console, developer window, printed length): against a silent, a frozen or an
// unreachable printer, a close of the window or Escape, posted while the exchange waits, ends it;
// nothing more goes out, no box follows, and the window closes. While it waits the window shows
// the wait cursor and says that it waits. The waits are set far beyond the test's run, so only
// the stop can end them.
//
// The windows that go on after their exchange: the main window's own exchanges, and the printer
// dialog's connection test (a side step of filling in an entry). Escape ends the exchange and the
// window stays open with what was typed; a close ends it and closes the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/config_reader.h"
#include "support/qt/main_window_way_out.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/way_out_run.h"
#include "ui/main/form14_info.h"
#include "ui/main/form15_status.h"
#include "ui/main/frm_command_test.h"
#include "ui/main/frm_printer_manage.h"
#include "ui/main/frm_set_arabic.h"
#include "ui/main/frm_set_codepage.h"
#include "ui/main/frm_test_main.h"
#include "ui/wireless/frm_mobile_advanced_settings.h"

namespace ZORV_UNITY_ID {

using printer_sim::CmdKind;
using printer_sim::Fault;
using printer_sim::LogEntry;

bool Connected(SimWindowHarness& h) { return h.sim->OpenConnectionCount() > 0; }
bool AtOnce(SimWindowHarness&) { return true; }

// The windows live here while their case runs.
std::vector<std::unique_ptr<QWidget>> g_windows;

template <class W>
W* Made(SimWindowHarness& h, const char* cls) {
    auto* w = qobject_cast<W*>(h.ctx.Windows->Create(h.ctx, cls));
    EXPECT_NE(w, nullptr) << cls;
    g_windows.emplace_back(w);
    return w;
}

template <class W>
W* Shown(SimWindowHarness& h, const char* cls) {
    W* w = Made<W>(h, cls);
    if (w) w->show();
    return w;
}

void Show(QWidget* w) { w->show(); }

// The console on the simulator, its page holding ESC @ (which the printer does not answer).
QWidget* OpenConsole(SimWindowHarness& h, bool sendAndRead) {
    auto* w = Shown<T_frm_Mobile_CommandTest>(h, "T_frm_Mobile_CommandTest");
    w->CurrentPage()->setPlainText("1B 40");
    w->chkSendAndRead->setChecked(sendAndRead);
    return w;
}

T_frm_Mobile_CommandTest* ConsoleOf(QWidget* w) { return static_cast<T_frm_Mobile_CommandTest*>(w); }

const std::vector<WayOutCase>& Cases() {
    static const std::vector<WayOutCase> cases = {
        {"information window showing, printer silent",
         [](SimWindowHarness& h) {
             h.Start("QV-R846PRO");
             h.sim->SetValue("printer", "#QV-R846PRO");
             h.sim->SetFault("getval:printer", Fault::NoReply());
             return Made<TForm14>(h, "TForm14");
         },
         Show, WayOutLogged(CmdKind::GetVal, "printer"), WayOutLast(CmdKind::GetVal, "printer")},
        {"information window showing, printer frozen",
         [](SimWindowHarness& h) {
             h.Start("QV-R846PRO");
             h.sim->Freeze(printer_sim::FreezePoint::AtOnce());
             return Made<TForm14>(h, "TForm14");
         },
         Show, Connected, nullptr, true},
        {"status window showing, printer silent",
         [](SimWindowHarness& h) {
             h.Start("QV-R846PRO");
             h.sim->SetFault("getval:printer_status", Fault::NoReply());
             return Made<TForm15>(h, "TForm15");
         },
         Show, WayOutLogged(CmdKind::GetVal, "printer_status"), WayOutLast(CmdKind::GetVal, "printer_status")},
        {"status refresh, printer frozen",
         [](SimWindowHarness& h) {
             h.Start("QV-K861U");
             QWidget* w = Shown<TForm15>(h, "TForm15");
             h.sim->Freeze(printer_sim::FreezePoint::AtOnce());
             return w;
         },
         [](QWidget* w) { static_cast<TForm15*>(w)->btnRefresh->click(); }, Connected, nullptr, true},
        {"Arabic window showing, printer silent",
         [](SimWindowHarness& h) {
             h.Start("QV-G651");
             h.sim->SetFault("getval:arabic_mode", Fault::NoReply());
             return Made<T_frmSetArabic>(h, "T_frmSetArabic");
         },
         Show, WayOutLogged(CmdKind::GetVal, "arabic_mode"), WayOutLast(CmdKind::GetVal, "arabic_mode")},
        {"Arabic set, its read back unanswered",
         [](SimWindowHarness& h) {
             h.Start("QV-G651");
             QWidget* w = Shown<T_frmSetArabic>(h, "T_frmSetArabic");
             h.sim->SetFault("getval:arabic_mode", Fault::NoReply());
             return w;
         },
         [](QWidget* w) {
             auto* a = static_cast<T_frmSetArabic*>(w);
             a->rdoTrans[2]->click();
             a->btnSet->click();
         },
         WayOutLogged(CmdKind::GetVal, "arabic_mode"), WayOutLast(CmdKind::GetVal, "arabic_mode")},
        {"code page window showing, connects hang",
         [](SimWindowHarness& h) {
             h.Start("QV-K861U");
             h.sim->SetConnectsHang(true);
             return Made<T_frmSetCodepage>(h, "T_frmSetCodepage");
         },
         Show, AtOnce, nullptr, true},
        {"console send and read, printer silent",
         [](SimWindowHarness& h) {
             h.Start("QV-K861U");
             return OpenConsole(h, true);
         },
         [](QWidget* w) { ConsoleOf(w)->btnSend->click(); },
         [](SimWindowHarness& h) { return !h.sim->Commands().empty(); },
         [](const LogEntry& e) { return e.raw == printer_sim::Bytes{0x1B, 0x40}; }},
        {"console read, printer frozen",
         [](SimWindowHarness& h) {
             h.Start("QV-K861U");
             QWidget* w = OpenConsole(h, false);
             h.sim->Freeze(printer_sim::FreezePoint::AtOnce());
             return w;
         },
         [](QWidget* w) { ConsoleOf(w)->btnReadData->click(); }, Connected, nullptr, true},
        {"developer window Wi-Fi read, printer frozen",
         [](SimWindowHarness& h) {
             h.Start("QV-R671");
             h.sim->Freeze(printer_sim::FreezePoint::AtOnce());
             return Shown<TfrmTestMain>(h, "TfrmTestMain");
         },
         [](QWidget* w) { static_cast<TfrmTestMain*>(w)->mitemPara_Wifi_Name_Get02->trigger(); }, Connected,
         nullptr, true},
        {"developer window Wi-Fi write, module silent",
         [](SimWindowHarness& h) {
             h.Start("QV-G651");
             h.sim->SetWifiModule(true);
             h.sim->SetDoReply("wifi_update_params", {});  // the module never says it has the values
             return Shown<TfrmTestMain>(h, "TfrmTestMain");
         },
         [](QWidget* w) { static_cast<TfrmTestMain*>(w)->mitemPara_Wifi_Name_Set02->trigger(); },
         WayOutLogged(CmdKind::Do, "wifi_update_params"), WayOutLast(CmdKind::Do, "wifi_update_params")},
        {"printed length, printer silent",
         [](SimWindowHarness& h) {
             h.Start("QV-K715Q");
             h.sim->SetFault("getval:mileage", Fault::NoReply());
             return Shown<TfrmMobileAdvancedSettings>(h, "TfrmMobileAdvancedSettings");
         },
         [](QWidget* w) { static_cast<TfrmMobileAdvancedSettings*>(w)->btnHeadLength->click(); },
         WayOutLogged(CmdKind::GetVal, "mileage"), WayOutLast(CmdKind::GetVal, "mileage")},
    };
    return cases;
}

TEST(MainWindowsWayOutTest, ACloseOrEscapeDuringAWaitEndsTheExchangeAndClosesTheWindow) {
    for (WayOut how : {WayOut::Close, WayOut::Escape}) {
        for (const WayOutCase& c : Cases()) {
            SCOPED_TRACE(std::string(c.name) + (how == WayOut::Close ? ", closed" : ", Escape"));
            SimWindowHarness h;
            WayOutFarWaits(h.ctx);
            RunWayOutCase(h, c, how);
            g_windows.clear();
        }
    }
}

// The printer dialog with a network entry typed in, on a printer whose connects hang.
struct TypedDialog {
    SimWindowHarness h;
    std::unique_ptr<T_frmPrinterManage> d;
    QString address = "127.0.0.1", port;

    TypedDialog() {
        h.Start("QV-K861U");
        WayOutFarWaits(h.ctx);
        d = std::make_unique<T_frmPrinterManage>(h.ctx);
        d->show();
        const int at = d->cmbPortType->findText("NET");
        EXPECT_GE(at, 0);
        d->cmbPortType->setCurrentIndex(at);
        port = QString::number(h.sim->TcpPort());
        d->txtIPAddress->setText(address);
        d->Edit1->setText(port);
        h.sim->SetConnectsHang(true);
        UseGuiWaitSteps(h.ctx, *QCoreApplication::instance());
    }
    ~TypedDialog() {
        h.ctx.ProcessMessages = nullptr;
        h.sim->SetConnectsHang(false);
    }
    // The connection test, the way out posted at its first wait.
    bool TestAndLeave(WayOut how) {
        const std::function<void()> step = h.ctx.ProcessMessages;
        bool posted = false;
        const QString hint = QString::fromStdString(LangText(h.ctx, "Lang_WaitPrinterEscStops"));
        h.ctx.ProcessMessages = [&] {
            if (!posted && QThread::currentThread() == d->thread() && d->windowTitle().contains(hint)) {
                posted = true;
                PostWayOut(d.get(), how);
            }
            step();
        };
        d->btnConnectTest->click();
        h.ctx.ProcessMessages = step;
        for (int i = 0; i < 100; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return posted;
    }
};

// Escape ends the test, says that it stopped and leaves the dialog open with the entry typed in
// and its buttons back; a close, from the title bar or by a click on the dialog's own Close
// button, ends the test and closes the dialog with no box.
TEST(PrinterDialogWayOut, EscapeEndsTheTestAndKeepsTheEntryACloseClosesTheDialog) {
    {
        SCOPED_TRACE("Escape");
        TypedDialog t;
        ASSERT_TRUE(t.TestAndLeave(WayOut::Escape));
        EXPECT_TRUE(t.d->isVisible());
        EXPECT_EQ(t.d->result(), 0);
        EXPECT_EQ(t.d->txtIPAddress->text(), t.address);
        EXPECT_EQ(t.d->Edit1->text(), t.port);
        EXPECT_EQ(t.d->cmbPortType->currentText(), "NET");
        EXPECT_TRUE(t.d->btnOK->isEnabled() && t.d->btnConnectTest->isEnabled() && t.d->btnClose->isEnabled());
        EXPECT_EQ(t.h.BoxTexts(), std::vector<std::string>{LangText(t.h.ctx, "Lang_ConnectTestStopped")});
        EXPECT_FALSE(t.d->windowTitle().contains(QString::fromStdString(LangText(t.h.ctx, "Lang_WaitPrinterEscStops"))));
    }
    for (WayOut how : {WayOut::Close, WayOut::CloseButton}) {
        SCOPED_TRACE(how == WayOut::Close ? "close" : "Close button");
        TypedDialog t;
        ASSERT_TRUE(t.TestAndLeave(how));
        EXPECT_FALSE(t.d->isVisible());
        EXPECT_TRUE(t.h.BoxTexts().empty()) << t.h.BoxTexts().front();
    }
}

// The main window's own exchanges, against a port whose connect never completes (each begins
// with the port's open; the configuration page and the printed length with the gate's).
TEST(MainWindowWayOut, EscapeEndsTheExchangeOnlyACloseEndsItAndThenTheProgram) {
    std::string failures;
    for (const char* button : {"btnConnectTest", "btnPrintConfigInfo", "btnLabelLearn", "btnContinueLearn",
                               "btnFactorySetting", "btnLabelAutoLearn", "Button1"}) {
        for (WayOut how : {WayOut::Escape, WayOut::Close}) {
            const main_window_way_out::MainOutcome o = main_window_way_out::RunMainWayOut(
                way_out_probe::Printer::ConnectNeverCompletes, how, button, 500);
            if (!o.failure.empty())
                failures += std::string(button) + ", " + way_out_probe::WayOutName(how) + ": " + o.failure + "\n";
        }
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

}  // namespace ZORV_UNITY_ID
