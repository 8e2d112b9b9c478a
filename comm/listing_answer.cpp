#include "comm/listing_answer.h"

#include <algorithm>

#include "comm/cmd_key.h"
#include "comm/lib_modules.h"
#include "comm/printer_cmd.h"
#include "core/clock.h"
#include "core/context.h"
#include "core/general.h"
#include "core/timing.h"

int ListingBoundMs(const TimingProfile& timing, int waitMs) {
    return std::max(waitMs, 0) + 2 * std::max(timing.ReadFirstByteMs, 0);
}

uint32_t ListingTicks() { return SystemClock().TickCount(); }

WholeAnswer ReadListingAnswer(const ReplyReader& io, const AnswerEnd& end, int boundMs,
                              const std::function<bool()>& stopped) {
    bool full = false;
    const AnswerEnd limited = [&end, &full](std::span<const uint8_t> sofar) -> size_t {
        const size_t length = end(sofar.first(std::min(sofar.size(), ListingMaxBytes)));
        full = length == 0 && sofar.size() >= ListingMaxBytes;
        return length;
    };
    return ReadWholeAnswer(io, limited, boundMs, [&full, &stopped] { return full || (stopped && stopped()); });
}

std::optional<std::vector<uint8_t>> SendListingRequest(Context& ctx, const std::vector<uint8_t>& request,
                                                       const AnswerEnd& end, int waitMs) {
    DropPending(ctx);
    ctx.LastResult = PrtWriteData(ctx, request);
    if (ctx.LastResult != 0) return std::nullopt;
    ReplyReader io = DispatcherReplyIo(ctx);
    io.now = ListingTicks;
    WholeAnswer answer =
        ReadListingAnswer(io, end, ListingBoundMs(ctx.Timing, waitMs), [&ctx] { return ExchangeStopped(ctx); });
    ctx.LastResult = answer.code;
    if (!answer.whole) return std::nullopt;
    return std::move(answer.bytes);
}

std::optional<std::string> SendLineReadListing(Context& ctx, const std::string& lineBytes, const AnswerEnd& end,
                                               int waitMs) {
    std::vector<uint8_t> request(lineBytes.begin(), lineBytes.end());
    request.insert(request.end(), PCmdCrLf.begin(), PCmdCrLf.end());
    const std::optional<std::vector<uint8_t>> listing = SendListingRequest(ctx, request, end, waitMs);
    if (!listing) return std::nullopt;
    return std::string(listing->begin(), listing->end());
}
