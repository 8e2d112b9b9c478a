#include "comm/whole_answer.h"

#include <algorithm>
#include <chrono>

#include "comm/cmd_key.h"
#include "comm/lib_modules.h"
#include "comm/printer_cmd.h"
#include "core/context.h"
#include "core/general.h"
#include "platform/prtlib/prtlib.h"

AnswerEnd AnswerOfLength(size_t n) {
    return [n](std::span<const uint8_t> sofar) -> size_t { return n > 0 && sofar.size() >= n ? n : 0; };
}

AnswerEnd AnswerEndingWith(std::vector<uint8_t> marker) {
    return [marker = std::move(marker)](std::span<const uint8_t> sofar) -> size_t {
        if (marker.empty()) return 0;
        const auto at = std::search(sofar.begin(), sofar.end(), marker.begin(), marker.end());
        return at == sofar.end() ? 0 : static_cast<size_t>(at - sofar.begin()) + marker.size();
    };
}

WholeAnswer ReadWholeAnswer(const ReplyReader& io, const AnswerEnd& end, int boundMs,
                            const std::function<bool()>& stopped) {
    WholeAnswer answer;
    answer.code = prtcode::ReadTimeout;
    const uint32_t start = io.now();
    const auto bound = static_cast<uint32_t>(std::max(boundMs, 0));
    std::vector<uint8_t> piece(WholeAnswerReadSize);
    size_t length = 0;
    while (length == 0 && !(stopped && stopped())) {
        const uint32_t spent = TickDiff(start, io.now());
        if (spent >= bound) break;
        // A wait that ends without input has used up the bound (or the exchange was stopped, or
        // the port closed): nothing more of the answer comes.
        if (!io.wait(static_cast<int>(bound - spent))) break;
        int got = 0;
        try {
            answer.code = io.read(piece.data(), WholeAnswerReadSize, got);
        } catch (...) {
            got = 0;
        }
        got = std::clamp(got, 0, WholeAnswerReadSize);
        answer.bytes.insert(answer.bytes.end(), piece.begin(), piece.begin() + got);
        answer.anyByte = answer.anyByte || got > 0;
        const std::span<const uint8_t> held(answer.bytes.data(), std::min(answer.bytes.size(), WholeAnswerMaxBytes));
        length = end ? std::min(end(held), held.size()) : 0;
        if (got == 0 || answer.code == prtcode::ReadError || (length == 0 && held.size() >= WholeAnswerMaxBytes)) break;
    }
    if (length == 0) return answer;
    answer.whole = true;
    answer.bytes.resize(length);
    io.drain();  // what follows the answer at once is no one's
    return answer;
}

ReplyReader DispatcherReplyIo(Context& ctx) {
    ReplyReader io;
    io.read = [&ctx](uint8_t* buf, int size, int& got) { return PrtReadData(ctx, buf, size, got); };
    io.wait = [&ctx](int ms) { return WaitDispatcherReply(ctx, ms); };
    io.drain = [&ctx] { DrainPrinterInput(ctx); };
    io.now = [&ctx] { return ctx.Clock->TickCount(); };
    return io;
}

uint32_t PortTicks() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

WholeAnswer SendReadWhole(Context& ctx, const std::vector<uint8_t>& request, const AnswerEnd& end, int boundMs) {
    DropPending(ctx);
    ctx.LastResult = PrtWriteData(ctx, request);
    if (ctx.LastResult != 0) {
        WholeAnswer none;
        none.code = -1;
        return none;
    }
    // The bound is the port's own time, as the deadlines of its waits are: a printer that never
    // stops sending ends it whatever clock the context keeps.
    ReplyReader io = DispatcherReplyIo(ctx);
    io.now = PortTicks;
    WholeAnswer answer = ReadWholeAnswer(io, end, boundMs, [&ctx] { return ExchangeStopped(ctx); });
    ctx.LastResult = answer.code;
    return answer;
}
