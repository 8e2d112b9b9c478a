// The way out of the GUI thread's exchanges, window by window, against a printer that stops
// answering: a close of the window or Escape, posted while the window waits for the printer, closes
// the window within the bound (500 ms plus how late this process was woken meanwhile, as the fault
// table counts it), no byte is written after it and no box shows.
//
// - Set in the key windows: the printer freezes once it has taken every key the window writes (the
//   count comes from a Set against the answering printer), so the window waits in the drain of
//   the keys' answers, the save or its answer.
// - The open of every window the factory creates, opened by a click on its opener and shown
//   modally as the program shows it: against a printer frozen at once, one that freezes after its
//   first bytes, and a port whose connect never completes (a listening socket on loopback whose
//   accept queue is full), the way out (a close, Escape, or a click on the window's own Close
//   button where it has one) posted at the first wait of the window's exchange. The window is on
//   the screen before it opens a port; after the close its opener is enabled and takes the next
//   click. A window whose open reads outside the way out fails; one whose open does not speak to
//   the printer has nothing to leave there. The main window is the program: a stop of the gate it
//   runs before a tool window leaves it open and opens nothing; its close ends the program.
// - A window shown a second time does not open its port again.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <arpa/inet.h>

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/config_reader.h"
#include "comm/lib_modules.h"
#include "comm/printer_selection.h"
#include "core/zorvvar.h"
#include "platform/prtlib/prtlib.h"
#include "support/qt/main_window_way_out.h"
#include "support/qt/sim_window_harness.h"
#include "support/qt/way_out_probe.h"
#include "support/qt/window_read_wait.h"
#include "support/sched_lateness.h"
#include "ui/common/message_step.h"
#include "ui/common/window_factory.h"

namespace ZORV_UNITY_ID {

using printer_sim::Bytes;
using printer_sim::CmdKind;
using printer_sim::LogEntry;
using Sim = printer_sim::PrinterSim;
using SteadyClock = std::chrono::steady_clock;

constexpr long long kCloseBoundMs = 500;

using namespace way_out_probe;

Bytes Padded(const std::string& s, size_t n) {
    Bytes b(s.begin(), s.end());
    b.resize(n, 0);
    return b;
}
Bytes U32(uint32_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16), 0}; }

void SetKeys(Sim& sim, const std::vector<std::pair<int, Bytes>>& keys) {
    for (int area : {0, 1})
        for (const auto& [id, value] : keys) sim.SetKey(area, id, value);
}

size_t CountOf(const std::vector<LogEntry>& log, CmdKind kind) {
    size_t n = 0;
    for (const LogEntry& e : log) n += e.kind == kind;
    return n;
}

// A window of the sweep: its printer and what its user does before the exchange.
struct SweepWindow {
    const char* window;
    const char* model;
    const char* profile;
    std::function<void(Context&, Sim&)> seed;
    const char* writeButton = nullptr;  // the window's Set
    std::function<void(QWidget*)> typeInput = {};
};

void TypePin(QWidget* w) {
    if (auto* pin = w->findChild<QLineEdit*>("txtBTPWD")) pin->setText("1234");
}

void WifiKeys(Context& ctx, Sim& sim) {
    sim.SetWifiKeys(0);
    sim.SetWifiKeys(1);
    SetKeys(sim, {{120, {2}}, {121, {8}}, {124, Padded("office-net", 32)}, {125, Padded("pass-word-1", 32)}});
    sim.SetValue("wifi_status", "1");
    sim.SetValue("wifi_version", "V3.0");
    sim.SetValue("wifi_ip", "192.168.1.50");
    ctx.CapWifiListD = ctx.CapWifiListE = true;
    ctx.ModelCap_0103160002 = ctx.ModelCap_0103250002 = 1;
}

std::vector<SweepWindow> KeyWindows() {
    return {
        {"T_frmParaSet_JF615", "QV-JF615", "esc",
         [](Context&, Sim& sim) {
             SetKeys(sim, {{104, Padded("JF-PRN", 32)}, {105, {'0', '0', '0', '0'}}, {106, {1}}, {401, U32(30)},
                           {203, {2}}});
         },
         "btnSet", TypePin},
        {"TfrmParaSet_K583_2", "QV-R671", "cpcl",
         [](Context& ctx, Sim& sim) {
             ctx.ModelCap_0142020002 = 1;
             const TZorvValueTables& z = *ctx.ZorvVar;
             SetKeys(sim, {{206, {2}},
                           {203, {static_cast<uint8_t>(std::stoi(z.DensityValues.at(1)))}},
                           {215, {1}},
                           {400, U32(static_cast<uint32_t>(std::stoi(z.SuspendValues.at(1)) * 60))},
                           {401, U32(static_cast<uint32_t>(std::stoi(z.PowerOffValues.at(0))))},
                           {208, {16, 0}},
                           {207, {24, 0}},
                           {301, {3}},
                           {304, {2}}});
             sim.SetCommandSet(1);
         },
         "btnWrite"},
        {"TfrmSet_Bt_1", "QV-K583", "cpcl",
         [](Context& ctx, Sim& sim) {
             std::string codeA;
             ctx.ZorvVar->SimplePairingCodeA(ctx, codeA);
             SetKeys(sim, {{138, {1}}, {116, Padded("PRN-BT", 32)}, {105, {'4', '3', '2', '1'}},
                           {106, {static_cast<uint8_t>(std::stoi(codeA))}}, {115, {0}}, {118, {1}}});
         },
         "btnSet"},
        {"TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671", "QV-R671", "cpcl", WifiKeys, "btnWrite"},
    };
}

// One window's world on a printer of its own.
struct SweepWorld {
    explicit SweepWorld(const SweepWindow& row) : row(row) {
        h.Start(row.model, row.profile);
        Context& ctx = h.ctx;
        ctx.RfidModelSelA = ctx.RfidModelSelB = 0;
        ctx.AreaFlag = 0;
        ctx.ZorvVar->AreaFlag = 0;
        h.sim->SetAckPolicy(printer_sim::AckPolicy::Always);
        h.sim->SetDoReply("save_param_zone", {0});
        row.seed(ctx, *h.sim);
        UseGuiWaitSteps(ctx, *QCoreApplication::instance());
    }
    ~SweepWorld() {
        h.ctx.ProcessMessages = nullptr;
        w.reset();
    }
    // Shown, its first read over.
    void Open() {
        w.reset(h.factory->Create(h.ctx, row.window));
        ASSERT_NE(w, nullptr);
        ShowAndAwaitRead(w.get(), *h.sim);
        if (row.typeInput) row.typeInput(w.get());
    }
    QPushButton* Write() const {
        auto* b = w->findChild<QPushButton*>(row.writeButton);
        EXPECT_NE(b, nullptr) << row.writeButton;
        return b;
    }

    const SweepWindow& row;
    SimWindowHarness h;
    std::unique_ptr<QWidget> w;
};

// What a posted way out did: whether the window closed, in how long, and how late the process was
// woken meanwhile.
struct WayOutResult {
    bool posted = false;
    bool closed = false;
    long long ms = 0;
    long long lateMs = 0;
};

// Runs start() with the message steps looking at trigger(): the first step where it holds posts the
// way out. Then lets the events run until the window has gone (10 s at most: a wait that is lost).
WayOutResult RunWayOut(SweepWorld& world, WayOut how, const std::function<bool()>& trigger,
                       const std::function<void()>& start) {
    WayOutResult r;
    QWidget* w = world.w.get();
    SteadyClock::time_point postedAt;
    std::unique_ptr<SchedLateness> late;
    const std::function<void()> step = world.h.ctx.ProcessMessages;
    world.h.ctx.ProcessMessages = [&] {
        if (!r.posted && QThread::currentThread() == w->thread() && trigger()) {
            r.posted = true;
            late = std::make_unique<SchedLateness>();
            postedAt = SteadyClock::now();
            PostWayOut(w, how);
        }
        step();
    };
    start();
    while (r.posted && w->isVisible() && SteadyClock::now() - postedAt < std::chrono::seconds(10))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    world.h.ctx.ProcessMessages = step;
    if (!r.posted) return r;
    r.closed = !w->isVisible();
    r.ms = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - postedAt).count();
    late->Stop();
    r.lateMs = late->TotalMs();
    return r;
}

class KeyWindowSetWayOut : public ::testing::TestWithParam<size_t> {};

// The printer takes every key, then reads and answers nothing more: the window waits for the keys'
// answers, the save or its answer. The close or Escape closes the window at once; nothing after
// it reaches the printer and no box shows.
TEST_P(KeyWindowSetWayOut, ACloseOrEscapeAfterTheKeysClosesTheWindowAndWritesNothingMore) {
    const SweepWindow row = KeyWindows().at(GetParam());
    SCOPED_TRACE(row.window);
    // The keys a Set writes, against the printer answering.
    size_t keys = 0;
    {
        SweepWorld world(row);
        ASSERT_NO_FATAL_FAILURE(world.Open());
        world.h.ClearLogAndBoxesWhenQuiet();
        world.Write()->click();
        keys = CountOf(world.h.Commands(), CmdKind::SetKey);
        ASSERT_GT(keys, 0u);
    }
    for (WayOut how : {WayOut::Close, WayOut::Escape}) {
        SCOPED_TRACE(WayOutName(how));
        SweepWorld world(row);
        ASSERT_NO_FATAL_FAILURE(world.Open());
        world.h.ClearLogAndBoxesWhenQuiet();
        // Far beyond the bound: only the way out ends these waits.
        world.h.ctx.Timing.ReadFirstByteMs = 20000;
        world.h.ctx.Timing.DrainMaxMs = 20000;
        size_t commandsAtStop = 0;
        Sim& sim = *world.h.sim;
        const WayOutResult r = RunWayOut(
            world, how,
            [&] {
                const std::vector<LogEntry> log = sim.Commands();
                if (CountOf(log, CmdKind::SetKey) < keys) return false;
                sim.Freeze(printer_sim::FreezePoint::AtOnce());
                commandsAtStop = log.size();
                return true;
            },
            [&] { world.Write()->click(); });
        ASSERT_TRUE(r.posted);
        EXPECT_TRUE(r.closed);
        EXPECT_LE(r.ms, kCloseBoundMs + r.lateMs) << "late by " << r.lateMs << " ms";
        // No box but the one that tells that the stop left the settings unsaved.
        for (const std::string& box : world.h.BoxTexts())
            EXPECT_EQ(box, LangText(world.h.ctx, "Lang_WriteStopped"));
        // What was written after the stop reaches the printer once it reads again.
        sim.Thaw();
        const std::vector<LogEntry> after = world.h.Commands();
        EXPECT_EQ(after.size(), commandsAtStop) << "sent after it: " << after.back().name;
    }
}

// ---- the open of every window (way_out_probe.h) ----

class WindowOpenWayOut : public ::testing::TestWithParam<size_t> {};

constexpr Printer kPrinters[] = {Printer::FrozenAtOnce, Printer::FrozenAfterBytes, Printer::ConnectNeverCompletes};

// The main window's exchange before a tool window opens: the basic-information gate of the
// buttons of the K583 family's parameter (which also disables the window until the tool window
// has closed), Wi-Fi and Bluetooth windows.
std::string MainWindowFailures() {
    std::string failures;
    for (const char* button : {"btnParameterSetting", "btnWifi", "btnSetBTFunction2"}) {
        for (Printer printer : kPrinters) {
            for (WayOut how : {WayOut::Close, WayOut::Escape}) {
                const main_window_way_out::MainOutcome o =
                    main_window_way_out::RunMainWayOut(printer, how, button, kCloseBoundMs);
                std::printf("%-48s %-24s %-6s %s\n", (std::string("T_frmMain_Mobile ") + button).c_str(),
                            PrinterName(printer), WayOutName(how), o.failure.empty() ? "ok" : o.failure.c_str());
                if (!o.failure.empty())
                    failures += std::string(button) + ", " + PrinterName(printer) + ", " + WayOutName(how) + ": " +
                                o.failure + "\n";
            }
        }
    }
    return failures;
}

TEST_P(WindowOpenWayOut, ACloseOrEscapeDuringTheOpenClosesTheWindow) {
    const OpenRow row = OpenRows().at(GetParam());
    if (row.window == "T_frmMain_Mobile") {
        const std::string failures = MainWindowFailures();
        EXPECT_TRUE(failures.empty()) << failures;
        return;
    }
    std::string failures;
    for (Printer printer : kPrinters) {
        for (WayOut how : {WayOut::Close, WayOut::Escape, WayOut::CloseButton}) {
            const OpenOutcome o = RunOpen(row, printer, how, kCloseBoundMs);
            if (o.noCloseButton) continue;
            std::printf("%-48s %-24s %-12s %s\n", row.window.c_str(), PrinterName(printer), WayOutName(how),
                        o.waited ? (std::to_string(o.ms) + " ms").c_str() : o.wrote ? "wrote outside the way out"
                                                                                     : "no exchange at the open");
            std::string f = o.failure;
            if (!o.waited && o.wrote) f = "the open spoke to the printer outside the way out";
            if (!f.empty()) failures += std::string(PrinterName(printer)) + ", " + WayOutName(how) + ": " + f + "\n";
        }
    }
    EXPECT_TRUE(failures.empty()) << failures;
}

class WindowShownAgain : public ::testing::TestWithParam<size_t> {};

// The windows that read the printer at every showing, as their Parts have it.
const std::map<std::string, std::string>& ReadsAtEveryShowing() {
    static const std::map<std::string, std::string> out = {
        {"T_frmSetArabic", "reads the Arabic mode at each showing"},
    };
    return out;
}

// Hidden and shown again, a window that read the printer as it opened does not open its port
// again: its open runs once.
TEST_P(WindowShownAgain, DoesNotOpenThePortAgain) {
    const OpenRow row = OpenRows().at(GetParam());
    if (row.window == "T_frmMain_Mobile") GTEST_SKIP() << "the program's main window is shown once";
    if (ReadsAtEveryShowing().count(row.window)) GTEST_SKIP() << ReadsAtEveryShowing().at(row.window);
    SimWindowHarness h;
    h.Start(row.model, row.profile);
    if (row.seed) row.seed(h.ctx, *h.sim);
    WriteCount count = CountWrites(h.ctx);
    int opens = 0;
    count.OnOpen([&opens] { ++opens; });
    UseGuiWaitSteps(h.ctx, *QCoreApplication::instance());
    std::unique_ptr<QWidget> w(h.factory->Create(h.ctx, row.window));
    ASSERT_NE(w, nullptr);
    auto showAndSettle = [&] {
        w->show();
        const auto started = SteadyClock::now();
        do QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        while (!ShortTimersDone(w.get()) && SteadyClock::now() - started < std::chrono::seconds(5));
    };
    showAndSettle();
    h.sim->WaitUntilQuiet(10, 3000);
    if (opens == 0 && h.sim->ConnectionCount() == 0) GTEST_SKIP() << "its open does not speak to the printer";
    w->hide();
    const int opensBefore = opens, connectionsBefore = h.sim->ConnectionCount();
    const size_t writtenBefore = count.Total();
    showAndSettle();
    h.sim->WaitUntilQuiet(10, 3000);
    EXPECT_EQ(opens, opensBefore) << "the port opened again";
    EXPECT_EQ(h.sim->ConnectionCount(), connectionsBefore) << "the printer was connected to again";
    EXPECT_EQ(count.Total(), writtenBefore) << "bytes went out again";
    h.ctx.ProcessMessages = nullptr;
    w.reset();
}

// The wait's hint leads the title in both languages, so that a title cut at a narrow window's
// width (the Bluetooth window's) still shows the key that stops.
TEST(WayOutHint, TheTitleBeginsWithTheHintThatNamesEsc) {
    for (const char* lang : {"1033", "2052"}) {
        SCOPED_TRACE(lang);
        SimWindowHarness h;
        h.UseLanguage(lang);
        const QString hint = QString::fromStdString(LangText(h.ctx, "Lang_WaitPrinterEscStops"));
        EXPECT_TRUE(hint.contains("Esc")) << hint.toStdString();
        QWidget w;
        w.setWindowTitle("Bluetooth");
        {
            const ExchangeWayOut wayOut(h.ctx, &w);
            EXPECT_TRUE(w.windowTitle().startsWith(hint)) << w.windowTitle().toStdString();
            EXPECT_TRUE(w.windowTitle().endsWith("Bluetooth")) << w.windowTitle().toStdString();
        }
        EXPECT_EQ(w.windowTitle(), "Bluetooth");
    }
}

INSTANTIATE_TEST_SUITE_P(Factory, WindowOpenWayOut, ::testing::Range<size_t>(0, OpenRows().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return OpenRows().at(info.param).window;
                         });

INSTANTIATE_TEST_SUITE_P(Factory, WindowShownAgain, ::testing::Range<size_t>(0, OpenRows().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return OpenRows().at(info.param).window;
                         });

INSTANTIATE_TEST_SUITE_P(Windows, KeyWindowSetWayOut, ::testing::Range<size_t>(0, KeyWindows().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return std::string(KeyWindows().at(info.param).window);
                         });

}  // namespace ZORV_UNITY_ID
