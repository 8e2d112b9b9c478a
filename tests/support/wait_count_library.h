#pragma once
// A printer library that passes every call on and counts the waits for input the program asks
// for (WaitInput, and the milliseconds each asks) from the first write that holds a given byte
// string on, and the writes that hold it. With Timing.MessageStepMs no shorter than any of those
// waits, each wait of the program is one WaitInput of its own length, so the figures are the
// exchange's plan of waits, the same on a free machine and on a loaded one. Install it over the
// context's instances with CountWaitsFrom.
#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/pass_through_library.h"

class WaitCountingLibrary final : public PassThroughLibrary {
public:
    WaitCountingLibrary(std::shared_ptr<IPrinterLibrary> inner, std::string from)
        : PassThroughLibrary(std::move(inner)), from_(std::move(from)) {}

    std::atomic<int> marked{0};        // writes that held the byte string
    std::atomic<int> waits{0};         // WaitInput calls since the first of them
    std::atomic<long long> waitMs{0};  // the milliseconds those asked for

    int WriteData(PrtHandle handle, const uint8_t* data, int count) override {
        Mark(data, count);
        return inner_->WriteData(handle, data, count);
    }
    int WriteDataWatched(PrtHandle handle, const uint8_t* data, int count, const PortCallWatch& watch) override {
        Mark(data, count);
        return inner_->WriteDataWatched(handle, data, count, watch);
    }
    bool WaitInput(PrtHandle handle, int ms) override {
        if (marked > 0) {
            ++waits;
            waitMs += ms;
        }
        return inner_->WaitInput(handle, ms);
    }

private:
    void Mark(const uint8_t* data, int count) {
        const std::string bytes(reinterpret_cast<const char*>(data), static_cast<size_t>(std::max(count, 0)));
        if (bytes.find(from_) != std::string::npos) ++marked;
    }
    std::string from_;
};

// The figures of all the context's instances together.
struct WaitCount {
    std::vector<std::shared_ptr<WaitCountingLibrary>> libs;
    int Marked() const { return Sum(&WaitCountingLibrary::marked); }
    int Waits() const { return Sum(&WaitCountingLibrary::waits); }
    long long WaitMs() const {
        long long n = 0;
        for (const auto& l : libs) n += l->waitMs;
        return n;
    }

private:
    int Sum(std::atomic<int> WaitCountingLibrary::*figure) const {
        int n = 0;
        for (const auto& l : libs) n += (*l).*figure;
        return n;
    }
};

// Every library instance of the context (created first where none is yet) behind a
// WaitCountingLibrary that counts from the first write holding `from`.
inline WaitCount CountWaitsFrom(Context& ctx, const std::string& from) {
    return {WrapLibraries<WaitCountingLibrary>(ctx, from)};
}
