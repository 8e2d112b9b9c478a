// Packet transfers against the printer simulator on loopback, with the system's own waits (the
// default TimingProfile): a 1 MiB font through the DC2 F sender (2048-byte packets) and through
// the font list window's job (the object request, 1024-byte packets). For each it prints the
// time, the packets per second and the time the fixed per-packet pauses alone would take if
// every wait before an answer were a plain sleep (DC2 F: 30 ms plus the 10 ms timer interval;
// font list: 100 ms). The settle after the first DC2 F packet and the pause before the end
// actions are real pauses of the printer and are left out of both figures. Goal: at least ten
// times faster than the fixed pauses, with the same bytes stored.
//
// Then a firmware image of 4 MiB (4 x the argument) in CRC chunks ("ota", 4096 bytes a chunk as
// the simulator names it): the time, the chunks per second and the fixed per-chunk pauses (the
// 50 ms after each write plus the 10 ms timer interval); same goal, with the simulator's image
// equal to the file.
//
//   build/bench/transfer_bench [MiB]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>

#include "comm/download_block.h"
#include "comm/lib_modules.h"
#include "comm/ota_packet.h"
#include "comm/object_store.h"
#include "comm/transfer_engine.h"
#include "core/context.h"
#include "tools/printer-sim/printer_sim.h"

namespace {

struct Sender {
    const char* name;
    int payload;
    int fixedPerPacketMs;
    bool dc2f;
};

// Runs the job on an engine; ms: from the start to the outcome.
TransferOutcome TimedRun(TransferJob job, double& ms) {
    TransferEngine engine;
    std::promise<TransferOutcome> done;
    auto t0 = std::chrono::steady_clock::now();
    engine.Start(std::move(job), {}, [&](const TransferOutcome& o) { done.set_value(o); });
    TransferOutcome o = done.get_future().get();
    auto t1 = std::chrono::steady_clock::now();
    engine.Join();
    ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    return o;
}

void Report(const char* name, const char* unit, int count, double ms, double fixedMs, bool same,
            TransferStatus status) {
    const double ratio = fixedMs / ms;
    std::printf("%-22s %5d %-7s  %9.1f ms  %8.0f %s/s  fixed pauses %9.0f ms  %6.1fx faster%s  bytes %s%s\n", name,
                count, unit, ms, count / (ms / 1000.0), unit, fixedMs, ratio,
                ratio >= 10 ? "  (goal >= 10x met)" : "  (goal >= 10x MISSED)", same ? "identical" : "DIFFERENT",
                status == TransferStatus::Completed ? "" : "  NOT COMPLETED");
}

bool RunOne(Context& ctx, printer_sim::PrinterSim& sim, const Sender& s, const std::vector<uint8_t>& font) {
    if (EscPortOpen(ctx, ctx.CurPortString) != 0) {
        std::fprintf(stderr, "port did not open\n");
        return false;
    }
    TransferJob job;
    if (s.dc2f) {
        job = Dc2FDownloadJob(ctx, font, s.payload);
    } else {
        job = FontListDownloadJob(ctx, font, "E_", "bench.ttf");  // the font list window's job
    }
    job.FirstPacketSettleMs = 0;  // a fixed pause of the printer, not part of the comparison
    job.EndPauseMs = 0;

    double ms = 0;
    const TransferOutcome o = TimedRun(std::move(job), ms);
    EscPortClose(ctx);

    const int packets = o.packetCount;
    const double fixedMs = static_cast<double>(packets) * s.fixedPerPacketMs;
    auto stored = s.dc2f ? sim.Object(printer_sim::kDc2FObjectKind, printer_sim::kDc2FObjectItem)
                         : sim.Object("fonts", "E_bench.ttf");
    const bool same = stored && *stored == font;
    Report(s.name, "packets", packets, ms, fixedMs, same, o.status);
    return same && o.status == TransferStatus::Completed;
}

bool RunOta(Context& ctx, printer_sim::PrinterSim& sim, const std::vector<uint8_t>& image) {
    printer_sim::SimState st = sim.State();
    st.packLength = {0x00, 0x10, 0x00, 0x00};
    sim.SetState(st);
    if (PrtPortOpen(ctx, ctx.CurPortString) != 0) {
        std::fprintf(stderr, "port did not open\n");
        return false;
    }
    auto source = std::make_shared<OtaPacketSource>(OtaActionFirmware, image);
    OtaStartPlan plan;
    plan.DrainLimits = DrainLimitsOf(ctx.Timing);
    const std::string getval = "\x1B\x1C& V1 getval \"pack_length\"\r\n";
    plan.PackLengthCommand.assign(getval.begin(), getval.end());
    plan.PackLengthWaitMs = ctx.Timing.GetValBytesPauseMs;
    plan.ReadWaitMs = ctx.Timing.ReadFirstByteMs;
    TransferJob job = OtaTransferJob(ctx, source, plan, false);

    double ms = 0;
    const TransferOutcome o = TimedRun(std::move(job), ms);
    PrtPortClose(ctx);

    const int chunks = o.packetCount;
    const double fixedMs = static_cast<double>(chunks) * (ctx.Timing.OtaAnswerWaitMs + 10);
    auto stored = sim.Object("ota", printer_sim::kOtaObjectItem);
    const bool same = stored && *stored == image;
    Report("CRC chunks (4096 B)", "chunks", chunks, ms, fixedMs, same, o.status);
    return same && o.status == TransferStatus::Completed;
}

}  // namespace

int main(int argc, char** argv) {
    const int mib = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    Context ctx;  // the default (system) timing profile
    printer_sim::SimOptions opt;
    opt.udpEnabled = false;
    printer_sim::PrinterSim sim(opt);
    if (!sim.Start()) {
        std::fprintf(stderr, "simulator: %s\n", sim.LastError().c_str());
        return 1;
    }
    ctx.CmdFamily = CmdFamilyEsc;
    ctx.CurPortString = "NET,127.0.0.1," + std::to_string(sim.TcpPort());
    if (EscPrinterCreator(ctx, "QV-K715") != 0) return 1;

    std::vector<uint8_t> font(static_cast<size_t>(mib) << 20);
    for (size_t i = 0; i < font.size(); ++i) font[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
    std::printf("font of %zu bytes over loopback TCP\n", font.size());
    bool ok = RunOne(ctx, sim, {"DC2 F (2048 B)", 2048, 30 + 10, true}, font);
    ok = RunOne(ctx, sim, {"font list (1024 B)", 1024, 100, false}, font) && ok;
    std::vector<uint8_t> image(static_cast<size_t>(mib) << 22);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>((i * 40503u) >> 7);
    std::printf("firmware image of %zu bytes over loopback TCP\n", image.size());
    ok = RunOta(ctx, sim, image) && ok;
    return ok ? 0 : 1;
}
