#pragma once
// File writes that nobody waits for (the result logs of a printer selection) run on one worker
// thread in the order they were posted, so the window thread does not wait for the disk. The
// destructor runs what is still queued and joins the thread.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

struct Context;

class BackgroundWriter {
public:
    BackgroundWriter();
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Queues job (an exception it throws is dropped: a log write never stops anything).
    void Post(std::function<void()> job);
    // Returns when every job posted before the call has run.
    void Flush();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool running_ = false;  // a job is being run
    bool stop_ = false;
    std::thread worker_;
};

// Posts job to ctx.ResultLogWriter, or runs it at once when the context has none.
void RunOrPostWrite(Context& ctx, std::function<void()> job);
