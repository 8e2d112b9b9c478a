#pragma once
// Leaving a window's exchange that waits on the GUI thread, as a user leaves it: a case opens a
// window on the simulator, starts its exchange, and once the exchange waits where the case says, a
// close of the window or Escape is posted to it. RunWayOutCase then checks what the way out
// promises: the window showed the wait (wait cursor, the waiting text in its title) when the way
// out was taken, the exchange ended, the window closed with its title back, no box followed,
// and the printer got nothing after the command the case names.
//
// The case's waits are to be set far beyond the test's run (WayOutFarWaits), so that only the
// stop can end them.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "core/config_reader.h"
#include "support/qt/posted_input.h"
#include "support/qt/sim_window_harness.h"
#include "ui/common/message_step.h"

struct WayOutCase {
    const char* name;
    // Sets up the printer and makes the window; the window stays owned by the case's world.
    std::function<QWidget*(SimWindowHarness&)> open;
    // Starts the exchange (returns when it has ended).
    std::function<void(QWidget*)> start;
    // True once the exchange waits where the way out is to be taken.
    std::function<bool(SimWindowHarness&)> waiting;
    // The last command the printer got (null: a printer that reads nothing, nothing to check).
    std::function<bool(const printer_sim::LogEntry&)> lastSent;
    // A printer that reads nothing (frozen, or its connects hang): thawed once the window closed.
    bool stalled = false;
};

// True once the simulator has logged the command.
inline std::function<bool(SimWindowHarness&)> WayOutLogged(printer_sim::CmdKind kind, const char* name) {
    return [kind, name](SimWindowHarness& h) {
        for (const printer_sim::LogEntry& e : h.sim->Log())
            if (e.kind == kind && e.name == name) return true;
        return false;
    };
}

inline std::function<bool(const printer_sim::LogEntry&)> WayOutLast(printer_sim::CmdKind kind, const char* name) {
    return [kind, name](const printer_sim::LogEntry& e) { return e.kind == kind && e.name == name; };
}

// The waits of the exchanges far beyond a test's run.
inline void WayOutFarWaits(Context& ctx) {
    ctx.Timing.ReadFirstByteMs = 600000;
    ctx.Timing.ConnectTimeoutMs = 600000;
    ctx.Timing.WifiAnswerPauseMs = 600000;
    ctx.Timing.DelayStepMs = 10;
}

// One case left one way, in a fresh world (the harness h, its waits set by the caller; afterOpen,
// when given, runs once the window is made, for waits that must not hold up its opening).
inline void RunWayOutCase(SimWindowHarness& h, const WayOutCase& c, WayOut how,
                          const std::function<void()>& afterOpen = {}) {
    QWidget* w = c.open(h);
    ASSERT_NE(w, nullptr);
    if (afterOpen) afterOpen();
    // A window already shown gets its own title back; one the case shows sets its title then.
    const bool shownAtOpen = w->isVisible();
    const QString title = w->windowTitle();
    if (!c.stalled) h.sim->WaitUntilQuiet(30, 5000);
    h.sim->ClearLog();
    h.t.boxes->boxes.clear();
    UseGuiWaitSteps(h.ctx, *QCoreApplication::instance());
    const std::function<void()> step = h.ctx.ProcessMessages;
    bool posted = false, busyCursor = false, busyText = false;
    const QString waitText = QString::fromStdString(LangText(h.ctx, "Lang_WaitPrinterEscStops"));
    h.ctx.ProcessMessages = [&] {
        if (!posted && QThread::currentThread() == w->thread() && c.waiting(h)) {
            posted = true;
            busyCursor = w->cursor().shape() == Qt::WaitCursor;
            busyText = w->windowTitle().contains(waitText);
            PostWayOut(w, how);
        }
        step();
    };
    c.start(w);
    EXPECT_TRUE(posted);
    EXPECT_TRUE(busyCursor);
    EXPECT_TRUE(busyText);
    // The window closes once the exchange has ended (within a bound of steps, not of time).
    for (int i = 0; i < 1000 && w->isVisible(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->windowTitle().contains(waitText)) << w->windowTitle().toStdString();
    if (shownAtOpen) {
        EXPECT_EQ(w->windowTitle(), title);
    }
    EXPECT_TRUE(h.BoxTexts().empty()) << h.BoxTexts().front();
    h.ctx.ProcessMessages = nullptr;
    h.sim->SetConnectsHang(false);
    h.sim->Thaw();
    if (c.lastSent) {
        const std::vector<printer_sim::LogEntry> commands = h.Commands();
        ASSERT_FALSE(commands.empty());
        EXPECT_TRUE(c.lastSent(commands.back())) << "sent after it: " << commands.back().name;
    }
}
