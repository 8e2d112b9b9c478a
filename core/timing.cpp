/*
 * Builds a profile of short waits by taking the default-constructed one and overwriting selected
 * fields. Whatever is not assigned keeps its header default, so StoreWaitMs stays at 2000 and
 * DelayStepMs at 100.
 */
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
    // Has to be at least NetSearchTimerMs plus NetSearchRepeatWaitMs, here 50 + 100 = 150; raise
    // it along with those two.
    t.NetSearchReplyWindowMs = 300;
    t.StatusReplyWaitMs = 20;
    t.StatusReplyWaitNetMs = 30;
    t.StatusByteReplyWaitMs = 20;
    t.PrintedLengthReplyWaitMs = 5;
    t.CommandReadWaitMs = 20;
    t.CommandReadRetryPauseMs = 10;
    t.CommandSendTipMs = 50;
    t.DownloadStartWaitMs = 10;
    t.DownloadStartRetryPauseMs = 10;
    t.DownloadAckWaitMs = 10;
    t.DownloadAckWaitFileMs = 10;
    t.DownloadAckWaitDc2FMs = 5;
    t.DownloadAckRetryPauseMs = 10;
    t.Dc2FFirstPacketSettleMs = 20;
    t.DownloadEndPauseMs = 10;
    t.DeletePollPauseMs = 5;
    t.TestWifiAnswerPauseMs = 10;
    return t;
}
