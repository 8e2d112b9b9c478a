#pragma once
// Time as a printer behind a FakePrinterLibrary sees it, on the test's fake clock: the pauses of
// the code under test (the context's sleeper, `pauses`) and the library's waits and reads that
// found nothing (FakePrinterLibrary::elapse, `waits`) advance the clock, each counted apart, and a
// reply is queued in the library once its time has come. With emptyReadMs set to the transport's
// first-byte deadline, a read made against a printer that never answers shows as that much time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "comm/lib_modules.h"
#include "support/fake_printer_library.h"
#include "support/test_env.h"

struct TimedPrinter {
    struct Arrival {
        int atMs;  // after the exchange began
        std::vector<uint8_t> bytes;
    };
    struct Counter final : ISleeper {
        TimedPrinter* printer;
        int* sum;
        Counter(TimedPrinter* p, int* s) : printer(p), sum(s) {}
        void SleepMs(int ms) override {
            *sum += ms;
            printer->Pass(ms);
        }
    };

    TimedPrinter(FakeClock& c, FakePrinterLibrary& l) : clock(c), lib(l) {}
    TimedPrinter(const TimedPrinter&) = delete;
    TimedPrinter& operator=(const TimedPrinter&) = delete;

    FakeClock& clock;
    FakePrinterLibrary& lib;
    std::vector<Arrival> arrivals;  // in order of atMs
    int pausedMs = 0;  // the code's own pauses
    int waitedMs = 0;  // waits for a reply and reads that found nothing
    Counter pauses{this, &pausedMs};
    Counter waits{this, &waitedMs};

    int ElapsedMs() const { return pausedMs + waitedMs; }
    // Time begins anew with these replies; the ones due at 0 are queued at once.
    void Begin(std::vector<Arrival> replies) {
        pausedMs = waitedMs = 0;
        arrivals = std::move(replies);
        lib.reads.clear();
        lib.calls.clear();
        Pass(0);
    }
    void Pass(int ms) {
        clock.Advance(ms);
        while (!arrivals.empty() && arrivals.front().atMs <= ElapsedMs()) {
            lib.QueueRead(arrivals.front().bytes);
            arrivals.erase(arrivals.begin());
        }
    }
};

// A text reply as the private command protocol's printers end it: with a zero byte.
inline std::vector<uint8_t> ZeroEndedReply(const std::string& text) {
    std::vector<uint8_t> b(text.begin(), text.end());
    b.push_back(0);
    return b;
}

// A test on an ESC/POS printer object of the fake library with the shipped waits, its time a
// TimedPrinter's; a read that finds nothing lasts the transport's first-byte deadline of 1000 ms.
class TimedPrinterTest : public ::testing::Test {
protected:
    TestContext tc;
    Context& ctx = tc.ctx;
    FakeLibraries libs{ctx};
    TimedPrinter printer{*tc.clock, *libs.esc};

    void SetUpPrinter(const std::string& model) {
        ctx.Timing = TimingProfile{};  // the shipped waits
        ctx.CmdFamily = CmdFamilyEsc;
        ASSERT_EQ(EscPrinterCreator(ctx, model), 0);
        ctx.Sleeper = std::shared_ptr<ISleeper>(std::shared_ptr<void>(), &printer.pauses);
        libs.esc->elapse = &printer.waits;
        libs.esc->emptyReadMs = 1000;
    }
};
