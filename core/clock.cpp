/*
 * Real time sources for the context; ticks come from steady_clock, so setting the wall clock does
 * not disturb them.
 */
#include "core/clock.h"

#include <thread>

uint32_t SystemClock::TickCount() {
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the count wraps about every 49.7 days.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::chrono::system_clock::time_point SystemClock::Now() { return std::chrono::system_clock::now(); }

void SystemSleeper::SleepMs(int ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
