// The R846PRO key window's write with the second acknowledgement (RfidModelSelA 2: after each
// awaited key one more answer may come) against the printer simulator on loopback, with the
// system's own timing profile and the window's rules (its 1000 ms settle pause after the save
// included). The Set against a printer that sends one answer per key, as a ratio to the same Set
// against one that sends both answers: the second right behind the first, a little later, and
// late (within the look's retries). Goal: at most 1.3 for each.
//
//   build/bench/second_ack_bench [rounds]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/r846pro_keys.h"
#include "comm/dev_new_prt.h"
#include "comm/key_engine.h"
#include "comm/key_ports.h"
#include "comm/lib_modules.h"
#include "core/context.h"
#include "tools/printer-sim/printer_sim.h"

namespace {

constexpr double kGoal = 1.3;

// The printer: one answer per key (secondGapMs < 0), or the answer of each key whose second the
// window reads twice, the second secondGapMs after the first.
void Answers(printer_sim::PrinterSim& sim, const R846ProKeys& keys, int secondGapMs) {
    sim.ClearFaults();
    sim.SetAckPolicy(printer_sim::AckPolicy::Always);
    if (secondGapMs < 0) return;
    for (const KeyItem* k : keys.write) {
        if (!k->SecondAck) continue;
        printer_sim::Fault twice;
        twice.appendBytes = {static_cast<uint8_t>(k->Id & 0xFF), static_cast<uint8_t>(k->Id >> 8), 0x00};
        if (secondGapMs > 0) {
            twice.splitSizes = {3};
            twice.splitGapMs = secondGapMs;
        }
        sim.SetFault("setkey:" + std::to_string(k->Id), twice);
    }
}

// The mean time of one Set (ms) and whether each was saved.
double SetMs(int rounds, IKeyPort& port, const std::vector<KeyWriteStep>& steps, const KeyWriteRules& rules,
             bool& allSaved) {
    allSaved = true;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        if (!RunKeyWrite(port, steps, rules).ok()) allSaved = false;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / rounds;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    Context ctx;  // the system's own TimingProfile
    ctx.CmdFamily = CmdFamilyEsc;
    printer_sim::SimOptions o;
    o.profile = "esc";
    o.udpEnabled = false;
    printer_sim::PrinterSim sim(o);
    if (!sim.Start()) {
        std::fprintf(stderr, "simulator: %s\n", sim.LastError().c_str());
        return 1;
    }
    ctx.CurPortString = "NET,127.0.0.1," + std::to_string(sim.TcpPort());
    if (EscPrinterCreator(ctx, "KG743") != 0) return 1;
    TDevNewPrt conn(ctx);
    conn.CreatePort(CmdFamilyEsc);
    conn.Port->SetHandle(EscGetHandle(ctx));
    conn.PortString = ctx.CurPortString;

    R846ProKeys keys;
    const std::vector<KeyWriteStep> steps = keys.WriteSteps();
    size_t second = 0;
    for (const KeyItem* k : keys.write) second += k->SecondAck ? 1 : 0;
    DevNewPrtKeyPort port(ctx, conn, 1);
    KeyWriteRules rules;  // the window's Set
    rules.SecondAck = true;
    rules.PauseMs = ctx.Timing.KeySaveSettleMs;
    std::printf("R846PRO Set: %zu keys, %zu with a second acknowledgement; %d rounds each, default timing profile\n",
                keys.write.size(), second, rounds);

    bool saved = true;
    Answers(sim, keys, -1);
    const double one = SetMs(rounds, port, steps, rules, saved);
    std::printf("%-44s %8.1f ms%s\n", "one answer per key", one, saved ? "" : "  NOT SAVED");
    struct Row {
        const char* what;
        int gapMs;
    };
    const Row rows[] = {{"both answers, the second right behind", 0},
                        {"both answers, the second 20 ms later", 20},
                        {"both answers, the second 200 ms later", 200}};
    for (const Row& r : rows) {
        Answers(sim, keys, r.gapMs);
        const double both = SetMs(rounds, port, steps, rules, saved);
        const double ratio = one / both;
        std::printf("%-44s %8.1f ms  ratio %.2f (goal <= %.1f %s)%s\n", r.what, both, ratio, kGoal,
                    ratio <= kGoal ? "met" : "MISSED", saved ? "" : "  NOT SAVED");
    }
    return 0;
}
