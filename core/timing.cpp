#include "core/timing.h"

TimingProfile TimingProfile::Fast() {
    TimingProfile t;
    t.ReadFirstByteMs = 300;
    t.ReadIdleGapMs = 10;
    t.DrainMs = 5;
    t.ConnectTimeoutMs = 1000;
    t.MessageStepMs = 1;
    return t;
}
