#pragma once
// Time sources injected into the context: tests replace them with fakes.
#include <chrono>
#include <cstdint>

class IClock {
public:
    virtual ~IClock() = default;
    // Millisecond tick counter; wraps at 2^32 like the system tick count.
    virtual uint32_t TickCount() = 0;
    // Wall-clock time (log lines, file names, result logs).
    virtual std::chrono::system_clock::time_point Now() = 0;
};

class ISleeper {
public:
    virtual ~ISleeper() = default;
    virtual void SleepMs(int ms) = 0;
};

class SystemClock final : public IClock {
public:
    uint32_t TickCount() override;
    std::chrono::system_clock::time_point Now() override;
};

class SystemSleeper final : public ISleeper {
public:
    void SleepMs(int ms) override;
};
