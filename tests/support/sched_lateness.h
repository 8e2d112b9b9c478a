#pragma once
// How late this process was woken while a measured stretch ran. Two measures, the larger counts:
// a thread sleeps in short steps and adds up how far each wake-up came after its time; and at
// each step it reads how long every thread of the process has waited for a processor meanwhile
// (the run-queue wait the kernel keeps per thread, /proc/self/task/<tid>/schedstat), so that the
// lateness of code that waits in many short steps on other threads (each of its wake-ups late, one
// after the other) is counted where it happened rather than guessed from the probe's own wake-ups.
// On an idle machine that is a few milliseconds over a whole exchange; on a loaded one it grows
// with the load. A test that bounds the time of an exchange gives it its bound plus what the probe
// saw, so the bound stays tight where the machine is free and a busy machine cannot fail it; a
// wait that is really too long (a second deadline, a lost stop) still shows on a free machine.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <dirent.h>
#include <fstream>
#include <map>
#include <string>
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
    // All the lateness seen (the larger of the two measures), and the longest single wake-up's, in
    // milliseconds.
    int64_t TotalMs() const { return std::max(totalUs_.load(), runWaitNs_.load() / 1000) / 1000; }
    int64_t LongestMs() const { return longestUs_.load() / 1000; }

private:
    void Run() {
        using Clock = std::chrono::steady_clock;
        const auto step = std::chrono::milliseconds(stepMs_);
        std::map<std::string, int64_t> waited;  // each thread's run-queue wait at the last look
        SumRunWaits(waited, true);
        while (!done_) {
            const auto before = Clock::now();
            std::this_thread::sleep_for(step);
            const int64_t lateUs =
                std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - before - step).count();
            SumRunWaits(waited, false);
            if (lateUs <= 0) continue;
            totalUs_ += lateUs;
            longestUs_ = std::max<int64_t>(longestUs_.load(), lateUs);
        }
    }

    // Adds to runWaitNs_ what each thread of the process waited for a processor since the last
    // look (a thread born since then: all of its wait). A thread that ends between two looks
    // takes its last step's wait with it. Without the figures (no /proc) this measure stays 0.
    void SumRunWaits(std::map<std::string, int64_t>& waited, bool first) {
        DIR* dir = ::opendir("/proc/self/task");
        if (!dir) return;
        std::map<std::string, int64_t> now;
        while (const dirent* e = ::readdir(dir)) {
            if (e->d_name[0] == '.') continue;
            std::ifstream in(std::string("/proc/self/task/") + e->d_name + "/schedstat");
            int64_t onCpuNs = 0, waitNs = 0;
            if (in >> onCpuNs >> waitNs) now[e->d_name] = waitNs;
        }
        ::closedir(dir);
        if (!first)
            for (const auto& [tid, ns] : now) {
                const auto was = waited.find(tid);
                const int64_t delta = ns - (was == waited.end() ? 0 : was->second);
                if (delta > 0) runWaitNs_ += delta;
            }
        waited = std::move(now);
    }

    const int stepMs_;
    std::atomic<bool> done_{false};
    std::atomic<int64_t> totalUs_{0};
    std::atomic<int64_t> longestUs_{0};
    std::atomic<int64_t> runWaitNs_{0};
    std::thread thread_;
};
