#include "comm/named_value_series.h"

#include "comm/printer_cmd.h"
#include "comm/printer_silence.h"
#include "core/context.h"
#include "core/general.h"

namespace {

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
    PrinterSilenceRule silence;
    // A value it answered before, asked again: a working module answers it as it did.
    auto askAgain = [&](size_t index) { return !ExchangeStopped(ctx) && ReadOne(ctx, asks[index]).has_value(); };
    for (size_t i = 0; i < asks.size(); ++i) {
        if (ExchangeStopped(ctx)) {
            series.Stopped = true;
            break;
        }
        series.Values[i] = ReadOne(ctx, asks[i]);
        if (silence.Stopped(series.Values[i].has_value(), i, askAgain)) {
            series.Stopped = true;
            break;
        }
    }
    if (!silence.AnyAnswered() && !asks.empty()) series.Stopped = true;
    return series;
}
