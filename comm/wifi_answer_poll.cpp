#include "comm/wifi_answer_poll.h"

#include <string>

#include "comm/printer_cmd.h"
#include "core/context.h"
#include "core/general.h"
#include "platform/prtlib/prtlib.h"

WifiAnswer PollWifiAnswer(Context& ctx, int attempts, WifiAnswerRead read) {
    const int readPauseMs = read == WifiAnswerRead::GetVal ? ctx.Timing.GetValPauseMs : ctx.Timing.WifiEofReadPauseMs;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        DelayWithMessages(ctx, ctx.Timing.WifiAnswerPauseMs);
        if (!WaitDispatcherReply(ctx, readPauseMs)) {
            ctx.LastResult = prtcode::ReadTimeout;  // nothing has begun: no read, the next attempt
            continue;
        }
        // The reply has begun: the reader's own pause ends at once.
        std::string reply;
        if (read == WifiAnswerRead::GetVal)
            GetVal(ctx, "", reply);
        else
            GetValEOF(ctx, "", readPauseMs, reply);
        if (reply == "OK") return WifiAnswer::Ok;
        if (reply == "NG") return WifiAnswer::Ng;
    }
    return WifiAnswer::None;
}
