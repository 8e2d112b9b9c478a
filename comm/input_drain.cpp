#include "comm/input_drain.h"

#include <algorithm>
#include <chrono>

#include "core/context.h"
#include "core/logs.h"
#include "core/timing.h"

InputDrainLimits DrainLimitsOf(const TimingProfile& timing) {
    InputDrainLimits limits;
    limits.QuietMs = timing.DrainMs;
    limits.MaxMs = timing.DrainMaxMs;
    limits.MaxBytes = static_cast<size_t>(std::max(timing.DrainMaxBytes, 1));
    return limits;
}

InputDrainOutcome DrainInputBytes(const DrainWait& wait, const DrainRead& read, const InputDrainLimits& limits) {
    using Clock = std::chrono::steady_clock;
    InputDrainOutcome out;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(limits.MaxMs, 0));
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || out.bytes >= limits.MaxBytes) {
            // The last read brought bytes: the printer was still sending when the limit came.
            out.cut = true;
            return out;
        }
        if (!wait(static_cast<int>(std::min<long long>(left, std::max(limits.QuietMs, 0))))) return out;
        // A byte a read: a read that asks for more gathers while bytes keep coming, and a printer
        // that sends slowly would hold it past the time limit.
        uint8_t byte = 0;
        int got = 0;
        if (read(&byte, 1, got) != 0 || got <= 0) return out;
        ++out.bytes;
        if (out.kept.size() < limits.KeepBytes) out.kept.push_back(byte);
    }
}

std::string DrainCutText(const std::string& where, const InputDrainOutcome& outcome, const InputDrainLimits& limits) {
    if (!outcome.cut) return {};
    return where + ": the printer kept sending; the drain stopped after " + std::to_string(outcome.bytes) +
           " bytes (limits " + std::to_string(limits.MaxMs) + " ms, " + std::to_string(limits.MaxBytes) + " bytes)";
}

InputDrainOutcome DrainInput(Context& ctx, const DrainWait& wait, const DrainRead& read, const std::string& where,
                             size_t keepBytes) {
    InputDrainLimits limits = DrainLimitsOf(ctx.Timing);
    limits.KeepBytes = keepBytes;
    const InputDrainOutcome out = DrainInputBytes(wait, read, limits);
    if (out.cut) WriteDebugLog(ctx, DrainCutText(where, out, limits));
    return out;
}
