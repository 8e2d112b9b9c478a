// The bounds of the waits, with the system's own timing profile against the printer simulator on
// loopback. Each figure is printed with its bound and whether it was met:
//
//   - stop: the time from a stop request to the end of each kind of transfer, the stop made while
//     the transfer waits for the printer (an unanswered packet, the DC2 F settle, an unanswered
//     CRC chunk, the start answer); bound 200 ms.
//   - dead printer: the time from the unanswered write to the transfer's error, against the sum
//     of the transfer's waits (plus 10 % and 100 ms for the reads' idle gaps and the machine).
//     The CRC-chunk figure takes about 85 s.
//   - named values: five setval writes with the read after each, against the pauses of the
//     exchange (30 ms, then the getval pause of 100 ms and one read's idle gap per value).
//   - Wi-Fi answer polls: a module that never answers do "wifi_update_params", polled as each of
//     the two named-value windows polls it, against its attempts of a 1000 ms pause and the read's
//     pause each, plus one first-byte deadline.
//   - drain: a printer that keeps sending; the drain ends at its time limit.
//   - reads of a printer that trickles its reply (a byte every 40 ms): each read against its
//     first-byte deadline and its size at the slowest line (1200 baud, 10 bits a byte), and a stop
//     during such a read (bound 200 ms).
//   - the printer connection's getval on a printer that answers nothing, against its 100 ms pause
//     and its 2000 ms poll.
//   - frozen printer (it keeps the connection but reads and answers nothing): a stop in every
//     phase of every kind of transfer (connect, start answer, size query, settle, answers, between
//     chunks, a write that stalls, the recovery's reopen and pause, the pieces and the pause after
//     their command), bound 200 ms; and the time to the error, against the protocol's waits.
//   - windows at their open: every window the factory creates, against a printer frozen at once,
//     one frozen after its first 12 bytes and a port whose connect never completes, a close and an
//     Escape posted at the first wait of the open's exchange; the worst close of each window,
//     with the system's own timing profile; bound 200 ms.
//   - tool buttons: for every window of the factory that a tool button of the main window opens,
//     the worst time from the click to the wait shown (the hint in the main window's title while
//     the basic-information gate waits, or the tool window on the screen), against a printer
//     frozen at once and one whose connect never completes; bound 200 ms. And the time from then
//     to the first box, the failure message, against the bound of what the gate and the window
//     that opens ask the printer first: for the frozen printer the gate's reads (the command set,
//     the machine code) and the window's read as its plan has it (a block window's block read by
//     the read service the window itself has, with that read's tries and top-ups; a key window's
//     or a named-value window's reads up to the rule that tells a frozen printer; one reply's read
//     for the others); for the unreachable one the gate's connect (where the gate opens the port)
//     and the window's own.
//   - transfer windows: the window's own path, from the click on Cancel or on the window's close
//     (posted to the window as the window system posts them) to the idle or closed window, the
//     printer stopped reading after 60 KB of a 300 KB download with the system's own socket
//     buffers; bound 200 ms.
//
// Every bound is written from the printer protocol's own numbers and the transports' deadlines
// (kBound... below), never from the timing profile the code runs with: a wrong shipped value then
// shows as a missed bound instead of moving its bound along.
//
//   build/bench/waits_bench [--quick]   (--quick leaves out the two 85 s CRC-chunk figures;
//                                        --windows runs the windows at their open and the
//                                        tool buttons alone; both runs end with "every bound
//                                        met" or what was missed)
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

#include "comm/dev_new_prt.h"
#include "comm/download_block.h"
#include "comm/lib_modules.h"
#include "comm/object_store.h"
#include "comm/ota_packet.h"
#include "comm/piece_writer.h"
#include "comm/printer_cmd.h"
#include "comm/transfer_engine.h"
#include "comm/wifi_answer_poll.h"
#include "core/clock.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"
#include "core/zorvvar.h"
#include "support/qt/graphics_window_world.h"
#include "support/qt/posted_input.h"
#include "support/qt/test_pictures.h"
#include "support/qt/way_out_probe.h"
#include "tools/printer-sim/printer_sim.h"
#include "comm/printer_selection.h"
#include "comm/tool_launch_rules.h"
#include "ui/main/frm_main_mobile.h"
#include "ui/params/block_frame.h"
#include "ui/transfer/frm_dlf.h"

namespace {

using Clock = std::chrono::steady_clock;
using printer_sim::CmdKind;
using printer_sim::Fault;
using printer_sim::LogEntry;

constexpr double kStopBoundMs = 200;

// The transports' own deadlines (the system's choice): the first byte of a reply, the idle gap
// that ends one, a write that no byte leaves, a drain's time limit.
constexpr double kFirstByteMs = 1000;
constexpr double kIdleGapMs = 50;
constexpr double kWriteStallMs = 5000;
constexpr double kDrainMaxMs = 2000;
// An acknowledged packet's answer: read in 5 tries 150 ms apart, each try a read.
constexpr double kAckTriesMs = 5 * kFirstByteMs + 4 * 150;
// ... after 100 ms (font list sender) or 30 ms (DC2 F sender, every packet after the first).
constexpr double kBoundFontListDeadMs = 100 + kAckTriesMs;
constexpr double kBoundDc2FDeadMs = 30 + kAckTriesMs;
// A CRC chunk's answer: 50 ms after the chunk, then up to 100 rounds of five reads of 150 ms and a
// wait of 100 ms.
constexpr double kBoundCrcDeadMs = 50 + 100 * (5 * 150 + 100);
// Pieces 100 ms apart; the write after the printer went away stalls.
constexpr double kBoundPiecesGoneMs = 100 + kWriteStallMs;
// Five setval writes, each 30 ms, then its reply read as a getval without a name: 100 ms and the
// read's idle gap.
constexpr double kBoundFiveSetValsMs = 5 * (30 + 100 + kIdleGapMs);
// Wi-Fi answer polls of a module that never answers: the named-value window's 6 attempts of a
// 1000 ms pause and the getval's 100 ms, its G784 twin's 2 attempts of 1000 ms and the read to
// the end's 50 ms; plus one first-byte deadline each.
constexpr double kBoundWifiPollMs = 6 * (1000 + 100) + kFirstByteMs;
constexpr double kBoundWifiPollG784Ms = 2 * (1000 + 50) + kFirstByteMs;
// A drain ends at its time limit and one idle gap.
constexpr double kBoundDrainMs = kDrainMaxMs + kIdleGapMs;
// A read may take its size at the slowest line the program opens: 1200 baud, 10 bits a byte.
constexpr double kSlowestLineMsPerByte = 10.0 * 1000 / 1200;
// The connection's getval on a printer that answers nothing: the 100 ms pause and the 2000 ms
// poll; no read's first-byte deadline on top (5 ms for the machine's timers).
constexpr double kBoundSilentGetValMs = 100 + 2000 + 5;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

bool Figure(const std::string& what, double ms, double boundMs) {
    const bool met = ms <= boundMs;
    std::printf("%-46s %9.1f ms   bound %8.0f ms   %s\n", what.c_str(), ms, boundMs, met ? "met" : "MISSED");
    return met;
}

// A bound of waits, with room for the idle gaps and the machine.
double Loose(double ms) { return ms * 1.1 + 100; }

struct Bench {
    Context ctx;  // the shipped timing profile
    printer_sim::PrinterSim sim{[] {
        printer_sim::SimOptions o;
        o.udpEnabled = false;
        return o;
    }()};
    std::vector<uint8_t> font = std::vector<uint8_t>(20000, 0x5A);
    std::vector<uint8_t> image = std::vector<uint8_t>(5 * 4096, 0xA5);

    bool Start() {
        if (!sim.Start()) {
            std::fprintf(stderr, "simulator: %s\n", sim.LastError().c_str());
            return false;
        }
        ctx.CmdFamily = CmdFamilyEsc;
        ctx.CurPortString = "NET,127.0.0.1," + std::to_string(sim.TcpPort());
        printer_sim::SimState st = sim.State();
        st.packLength = {0x00, 0x10, 0x00, 0x00};
        st.ramCapacity = 1 << 20;
        st.flashCapacity = 1 << 20;
        sim.SetState(st);
        return EscPrinterCreator(ctx, "QV-K715") == 0;
    }

    void Fresh() {
        PrtPortClose(ctx);
        sim.WaitUntilQuiet(20, 3000);
        sim.ClearFaults();
        sim.ClearLog();
        PrtPortOpen(ctx, ctx.CurPortString);
        WaitFor(CmdKind::Connect, "");  // the printer has taken the connection
    }

    bool WaitFor(CmdKind kind, const std::string& name) {
        return sim
            .WaitForEntry([&](const LogEntry& e) { return e.kind == kind && (name.empty() || e.name == name); }, 30000)
            .has_value();
    }

    TransferJob FontList() { return FontListDownloadJob(ctx, font, "E_", "bench.ttf"); }
    TransferJob Dc2F(bool settle) {
        TransferJob job = Dc2FDownloadJob(ctx, font, DownloadPayload2K);
        if (!settle) job.FirstPacketSettleMs = 0;
        return job;
    }
    TransferJob Crc() {
        auto source = std::make_shared<OtaPacketSource>(OtaActionFirmware, image);
        OtaStartPlan plan;
        plan.DrainLimits = DrainLimitsOf(ctx.Timing);
        plan.PackLengthCommand = BuildGetValCommand(ctx, std::string(PCmdVal_pack_length));
        plan.PackLengthWaitMs = ctx.Timing.GetValBytesPauseMs;
        plan.ReadWaitMs = ctx.Timing.ReadFirstByteMs;
        return OtaTransferJob(ctx, source, plan, false);
    }

    // Starts the job, waits for the entry that begins the wait, lets the wait run, stops it; the
    // time from the stop request to the outcome.
    double StopInside(TransferJob job, CmdKind kind, const std::string& name, TransferStatus& status) {
        TransferEngine engine;
        std::promise<TransferOutcome> done;
        engine.Start(std::move(job), {}, [&](const TransferOutcome& o) { done.set_value(o); });
        if (!WaitFor(kind, name)) std::fprintf(stderr, "  (the transfer never reached the wait)\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well inside the wait
        const auto t0 = Clock::now();
        engine.RequestStop();
        status = done.get_future().get().status;
        const double ms = MsSince(t0);
        engine.Join();
        return ms;
    }

    // Runs the job until its error; the time from the unanswered write (seen by the printer).
    double UntilError(TransferJob job, CmdKind kind, const std::string& name, TransferStatus& status) {
        TransferEngine engine;
        std::promise<TransferOutcome> done;
        engine.Start(std::move(job), {}, [&](const TransferOutcome& o) { done.set_value(o); });
        WaitFor(kind, name);
        const auto t0 = Clock::now();
        status = done.get_future().get().status;
        const double ms = MsSince(t0);
        engine.Join();
        return ms;
    }
};

const char* Tag(TransferStatus s, TransferStatus want) { return s == want ? "" : " (unexpected outcome)"; }

// A module that never answers do "wifi_update_params", polled as a window polls it: the time from
// the request to the end of the poll.
double UnansweredWifiPoll(Bench& b, const WifiAnswerPlan& plan, WifiAnswer& answer) {
    b.Fresh();
    b.sim.SetWifiModule(true);
    b.sim.SetDoReply("wifi_update_params", {});
    SendDoCmd(b.ctx, std::string(PCmdAct_wifi_update_params));
    b.WaitFor(CmdKind::Do, "wifi_update_params");
    const auto t0 = Clock::now();
    answer = PollWifiAnswer(b.ctx, plan);
    const double ms = MsSince(t0);
    b.sim.SetDoReply("wifi_update_params", {'O', 'K', 0});  // the module's usual answer again
    b.sim.SetWifiModule(false);
    return ms;
}

bool WifiAnswerPolls(Bench& b) {
    std::printf("Wi-Fi answer polls, a module that never answers\n");
    bool ok = true;
    auto poll = [&](const char* what, const WifiAnswerPlan& plan, double boundMs) {
        WifiAnswer answer = WifiAnswer::Ok;
        const double ms = UnansweredWifiPoll(b, plan, answer);
        ok = Figure(std::string("  ") + what + (answer == WifiAnswer::None ? "" : " (unexpected answer)"), ms,
                    boundMs) && ok;
    };
    poll("named-value window, 6 attempts", WifiValuesAnswerPlan, kBoundWifiPollMs);
    poll("G784 window, 2 attempts", WifiValuesG784AnswerPlan, kBoundWifiPollG784Ms);
    return ok;
}

// A printer that never answers do "delete" "fonts": the time from the request to the end of the
// delete's poll. Bound: the protocol's 11 attempts of a 50 ms pause and a getval without a name
// (100 ms, then the read of what came), with room for the machine.
bool UnansweredDeletePoll(Bench& b) {
    constexpr double kBoundDeletePollMs = 11 * (50 + 100);
    std::printf("stored-object delete poll, a printer that never answers\n");
    b.Fresh();
    b.sim.SetObject("fonts", "E_bench.ttf", std::vector<uint8_t>(16, 0x5A));
    b.sim.SetFault("do:delete", Fault::NoReply());
    const auto t0 = Clock::now();
    const bool answered = DeleteStoredObject(b.ctx, std::string(PCmdObj_fonts), "E_bench.ttf");
    const double ms = MsSince(t0);
    return Figure(std::string("  11 attempts") + (answered ? " (unexpected answer)" : ""), ms,
                  Loose(kBoundDeletePollMs));
}

// A printer that sends its 200-byte reply a byte every 40 ms (8 s for the whole): each read ends
// at its bound, and a stop ends a read at once.
bool TricklingReads(Bench& b) {
    std::printf("reads of a printer that trickles its reply, a byte every 40 ms\n");
    const std::string value(200, 'T');
    auto trickle = [&] {
        b.Fresh();
        b.sim.SetValue("trickle", value);
        b.sim.SetFault("getval:trickle", Fault::Split(std::vector<size_t>(value.size() + 1, 1), 40));
        PrtWriteData(b.ctx, BuildGetValCommand(b.ctx, "\"trickle\""));
        b.WaitFor(CmdKind::GetVal, "trickle");
    };
    bool ok = true;
    auto read = [&](const char* what, int size) {
        trickle();
        std::vector<uint8_t> buf(static_cast<size_t>(size));
        int count = 0;
        const auto t0 = Clock::now();
        PrtReadDataEOF(b.ctx, buf.data(), 0, size, 0, 0, count);
        const double ms = MsSince(t0);
        ok = Figure(std::string("  ") + what + ", " + std::to_string(count) + " bytes in", ms,
                    kFirstByteMs + size * kSlowestLineMsPerByte + kIdleGapMs) && ok;
    };
    read("getval's read of 512 bytes", 512);
    read("a read of 200 bytes", 200);
    trickle();
    std::atomic<bool> stop{false};
    Clock::time_point stopped;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));  // well inside the read
        stopped = Clock::now();
        stop = true;
    });
    std::vector<uint8_t> buf(512);
    int count = 0;
    ModuleReadWithin(b.ctx, ModuleOfFamily(b.ctx.CmdFamily), buf.data(), 512, count, 1000, &stop);
    const auto end = Clock::now();
    stopper.join();
    const double ms = std::chrono::duration<double, std::milli>(end - stopped).count();
    return Figure("  a stop during a read of 512 bytes", ms, kStopBoundMs) && ok;
}

// The printer connection's getval on a printer that does not answer the name.
bool SilentConnectionGetVal(Bench& b) {
    std::printf("printer connection, a printer that answers nothing\n");
    b.Fresh();
    PrtPortClose(b.ctx);  // the connection opens its own port
    b.sim.SetFault("getval:printer_version", Fault::NoReply());
    TDevNewPrt dev(b.ctx);
    dev.CreatePort(CmdFamilyEsc);
    dev.Port->SetHandle(EscGetHandle(b.ctx));
    dev.PortString = b.ctx.CurPortString;
    if (!dev.OpenPort()) return Figure("  getval (the port did not open)", 0, 0);
    std::string text;
    const auto t0 = Clock::now();
    dev.GetVal("\"printer_version\"", text);
    const double ms = MsSince(t0);
    dev.ClosePort();
    return Figure(std::string("  getval") + (text.empty() ? "" : " (unexpected answer)"), ms, kBoundSilentGetValMs);
}

// ---- a frozen printer ----
//
// A printer that has stopped (printer_sim::FreezePoint): it keeps the connection but reads and
// answers nothing from a chosen point on, so its buffers fill and writes stall. Stop requests in
// every phase of every kind of transfer end it within 200 ms; a frozen printer's error comes
// within the waits of the protocol and the transports, written here as their own numbers (not
// taken from the timing profile the code runs with):
//   - the start answer: wait 100 ms, read 2 bytes in 2 tries 100 ms apart;
//   - a packet's answer (font list): wait 100 ms, 5 tries 150 ms apart;
//   - the CRC chunks: the size query (sleep 50 ms, one read), then after the chunk 50 ms and up to
//     100 rounds of 5 reads 150 ms apart, 100 ms between the rounds;
//   - the open of the CRC-chunk windows: a second try 2000 ms after the first;
//   - each read waits at most the transports' first-byte deadline of 1000 ms, a connect 3000 ms,
//     a write that no byte leaves 5000 ms, and a drain's quiet time is 30 ms.
constexpr int kFrozenStartWaitMs = 100, kFrozenStartPauseMs = 100, kFrozenStartTries = 2;
constexpr int kFrozenAckWaitMs = 100, kFrozenAckPauseMs = 150, kFrozenAckTries = 5;
constexpr int kFrozenSizeQuerySleepMs = 50;
constexpr int kFrozenChunkPauseMs = 50, kFrozenChunkRounds = 100, kFrozenChunkTries = 5,
              kFrozenChunkReadPauseMs = 150, kFrozenChunkRoundWaitMs = 100;
constexpr int kFrozenOpenRetryPauseMs = 2000;
constexpr int kFrozenConnectMs = 3000, kFrozenDrainQuietMs = 30;

// A serial printer on a pseudo-terminal that answers the size query with 1 MiB chunks and then
// stops reading: the next chunk's write stalls once the line's buffer is full (on TCP loopback
// the system takes megabytes first, more than a chunk).
class PtyPrinter {
public:
    PtyPrinter() {
        char name[256] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
        termios tio{};
        ::tcgetattr(master_, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(master_, TCSANOW, &tio);
        path_ = name;
        reader_ = std::thread([this] { Serve(); });
    }
    ~PtyPrinter() {
        done_ = true;
        if (reader_.joinable()) reader_.join();
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }
    std::string PortString() const { return path_ + ",115200,n,8,1,n"; }
    bool Ok() const { return !path_.empty(); }

private:
    void Serve() {
        std::string seen;
        while (!done_) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char buf[512];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) continue;
            seen.append(buf, static_cast<size_t>(n));
            if (seen.find("getval \"pack_length\"\r\n") != std::string::npos) {
                const uint8_t size[4] = {0x00, 0x00, 0x10, 0x00};  // 1 MiB
                (void)!::write(master_, size, sizeof size);
                break;  // frozen: nothing more is read
            }
        }
    }
    int master_ = -1, slave_ = -1;
    std::string path_;
    std::atomic<bool> done_{false};
    std::thread reader_;
};

struct FrozenBench {
    Bench& b;
    bool& ok;
    TransferStatus s = TransferStatus::Completed;

    const TimingProfile& T() const { return b.ctx.Timing; }
    std::string Port() const { return b.ctx.CurPortString; }

    // A fresh printer as Bench::Fresh leaves it, frozen from `point` on.
    void Fresh(printer_sim::FreezePoint point) {
        b.sim.Thaw();
        b.sim.SetConnectsHang(false);
        b.sim.SetRefuseConnections(false);
        b.Fresh();
        b.sim.Freeze(point);
    }
    // The port closed and connects hanging: the job opens it itself.
    void Unreachable(bool hang) {
        b.sim.Thaw();
        PrtPortClose(b.ctx);
        b.sim.WaitUntilQuiet(20, 3000);
        b.sim.ClearLog();
        if (hang) b.sim.SetConnectsHang(true);
        else b.sim.SetRefuseConnections(true);
    }

    // Starts the job, waits until `reached` says the phase has begun (and 300 ms more, well inside
    // its wait), stops; the time from the stop request to the outcome, against 200 ms.
    // A recovery row checks that the recovery had begun.
    void StopIn(const std::string& what, TransferJob job, const std::function<bool()>& reached, int insideMs = 300,
                bool inRecovery = false) {
        TransferEngine engine;
        std::promise<TransferOutcome> done;
        engine.Start(std::move(job), {}, [&](const TransferOutcome& o) { done.set_value(o); });
        if (reached && !reached()) std::fprintf(stderr, "  (%s: the phase was not reached)\n", what.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(insideMs));
        const auto t0 = Clock::now();
        engine.RequestStop();
        const TransferOutcome out = done.get_future().get();
        const double ms = MsSince(t0);
        engine.Join();
        s = out.status;
        const bool missed = inRecovery && out.recovery == RecoveryCause::None;
        const char* tag = missed ? " (no recovery)" : Tag(s, TransferStatus::Stopped);
        ok = Figure("  " + what + tag, ms, kStopBoundMs) && ok;
    }
    std::function<bool()> Logged(CmdKind kind, const std::string& name = "") {
        return [this, kind, name] { return b.WaitFor(kind, name); };
    }

    // Runs the job against the frozen printer until its error: the time from the start.
    void UntilError(const std::string& what, TransferJob job, double boundMs, TransferStatus want) {
        TransferEngine engine;
        std::promise<TransferOutcome> done;
        const auto t0 = Clock::now();
        engine.Start(std::move(job), {}, [&](const TransferOutcome& o) { done.set_value(o); });
        s = done.get_future().get().status;
        const double ms = MsSince(t0);
        engine.Join();
        ok = Figure("  " + what + Tag(s, want), ms, Loose(boundMs)) && ok;
    }

    TransferJob WithOpen(TransferJob job, bool alreadyOpenIsOpen, int retryPauseMs = 0) {
        job.Open = TransferOpenStep(job.Io, Port(), alreadyOpenIsOpen, retryPauseMs);
        return job;
    }
    TransferJob Crc(bool network = false, bool otaMode = false, size_t imageBytes = 0) {
        if (!network && !otaMode && imageBytes == 0) return b.Crc();
        auto source = std::make_shared<OtaPacketSource>(
            OtaActionFirmware, imageBytes ? std::vector<uint8_t>(imageBytes, 0xA5) : b.image);
        OtaStartPlan plan;
        plan.DrainLimits = DrainLimitsOf(T());
        plan.PackLengthCommand = BuildGetValCommand(b.ctx, std::string(PCmdVal_pack_length));
        plan.PackLengthWaitMs = T().GetValBytesPauseMs;
        plan.ReadWaitMs = T().ReadFirstByteMs;
        plan.EnterPauseMs = T().OtaEnterPauseMs;
        if (otaMode) {
            std::string enter;
            BuildDoCommandText(std::string(PCmdAct_wifi_enter_ota), enter);
            plan.EnterCommand.assign(enter.begin(), enter.end());
        }
        plan.FixedDefaultSize = network;
        return OtaTransferJob(b.ctx, source, plan, network);
    }

    // The pieces of one download command as the piece windows send them: the stop looked at
    // before each piece, in the writes and in the pauses; the time from the stop request to the
    // loop's end.
    void PiecesStop(const std::string& what, size_t pieceSize, int pauseMs) {
        const std::vector<uint8_t> data(16 << 20, 0x55);  // more than the connection's buffers take
        std::atomic<bool> stop{false};
        PieceWriteOutcome out;
        std::thread sender([&] {
            out = WriteInPieces(
                data, pieceSize,
                [&](const uint8_t* p, int n) {
                    return ModuleWriteData(b.ctx, ModuleOfFamily(b.ctx.CmdFamily), p, n, &stop);
                },
                [&] { WaitTicksProcessingUnlessStopped(b.ctx, pauseMs, stop); }, &stop);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(800));  // the buffers are full by now
        const auto t0 = Clock::now();
        stop = true;
        sender.join();
        const double ms = MsSince(t0);
        ok = Figure("  " + what + (out.stopped ? "" : " (unexpected outcome)"), ms, kStopBoundMs) && ok;
    }
    // The pause after a download command (its messages handled), stopped 300 ms in.
    void PauseStop(const std::string& what, int pauseMs) {
        std::atomic<bool> stop{false};
        bool whole = true;
        std::thread waiter([&] { whole = WaitTicksProcessingUnlessStopped(b.ctx, pauseMs, stop); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const auto t0 = Clock::now();
        stop = true;
        waiter.join();
        const double ms = MsSince(t0);
        ok = Figure("  " + what + (whole ? " (unexpected outcome)" : ""), ms, kStopBoundMs) && ok;
    }
};

void FrozenPrinterFigures(Bench& b, bool quick, bool& ok) {
    using printer_sim::FreezePoint;
    FrozenBench f{b, ok};
    const TimingProfile& t = b.ctx.Timing;

    std::printf("frozen printer: stop request to the end, every phase\n");
    // Font list (the object request through the dispatcher).
    f.Unreachable(true);
    f.StopIn("font list, connect", f.WithOpen(b.FontList(), true), {});
    f.Fresh(FreezePoint::AtOnce());
    f.StopIn("font list, start answer", b.FontList(), {});
    f.Fresh(FreezePoint::AfterCommands(1));
    f.StopIn("font list, packet answer", b.FontList(), f.Logged(CmdKind::Do, "download"));
    // DC2 F (the ESC/POS module).
    f.Unreachable(true);
    f.StopIn("DC2 F, connect", f.WithOpen(b.Dc2F(true), false), {});
    f.Fresh(FreezePoint::AtOnce());
    f.StopIn("DC2 F, start answer", b.Dc2F(true), {});
    f.Fresh(FreezePoint::AfterCommands(1));
    f.StopIn("DC2 F, settle after packet 0", b.Dc2F(true), f.Logged(CmdKind::Dc2F));
    f.Fresh(FreezePoint::AfterCommands(2));
    f.StopIn("DC2 F, packet answer (no settle)", b.Dc2F(false), f.Logged(CmdKind::DownloadBlock, "0"));
    // CRC chunks.
    f.Unreachable(true);
    f.StopIn("CRC chunks, connect", f.WithOpen(f.Crc(), true, t.OtaOpenRetryPauseMs), {});
    f.Unreachable(false);
    f.StopIn("CRC chunks, pause before the second open", f.WithOpen(f.Crc(), true, t.OtaOpenRetryPauseMs), {});
    f.Fresh(FreezePoint::AfterCommands(1));
    f.StopIn("CRC chunks, OTA mode, size answer", f.Crc(false, true), f.Logged(CmdKind::Do, "wifi_enter_ota"));
    f.Fresh(FreezePoint::AfterCommands(1));
    f.StopIn("CRC chunks, first chunk's answer", f.Crc(), f.Logged(CmdKind::GetVal, "pack_length"));
    f.Fresh(FreezePoint::AfterCommands(3));
    f.StopIn("CRC chunks, a later chunk's answer", f.Crc(), f.Logged(CmdKind::OtaChunk, "4096"));
    f.Fresh({});
    b.sim.SetFault("ota_chunk", Fault::Delay(40));  // each answer takes a while: the stop falls between
    f.StopIn("CRC chunks, between chunks (answering)", f.Crc(), f.Logged(CmdKind::OtaChunk, "0"), 60);
    {
        PtyPrinter pty;
        if (pty.Ok()) {
            PrtPortClose(b.ctx);
            const std::string net = b.ctx.CurPortString;
            b.ctx.CurPortString = pty.PortString();
            f.StopIn("CRC chunks, stalled chunk write (serial)", f.WithOpen(f.Crc(false, false, 4 << 20), true), {},
                     1500);
            const auto t0 = Clock::now();
            PrtPortClose(b.ctx);
            ok = Figure("  ... and the port's close after it", MsSince(t0), kStopBoundMs) && ok;
            b.ctx.CurPortString = net;
        }
    }
    // The recovery of a network model: the connection dropped at the second chunk, then the reopen.
    f.Fresh({});
    b.sim.SetFault("ota_chunk:4096", Fault::Drop());
    b.sim.SetConnectsHang(true);
    f.StopIn("CRC chunks, recovery, reopen's connect", f.Crc(true), f.Logged(CmdKind::Disconnect), 300, true);
    f.Fresh({});
    b.sim.SetFault("ota_chunk:4096", Fault::Drop());
    b.sim.SetRefuseConnections(true);
    f.StopIn("CRC chunks, recovery, pause after reopen", f.Crc(true), f.Logged(CmdKind::Disconnect), 300, true);
    // The pieces (the TSPL, ZPL and ESC/POS downloads; the close of the window is their stop).
    f.Fresh(FreezePoint::AtOnce());
    f.PiecesStop("TSPL pieces, stalled write", 1024, 0);
    f.Fresh(FreezePoint::AtOnce());
    f.PiecesStop("ZPL pieces, stalled write (no pauses)", 4096, 0);
    f.Fresh(FreezePoint::AtOnce());
    f.PiecesStop("ESC/POS pieces, stalled write (no pauses)", 4096, 0);
    f.PauseStop("ZPL, the pause after the command", t.ZplDownloadEndMs);
    f.PauseStop("ESC/POS, the pause after the command", t.EscNvDownloadEndMs);

    std::printf("frozen printer: from the start to the error (bounds from the protocol's waits)\n");
    const double startAnswer = kFrozenStartWaitMs + kFrozenStartTries * kFirstByteMs +
                               (kFrozenStartTries - 1) * kFrozenStartPauseMs;
    f.Unreachable(true);
    f.UntilError("font list, connect never completes", f.WithOpen(b.FontList(), true), kFrozenConnectMs,
                 TransferStatus::OpenFailed);
    f.Unreachable(true);
    f.UntilError("CRC chunks: both opens", f.WithOpen(f.Crc(), true, t.OtaOpenRetryPauseMs),
                 2.0 * kFrozenConnectMs + kFrozenOpenRetryPauseMs, TransferStatus::OpenFailed);
    f.Fresh(FreezePoint::AtOnce());
    f.UntilError("font list, frozen at once", b.FontList(), startAnswer, TransferStatus::StartRefused);
    f.Fresh(FreezePoint::AtOnce());
    f.UntilError("DC2 F, frozen at once", b.Dc2F(true), startAnswer, TransferStatus::StartRefused);
    f.Fresh(FreezePoint::AfterCommands(1));
    f.UntilError("font list, frozen after the start", b.FontList(),  // the start answered at once
                 kFrozenAckWaitMs + kFrozenAckTries * kFirstByteMs + (kFrozenAckTries - 1) * kFrozenAckPauseMs,
                 TransferStatus::AckFailed);
    {
        f.Fresh(FreezePoint::AtOnce());
        const std::vector<uint8_t> data(16 << 20, 0x66);
        const auto t0 = Clock::now();
        const PieceWriteOutcome out = WriteInPieces(
            data, 1024, [&](const uint8_t* p, int n) { return PrtWriteData(b.ctx, p, n); });
        ok = Figure(std::string("  TSPL pieces, frozen at once") + (out.ok ? " (NOT detected)" : ""), MsSince(t0),
                    Loose(1000.0 + kWriteStallMs)) && ok;  // the buffers fill within a second
    }
    if (!quick) {
        std::printf("  (the CRC-chunk figure takes about a minute and a half)\n");
        std::fflush(stdout);
        f.Fresh(FreezePoint::AtOnce());
        f.UntilError("CRC chunks, frozen at once", f.Crc(),
                     kFrozenDrainQuietMs + kFrozenSizeQuerySleepMs + kFirstByteMs + kFrozenChunkPauseMs +
                         kFrozenChunkRounds * (kFrozenChunkTries * kFrozenChunkReadPauseMs) +
                         (kFrozenChunkRounds - 1) * kFrozenChunkRoundWaitMs,
                     TransferStatus::AckFailed);
    }
    b.sim.Thaw();
    b.sim.SetConnectsHang(false);
    b.sim.SetRefuseConnections(false);
    b.sim.ClearFaults();
}

// The stored-graphics windows (ZPL, ESC/POS): a 300 KB download to a printer that stops reading
// after 60 KB; once it has stopped, the click on Cancel (a press and release posted to the
// button) or the window's close (a queued close, as the title bar asks) is posted, and the time
// runs until the window is idle (its download ended, the port closed) or closed.
bool GraphicsWindowStops() {
    std::printf("transfer windows: click to the idle window, the printer stopped reading after 60 KB\n");
    struct Row {
        const char* what;
        bool zpl;
        bool close;
    };
    bool ok = true;
    for (const Row& r : {Row{"ZPL graphics window, close", true, true}, Row{"ESC/POS graphics window, Cancel", false, false},
                         Row{"ESC/POS graphics window, close", false, true}}) {
        GraphicsWindowWorld z(r.zpl);
        Context& ctx = z.h.ctx;
        ctx.Timing = TimingProfile{};  // the system's own
        ctx.Clock = std::make_shared<SystemClock>();
        ctx.Sleeper = std::make_shared<SystemSleeper>();
        const std::string path = z.h.t.root.str() + "big.png";
        SaveHalfBlackPicture(path, 800, r.zpl ? 1000 : 3000);  // ZPL: three characters a byte
        z.w->show();
        z.h.ChooseFile(path);
        z.w->Button7->click();
        z.h.sim->WaitUntilQuiet(30, 5000);
        z.h.sim->Freeze(printer_sim::FreezePoint::AfterBytes(60000));
        auto events = [](const std::function<bool()>& done, int ms) {
            const auto t0 = Clock::now();
            while (!done() && MsSince(t0) < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            return done();
        };
        z.w->btnDLFile->click();
        if (!events([&] { return z.h.sim->Frozen() && z.w->ProgressBar2->value() > 0; }, 30000))
            std::fprintf(stderr, "  (%s: the printer never stopped reading)\n", r.what);
        events([] { return false; }, 300);  // well inside the stalled download
        const auto t0 = Clock::now();
        if (r.close) PostClose(z.w.get());
        else PostClick(z.w->btnDLFile);
        const bool idle = events([&] { return !z.w->Sending() && (!r.close || !z.w->isVisible()); }, 30000);
        const double ms = MsSince(t0);
        ok = Figure(std::string("  ") + r.what + (idle ? "" : " (never idle)"), ms, kStopBoundMs) && ok;
        z.h.sim->Thaw();
    }
    return ok;
}

// The font list window (the object request through the dispatcher): a 300 KB font to a printer
// that stops reading after 60 KB; the click on the download button, which shows the stop text
// while the font goes, posted once the printer has stopped, and the time until the window is idle.
bool FontListWindowStop() {
    SimWindowHarness h;
    Context& ctx = h.ctx;
    h.Start("QV-K715", "esc");
    ctx.CmdFamily = CmdFamilyEsc;
    ctx.Timing = TimingProfile{};  // the system's own
    ctx.Clock = std::make_shared<SystemClock>();
    ctx.Sleeper = std::make_shared<SystemSleeper>();
    if (PrtPrinterCreator(ctx, "QV-K715") != 0) return false;
    printer_sim::SimState st = h.sim->State();
    st.ramCapacity = st.flashCapacity = 4 << 20;
    h.sim->SetState(st);
    TfrmDLF w(ctx);
    w.show();
    QCoreApplication::processEvents();
    h.ChooseFile(h.t.root.Write("bench.ttf", std::string(300 * 1024, 'F')));
    w.Button2->click();
    h.sim->WaitUntilQuiet(30, 5000);
    h.sim->Freeze(printer_sim::FreezePoint::AfterBytes(60000));
    w.btnDLFont->click();
    const auto events = [](const std::function<bool()>& done, int ms) {
        const auto t0 = Clock::now();
        while (!done() && MsSince(t0) < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return done();
    };
    if (!events([&] { return h.sim->Frozen() && w.Transferring(); }, 30000))
        std::fprintf(stderr, "  (font list window: the printer never stopped reading)\n");
    events([] { return false; }, 300);  // well inside the stalled download
    const auto t0 = Clock::now();
    PostClick(w.btnDLFont);
    const bool idle = events([&] { return !w.Transferring(); }, 30000);
    const double ms = MsSince(t0);
    h.sim->Thaw();
    return Figure(std::string("  font list window, Stop") + (idle ? "" : " (never idle)"), ms, kStopBoundMs);
}

// The worst close of each window of the factory at its open (way_out_probe.h); the number of
// windows that missed their bound.
int WindowOpenCloses() {
    using namespace way_out_probe;
    std::printf("windows at their open: the worst close or Escape\n");
    int missed = 0;
    const TimingProfile system;
    for (const OpenRow& row : OpenRows()) {
        if (row.window == "T_frmMain_Mobile") continue;  // the program itself
        long long worst = -1;
        std::string failure;
        for (Printer printer : {Printer::FrozenAtOnce, Printer::FrozenAfterBytes, Printer::ConnectNeverCompletes})
            for (WayOut how : {WayOut::Close, WayOut::Escape}) {
                const OpenOutcome o = RunOpen(row, printer, how, static_cast<long long>(kStopBoundMs), &system);
                if (o.waited) worst = std::max(worst, o.ms);
                else if (o.wrote) failure = "spoke to the printer outside the way out";
                if (!o.failure.empty()) failure = o.failure;
            }
        if (worst < 0 && failure.empty()) {
            std::printf("  %-46s no exchange at the open\n", row.window.c_str());
            continue;
        }
        if (!(Figure("  " + row.window + (failure.empty() ? "" : " (" + failure + ")"), static_cast<double>(worst),
                     kStopBoundMs) && failure.empty()))
            ++missed;
    }
    return missed;
}

// The tool button of the main window that opens the window ("" for none).
std::string ToolButtonOf(const std::string& window) {
    for (const ToolButtonSpec& b : ToolButtonTable())
        if (window == b.ClassName) return b.Button;
    auto starts = [&](const char* head) { return window.rfind(head, 0) == 0; };
    if (starts("T_frmParaSet_") || starts("TfrmParaSet_")) return "btnParameterSetting";
    if (window.find("WifiSetting") != std::string::npos) return "btnWifi";
    if (starts("T_frmDownloadFont")) return "btnDownloadFont";
    if (window == "TForm10" || window == "TForm29" || window == "T_frmDownloadImages") return "btnDownloadImages";
    if (starts("TfrmRfidSet")) return "btnRfidSet";
    if (starts("T_frmPrintText")) return "btnPrintText";
    return "";
}

// The boxes of the run, each with the time it came.
class TimedBoxes final : public IMessageBoxes {
public:
    explicit TimedBoxes(std::shared_ptr<IMessageBoxes> inner) : inner_(std::move(inner)) {}
    Clock::time_point first{};
    std::string firstText;
    void Show(MsgIcon icon, const std::string& title, const std::string& text) override {
        Note(text);
        inner_->Show(icon, title, text);
    }
    bool OkCancel(MsgIcon icon, const std::string& title, const std::string& text, bool cancelIsDefault,
                  bool topmost) override {
        Note(text);
        return inner_->OkCancel(icon, title, text, cancelIsDefault, topmost);
    }
    std::optional<std::string> InputText(const std::string& caption, const std::string& prompt,
                                         const std::string& value) override {
        Note(prompt);
        return inner_->InputText(caption, prompt, value);
    }
    void ShowMemo(const std::string& text) override {
        Note(text);
        inner_->ShowMemo(text);
    }
    bool Any() const { return !firstText.empty(); }

private:
    void Note(const std::string& text) {
        if (Any()) return;
        first = Clock::now();
        firstText = text.empty() ? "(a box)" : text;
    }
    std::shared_ptr<IMessageBoxes> inner_;
};

struct ButtonWait {
    std::string opened;   // the window the click opened ("" none)
    double shownMs = -1;  // click to the wait shown (the hint in the main title, or the tool window on the screen)
    double boxMs = -1;    // the wait shown to the first box (-1: none, or none after the wait shown)
    double boxClickMs = -1;  // the click to the first box
    std::string box;
    // What the basic-information gate asks the printer before the window opens, by the rules for
    // the selected model: whether it opens the port, reads the command set, reads the machine code.
    bool gateOpens = false, gateReadsCmdSet = false, gateReadsMachineCode = false;
    std::optional<BlockService> blockRead;  // a block window: the service it reads its block with
};

// The main window on the row's printer, the printer frozen at once or behind a port whose
// connect never completes (the system's own connect time-out), and the click on the button; the
// tool window it opens is stopped with Escape once its first box came (or it went quiet).
ButtonWait ClickAndWait(const way_out_probe::OpenRow& row, const std::string& button, bool unreachable) {
    using namespace way_out_probe;
    ButtonWait out;
    SimWindowHarness h;
    h.Start(row.model, row.profile);
    if (row.seed) row.seed(h.ctx, *h.sim);
    Context& ctx = h.ctx;
    ctx.Timing = TimingProfile{};  // the system's own
    ctx.Clock = std::make_shared<SystemClock>();
    ctx.Sleeper = std::make_shared<SystemSleeper>();
    auto boxes = std::make_shared<TimedBoxes>(ctx.MsgBoxes);
    ctx.MsgBoxes = boxes;
    T_frmMain_Mobile main(ctx);
    main.show();
    QCoreApplication::processEvents();
    UnansweredPort port;
    const PrinterListEntry entry{row.model, "NET",
                                 unreachable ? "NET,127.0.0.1," + std::to_string(port.Port()) : SimPortString(*h.sim),
                                 ""};
    ApplyPrinterSelection(ctx, entry);
    const ToolButtonSpec* spec = FindToolButton(button);
    const bool gates = !spec || !*spec->ClassName || spec->Gate;  // the other buttons all run the gate
    out.gateOpens = gates && IsFeatureOn(ctx, FTNNo_ReadPrtBasicInfo_0);
    out.gateReadsCmdSet = out.gateOpens && IsFeatureOn(ctx, FTNNo_ProtocolTypeGet_0);
    out.gateReadsMachineCode = out.gateOpens && IsCurrentModelIn(ctx, ctx.MachineCodeVariantModels);
    if (!unreachable) h.sim->Freeze(printer_sim::FreezePoint::AtOnce());
    UseGuiWaitSteps(ctx, *QCoreApplication::instance());
    const QString hint = QString::fromStdString(LangText(ctx, "Lang_WaitPrinterEscStops"));
    QPointer<QWidget> tool;  // the launcher frees it once it is closed
    Clock::time_point clicked{}, shown{};
    // The tool window is on the screen once its showing starts its exchange, before the factory
    // hands it over: any other top-level window on the screen counts.
    auto look = [&] {
        if (shown != Clock::time_point{}) return;
        bool onScreen = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &main && w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed()) onScreen = true;
        if (main.windowTitle().contains(hint) || onScreen) shown = Clock::now();
    };
    const std::function<void()> step = ctx.ProcessMessages;
    ctx.ProcessMessages = [&] {
        look();
        step();
    };
    const auto events = [&](const std::function<bool()>& done, int ms) {
        const auto t0 = Clock::now();
        while (!done() && MsSince(t0) < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            look();
        }
    };
    h.factory->onShow = [&](QWidget* w) {
        tool = w;
        out.opened = w->metaObject()->className();
        if (auto* frame = qobject_cast<TBlockParaFrame*>(w)) out.blockRead = frame->Service();
        look();
        // Its first exchange, up to its first box (or until it has been quiet a while).
        Clock::time_point quietFrom = Clock::now();
        events(
            [&] {
                if (w->windowTitle().contains(hint)) quietFrom = Clock::now();
                return boxes->Any() || MsSince(quietFrom) > 3000;
            },
            30000);
        PostWayOut(w, WayOut::Escape);
        events([&] { return !w->isVisible(); }, 5000);
    };
    QPushButton* b = main.findChild<QPushButton*>(QString::fromStdString(button));
    if (!b) return out;
    b->setEnabled(true);
    clicked = Clock::now();
    b->click();
    events([] { return false; }, 50);
    if (shown != Clock::time_point{}) out.shownMs = std::chrono::duration<double, std::milli>(shown - clicked).count();
    if (boxes->Any()) {
        out.boxClickMs = std::chrono::duration<double, std::milli>(boxes->first - clicked).count();
        if (shown != Clock::time_point{} && boxes->first >= shown)
            out.boxMs = std::chrono::duration<double, std::milli>(boxes->first - shown).count();
        out.box = boxes->firstText;
    }
    ctx.ProcessMessages = step;
    h.sim->Thaw();
    return out;
}

// The bounds of the first box after the wait is shown, from the protocol's numbers.
// A key read: the longest wait before a key read (500 ms), the first-byte deadline and an idle gap.
constexpr double kBoundKeyReadMs = 500 + kFirstByteMs + kIdleGapMs;
// A reply's read of the other windows (a listing, a status, a raw value): as a key's.
constexpr double kBoundOneReplyMs = kBoundKeyReadMs;
// A named value of the printer connection: the 100 ms pause and the 2000 ms poll, an idle gap.
constexpr double kBoundGetValMs = 100 + 2000 + kIdleGapMs;
// A frozen printer is told by two silent reads in a row and one more ask of a key it answered
// before: three reads of the plan, each with its own whole wait.
constexpr int kFrozenPlanReads = 3;
// A 256-byte block read: 200 ms after the request, the tries of the family's read-with-retries
// (each within the first-byte deadline and an idle gap, and 100 ms after it), then 150 ms (ESC;
// 50 ms CPCL and TSPL) before the top-up, which a printer that sent nothing gets too (its
// buffer's last two bytes are zero): as many tries again, and for CPCL one more top-up of two tries.
constexpr double BoundReadTriesMs(int tries) { return tries * (kFirstByteMs + kIdleGapMs + 100); }
constexpr double BoundBlockReadMs(int tries, bool esc) {
    return 200 + BoundReadTriesMs(tries) + (esc ? 150 : 50) + BoundReadTriesMs(tries) +
           (tries == 5 ? BoundReadTriesMs(2) : 0);
}
constexpr int kBlockTriesEscTspl = 2, kBlockTriesCpcl = 5;
// The read of the block length (256 or 512 bytes): 200 ms after the request, two tries without a
// pause between them; a printer that sent nothing gets no top-up.
constexpr double kBoundVariableBlockReadMs = 200 + 2 * (kFirstByteMs + kIdleGapMs);
// The bound of the block read a window makes with its service.
double BoundBlockReadOfMs(BlockService service) {
    switch (service) {
        case BlockService::EscVariable: return kBoundVariableBlockReadMs;
        case BlockService::Esc256:
        case BlockService::Esc256Ex: return BoundBlockReadMs(kBlockTriesEscTspl, true);
        case BlockService::Tspl: return BoundBlockReadMs(kBlockTriesEscTspl, false);
        case BlockService::Cpcl: return BoundBlockReadMs(kBlockTriesCpcl, false);
    }
    return BoundBlockReadMs(kBlockTriesCpcl, false);
}
// The gate: the command-set key with its 50 ms wait, the machine code with its 50 ms, each read
// within the first-byte deadline and an idle gap.
constexpr double kBoundGateCmdSetMs = 50 + kFirstByteMs + kIdleGapMs;
constexpr double kBoundGateMachineCodeMs = 50 + kFirstByteMs + kIdleGapMs;
// A connect that never completes: its time-out, and room for the machine.
constexpr double kBoundConnectMs = 3000 + 100;

// What a window asks a printer that has stopped before it gives its first box: key reads, named
// values and replies; a block window then its block read, with the service the window reads it
// with (ButtonWait::blockRead). A window not listed and not a block window reads one reply.
struct OpenReadPlan {
    const char* window;
    int keyReads = 0;
    int getVals = 0;
    int replies = 0;  // reads of one reply (before the block read)
    int listingWaitMs = -1;  // a listing read whole, the printer beginning within this wait (-1: none)
};
// A listing read whole: its wait, then twice the first-byte deadline for its end, and an idle gap.
constexpr double BoundListingMs(int waitMs) { return waitMs + 2 * kFirstByteMs + kIdleGapMs; }
const std::vector<OpenReadPlan>& OpenReadPlans() {
    static const std::vector<OpenReadPlan> plans = [] {
        std::vector<OpenReadPlan> p;
        // Before their block read, the ZNX5BT4 window reads the font language as a named value ...
        p.push_back({"T_frmParaSet_ZNX5BT4", 0, 1});
        // ... and the K715 window what the printer still has pending, one reply's read.
        p.push_back({"T_frmParaSet_K715", 0, 0, 1});
        // The key windows: up to the frozen-printer rule.
        for (const char* w : {"T_frmParaSet_K583", "T_frmParaSet_JF615", "T_frmParaSet_K715S",
                              "TfrmParaSet_M_IK__Special_QV_K715S", "TfrmParaSet_M_IK__Special_QV_K715Q",
                              "TfrmParaSet_K583_2", "TfrmParaSet_R846PRO", "TfrmSet_Bt_1", "TfrmWifiSetting_Mobile_3",
                              "TfrmWifiSetting_Mobile_4_Alike2_NumKey__QV_R671"})
            p.push_back({w, kFrozenPlanReads});
        // ... this one also asks the module's state after the station SSID, answered or not.
        p.push_back({"TfrmWifiSetting_Mobile_2", kFrozenPlanReads, 1});
        // The template manager lists the stored files (the TSPL listing, 300 ms before it begins).
        p.push_back({"T_frmTempletManage", 0, 0, 0, 300});
        // The named-value windows: up to the same rule.
        for (const char* w : {"T_frmWifiSetting_Mobile", "TfrmWifiSetting_Mobile_QV_G784", "TfrmRfidSet"})
            p.push_back({w, 0, kFrozenPlanReads});
        return p;
    }();
    return plans;
}

// The bound of the window's first box on a printer frozen at once: the gate's reads, then the
// window's plan.
double FrozenBoxBoundMs(const std::string& window, const ButtonWait& w) {
    double bound = (w.gateReadsCmdSet ? kBoundGateCmdSetMs : 0) + (w.gateReadsMachineCode ? kBoundGateMachineCodeMs : 0);
    if (w.blockRead) bound += BoundBlockReadOfMs(*w.blockRead);
    for (const OpenReadPlan& p : OpenReadPlans())
        if (window == p.window)
            return bound + p.keyReads * kBoundKeyReadMs + p.getVals * kBoundGetValMs + p.replies * kBoundOneReplyMs +
                   (p.listingWaitMs >= 0 ? BoundListingMs(p.listingWaitMs) : 0);
    return bound + (w.blockRead ? 0 : kBoundOneReplyMs);
}

// ... behind a port whose connect never completes: the gate's connect, then the window's.
double UnreachableBoxBoundMs(const ButtonWait& w) { return (w.gateOpens ? kBoundConnectMs : 0) + kBoundConnectMs; }

// For every window of the factory that a tool button opens: the worst time from the click to the
// wait shown, against a frozen and an unreachable printer, and from then to the failure message
// (the bounds above, of the window that opened). The number of windows that missed a bound.
int ToolButtonWaits() {
    using namespace way_out_probe;
    std::printf("tool buttons: click to the wait shown (hint in the main title or the window on the screen)\n");
    std::printf("  %-46s %-21s %9s %9s\n", "window", "button", "frozen", "unreach.");
    int missed = 0;
    for (const OpenRow& row : OpenRows()) {
        if (row.window == "T_frmMain_Mobile") continue;
        const std::string button = ToolButtonOf(row.window);
        if (button.empty()) {
            std::printf("  %-46s no tool button opens it\n", row.window.c_str());
            continue;
        }
        // Where the launching rules open another window for the row's model: a model they open it for.
        OpenRow launched = row;
        if (row.window == "TfrmWifiSetting_Mobile_2") launched.model = "QV-K583";
        const ButtonWait frozen = ClickAndWait(launched, button, false);
        const ButtonWait gone = ClickAndWait(launched, button, true);
        auto ms = [](double v) { return v < 0 ? std::string("none") : std::to_string(static_cast<long long>(v)) + " ms"; };
        std::string note;
        if (frozen.opened != row.window && gone.opened != row.window)
            note = " (opened " + (frozen.opened.empty() ? std::string("nothing") : frozen.opened) + ")";
        const double worst = std::max(frozen.shownMs, gone.shownMs);
        const bool shownBoth = frozen.shownMs >= 0 && gone.shownMs >= 0;
        auto boxMet = [](const ButtonWait& b, double bound) { return b.box.empty() || (b.boxMs >= 0 && b.boxMs <= bound); };
        // The window that opened reads by its own plan.
        const double frozenBound = FrozenBoxBoundMs(frozen.opened.empty() ? row.window : frozen.opened, frozen);
        const double goneBound = UnreachableBoxBoundMs(gone);
        const bool met = shownBoth && worst <= kStopBoundMs && boxMet(frozen, frozenBound) && boxMet(gone, goneBound);
        auto box = [&](const ButtonWait& b, double bound) {
            if (b.box.empty()) return std::string("none");
            return ms(b.boxClickMs) + " after the click" +
                   (b.boxMs >= 0 ? ", " + ms(b.boxMs) + " after the wait shown" : std::string(", no wait shown before it")) +
                   " (bound " + ms(bound) + ") \"" + b.box.substr(0, 36) + "\"";
        };
        std::printf("  %-46s %-21s %9s %9s  %s\n", row.window.c_str(), button.c_str(), ms(frozen.shownMs).c_str(),
                    ms(gone.shownMs).c_str(), met ? "ok" : "MISSED");
        std::printf("      first box: frozen %s; unreachable %s%s\n", box(frozen, frozenBound).c_str(),
                    box(gone, goneBound).c_str(), note.c_str());
        std::fflush(stdout);
        if (!met) ++missed;
    }
    std::printf("  bounds: the wait shown %.0f ms; a frozen printer's first box: the gate's reads (%.0f ms each) and "
                "the window's plan (a key %.0f ms, a named value %.0f ms, %d of them before a frozen printer is told; "
                "a block %.0f ms of the block length, %.0f ms ESC/POS, %.0f ms TSPL, %.0f ms CPCL, as the window "
                "reads it; one reply %.0f ms); an unreachable one's: %.0f ms for each connect\n",
                kStopBoundMs, kBoundGateCmdSetMs, kBoundKeyReadMs, kBoundGetValMs, kFrozenPlanReads,
                BoundBlockReadOfMs(BlockService::EscVariable), BoundBlockReadOfMs(BlockService::Esc256),
                BoundBlockReadOfMs(BlockService::Tspl), BoundBlockReadOfMs(BlockService::Cpcl), kBoundOneReplyMs,
                kBoundConnectMs);
    return missed;
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const bool windowsOnly = argc > 1 && std::strcmp(argv[1], "--windows") == 0;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    if (windowsOnly) {
        const int missed = WindowOpenCloses() + ToolButtonWaits();
        if (missed == 0) std::printf("every bound met\n");
        else std::printf("%d bounds MISSED\n", missed);
        return missed == 0 ? 0 : 1;
    }
    Bench b;
    if (!b.Start()) return 1;
    const TimingProfile& t = b.ctx.Timing;
    bool ok = true;
    TransferStatus s = TransferStatus::Completed;

    std::printf("stop request to the end of the transfer\n");
    auto stop = [&](const char* what, TransferJob job, CmdKind kind, const std::string& name) {
        const double ms = b.StopInside(std::move(job), kind, name, s);
        ok = Figure(std::string("  ") + what + Tag(s, TransferStatus::Stopped), ms, kStopBoundMs) && ok;
    };
    b.Fresh();
    b.sim.SetFault("download_block:1", Fault::NoReply());
    stop("packets (font list), unanswered packet", b.FontList(), CmdKind::DownloadBlock, "1");
    b.Fresh();
    b.sim.SetFault("dc2f", Fault::NoReply());
    stop("DC2 F, unanswered start", b.Dc2F(true), CmdKind::Dc2F, "");
    b.Fresh();
    stop("DC2 F, in the 14 s settle", b.Dc2F(true), CmdKind::DownloadBlock, "0");
    b.Fresh();
    b.sim.SetFault("download_block:1", Fault::NoReply());
    stop("DC2 F, unanswered packet (settle left out)", b.Dc2F(false), CmdKind::DownloadBlock, "1");
    b.Fresh();
    b.sim.SetFault("ota_chunk:4096", Fault::NoReply());
    stop("CRC chunks, unanswered chunk", b.Crc(), CmdKind::OtaChunk, "4096");
    std::printf("  pieces (TSPL, ZPL, ESC/POS): with the frozen printer below\n");

    std::printf("dead printer: unanswered write to the error\n");
    auto dead = [&](const char* what, TransferJob job, CmdKind kind, const std::string& name, double waitsMs) {
        const double ms = b.UntilError(std::move(job), kind, name, s);
        ok = Figure(std::string("  ") + what + Tag(s, TransferStatus::AckFailed), ms, Loose(waitsMs)) && ok;
    };
    double ms = 0;
    b.Fresh();
    b.sim.SetFault("download_block:1", Fault::NoReply());
    dead("packets (font list)", b.FontList(), CmdKind::DownloadBlock, "1", kBoundFontListDeadMs);
    b.Fresh();
    b.sim.SetFault("download_block:1", Fault::NoReply());
    dead("DC2 F", b.Dc2F(true), CmdKind::DownloadBlock, "1", kBoundDc2FDeadMs);
    if (!quick) {
        std::printf("  (the CRC-chunk figure takes about a minute and a half)\n");
        std::fflush(stdout);
        b.Fresh();
        b.sim.SetFault("ota_chunk:4096", Fault::NoReply());
        dead("CRC chunks", b.Crc(), CmdKind::OtaChunk, "4096", kBoundCrcDeadMs);
    }
    {
        // The printer goes away after the first piece: the next write fails.
        b.Fresh();
        const std::vector<uint8_t> data(20 * 4096, 0x33);
        Clock::time_point dropped{};
        int pieces = 0;
        const PieceWriteOutcome out = WriteInPieces(
            data, 4096, [&](const uint8_t* p, int n) { return PrtWriteData(b.ctx, p, n); },
            [&] {
                if (++pieces == 1) {
                    b.sim.DropConnections();
                    b.WaitFor(CmdKind::Disconnect, "");
                    dropped = Clock::now();
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(t.ZplPiecePauseMs));
            });
        ok = Figure(std::string("  pieces, printer gone") + (out.ok ? " (NOT detected)" : ""), MsSince(dropped),
                    Loose(kBoundPiecesGoneMs)) && ok;
    }

    std::printf("named values\n");
    {
        b.Fresh();
        b.sim.SetWifiModule(true);
        const char* names[] = {"\"wifi_mode\"", "\"wifi_name\"", "\"wifi_password\"", "\"wifi_dhcp\"", "\"wifi_ip\""};
        const char* values[] = {"sta", "Shop-7", "secret-1", "enable", "192.168.1.50"};
        const auto t0 = Clock::now();
        for (int i = 0; i < 5; ++i) SendSetValLowerThenRead(b.ctx, names[i], values[i]);
        ms = MsSince(t0);
        std::printf("  the exchange's pauses: 5 x (%d + %d) = %d ms\n", t.SetValReadPauseMs, t.GetValPauseMs,
                    5 * (t.SetValReadPauseMs + t.GetValPauseMs));
        ok = Figure("  five setval writes with their reads", ms, Loose(kBoundFiveSetValsMs)) && ok;
        b.sim.SetWifiModule(false);
    }
    ok = WifiAnswerPolls(b) && ok;
    ok = UnansweredDeletePoll(b) && ok;
    ok = SilentConnectionGetVal(b) && ok;
    ok = TricklingReads(b) && ok;

    std::printf("input drain\n");
    {
        b.Fresh();
        std::atomic<bool> talking{true};
        std::thread chatter([&] {
            while (talking) {
                b.sim.PushToConnections(printer_sim::Bytes(64, 0x11));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto t0 = Clock::now();
        DrainPrinterInput(b.ctx);
        ms = MsSince(t0);
        talking = false;
        chatter.join();
        ok = Figure("  a printer that keeps sending", ms, Loose(kBoundDrainMs)) && ok;
    }

    FrozenPrinterFigures(b, quick, ok);
    ok = GraphicsWindowStops() && ok;
    ok = FontListWindowStop() && ok;
    ok = WindowOpenCloses() == 0 && ok;
    ok = ToolButtonWaits() == 0 && ok;

    PrtPortClose(b.ctx);
    b.sim.Stop();
    std::printf(ok ? "every bound met\n" : "a bound was MISSED\n");
    return ok ? 0 : 1;
}
