// The series of named values against the printer simulator: a value's answer that comes after its
// own whole wait is never taken as the next value's (what is pending is dropped before each
// request), for each way a value is read.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "comm/named_value_series.h"
#include "comm/printer_cmd.h"
#include "platform/prtlib/prtlib.h"
#include "support/sim_printer_harness.h"

namespace ZORV_UNITY_ID {

class NamedValueSeriesTest : public ::testing::Test, public SimPrinterHarness {};

TEST_F(NamedValueSeriesTest, AnAnswerAfterItsWholeWaitLeavesTheNextValueItsOwn) {
    Start("QV-G651");
    const TimingProfile& t = ctx.Timing;
    struct Case {
        const char* what;
        NamedValueRead read;
        int wholeWaitMs;  // the pause and every read's first-byte deadline
    };
    const Case cases[] = {
        {"one read", NamedValueRead::GetVal, t.GetValPauseMs + t.ReadFirstByteMs},
        {"a read to the end", NamedValueRead::GetValEof, t.WifiEofReadPauseMs + t.ReadFirstByteMs},
        {"up to three reads", NamedValueRead::GetValWait, t.GetValPauseMs + 3 * t.ReadFirstByteMs},
    };
    constexpr int kLateMs = 150;  // past the first value's whole wait
    // The drain before each request waits out the rest of a late answer.
    ctx.Timing.DrainMs = kLateMs + 450;
    ctx.Timing.DrainMaxMs = 2 * ctx.Timing.DrainMs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim->ClearFaults();
        sim->SetValue("wifi_version", "V1.0");
        sim->SetValue("wifi_mac", "AA:BB:CC");
        sim->SetValue("wifi_mode", "2");
        sim->SetFault("getval:wifi_version", printer_sim::Fault::Delay(c.wholeWaitMs + kLateMs));
        ASSERT_EQ(PrtPortOpen(ctx, ctx.CurPortString), 0);
        const NamedValueAsk asks[] = {{PCmdVal_wifi_version, c.read}, {PCmdVal_wifi_mac, c.read},
                                      {PCmdVal_wifi_mode, c.read}};
        const NamedValueSeries read = ReadNamedValueSeries(ctx, asks);
        PrtPortClose(ctx);
        ASSERT_EQ(read.Values.size(), 3u);
        // The late value is missing (or, on a process woken late, its own); the next ones are theirs.
        if (read.Values[0]) {
            EXPECT_EQ(*read.Values[0], "V1.0");
        }
        EXPECT_EQ(read.Values[1], std::optional<std::string>("AA:BB:CC"));
        EXPECT_EQ(read.Values[2], std::optional<std::string>("2"));
        EXPECT_FALSE(read.Stopped);
    }
}

}  // namespace ZORV_UNITY_ID
