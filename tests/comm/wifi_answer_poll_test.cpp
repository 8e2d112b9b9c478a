// The Wi-Fi module's answer poll with the shipped timing profile on the fake clock: a module that
// never answers costs the windows' attempts of one pause and one read's pause each, never a
// transport deadline per attempt; an answer that has begun by a collect is taken whole.
#include "comm/wifi_answer_poll.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/context.h"
#include "support/timed_printer.h"

namespace ZORV_UNITY_ID {

class WifiAnswerPollTest : public TimedPrinterTest {
protected:
    void SetUp() override { SetUpPrinter("QV-G784"); }
};

// The module never answers: the windows' attempts, each the module's 1000 ms pause and the read's
// own pause (100 ms for GetVal, 50 ms for the read to the end), plus at most one first-byte
// deadline of 1000 ms over the whole poll.
TEST_F(WifiAnswerPollTest, AModuleThatNeverAnswersCostsTheAttemptsPausesOnly) {
    struct Case {
        const char* what;
        WifiAnswerPlan plan;
        int attempts;  // the window's
        int readPauseMs;
        int boundMs;
    };
    const Case cases[] = {
        {"named-value window", WifiValuesAnswerPlan, 6, 100, 6 * (1000 + 100) + 1000},
        {"its G784 twin", WifiValuesG784AnswerPlan, 2, 50, 2 * (1000 + 50) + 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printer.Begin({});
        EXPECT_EQ(PollWifiAnswer(ctx, c.plan), WifiAnswer::None);
        EXPECT_EQ(printer.pausedMs, c.attempts * 1000);  // the attempts, no more
        EXPECT_LE(printer.waitedMs, c.attempts * c.readPauseMs);
        EXPECT_LE(printer.ElapsedMs(), c.boundMs);
        EXPECT_EQ(libs.esc->Count("ReadData") + libs.esc->Count("ReadDataEOF"), 0);
        EXPECT_TRUE(libs.esc->Written().empty());  // nothing is asked for
        EXPECT_EQ(ctx.LastResult, 106);
    }
}

// Replies that come at their times: the poll ends at the first collect that finds "OK" or "NG"
// begun, goes on over anything else, and gives up after the window's attempts.
TEST_F(WifiAnswerPollTest, AnAnswerIsTakenAtTheFirstCollectAfterItBegan) {
    struct Case {
        const char* what;
        WifiAnswerPlan plan;
        std::vector<TimedPrinter::Arrival> arrivals;
        WifiAnswer answer;
        int attempts;
        const char* readFn;
    };
    const Case cases[] = {
        {"OK in the third pause", WifiValuesAnswerPlan, {{2500, ZeroEndedReply("OK")}}, WifiAnswer::Ok, 3, "ReadData"},
        {"NG at once", WifiValuesAnswerPlan, {{0, ZeroEndedReply("NG")}}, WifiAnswer::Ng, 1, "ReadData"},
        {"OK during the first read's pause", WifiValuesAnswerPlan, {{1050, ZeroEndedReply("OK")}}, WifiAnswer::Ok, 1,
         "ReadData"},
        {"another text, then OK", WifiValuesAnswerPlan, {{500, ZeroEndedReply("OX")}, {1500, ZeroEndedReply("OK")}}, WifiAnswer::Ok, 2,
         "ReadData"},
        {"OK without its zero byte", WifiValuesAnswerPlan, {{0, {'O', 'K'}}}, WifiAnswer::Ok, 1, "ReadData"},
        {"G784: OK in the second pause", WifiValuesG784AnswerPlan, {{1900, ZeroEndedReply("OK")}}, WifiAnswer::Ok, 2,
         "ReadDataEOF"},
        {"G784: OK after the last attempt", WifiValuesG784AnswerPlan, {{2500, ZeroEndedReply("OK")}}, WifiAnswer::None, 2,
         "ReadDataEOF"},
        {"G784: NG", WifiValuesG784AnswerPlan, {{200, ZeroEndedReply("NG")}}, WifiAnswer::Ng, 1, "ReadDataEOF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printer.Begin(c.arrivals);
        EXPECT_EQ(PollWifiAnswer(ctx, c.plan), c.answer);
        EXPECT_EQ(printer.pausedMs, c.attempts * 1000);
        const int reads = libs.esc->Count(c.readFn);
        EXPECT_EQ(reads, static_cast<int>(c.arrivals.size()) - static_cast<int>(printer.arrivals.size()));
        EXPECT_LE(reads, c.attempts);
    }
}

}  // namespace ZORV_UNITY_ID
