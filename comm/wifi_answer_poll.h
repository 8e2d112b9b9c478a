#pragma once
// The Wi-Fi module's answer to the two actions it confirms: do "wifi_read_params" (its parameters
// are ready to be read) and do "wifi_update_params" (the values written before it are applied).
// The module answers "OK" or "NG" when it is done, which may take seconds; the answer is
// collected on the open port without sending a command.
struct Context;

enum class WifiAnswer { Ok, Ng, None };

// How one collect reads: GetVal with no name (its pause, one read of up to 512 bytes), or
// GetValEOF with no name (Timing.WifiEofReadPauseMs, a read to the end of up to 512 bytes).
enum class WifiAnswerRead { GetVal, GetValEof };

// Up to `attempts` collects, each after DelayWithMessages(Timing.WifiAnswerPauseMs) so that the
// windows keep painting: a reply equal to "OK" or "NG" ends the poll with that answer; anything
// else, no reply included, starts the next collect. None when the last collect brought neither.
WifiAnswer PollWifiAnswer(Context& ctx, int attempts, WifiAnswerRead read);
