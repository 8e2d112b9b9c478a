#include "comm/named_value_series.h"

#include "comm/printer_cmd.h"
#include "core/context.h"
#include "core/general.h"

namespace {

// Silent values in a row after which the last answered one is asked again ...
constexpr int kSilentBeforeAskAgain = 2;
// ... and, with none answered yet, after which the module counts as stopped.
constexpr int kSilentFromTheStart = 3;

// One value with its whole wait; nullopt when no byte came.
std::optional<std::string> ReadOne(Context& ctx, const NamedValueAsk& ask) {
    // What is still pending belongs to an earlier request.
    DrainPrinterInput(ctx);
    std::string bytes;
    const std::string name(ask.Name);
    bool answered = false;
    switch (ask.Read) {
        case NamedValueRead::GetVal:
            answered = GetValBytesReply(ctx, name, bytes);
            break;
        case NamedValueRead::GetValEof:
            answered = GetValEOFBytes(ctx, name, ctx.Timing.WifiEofReadPauseMs, bytes);
            break;
        case NamedValueRead::GetValWait:
            answered = GetValWaitBytes(ctx, name, ctx.Timing.GetValPauseMs, bytes);
            break;
    }
    if (!answered) return std::nullopt;
    return bytes;
}

}  // namespace

NamedValueSeries ReadNamedValueSeries(Context& ctx, std::span<const NamedValueAsk> asks) {
    NamedValueSeries series;
    series.Values.assign(asks.size(), std::nullopt);
    std::optional<size_t> lastAnswered;
    int silent = 0;
    for (size_t i = 0; i < asks.size(); ++i) {
        if (ExchangeStopped(ctx)) {
            series.Stopped = true;
            break;
        }
        series.Values[i] = ReadOne(ctx, asks[i]);
        if (series.Values[i]) {
            lastAnswered = i;
            silent = 0;
            continue;
        }
        ++silent;
        if (!lastAnswered) {
            if (silent >= kSilentFromTheStart) {
                series.Stopped = true;
                break;
            }
            continue;
        }
        if (silent < kSilentBeforeAskAgain) continue;
        // A value it answered before, asked again: a working module answers it as it did.
        if (ExchangeStopped(ctx) || !ReadOne(ctx, asks[*lastAnswered])) {
            series.Stopped = true;
            break;
        }
        silent = 0;
    }
    if (!lastAnswered && !asks.empty()) series.Stopped = true;
    return series;
}
