/*
 * Polls the open port for a Wi-Fi module's "OK" or "NG", pausing before each collect so that the
 * module has time to answer; zero attempts give None at once, with no pause.
 */
#include "comm/wifi_answer_poll.h"

#include <string>

#include "comm/printer_cmd.h"
#include "core/context.h"
#include "core/general.h"

WifiAnswer PollWifiAnswer(Context& ctx, int attempts, WifiAnswerRead read) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        DelayWithMessages(ctx, ctx.Timing.WifiAnswerPauseMs);
        std::string reply;
        if (read == WifiAnswerRead::GetVal)
            CollectVal(ctx, reply);
        else
            CollectValEOF(ctx, ctx.Timing.WifiEofReadPauseMs, reply);
        if (reply == "OK") return WifiAnswer::Ok;
        if (reply == "NG") return WifiAnswer::Ng;
    }
    return WifiAnswer::None;
}
