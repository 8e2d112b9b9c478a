/*
 * Runs closures through a background writer and checks when their effects can be seen. Posted jobs
 * run in order and a throwing one is dropped, Flush or destruction waits for the queue, and
 * RunOrPostWrite runs the job in place while the context holds no writer. The results of posted
 * jobs are read only after one of those waits, since the vectors and the counter have no lock.
 */
#include "core/background_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_env.h"

namespace ZORV_UNITY_ID {

TEST(BackgroundWriter, RunsJobsInOrderAndFlushWaitsForThem) {
    BackgroundWriter w;
    std::vector<int> done;  // touched only by the worker until Flush returns
    std::atomic<bool> release{false};
    w.Post([&]() {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        done.push_back(1);
    });
    w.Post([]() { throw std::runtime_error("a failed write"); });  // dropped, the next still runs
    w.Post([&]() { done.push_back(2); });
    release = true;
    w.Flush();
    EXPECT_EQ(done, (std::vector<int>{1, 2}));
    w.Flush();  // nothing queued: returns at once
}

TEST(BackgroundWriter, DestructionRunsWhatIsStillQueued) {
    // Declared outside the inner scope so that it outlives the writer, whose destructor still runs
    // jobs that append to it.
    std::vector<int> done;
    {
        BackgroundWriter w;
        for (int i = 0; i < 50; ++i) w.Post([&done, i]() { done.push_back(i); });
    }
    ASSERT_EQ(done.size(), 50u);
    EXPECT_EQ(done.back(), 49);
}

TEST(BackgroundWriter, WithoutAWriterTheJobRunsAtOnce) {
    TestContext t;
    int n = 0;
    RunOrPostWrite(t.ctx, [&]() { ++n; });
    EXPECT_EQ(n, 1);
    RunOrPostWrite(t.ctx, []() { throw std::runtime_error("x"); });  // does not escape
    t.ctx.ResultLogWriter = std::make_unique<BackgroundWriter>();
    RunOrPostWrite(t.ctx, [&]() { ++n; });
    t.ctx.ResultLogWriter->Flush();
    EXPECT_EQ(n, 2);
}

}  // namespace
