#pragma once
// The read-back after a write: a printer takes a write at once but may store it a moment later
// (its flash is written after the command came), so a read-back that still shows what was held
// is asked again until the printer has had its store time.
#include <functional>

struct Context;

enum class ReadBackResult {
    Taken,       // the read-back shows the write (or a form of it that is not the old value)
    LeftAsHeld,  // a changed value reads back as it was held
    NoAnswer,    // no whole answer: nothing is shown either way
};

// Reads back at once and, while the read-back answers LeftAsHeld or NoAnswer (a printer busy
// while it stores may answer nothing whole), again after Timing.StoreReadBackPauseMs (a real
// pause, window messages handled), until one answers Taken; the last read-back begins once
// Timing.StoreWaitMs have passed since the first began, and its answer decides, so LeftAsHeld and
// NoAnswer are the answers only of a printer that has had its store time. A stop
// (ExchangeStopped) ends the pauses: the answer is then the last read-back's, never Taken
// unless a read-back showed it.
ReadBackResult ReadBackWithinStoreTime(Context& ctx, const std::function<ReadBackResult()>& readBack);
