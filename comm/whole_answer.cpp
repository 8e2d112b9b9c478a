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
    return [n](std::span<const uint8_t> sofar) -> AnswerLength { return n > 0 && sofar.size() >= n ? n : 0; };
}

AnswerEnd AnswerEndingWith(std::vector<uint8_t> marker) {
    return [marker = std::move(marker)](std::span<const uint8_t> sofar) -> AnswerLength {
        if (marker.empty()) return {};
        const auto at = std::search(sofar.begin(), sofar.end(), marker.begin(), marker.end());
        return at == sofar.end() ? 0 : static_cast<size_t>(at - sofar.begin()) + marker.size();
    };
}

AnswerLength LineEndedIfQuiet(std::span<const uint8_t> sofar, size_t maxTail) {
    const auto lineEnd =
        std::find_if(sofar.rbegin(), sofar.rend(), [](uint8_t b) { return b == '\r' || b == '\n'; });
    if (lineEnd == sofar.rend() || static_cast<size_t>(lineEnd - sofar.rbegin()) > maxTail) return {};
    return WholeIfQuiet(sofar.size());
}

namespace {
// How much less than a wait's time its millisecond ticks may show.
constexpr long long kTickSlackMs = 2;
}  // namespace

WholeAnswer ReadWholeAnswer(const ReplyReader& io, const AnswerEnd& end, const AnswerBounds& bounds,
                            const std::function<bool()>& stopped) {
    WholeAnswer answer;
    answer.code = prtcode::ReadTimeout;
    const uint32_t start = io.now();
    const long long firstMs = std::max(bounds.firstByteMs, 0), idleMs = std::max(bounds.idleMs, 0);
    // The whole within the first-byte bound and the time its bytes so far take at the slowest line.
    auto wholeBoundMs = [&] { return firstMs + ReadSpanMs(static_cast<int>(answer.bytes.size())); };
    auto isStopped = [&] { return stopped && stopped(); };
    std::vector<uint8_t> piece(WholeAnswerReadSize);
    AnswerLength at;          // the end as the bytes so far tell it
    uint32_t lastByte = start;  // when the last piece came
    bool whole = false;
    while (!isStopped()) {
        const uint32_t now = io.now();
        const long long spent = TickDiff(start, now), quiet = TickDiff(lastByte, now);
        long long waitMs = 0;
        if (!answer.anyByte) {
            waitMs = firstMs - spent;
        } else if (at.ifQuiet) {
            waitMs = idleMs - quiet;
        } else {
            waitMs = std::min(wholeBoundMs() - spent, idleMs - quiet);
        }
        // A wait that ends without input has used up its bound (or the exchange was stopped, or the
        // port closed): nothing more of the answer comes. An end that holds when nothing more comes
        // holds when the wait ran its time (its ticks may show a millisecond or two less). A wait
        // whose time is already up still looks at what is pending: a reader held up between its
        // reads (a window busy painting, a loaded machine) takes what came meanwhile.
        waitMs = std::max<long long>(waitMs, 0);
        const uint32_t waitFrom = io.now();
        if (!io.wait(static_cast<int>(waitMs))) {
            whole = at.ifQuiet && !isStopped() && TickDiff(waitFrom, io.now()) + kTickSlackMs >= waitMs;
            break;
        }
        int got = 0;
        bool threw = false;
        try {
            answer.code = io.read(piece.data(), WholeAnswerReadSize, got);
        } catch (...) {
            threw = true;
        }
        got = threw ? 0 : std::clamp(got, 0, WholeAnswerReadSize);
        // A read that brings nothing though input was pending, or that throws, ends the read: what
        // came around it is no whole answer.
        if (got == 0) break;
        answer.bytes.insert(answer.bytes.end(), piece.begin(), piece.begin() + got);
        answer.anyByte = true;
        lastByte = io.now();
        const std::span<const uint8_t> held(answer.bytes.data(), std::min(answer.bytes.size(), WholeAnswerMaxBytes));
        at = end ? end(held) : AnswerLength{};
        at.length = std::min(at.length, held.size());
        if (at.length == 0) at = {};
        if (at.length > 0 && !at.ifQuiet) {
            whole = true;
            break;
        }
        // A broken line, a flood without the end, and an answer still coming when its bound is up
        // are no answer.
        if (answer.code == prtcode::ReadError || held.size() >= WholeAnswerMaxBytes ||
            TickDiff(start, lastByte) > wholeBoundMs())
            break;
    }
    if (!whole) return answer;
    answer.whole = true;
    answer.bytes.resize(at.length);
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

WholeAnswer SendReadWhole(Context& ctx, const std::vector<uint8_t>& request, const AnswerEnd& end,
                          const AnswerBounds& bounds) {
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
    WholeAnswer answer = ReadWholeAnswer(io, end, bounds, [&ctx] { return ExchangeStopped(ctx); });
    ctx.LastResult = answer.code;
    return answer;
}
