// The modules' answer waits at their shipped lengths: a stop that comes during a step ends the
// wait after that step, and a closed port (a pulled cable) ends it at once instead of stepping
// through it. The waits are counted by the steps they ask the port for, not timed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "comm/lib_modules.h"
#include "core/context.h"
#include "support/fake_printer_library.h"
#include "support/library_without_extras.h"
#include "support/test_env.h"

namespace ZORV_UNITY_ID {

// An open port on which nothing comes: each wait runs out its time. It counts the waits and the
// time they ask for, and calls duringStep in each.
class SilentPort final : public PrinterLibraryWithoutExtras {
public:
    int steps = 0, askedMs = 0;
    std::function<void()> duringStep;

    bool WaitInput(PrtHandle, int ms) override {
        ++steps;
        askedMs += ms;
        if (duringStep) duringStep();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return false;
    }
    int PrinterCreator(PrtHandle*, const std::string&) override { return prtcode::Ok; }
    int PrinterDestroy(PrtHandle*) override { return prtcode::Ok; }
    int PortOpen(PrtHandle, const std::string&) override { return prtcode::Ok; }
    int PortClose(PrtHandle) override { return prtcode::Ok; }
    int WriteData(PrtHandle, const uint8_t*, int) override { return prtcode::Ok; }
    int ReadData(PrtHandle, uint8_t*, int, int* count) override { return *count = 0, prtcode::ReadTimeout; }
    int ReadDataEOF(PrtHandle, uint8_t*, int, int, uint8_t, uint8_t, int* count) override {
        return *count = 0, prtcode::ReadTimeout;
    }
};

// A port whose reply has begun and goes on a byte a step for as long as the read takes it; a read
// that does not look at its caller takes all it asks for.
class TricklingPort final : public PrinterLibraryWithoutExtras {
public:
    std::function<void(int bytes)> duringStep;

    bool WaitInput(PrtHandle, int) override { return true; }
    int PrinterCreator(PrtHandle*, const std::string&) override { return prtcode::Ok; }
    int PrinterDestroy(PrtHandle*) override { return prtcode::Ok; }
    int PortOpen(PrtHandle, const std::string&) override { return prtcode::Ok; }
    int PortClose(PrtHandle) override { return prtcode::Ok; }
    int WriteData(PrtHandle, const uint8_t*, int) override { return prtcode::Ok; }
    int ReadData(PrtHandle h, uint8_t* buffer, int size, int* count) override {
        return ReadDataWatched(h, buffer, size, -1, count, {});
    }
    int ReadDataEOF(PrtHandle h, uint8_t* buffer, int, int wanted, uint8_t, uint8_t, int* count) override {
        return ReadDataWatched(h, buffer, wanted, -1, count, {});
    }
    int ReadDataWatched(PrtHandle, uint8_t* buffer, int size, int, int* count, const PortCallWatch& watch) override {
        *count = 0;
        while (*count < size) {
            buffer[(*count)++] = 'x';
            if (duringStep) duringStep(*count);
            if (watch.goOn && !watch.goOn()) break;
        }
        return prtcode::Ok;
    }
};

class ModuleWait : public ::testing::Test {
protected:
    TestContext tc;
    Context& ctx = tc.ctx;
    const TimingProfile shipped{};
    void SetUp() override { ctx.Timing = shipped; }
    // The window kept alive (the GUI thread's waits) or not (a worker's).
    void KeepAlive(bool alive) { ctx.ProcessMessages = alive ? std::function<void()>([] {}) : nullptr; }
};

// Shipped waits of the exchanges that take a stop or keep a window alive, each many steps long.
std::vector<std::pair<const char*, int>> ShippedWaits(const TimingProfile& t) {
    return {{"DownloadStartWaitMs", t.DownloadStartWaitMs}, {"DownloadAckWaitFileMs", t.DownloadAckWaitFileMs},
            {"OtaAnswerTryWaitMs", t.OtaAnswerTryWaitMs},   {"EscNvReplyWaitMs", t.EscNvReplyWaitMs},
            {"ZplListReplyWaitMs", t.ZplListReplyWaitMs},   {"RfidWriteWaitMs", t.RfidWriteWaitMs}};
}

TEST_F(ModuleWait, AStopDuringAStepEndsTheWaitAfterIt) {
    const int step = shipped.MessageStepMs;
    for (const bool alive : {false, true}) {
        for (const auto& [name, ms] : ShippedWaits(shipped)) {
            SCOPED_TRACE(std::string(name) + (alive ? " keeping the window alive" : " on a worker"));
            ASSERT_GT(ms, 4 * step);
            auto port = std::make_shared<SilentPort>();
            ctx.EscLib = port;
            KeepAlive(alive);
            std::atomic<bool> stop{false};
            port->duringStep = [&] {
                if (port->steps == 3) stop = true;  // as from another thread, during the third step
            };
            const auto start = std::chrono::steady_clock::now();
            EXPECT_FALSE(ModuleWaitReply(ctx, PrtLibFamily::Esc, ms, &stop));
            if (port->steps < 3 && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(ms)) {
                // A machine so loaded that two steps' sleeps outlasted the whole wait: its deadline
                // ended it before the stop came, which is right too.
                continue;
            }
            EXPECT_EQ(port->steps, 3);
            EXPECT_EQ(port->askedMs, 3 * step);
        }
    }
}

// A stop during a read whose reply has begun ends the read there, with what it has.
TEST_F(ModuleWait, AStopDuringAReadEndsTheRead) {
    for (const bool alive : {false, true}) {
        SCOPED_TRACE(alive ? "keeping the window alive" : "on a worker");
        auto port = std::make_shared<TricklingPort>();
        ctx.EscLib = port;
        KeepAlive(alive);
        std::atomic<bool> stop{false};
        port->duringStep = [&](int bytes) {
            if (bytes == 3) stop = true;
        };
        uint8_t buffer[100] = {};
        int count = 0;
        EXPECT_EQ(ModuleReadWithin(ctx, PrtLibFamily::Esc, buffer, 100, count, shipped.EscNvReplyWaitMs, &stop),
                  prtcode::Ok);
        EXPECT_EQ(count, 3);
    }
}

TEST_F(ModuleWait, AClosedPortEndsTheWaitAtOnce) {
    const int step = shipped.MessageStepMs;
    for (const bool alive : {false, true}) {
        for (const auto& [name, ms] : ShippedWaits(shipped)) {
            SCOPED_TRACE(std::string(name) + (alive ? " keeping the window alive" : " on a worker"));
            // The scripted library with nothing queued answers every wait at once, as a closed port does.
            FakeLibraries libs(ctx);
            KeepAlive(alive);
            std::atomic<bool> stop{false};
            EXPECT_FALSE(ModuleWaitReply(ctx, PrtLibFamily::Esc, ms, alive ? nullptr : &stop));
            EXPECT_EQ(libs.esc->Count("WaitInput"), 1);
            ASSERT_FALSE(libs.esc->calls.empty());
            EXPECT_EQ(libs.esc->calls[0].size, step);
        }
    }
}

}  // namespace
