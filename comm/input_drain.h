#pragma once
// Reading and dropping what a printer still has queued before a command, so that no byte of an
// earlier reply is taken for the next one. A drain ends when nothing has come for its quiet time,
// and at the latest after its time limit or its byte limit: a printer that keeps sending (a status
// stream, a line echoing noise) cannot hold the program. A drain cut short is logged.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct Context;
struct TimingProfile;

struct InputDrainLimits {
    int QuietMs = 30;           // ends when nothing has come for this long
    int MaxMs = 2000;           // ... and at the latest after this long
    size_t MaxBytes = 64 * 1024;  // ... or once this many bytes were dropped
    size_t KeepBytes = 0;         // the first bytes dropped that the outcome hands back
};

// What a drain that hands back its bytes keeps: enough for the acknowledgements of every key of
// a window's write.
inline constexpr size_t DrainKeptBytes = 4096;

// The limits of the profile (DrainMs, DrainMaxMs, DrainMaxBytes).
InputDrainLimits DrainLimitsOf(const TimingProfile& timing);

struct InputDrainOutcome {
    size_t bytes = 0;  // bytes dropped
    bool cut = false;  // the printer was still sending when a limit ended the drain
    std::vector<uint8_t> kept = {};  // the first bytes dropped, at most KeepBytes of them
};

// wait(ms): true as soon as input is pending within ms; read: one read (a library code, 0 =
// success), asked for one byte at a time. The drain ends at a failed or empty read too.
using DrainWait = std::function<bool(int ms)>;
using DrainRead = std::function<int(uint8_t* buffer, int size, int& count)>;
InputDrainOutcome DrainInputBytes(const DrainWait& wait, const DrainRead& read, const InputDrainLimits& limits);

// The log line of a drain cut short ("<where>: ..."), empty when it was not.
std::string DrainCutText(const std::string& where, const InputDrainOutcome& outcome, const InputDrainLimits& limits);

// DrainInputBytes with the context's limits (keeping the first keepBytes bytes); a drain cut short
// goes to the debug log.
InputDrainOutcome DrainInput(Context& ctx, const DrainWait& wait, const DrainRead& read, const std::string& where,
                             size_t keepBytes = 0);
