#pragma once
// The Wi-Fi module's answer to the two actions it confirms: do "wifi_read_params" (its parameters
// are ready to be read) and do "wifi_update_params" (the values written before it are applied).
// The module answers "OK" or "NG" when it is done, which may take seconds; the answer is
// collected on the open port without sending a command.
struct Context;

enum class WifiAnswer { Ok, Ng, None };

// How one collect reads: GetVal with no name (its pause Timing.GetValPauseMs, one read of up to
// 512 bytes), or GetValEOF with no name (Timing.WifiEofReadPauseMs, a read to the end of up to
// 512 bytes).
enum class WifiAnswerRead { GetVal, GetValEof };

// Up to `attempts` collects, each after DelayWithMessages(Timing.WifiAnswerPauseMs) so that the
// windows keep painting: a reply equal to "OK" or "NG" ends the poll with that answer; anything
// else, no reply included, starts the next collect. None when the last collect brought neither.
//
// Nothing is asked for, so a collect (CollectVal or CollectValEOF of comm/printer_cmd.h) only
// takes what the module has begun to send by the end of its read's pause and never waits the
// transport's first-byte deadline (LastResult 106 when nothing came). The whole poll of a module
// that never answers thus takes attempts x (WifiAnswerPauseMs + the read's pause).
WifiAnswer PollWifiAnswer(Context& ctx, int attempts, WifiAnswerRead read);

// The answer polls of the two Wi-Fi windows over named values.
struct WifiAnswerPlan {
    int Attempts;
    WifiAnswerRead Read;
};
inline constexpr WifiAnswerPlan WifiValuesAnswerPlan{6, WifiAnswerRead::GetVal};         // T_frmWifiSetting_Mobile
inline constexpr WifiAnswerPlan WifiValuesG784AnswerPlan{2, WifiAnswerRead::GetValEof};  // its G784 twin

inline WifiAnswer PollWifiAnswer(Context& ctx, const WifiAnswerPlan& plan) {
    return PollWifiAnswer(ctx, plan.Attempts, plan.Read);
}
