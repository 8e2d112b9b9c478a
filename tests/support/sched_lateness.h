#pragma once
// How late this process was woken while a measured stretch ran: a thread sleeps in short steps and
// adds up how far each wake-up came after its time. On an idle machine that is a few
// milliseconds over a whole exchange; on a loaded one it grows with the load, and a wait of the
// code under test (its poll steps, its pauses) is late by about as much. A test that bounds the
// time of an exchange gives it its bound plus what the probe saw, so the bound stays tight where
// the machine is free and a busy machine cannot fail it; a wait that is really too long (a second
// deadline, a lost stop) still shows on a free machine.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

class SchedLateness {
public:
    explicit SchedLateness(int stepMs = 5) : stepMs_(stepMs), thread_([this] { Run(); }) {}
    ~SchedLateness() { Stop(); }
    SchedLateness(const SchedLateness&) = delete;
    SchedLateness& operator=(const SchedLateness&) = delete;

    // Ends the measure; the figures keep what it saw.
    void Stop() {
        if (!thread_.joinable()) return;
        done_ = true;
        thread_.join();
    }
    // All the lateness seen, and the longest single one, in milliseconds.
    int64_t TotalMs() const { return totalUs_.load() / 1000; }
    int64_t LongestMs() const { return longestUs_.load() / 1000; }

private:
    void Run() {
        using Clock = std::chrono::steady_clock;
        const auto step = std::chrono::milliseconds(stepMs_);
        while (!done_) {
            const auto before = Clock::now();
            std::this_thread::sleep_for(step);
            const int64_t lateUs =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - before - step).count();
            if (lateUs <= 0) continue;
            totalUs_ += lateUs;
            longestUs_ = std::max<int64_t>(longestUs_.load(), lateUs);
        }
    }

    const int stepMs_;
    std::atomic<bool> done_{false};
    std::atomic<int64_t> totalUs_{0};
    std::atomic<int64_t> longestUs_{0};
    std::thread thread_;
};
