#include "core/timing.h"

TimingProfile TimingProfile::Fast() {
    TimingProfile t;
    t.ReadFirstByteMs = 300;
    t.ReadIdleGapMs = 10;
    t.DrainMs = 5;
    t.ConnectTimeoutMs = 1000;
    t.MessageStepMs = 1;
    t.GetValPollMs = 200;
    t.GetValPollDevMs = 600;
    t.LibCallbackWaitMs = 2000;
    t.WriteStallMs = 1000;
    t.ParamBlockReplyWaitMs = 20;
    t.ParamBlockRetryPauseMs = 10;
    t.ParamBlockTopUpWaitEscMs = 15;
    t.ParamBlockTopUpWaitMs = 5;
    t.ParamBlockWriteGapMs = 2;
    t.GetValRetryWaitMs = 5;
    t.ConfigPageRetryPauseMs = 5;
    t.NetSearchTimerMs = 50;
    t.NetSearchRepeatWaitMs = 100;
    t.NetSearchReplyWindowMs = 300;
    return t;
}
