#pragma once
// The main window's way out: the window as the program starts it, its printer list holding one
// entry of a K583-family printer (its gate reads the command set and the machine code) on a
// printer frozen at once, one that freezes after its first bytes, or a port whose connect never
// completes; a click on one of its buttons, and a close of the window or Escape posted at the first
// wait of its exchange. A stop ends the exchange only: on Escape the window stays open, enabled,
// opens no tool window and takes the next click; on a close it closes once the exchange has ended.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QPushButton>
#include <QThread>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/config_reader.h"
#include "support/qt/main_window_harness.h"
#include "support/qt/posted_input.h"
#include "support/qt/way_out_probe.h"
#include "support/qt/way_out_run.h"
#include "support/sched_lateness.h"
#include "support/sim_on_loopback.h"
#include "ui/common/message_step.h"
#include "ui/common/window_factory.h"

namespace main_window_way_out {

using way_out_probe::Printer;
using SteadyClock = std::chrono::steady_clock;

struct MainWorld {
    explicit MainWorld(Printer printer) {
        // The program's own printer libraries, on the simulator.
        h.ctx.EscLib.reset();
        h.ctx.CpclLib.reset();
        h.ctx.TsplLib.reset();
        sim = MakeTcpOnlySim("cpcl");
        sim->Start();
        sim->SetAckPolicy(printer_sim::AckPolicy::Always);
        const std::string port = printer == Printer::ConnectNeverCompletes
                                     ? "NET,127.0.0.1," + std::to_string(unanswered.Port())
                                     : SimPortString(*sim);
        h.WriteList("QV-K583|NET|" + port + "|\r\n");
        RegisterAllWindows(*h.factory);
        h.Start();
        WayOutFarWaits(h.ctx);  // only the way out ends them
        count = way_out_probe::CountWrites(h.ctx);
        UseGuiWaitSteps(h.ctx, *QCoreApplication::instance());
        if (printer != Printer::ConnectNeverCompletes)
            sim->Freeze(printer == Printer::FrozenAtOnce ? printer_sim::FreezePoint::AtOnce()
                                                         : printer_sim::FreezePoint::AfterBytes(12));
    }
    ~MainWorld() {
        h.ctx.ProcessMessages = nullptr;
        h.win.reset();
        sim->Thaw();
        sim->Stop();
    }

    MainWindowHarness h{""};
    std::unique_ptr<printer_sim::PrinterSim> sim;
    way_out_probe::UnansweredPort unanswered;
    way_out_probe::WriteCount count;
};

struct MainOutcome {
    bool posted = false;
    std::string failure;  // empty: as it must be
};

// Clicks the button (its handler runs to its end) with the way out posted at the first wait of
// its exchange, and checks what the stop left.
inline MainOutcome RunMainWayOut(Printer printer, WayOut how, const char* button, long long boundMs) {
    MainOutcome out;
    MainWorld world(printer);
    T_frmMain_Mobile& w = *world.h.win;
    auto* b = w.findChild<QPushButton*>(button);
    if (!b) {
        out.failure = std::string("no button ") + button;
        return out;
    }
    const QString title = w.windowTitle();
    const QString hint = QString::fromStdString(LangText(world.h.ctx, "Lang_WaitPrinterEscStops"));
    const size_t windowsBefore = world.h.factory->Created().size();
    const std::function<void()> step = world.h.ctx.ProcessMessages;
    size_t writtenAtStop = 0;
    SteadyClock::time_point postedAt;
    std::unique_ptr<SchedLateness> late;
    world.h.ctx.ProcessMessages = [&] {
        if (!out.posted && QThread::currentThread() == w.thread() && w.windowTitle().contains(hint)) {
            out.posted = true;
            writtenAtStop = world.count.Total();
            late = std::make_unique<SchedLateness>();
            postedAt = SteadyClock::now();
            PostWayOut(&w, how);
        }
        step();
    };
    b->click();
    world.h.ctx.ProcessMessages = step;
    if (!out.posted) {
        out.failure = "no wait shown in the title";
        return out;
    }
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - postedAt).count();
    late->Stop();
    auto fail = [&out](const std::string& f) { out.failure += (out.failure.empty() ? "" : "; ") + f; };
    if (ms > boundMs + late->TotalMs())
        fail("the exchange ended " + std::to_string(ms) + " ms after the stop (late by " +
             std::to_string(late->TotalMs()) + " ms)");
    // The close closes the window once the exchange has ended (within a bound of steps).
    for (int i = 0; i < 100; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (world.h.factory->Created().size() != windowsBefore)
        fail("a window opened after the stop: " + world.h.factory->Created().back());
    if (world.count.Total() != writtenAtStop)
        fail(std::to_string(world.count.Total() - writtenAtStop) + " bytes written after the stop");
    if (!world.h.t.boxes->Texts().empty()) fail("a box: " + world.h.t.boxes->Texts().front());
    if (how == WayOut::Close) {
        if (w.isVisible()) fail("the main window stayed open after its close");
        return out;
    }
    if (!w.isVisible()) {
        fail("the main window closed");
        return out;
    }
    if (w.windowTitle() != title) fail("its title is " + w.windowTitle().toStdString());
    if (!w.isEnabled()) fail("the main window stayed disabled");
    // The next click is taken: the printer dialog opens.
    int dialogs = 0;
    world.h.factory->onShow = [&dialogs](QWidget* d) {
        ++dialogs;
        d->hide();
    };
    PostClick(w.btnAddPrinter);
    for (int i = 0; i < 200 && dialogs == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (dialogs == 0) fail("the main window took no click after the stop");
    return out;
}

}  // namespace main_window_way_out
