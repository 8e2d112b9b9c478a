// A stop always stops: every kind of transfer against a frozen printer (it keeps the connection
// but reads and answers nothing), with the system's own waits, so that a stop that is not taken
// shows as a wait of seconds. A stop made before the worker's first step is kept; a stop in any
// phase ends the job as stopped, never completed; nothing more reaches the printer when it goes
// on; a write that has stalled because the printer takes nothing more ends at the stop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "comm/download_block.h"
#include "comm/input_drain.h"
#include "comm/lib_modules.h"
#include "comm/object_store.h"
#include "comm/ota_packet.h"
#include "comm/piece_writer.h"
#include "comm/printer_cmd.h"
#include "comm/transfer_engine.h"
#include "support/sched_lateness.h"
#include "support/sim_on_loopback.h"
#include "support/test_env.h"
#include "tools/printer-sim/printer_sim.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;
using printer_sim::CmdKind;
using printer_sim::Fault;
using printer_sim::FreezePoint;
using printer_sim::LogEntry;
using SteadyClock = std::chrono::steady_clock;

// Generous against the 200 ms a stop takes, far below the waits it ends (a connect of 3 s, a
// packet's answer of 5.7 s, the 14 s settle, a CRC chunk's 85 s, a write's 5 s stall); on a loaded
// machine it grows by how late the process was woken meanwhile (StopBound).
constexpr auto kStopBound = std::chrono::milliseconds(2000);
SteadyClock::duration StopBound(const SchedLateness& late) {
    return kStopBound + std::chrono::milliseconds(late.TotalMs());
}

Bytes Image(size_t n, uint32_t seed) {
    Bytes b(n);
    uint32_t x = seed;
    for (uint8_t& v : b) {
        x = x * 1103515245u + 12345u;  // a fixed-seed generator
        v = static_cast<uint8_t>(x >> 24);
    }
    return b;
}

// The kinds of acknowledged transfer, as their windows build them.
enum class Kind { FontList, Dc2F, Crc, CrcOtaMode, CrcNetwork };

struct KindRow {
    const char* name;
    Kind kind;
    CmdKind packet;  // what the printer logs for one packet
};

const KindRow kKinds[] = {
    {"font list", Kind::FontList, CmdKind::DownloadBlock},
    {"DC2 F", Kind::Dc2F, CmdKind::DownloadBlock},
    {"CRC chunks", Kind::Crc, CmdKind::OtaChunk},
    {"CRC chunks, OTA mode", Kind::CrcOtaMode, CmdKind::OtaChunk},
    {"CRC chunks, network model", Kind::CrcNetwork, CmdKind::OtaChunk},
};

class TransferStopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx.Timing = TimingProfile{};  // the system's own waits
        sim = MakeTcpOnlySim("esc");
        ASSERT_TRUE(sim->Start()) << sim->LastError();
        printer_sim::SimState st = sim->State();
        st.packLength = {0x00, 0x10, 0x00, 0x00};  // 4096-byte chunks
        st.flashCapacity = 1 << 22;
        sim->SetState(st);
        ctx.CmdFamily = CmdFamilyEsc;
        ctx.CurPrinterModel = "QV-K715";  // the font list's usual waits (the recovery is chosen per job)
        ctx.CurPortString = SimPortString(*sim);
        ASSERT_EQ(EscPrinterCreator(ctx, "QV-K715"), 0);
    }
    void TearDown() override {
        sim->Thaw();
        PrtPortClose(ctx);
    }

    void OpenPort() {
        ASSERT_EQ(PrtPortOpen(ctx, ctx.CurPortString), 0);
        ASSERT_TRUE(sim->WaitForEntry([](const LogEntry& e) { return e.kind == CmdKind::Connect; }, 3000));
    }

    TransferJob Job(Kind kind, bool jobOpens) {
        TransferJob job;
        const Bytes image = Image(5 * 4096 + 100, 7);
        switch (kind) {
            case Kind::FontList: job = FontListDownloadJob(ctx, image, "E_", "stop.ttf"); break;
            case Kind::Dc2F: job = Dc2FDownloadJob(ctx, image, DownloadPayload2K); break;
            case Kind::Crc:
            case Kind::CrcOtaMode:
            case Kind::CrcNetwork: {
                OtaStartPlan plan;
                plan.DrainLimits = DrainLimitsOf(ctx.Timing);
                plan.PackLengthCommand = BuildGetValCommand(ctx, std::string(PCmdVal_pack_length));
                plan.PackLengthWaitMs = ctx.Timing.GetValBytesPauseMs;
                plan.ReadWaitMs = ctx.Timing.ReadFirstByteMs;
                plan.EnterPauseMs = ctx.Timing.OtaEnterPauseMs;
                if (kind == Kind::CrcOtaMode) {
                    std::string enter;
                    BuildDoCommandText(std::string(PCmdAct_wifi_enter_ota), enter);
                    plan.EnterCommand.assign(enter.begin(), enter.end());
                }
                plan.FixedDefaultSize = kind == Kind::CrcNetwork;
                job = OtaTransferJob(ctx, std::make_shared<OtaPacketSource>(OtaActionFirmware, image), plan,
                                     kind == Kind::CrcNetwork);
                break;
            }
        }
        if (jobOpens) job.Open = TransferOpenStep(job.Io, ctx.CurPortString, true, ctx.Timing.OtaOpenRetryPauseMs);
        return job;
    }

    // What the printer has taken once it goes on again and the port is closed.
    std::vector<LogEntry> LoggedAfterThaw(CmdKind kind) {
        sim->Thaw();
        PrtPortClose(ctx);
        EXPECT_TRUE(sim->WaitUntilQuiet(50, 10000));
        std::vector<LogEntry> out;
        for (const LogEntry& e : sim->Log())
            if (e.kind == kind) out.push_back(e);
        return out;
    }

    TestContext t;
    Context& ctx = t.ctx;
    std::unique_ptr<printer_sim::PrinterSim> sim;
};

struct Stopped {
    TransferOutcome outcome;
    SteadyClock::duration took{};  // from the stop request to the outcome
    SteadyClock::duration bound{};  // StopBound over the same stretch
};

// Starts the job, waits until `reached` holds (and insideMs more), asks to stop.
Stopped StopWhen(TransferJob job, const std::function<bool()>& reached, int insideMs) {
    TransferEngine engine;
    std::promise<TransferOutcome> done;
    EXPECT_TRUE(engine.Start(std::move(job), {}, [&](const TransferOutcome& o) { done.set_value(o); }));
    if (reached) {
        EXPECT_TRUE(reached()) << "the phase was not reached";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(insideMs));
    SchedLateness late;
    const auto t0 = SteadyClock::now();
    engine.RequestStop();
    Stopped s;
    s.outcome = done.get_future().get();
    s.took = SteadyClock::now() - t0;
    late.Stop();
    s.bound = StopBound(late);
    engine.Join();
    return s;
}

// A stop that comes before the worker's first wait, or even before its first step (the job's stop
// flag already set when it starts), ends the job as stopped; nothing goes out after it, and the
// printer, going on, receives no packet.
TEST_F(TransferStopTest, AStopBeforeTheWorkersFirstWaitIsNotLost) {
    for (const KindRow& k : kKinds) {
        for (const bool before : {false, true}) {
            for (const bool jobOpens : {false, true}) {
                SCOPED_TRACE(std::string(k.name) + (before ? ", flag set before the start" : ", stop at once") +
                             (jobOpens ? ", the job opens the port" : ""));
                sim->Thaw();
                PrtPortClose(ctx);
                ASSERT_TRUE(sim->WaitUntilQuiet(20, 5000));
                sim->ClearLog();
                if (!jobOpens) OpenPort();
                sim->Freeze(FreezePoint::AtOnce());
                const int connections = sim->ConnectionCount();
                TransferJob job = Job(k.kind, jobOpens);
                if (before) job.Io.Stop->store(true);
                TransferEngine engine;
                std::promise<TransferOutcome> done;
                SchedLateness late;
                const auto t0 = SteadyClock::now();
                ASSERT_TRUE(engine.Start(std::move(job), {}, [&](const TransferOutcome& o) { done.set_value(o); }));
                if (!before) engine.RequestStop();  // before the worker's first wait
                const TransferOutcome o = done.get_future().get();
                engine.Join();
                late.Stop();
                EXPECT_LT(SteadyClock::now() - t0, StopBound(late));
                EXPECT_EQ(o.status, TransferStatus::Stopped);
                EXPECT_EQ(o.packetsSent, 0);
                EXPECT_TRUE(LoggedAfterThaw(k.packet).empty()) << "a packet went out after the stop";
                if (before) {
                    EXPECT_TRUE(sim->Commands().empty()) << "nothing at all goes out after a stop";
                    if (jobOpens) {
                        EXPECT_EQ(sim->ConnectionCount(), connections) << "not even the connect";
                    }
                }
            }
        }
    }
}

// A stop in each phase of each kind, against a frozen printer (or one whose connects hang or are
// refused): the job ends as stopped at once, and the printer, going on, gets no packet beyond
// those the engine wrote before the stop.
TEST_F(TransferStopTest, AStopEndsEveryPhase) {
    struct Phase {
        const char* name;
        Kind kind;
        CmdKind packet;
        std::function<void(printer_sim::PrinterSim&)> arrange;
        bool jobOpens;
        CmdKind reachedKind;  // logged when the phase has begun (not looked for when the job opens)
        std::string reachedName;
        int insideMs;
    };
    auto frozenAfter = [](size_t commands) {
        return [commands](printer_sim::PrinterSim& sim) { sim.Freeze(FreezePoint::AfterCommands(commands)); };
    };
    auto hang = [](printer_sim::PrinterSim& sim) { sim.SetConnectsHang(true); };
    const std::string any;
    const std::vector<Phase> phases = {
        {"font list: connect", Kind::FontList, CmdKind::DownloadBlock, hang, true, CmdKind::Connect, any, 300},
        {"font list: start answer", Kind::FontList, CmdKind::DownloadBlock, frozenAfter(0), false, CmdKind::Connect,
         any, 300},
        {"font list: a packet's answer", Kind::FontList, CmdKind::DownloadBlock, frozenAfter(2), false,
         CmdKind::DownloadBlock, "0", 300},
        {"DC2 F: start answer", Kind::Dc2F, CmdKind::DownloadBlock, frozenAfter(0), false, CmdKind::Connect, any, 300},
        {"DC2 F: the settle after packet 0", Kind::Dc2F, CmdKind::DownloadBlock, frozenAfter(1), false,
         CmdKind::Dc2F, any, 300},
        {"CRC chunks: connect", Kind::Crc, CmdKind::OtaChunk, hang, true, CmdKind::Connect, any, 300},
        {"CRC chunks: pause before the second open", Kind::Crc, CmdKind::OtaChunk,
         [](printer_sim::PrinterSim& sim) { sim.SetRefuseConnections(true); }, true, CmdKind::Connect, any, 300},
        {"CRC chunks: OTA mode, the size answer", Kind::CrcOtaMode, CmdKind::OtaChunk, frozenAfter(1), false,
         CmdKind::Do, "wifi_enter_ota", 300},
        {"CRC chunks: the first chunk's answer", Kind::Crc, CmdKind::OtaChunk, frozenAfter(1), false, CmdKind::GetVal,
         "pack_length", 300},
        {"CRC chunks: a later chunk's answer", Kind::Crc, CmdKind::OtaChunk, frozenAfter(3), false,
         CmdKind::OtaChunk, "4096", 300},
        {"CRC chunks: recovery, the reopen's connect", Kind::CrcNetwork, CmdKind::OtaChunk,
         [](printer_sim::PrinterSim& sim) {
             sim.SetFault("ota_chunk:4096", Fault::Drop());
             sim.SetConnectsHang(true);
         },
         false, CmdKind::Disconnect, any, 300},
        {"CRC chunks: recovery, the pause after a failed reopen", Kind::CrcNetwork, CmdKind::OtaChunk,
         [](printer_sim::PrinterSim& sim) {
             sim.SetFault("ota_chunk:4096", Fault::Drop());
             sim.SetRefuseConnections(true);
         },
         false, CmdKind::Disconnect, any, 100},
    };
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.name);
        sim->Thaw();
        sim->SetConnectsHang(false);
        sim->SetRefuseConnections(false);
        sim->ClearFaults();
        PrtPortClose(ctx);
        ASSERT_TRUE(sim->WaitUntilQuiet(20, 5000));
        sim->ClearLog();
        if (!p.jobOpens) OpenPort();
        p.arrange(*sim);
        const bool waitForEntry = !p.jobOpens;
        const Stopped s = StopWhen(
            Job(p.kind, p.jobOpens),
            [&] {
                return !waitForEntry || sim->WaitForEntry(
                                            [&](const LogEntry& e) {
                                                return e.kind == p.reachedKind &&
                                                       (p.reachedName.empty() || e.name == p.reachedName);
                                            },
                                            5000);
            },
            p.insideMs);
        EXPECT_EQ(s.outcome.status, TransferStatus::Stopped);
        EXPECT_LT(s.took, s.bound);
        sim->SetConnectsHang(false);
        sim->SetRefuseConnections(false);
        const size_t packets = LoggedAfterThaw(p.packet).size();
        EXPECT_LE(packets, static_cast<size_t>(s.outcome.packetsSent + s.outcome.resends))
            << "the printer got a packet the engine did not write before the stop";
    }
}

// One packet bigger than the connection's buffers take: its write stalls at the frozen printer.
class OnePacketSource final : public IPacketSource {
public:
    explicit OnePacketSource(size_t size) : size_(size) {}
    int PacketCount() const override { return 1; }
    void BuildPacket(int, std::vector<uint8_t>& packet) override { packet = Image(size_, 11); }
    int AckLength() const override { return 1; }
    AckVerdict CheckAck(std::span<const uint8_t>, const uint8_t*, int) const override { return AckVerdict::Accepted; }

private:
    size_t size_;
};

// A write that stalls because the frozen printer takes nothing more ends at the stop (the write
// would otherwise wait the 5 s stall time): the pieces of the TSPL, ZPL and ESC/POS downloads, a
// whole command in one write (the file window's direct downloads) and an engine's packet. The
// printer, going on, gets no byte beyond the stopped piece.
TEST_F(TransferStopTest, AStopEndsAWriteThatStalls) {
    constexpr size_t kData = 16u << 20;  // more than the system's buffers on loopback take
    struct Row {
        const char* name;
        size_t pieceSize;  // 0: one write of the whole data
    };
    const Row rows[] = {
        {"TSPL download pieces", 1024},
        {"ZPL graphic pieces", 4096},
        {"ESC/POS NV graphic pieces", 4096},
        {"one write of a whole command", 0},
    };
    const Bytes data = Image(kData, 3);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        sim->Thaw();
        PrtPortClose(ctx);
        ASSERT_TRUE(sim->WaitUntilQuiet(20, 5000));
        sim->ClearLog();
        OpenPort();
        sim->Freeze(FreezePoint::AtOnce());
        std::atomic<bool> stop{false};
        PieceWriteOutcome out;
        std::thread sender([&] {
            out = WriteInPieces(
                data, r.pieceSize,
                [&](const uint8_t* p, int n) { return ModuleWriteData(ctx, PrtLibFamily::Esc, p, n, &stop); }, {},
                &stop);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(800));  // the buffers are full by now
        SchedLateness late;
        const auto t0 = SteadyClock::now();
        stop = true;
        sender.join();
        late.Stop();
        EXPECT_LT(SteadyClock::now() - t0, StopBound(late));
        EXPECT_TRUE(out.stopped);
        EXPECT_FALSE(out.ok);
        EXPECT_LT(out.bytesSent, kData);
        sim->Thaw();
        PrtPortClose(ctx);
        ASSERT_TRUE(sim->WaitUntilQuiet(50, 10000));
        size_t received = 0;
        for (const auto& [connection, bytes] : sim->Transcripts()) received += bytes.size();
        EXPECT_GE(received, out.bytesSent);
        if (r.pieceSize > 0) {
            EXPECT_LT(received, out.bytesSent + r.pieceSize) << "a piece after the stop";
        }
    }

    SCOPED_TRACE("an engine's packet");
    sim->Thaw();
    PrtPortClose(ctx);
    ASSERT_TRUE(sim->WaitUntilQuiet(20, 5000));
    OpenPort();
    sim->Freeze(FreezePoint::AtOnce());
    TransferJob job;
    job.Source = std::make_shared<OnePacketSource>(kData);
    job.Io = DispatcherTransferIo(ctx);
    job.AckTryWaitMs = ctx.Timing.ReadFirstByteMs;
    const Stopped s = StopWhen(std::move(job), {}, 800);
    EXPECT_EQ(s.outcome.status, TransferStatus::Stopped);
    EXPECT_EQ(s.outcome.packetsSent, 0);
    EXPECT_LT(s.took, s.bound);
}

// A stop at the very end of each kind, its packets all answered: in the pause before the end
// actions (the font list's own, or one given to the kind) and inside the end step (a print after
// the download). Either ends the job as stopped, never completed; a stop in the pause runs no end
// step at all.
TEST_F(TransferStopTest, AStopInTheEndPauseOrTheEndStepEndsStopped) {
    for (const KindRow& k : kKinds) {
        for (const bool inEndStep : {false, true}) {
            for (const bool withEndStep : {false, true}) {
                if (inEndStep && !withEndStep) continue;
                SCOPED_TRACE(std::string(k.name) + (inEndStep ? ": in the end step" : ": in the end pause") +
                             (withEndStep ? ", with an end step" : ""));
                PrtPortClose(ctx);
                ASSERT_TRUE(sim->WaitUntilQuiet(20, 5000));
                sim->ClearLog();
                OpenPort();
                TransferJob job = Job(k.kind, false);
                job.FirstPacketSettleMs = 0;  // the DC2 F settle is not what this test waits for
                job.EndPauseMs = inEndStep ? 0 : 60000;  // far beyond the bound: only a stop ends it
                auto endRan = std::make_shared<std::atomic<bool>>(false);
                auto inEnd = std::make_shared<std::promise<void>>();
                if (withEndStep) {
                    job.End = [endRan, inEnd, stop = job.Io.Stop](int& lastResult) {
                        endRan->store(true);
                        inEnd->set_value();
                        // The end step's own work, going on until the stop comes; it ends well.
                        while (!stop->load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
                        lastResult = 0;
                        return TransferStatus::Completed;
                    };
                }
                auto ending = std::make_shared<std::promise<void>>();
                auto endingSeen = std::make_shared<std::atomic<bool>>(false);
                TransferEngine engine;
                std::promise<TransferOutcome> done;
                ASSERT_TRUE(engine.Start(
                    std::move(job),
                    [ending, endingSeen](const TransferProgress& p) {
                        if (p.phase == TransferPhase::Ending && !endingSeen->exchange(true)) ending->set_value();
                    },
                    [&](const TransferOutcome& o) { done.set_value(o); }));
                if (inEndStep)
                    inEnd->get_future().wait();
                else
                    ending->get_future().wait();
                const auto t0 = SteadyClock::now();
                engine.RequestStop();
                const TransferOutcome o = done.get_future().get();
                engine.Join();
                EXPECT_LT(SteadyClock::now() - t0, kStopBound);
                EXPECT_EQ(o.status, TransferStatus::Stopped);
                EXPECT_EQ(o.packetsSent, o.packetCount);  // every packet had gone and been answered
                EXPECT_EQ(endRan->load(), inEndStep) << "the end step ran after a stop in the end pause";
            }
        }
    }
}

}  // namespace
