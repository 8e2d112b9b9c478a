// Parameter block and key exchanges against the printer simulator on loopback, with the system's
// own waits (the default TimingProfile). For each exchange it prints the time one exchange takes
// and the sum of the fixed waits that the exchange would make if every wait were a plain sleep;
// the goal is a block read in under a tenth of its fixed waits, and the R846PRO key window's read
// plan in under a twentieth (its answers have known lengths, so no read waits for an idle line).
// The read plan's time is also given per key, so that a slow key shows.
//
//   build/bench/comm_bench [rounds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "comm/dev_new_prt.h"
#include "comm/key_engine.h"
#include "comm/key_ports.h"
#include "comm/lib_modules.h"
#include "comm/param_block.h"
#include "bench/r846pro_keys.h"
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

// goal 0: the exchange has no goal (only its figures are shown).
void Print(const char* name, const Result& r, int fixedWaitsMs, double goal) {
    double ratio = fixedWaitsMs > 0 ? r.msPerExchange / fixedWaitsMs : 0;
    char verdict[48] = "";
    if (goal > 0) std::snprintf(verdict, sizeof verdict, "  (goal < %.2f %s)", goal, ratio < goal ? "met" : "MISSED");
    std::printf("%-28s %9.3f ms  fixed waits %4d ms  ratio %.3f%s%s\n", name, r.msPerExchange, fixedWaitsMs, ratio,
                verdict, r.failures ? "  FAILURES" : "");
}

constexpr double BlockReadGoal = 0.1;
constexpr double KeyReadPlanGoal = 0.05;
constexpr double KeyWriteGoal = 0.1;

// A key port that times what it passes on: the reads per key id, and the opening, draining and
// closing around them.
class TimedKeyPort final : public IKeyPort {
public:
    explicit TimedKeyPort(IKeyPort& port) : port_(port) {}
    bool Open() override { return Timed(openMs_, [&] { return port_.Open(); }); }
    void Close() override { Timed(closeMs_, [&] { port_.Close(); return true; }); }
    void Drain() override { Timed(drainMs_, [&] { port_.Drain(); return true; }); }
    std::vector<uint8_t> DrainKept(size_t owedBytes = 0) override {
        std::vector<uint8_t> kept;
        Timed(drainMs_, [&] { kept = port_.DrainKept(owedBytes); return true; });
        return kept;
    }
    KeyReadResult Read(const KeyItem& item) override {
        KeyReadResult r;
        Timed(readMs_[item.Id], [&] { r = port_.Read(item); return true; });
        return r;
    }
    bool Write(const KeyItem& item, const KeyWireValue& value, bool ack) override {
        return port_.Write(item, value, ack);
    }
    KeyAckAnswer WriteAcked(const KeyItem& item, const KeyWireValue& value) override {
        return port_.WriteAcked(item, value);
    }
    bool ReadAck(uint16_t keyId) override { return port_.ReadAck(keyId); }
    KeyAckAnswer ReadAckAnswer(uint16_t keyId) override { return port_.ReadAckAnswer(keyId); }
    bool ReadStatusByte() override { return port_.ReadStatusByte(); }
    bool Do(const std::string& action) override { return port_.Do(action); }
    void Pause(int ms) override { port_.Pause(ms); }

    // Mean times per read plan (rounds plans): each key's reads, then the port's own steps.
    void PrintPerKey(const std::vector<const KeyItem*>& plan, int rounds) const {
        std::printf("  per key, ms per plan (a key read twice in the plan counts both):\n");
        for (const auto& [id, ms] : readMs_) {
            const KeyItem* item = nullptr;
            for (const KeyItem* k : plan)
                if (k->Id == id) item = k;
            std::printf("    key %3u %-6s %7.3f\n", id, item && item->Wire == KeyWire::Text ? "text" : "number",
                        ms / rounds);
        }
        std::printf("    open %.3f, drain %.3f, close %.3f\n", openMs_ / rounds, drainMs_ / rounds,
                    closeMs_ / rounds);
    }

private:
    template <class F>
    bool Timed(double& sum, F f) {
        auto t0 = std::chrono::steady_clock::now();
        bool r = f();
        sum += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        return r;
    }
    IKeyPort& port_;
    std::map<uint16_t, double> readMs_;
    double openMs_ = 0, closeMs_ = 0, drainMs_ = 0;
};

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
        Print("256-byte block read", read, t.ParamBlockReplyWaitMs + t.ParamBlockTopUpWaitEscMs, BlockReadGoal);
        Result write = Measure(rounds, [&] { return EscWriteParamBlock256(ctx, block); });
        Print("256-byte block write", write, t.ParamBlockWriteGapMs, 0);

        sim.SetKey(1, 301, {0x34, 0x12});
        TDevNewPrt conn(ctx);
        conn.CreatePort(CmdFamilyEsc);
        conn.Port->SetHandle(EscGetHandle(ctx));
        conn.PortString = ctx.CurPortString;
        if (!conn.OpenPort()) return 1;
        uint16_t value = 0;
        Result key = Measure(rounds, [&] { return conn.GetKeyU16(1, 301, value) == 2 && value == 0x1234; });
        Print("getkey (16-bit value)", key, t.KeyReadWaitMs, 0);
        conn.ClosePort();

        // The R846PRO key window's read plan and write session (without the 1000 ms settle
        // pause after saving, a real pause the printer gives no sign to shorten).
        R846ProKeys keys;
        for (const KeyItem& k : keys.items) {
            if (k.Wire == KeyWire::Text) sim.SetKey(1, k.Id, {'1', '2', '3', '4'});
            else sim.SetKey(1, k.Id, KeyNumberBytes(k.Wire, 1));
        }
        sim.SetAckPolicy(printer_sim::AckPolicy::Always);
        DevNewPrtKeyPort port(ctx, conn, 1);
        TimedKeyPort timed(port);
        Result plan = Measure(rounds, [&] {
            int shown = 0;
            KeyReadReport r = RunKeyRead(timed, keys.read, [&](const KeyItem&, const KeyField&) { ++shown; });
            return r.Opened && shown == static_cast<int>(keys.read.size());
        });
        Print("R846PRO read plan (23 keys)", plan, R846ProKeys::ReadWaits(keys.read, t), KeyReadPlanGoal);
        timed.PrintPerKey(keys.read, rounds);
        const std::vector<KeyWriteStep> steps = keys.WriteSteps();
        KeyWriteRules rules;
        rules.PauseMs = 0;
        Result session = Measure(rounds, [&] { return RunKeyWrite(port, steps, rules).ok(); });
        Print("R846PRO write (19 keys)", session, static_cast<int>(keys.write.size()) * t.KeyAckWaitMs, KeyWriteGoal);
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
        Print("512-byte block read", read, t.ParamBlockReplyWaitMs, BlockReadGoal);
        Result write = Measure(rounds, [&] { return EscWriteParamBlock(ctx, block, 512); });
        Print("512-byte block write", write, t.ParamBlockWriteGapMs, 0);
    }
    return 0;
}
