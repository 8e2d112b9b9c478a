// The Wi-Fi module's answer poll with the shipped timing profile on the fake clock: a module that
// never answers costs the windows' attempts of one pause and one read's pause each, never a
// transport deadline per attempt; an answer that has begun by a collect is taken whole.
#include "comm/wifi_answer_poll.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comm/lib_modules.h"
#include "core/context.h"
#include "support/fake_printer_library.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

using Bytes = std::vector<uint8_t>;

Bytes Reply(const std::string& text) {
    Bytes b(text.begin(), text.end());
    b.push_back(0);  // the module ends its text with a zero byte
    return b;
}

// Time as the module sees it: the fake clock, advanced by the poll's pauses (the context's
// sleeper) and by the library's waits and reads (FakePrinterLibrary::elapse), each counted apart;
// a reply is queued in the library once its time has come.
struct TimedModule {
    struct Arrival {
        int atMs;  // after the poll began
        Bytes bytes;
    };
    struct Counter final : ISleeper {
        TimedModule* module;
        int* sum;
        Counter(TimedModule* m, int* s) : module(m), sum(s) {}
        void SleepMs(int ms) override {
            *sum += ms;
            module->Pass(ms);
        }
    };

    TimedModule(FakeClock& c, FakePrinterLibrary& l) : clock(c), lib(l) {}

    FakeClock& clock;
    FakePrinterLibrary& lib;
    std::vector<Arrival> arrivals;
    int pausedMs = 0;  // DelayWithMessages
    int waitedMs = 0;  // waits for a reply and reads that found nothing
    Counter pauses{this, &pausedMs};
    Counter waits{this, &waitedMs};

    int ElapsedMs() const { return pausedMs + waitedMs; }
    void Pass(int ms) {
        clock.Advance(ms);
        while (!arrivals.empty() && arrivals.front().atMs <= ElapsedMs()) {
            lib.QueueRead(arrivals.front().bytes);
            arrivals.erase(arrivals.begin());
        }
    }
};

class WifiAnswerPollTest : public ::testing::Test {
protected:
    TestContext tc;
    Context& ctx = tc.ctx;
    FakeLibraries libs{ctx};
    TimedModule module{*tc.clock, *libs.esc};

    void SetUp() override {
        ctx.Timing = TimingProfile{};  // the shipped waits
        ctx.CmdFamily = CmdFamilyEsc;
        ASSERT_EQ(EscPrinterCreator(ctx, "QV-G784"), 0);
        ctx.Sleeper = std::shared_ptr<ISleeper>(std::shared_ptr<void>(), &module.pauses);
        libs.esc->elapse = &module.waits;
        libs.esc->emptyReadMs = 1000;  // a read that waited for nothing: the first-byte deadline
    }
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
        module.pausedMs = module.waitedMs = 0;
        libs.esc->calls.clear();
        EXPECT_EQ(PollWifiAnswer(ctx, c.plan), WifiAnswer::None);
        EXPECT_EQ(module.pausedMs, c.attempts * 1000);  // the attempts, no more
        EXPECT_LE(module.waitedMs, c.attempts * c.readPauseMs);
        EXPECT_LE(module.ElapsedMs(), c.boundMs);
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
        std::vector<TimedModule::Arrival> arrivals;
        WifiAnswer answer;
        int attempts;
        const char* readFn;
    };
    const Case cases[] = {
        {"OK in the third pause", WifiValuesAnswerPlan, {{2500, Reply("OK")}}, WifiAnswer::Ok, 3, "ReadData"},
        {"NG at once", WifiValuesAnswerPlan, {{0, Reply("NG")}}, WifiAnswer::Ng, 1, "ReadData"},
        {"OK during the first read's pause", WifiValuesAnswerPlan, {{1050, Reply("OK")}}, WifiAnswer::Ok, 1,
         "ReadData"},
        {"another text, then OK", WifiValuesAnswerPlan, {{500, Reply("OX")}, {1500, Reply("OK")}}, WifiAnswer::Ok, 2,
         "ReadData"},
        {"OK without its zero byte", WifiValuesAnswerPlan, {{0, {'O', 'K'}}}, WifiAnswer::Ok, 1, "ReadData"},
        {"G784: OK in the second pause", WifiValuesG784AnswerPlan, {{1900, Reply("OK")}}, WifiAnswer::Ok, 2,
         "ReadDataEOF"},
        {"G784: OK after the last attempt", WifiValuesG784AnswerPlan, {{2500, Reply("OK")}}, WifiAnswer::None, 2,
         "ReadDataEOF"},
        {"G784: NG", WifiValuesG784AnswerPlan, {{200, Reply("NG")}}, WifiAnswer::Ng, 1, "ReadDataEOF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        module.pausedMs = module.waitedMs = 0;
        module.arrivals = c.arrivals;
        libs.esc->reads.clear();
        libs.esc->calls.clear();
        module.Pass(0);
        EXPECT_EQ(PollWifiAnswer(ctx, c.plan), c.answer);
        EXPECT_EQ(module.pausedMs, c.attempts * 1000);
        const int reads = libs.esc->Count(c.readFn);
        EXPECT_EQ(reads, static_cast<int>(c.arrivals.size()) - static_cast<int>(module.arrivals.size()));
        EXPECT_LE(reads, c.attempts);
    }
}

}  // namespace ZORV_UNITY_ID
