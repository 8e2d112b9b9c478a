// The input drain: what is queued is dropped, a quiet printer ends it at once, and a printer that
// keeps sending ends it at its byte or time limit (logged in developer mode), over a scripted
// stream and over the simulator.
#include "comm/input_drain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "comm/lib_modules.h"
#include "comm/printer_cmd.h"
#include "core/logs.h"
#include "core/startup.h"
#include "support/sim_on_loopback.h"
#include "support/test_env.h"
#include "tools/printer-sim/printer_sim.h"

namespace ZORV_UNITY_ID {

// A stream that holds `queued` bytes, then keeps sending when endless (`chunk` bytes a read at most).
struct ScriptedStream {
    size_t queued = 0;
    bool endless = false;
    int chunk = 256;
    int failAfterReads = -1;  // a read error after this many reads
    int reads = 0;
    int waits = 0;

    DrainWait Wait() {
        return [this](int) {
            ++waits;
            return queued > 0 || endless;
        };
    }
    DrainRead Read() {
        return [this](uint8_t*, int size, int& count) {
            ++reads;
            count = 0;
            if (failAfterReads >= 0 && reads > failAfterReads) return 107;
            size_t n = queued > 0 ? std::min<size_t>(queued, static_cast<size_t>(size))
                                  : std::min<size_t>(static_cast<size_t>(chunk), static_cast<size_t>(size));
            if (queued > 0) queued -= n;
            count = static_cast<int>(n);
            return 0;
        };
    }
};

TEST(InputDrainTest, DropsWhatIsQueuedAndEndsAtItsLimits) {
    struct Case {
        const char* what;
        ScriptedStream stream;
        InputDrainLimits limits;
        size_t bytes;  // dropped (0 with a cut: any number)
        bool cut;
        size_t left = 0;  // bytes still queued afterwards
    };
    const InputDrainLimits shipped;
    const Case cases[] = {
        {"quiet printer", {}, shipped, 0, false},
        {"a reply left over", {.queued = 700}, shipped, 700, false},
        {"a read error ends it", {.queued = 700, .failAfterReads = 3}, shipped, 3, false, 697},
        {"keeps sending: byte limit", {.endless = true}, {30, 60000, 5000}, 5000, true},
        // Limited by time only: a byte a read and no byte limit in reach.
        {"keeps sending: time limit", {.endless = true, .chunk = 1}, {30, 20, size_t{1} << 40}, 0, true},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.what);
        const InputDrainOutcome out = DrainInputBytes(c.stream.Wait(), c.stream.Read(), c.limits);
        EXPECT_EQ(out.cut, c.cut);
        if (c.bytes > 0 || !c.cut) {
            EXPECT_EQ(out.bytes, c.bytes);
        }
        EXPECT_EQ(c.stream.queued, c.left);
    }
}

TEST(InputDrainTest, ACutDrainIsDescribed) {
    const InputDrainLimits limits{30, 2000, 65536};
    EXPECT_EQ(DrainCutText("printer commands", {12, false}, limits), "");
    EXPECT_EQ(DrainCutText("printer commands", {65536, true}, limits),
              "printer commands: the printer kept sending; the drain stopped after 65536 bytes (limits 2000 ms, "
              "65536 bytes)");
}

// A printer that keeps sending status bytes: the drain before a command ends at its byte limit and
// says so in the debug log; a quiet one afterwards drains nothing and logs nothing more.
TEST(InputDrainTest, APrinterThatKeepsSendingIsCutAndLogged) {
    TestContext t;
    Context& ctx = t.ctx;
    ctx.DeveloperMode = true;
    ctx.ToolType = "Mobile";
    std::filesystem::create_directories(DevMarkerDir(ctx));
    ctx.Timing.DrainMs = 500;       // far above the gaps between the printer's bytes
    ctx.Timing.DrainMaxMs = 60000;  // the byte limit ends it
    ctx.Timing.DrainMaxBytes = 4096;
    auto sim = MakeTcpOnlySim("esc");
    ASSERT_TRUE(sim->Start()) << sim->LastError();
    ctx.CmdFamily = CmdFamilyEsc;
    ctx.CurPortString = SimPortString(*sim);
    ASSERT_EQ(EscPrinterCreator(ctx, "QV-K715"), 0);
    ASSERT_EQ(PrtPortOpen(ctx, ctx.CurPortString), 0);
    ASSERT_TRUE(sim->WaitForEntry([](const printer_sim::LogEntry& e) { return e.kind == printer_sim::CmdKind::Connect; },
                                  3000));
    std::atomic<bool> talking{true};
    std::thread chatter([&] {
        while (talking) {
            sim->PushToConnections(printer_sim::Bytes(64, 0x11));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    ctx.LastResult = 77;
    DrainPrinterInput(ctx);
    talking = false;
    chatter.join();
    EXPECT_EQ(ctx.LastResult, 77);
    const std::string log = ReadFileText(GetDebugLogFile(ctx));
    EXPECT_NE(log.find("printer commands: the printer kept sending; the drain stopped after 4096 bytes"),
              std::string::npos)
        << log;
    PrtPortClose(ctx);
    sim->Stop();
}

}  // namespace ZORV_UNITY_ID
