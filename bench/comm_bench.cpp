// Parameter block and key exchanges against the printer simulator on loopback, with the system's
// own waits (the default TimingProfile). For each exchange it prints the time one exchange takes
// and the sum of the fixed waits that the exchange would make if every wait were a plain sleep;
// the goal is a block read in under a tenth of its fixed waits.
//
//   build/bench/comm_bench [rounds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "comm/dev_new_prt.h"
#include "comm/lib_modules.h"
#include "comm/param_block.h"
#include "core/context.h"
#include "tools/printer-sim/printer_sim.h"

namespace {

struct Result {
    double msPerExchange = 0;
    int failures = 0;
};

Result Measure(int rounds, const std::function<bool()>& exchange) {
    Result r;
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        if (!exchange()) ++r.failures;
    auto t1 = std::chrono::steady_clock::now();
    r.msPerExchange = std::chrono::duration<double, std::milli>(t1 - t0).count() / rounds;
    return r;
}

void Print(const char* name, const Result& r, int fixedWaitsMs, bool isBlockRead) {
    double ratio = fixedWaitsMs > 0 ? r.msPerExchange / fixedWaitsMs : 0;
    std::printf("%-28s %9.3f ms  fixed waits %4d ms  ratio %.3f%s%s\n", name, r.msPerExchange, fixedWaitsMs, ratio,
                isBlockRead ? (ratio < 0.1 ? "  (goal < 0.1 met)" : "  (goal < 0.1 MISSED)") : "",
                r.failures ? "  FAILURES" : "");
}

bool StartSim(printer_sim::PrinterSim& sim, Context& ctx) {
    if (!sim.Start()) {
        std::fprintf(stderr, "simulator: %s\n", sim.LastError().c_str());
        return false;
    }
    ctx.CurPortString = "NET,127.0.0.1," + std::to_string(sim.TcpPort());
    return EscPrinterCreator(ctx, "KG743") == 0;
}

printer_sim::SimOptions Options(const char* profile) {
    printer_sim::SimOptions o;
    o.profile = profile;
    o.udpEnabled = false;
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    Context ctx;  // the system's own TimingProfile
    const TimingProfile& t = ctx.Timing;
    ctx.CmdFamily = CmdFamilyEsc;
    std::printf("%d rounds each, default timing profile\n", rounds);

    {
        printer_sim::PrinterSim sim(Options("esc"));
        if (!StartSim(sim, ctx)) return 1;
        ctx.ParaBlockLength = 256;
        ParamBlock256 block{};
        std::string msg;
        Result read = Measure(rounds, [&] {
            EscReadParamBlock256(ctx, block, msg);
            return msg == "OK";
        });
        // The read's fixed waits: after the request, and before the top-up.
        Print("256-byte block read", read, t.ParamBlockReplyWaitMs + t.ParamBlockTopUpWaitEscMs, true);
        Result write = Measure(rounds, [&] { return EscWriteParamBlock256(ctx, block); });
        Print("256-byte block write", write, t.ParamBlockWriteGapMs, false);

        sim.SetKey(1, 301, {0x34, 0x12});
        TDevNewPrt conn(ctx);
        conn.CreatePort(CmdFamilyEsc);
        conn.Port->SetHandle(EscGetHandle(ctx));
        conn.PortString = ctx.CurPortString;
        if (!conn.OpenPort()) return 1;
        uint16_t value = 0;
        Result key = Measure(rounds, [&] { return conn.GetKeyU16(1, 301, value) == 2 && value == 0x1234; });
        Print("getkey (16-bit value)", key, t.KeyReadWaitMs, false);
        conn.ClosePort();
    }
    {
        printer_sim::PrinterSim sim(Options("esc512"));
        if (!StartSim(sim, ctx)) return 1;
        ctx.ParaBlockLength = 512;
        std::vector<uint8_t> block(512, 0);
        int length = 0;
        std::string msg;
        Result read = Measure(rounds, [&] {
            EscReadParamBlock(ctx, block, length, msg);
            return msg == "OK" && length == 512;
        });
        Print("512-byte block read", read, t.ParamBlockReplyWaitMs, true);
        Result write = Measure(rounds, [&] { return EscWriteParamBlock(ctx, block, 512); });
        Print("512-byte block write", write, t.ParamBlockWriteGapMs, false);
    }
    return 0;
}
