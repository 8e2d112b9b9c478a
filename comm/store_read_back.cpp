#include "comm/store_read_back.h"

#include <algorithm>
#include <chrono>

#include "core/context.h"
#include "core/general.h"

ReadBackResult ReadBackWithinStoreTime(Context& ctx, const std::function<ReadBackResult()>& readBack) {
    // The printer's store runs on its own clock: the bound is real time.
    using Clock = std::chrono::steady_clock;
    const auto storedBy = Clock::now() + std::chrono::milliseconds(std::max(ctx.Timing.StoreWaitMs, 0));
    for (;;) {
        const bool last = Clock::now() >= storedBy;
        const ReadBackResult result = readBack();
        // A printer busy storing may answer nothing whole: within the store time that is asked
        // again as an old value is.
        if (result == ReadBackResult::Taken || last || ExchangeStopped(ctx)) return result;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(storedBy - Clock::now()).count();
        WaitTicksProcessing(ctx, static_cast<int>(std::clamp<long long>(left, 0, ctx.Timing.StoreReadBackPauseMs)));
        if (ExchangeStopped(ctx)) return result;
    }
}
