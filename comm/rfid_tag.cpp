/*
 * Reads, writes and calibrates RFID tags through the printer, and reads or writes its named RFID
 * values. The three tag operations share TagOperation, which checks the data, opens the port,
 * empties it, sends the lead-in and closes the port again; each passes a body that sends its
 * "rfid_wr" commands, waits and collects the reply. Separate functions turn reply bytes into an
 * outcome without touching the port. Draining before a command matters throughout, because replies
 * carry no mark of the request they belong to. WriteRfidValue and ReadRfidValue contain no open or
 * close of their own.
 */
#include "comm/rfid_tag.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "comm/key_frame.h"
#include "comm/lib_modules.h"
#include "comm/printer_cmd.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"

namespace {

constexpr int kRfidReplySize = 512;
constexpr const char* kCpclHeader = "! 0 200 200 240 1\r\n";

using Clock = std::chrono::steady_clock;

long long ElapsedMs(Clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

int WriteText(Context& ctx, const std::string& text) {
    const int code = PrtWriteData(ctx, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
    ctx.LastResult = code;
    return code;
}

// Closes the port of a tag operation on every path.
struct TagPortCloser {
    // Create it only once the port is open; ctx must outlive it.
    Context& ctx;
    ~TagPortCloser() { PrtCloseAndDestroy(ctx); }
};

// The bytes of one reply, each byte one character.
std::string ReplyText(const std::vector<uint8_t>& buffer, int count) {
    // The clamp covers counts outside the buffer: -1 gives an empty text and 600 gives 512
    // characters. NULs are kept, since the reply checks below tell answers apart by them.
    return std::string(buffer.begin(), buffer.begin() + std::clamp(count, 0, static_cast<int>(buffer.size())));
}

// Polls for a reply for at most pollMs: the first read that brings a byte ends it.
std::string PollReply(Context& ctx, int pollMs) {
    std::vector<uint8_t> buffer(kRfidReplySize, 0);
    const auto start = Clock::now();
    // The time is checked after the read, so even a pollMs of 0 reads once, and the total can
    // exceed pollMs by a read and a step. An empty result means either time ran out or the
    // exchange was stopped; callers cannot tell which.
    for (;;) {
        std::fill(buffer.begin(), buffer.end(), 0);
        int count = 0;
        ctx.LastResult = PrtCmdReadDataEOF(ctx, buffer.data(), 0, kRfidReplySize, 0, 0, count);
        if (count > 0) return ReplyText(buffer, count);
        if (ElapsedMs(start) > pollMs || ExchangeStopped(ctx)) return {};
        WaitTicksProcessing(ctx, ctx.Timing.RfidPollStepMs);
    }
}

bool IsNgNul(const std::string& r) { return r.size() == 3 && SameTextNoCase(r.substr(0, 2), "NG") && r[2] == '\0'; }
bool IsError(const std::string& r) { return r == "error"; }

std::string WithoutNul(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\0') out.push_back(c);
    return out;
}

// Steps 3 to 6 of every tag operation: open, drain, "rfid_print", the lead-in. False when the
// port did not open or a step failed (failed then says which).
bool BeginTagOperation(Context& ctx, bool& failed) {
    // The two false results differ for the caller: with failed false no port is open, with failed
    // true the port is open and must be closed.
    failed = false;
    if (!PrtOpenCurrentPort(ctx)) return false;
    // Bytes left from an earlier exchange would otherwise be read as the answer to this one.
    RfidDrain(ctx);
    if (SendDoCommand(ctx, std::string(PCmdAct_rfid_print), false) != 0) {
        failed = true;
        return false;
    }
    if (!IsCurrentModelIn(ctx, ctx.RfidTagOnlyModels)) {
        std::string cls;
        GetTsplClsCmd(cls);
        if (WriteText(ctx, cls) != 0) {
            failed = true;
            return false;
        }
    }
    return true;
}

// The lead-out after the "rfid_wr" commands; false when a line was not written.
bool WriteLeadOut(Context& ctx) {
    // The two lists are independent: a model in both gets the header and then the print command,
    // and a model in neither gets nothing, which counts as success.
    if (IsCurrentModelIn(ctx, ctx.RfidCpclHeaderModels) && WriteText(ctx, kCpclHeader) != 0) return false;
    if (IsCurrentModelIn(ctx, ctx.RfidCpclPrintModels)) {
        std::string print;
        GetTsplPrintCmd(print);
        if (WriteText(ctx, print) != 0) return false;
    }
    return true;
}

}  // namespace

// For op 'w', address "2", bank "1" and tail "ABCD" the value is "w,h,2,1,ABCD".
std::string RfidWrValue(char op, const RfidTarget& target, const std::string& tail) {
    return std::string(1, op) + ",h," + target.Address + "," + target.Bank + "," + tail;
}

// Accepts an optional sign and decimal digits within the int range, with outer blanks trimmed.
// "+12" gives 12, while "", "-" and "12a" give nothing.
std::optional<long long> RfidIntegerText(const std::string& text) {
    const std::string t = TrimText(text);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
    if (i >= t.size()) return std::nullopt;
    long long value = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return std::nullopt;
        value = value * 10 + (t[i] - '0');
        // One more than INT_MAX passes here so that "-2147483648" can be read; the range check
        // after the sign refuses the same digits without a minus. Leaving the loop at this bound
        // also keeps value from overflowing, however many digits follow.
        if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return value;
}

std::optional<int> RfidReadLength(const std::string& text) {
    const auto n = RfidIntegerText(text);
    if (!n || *n < 1 || *n > RfidMaxReadLength) return std::nullopt;
    return static_cast<int>(*n);
}

// Data is whole bytes in hex, two digits each: "0AFF" passes, while "ABC" fails for its odd length
// and "0x12" for its "x".
bool IsRfidWriteData(const std::string& data) {
    if (data.size() < 2 || data.size() > 2 * RfidMaxWriteBytes || data.size() % 2 != 0) return false;
    // The unsigned type is needed because isxdigit is undefined for negative char values.
    for (unsigned char c : data)
        if (!std::isxdigit(c)) return false;
    return true;
}

// Text that is no int, blank included, becomes "2". A signed number gives nothing, and any other
// number is returned as typed, so "007" keeps its zeros.
std::optional<std::string> FixRfidAddressText(const std::string& text) {
    const std::string t = TrimText(text);
    if (!RfidIntegerText(t)) return std::string("2");
    if (t[0] == '+' || t[0] == '-') return std::nullopt;
    return t;
}

// Gathers the digits, adds step and pads with zeros to the length of the whole text, dropping the
// other characters: "A009" with step 1 gives 9 + 1 = 10, then "0010". A sum longer than the text
// is not cut: "99" becomes "100". A step below 1 or a text without digits gives nothing.
std::optional<std::string> ApplyAutoNumberText(const std::string& data, long long step) {
    std::string digits;
    for (char c : data)
        if (c >= '0' && c <= '9') digits.push_back(c);
    if (step <= 0 || digits.empty()) return std::nullopt;
    long long value = 0;
    for (char c : digits) {
        const int d = c - '0';
        // Testing before the multiplication is necessary, as signed overflow is undefined and
        // could not be detected afterwards.
        if (value > (LLONG_MAX - d) / 10) return std::nullopt;  // no 64-bit number
        value = value * 10 + d;
    }
    if (step > LLONG_MAX - value) return std::nullopt;
    std::string sum = std::to_string(value + step);
    if (sum.size() < data.size()) sum.insert(0, data.size() - sum.size(), '0');
    return sum;
}

bool IsRfidReadFailure(const std::string& reply) { return reply.empty() || IsNgNul(reply) || IsError(reply); }

// The full answer is six bytes, the same word twice with a NUL after each. Mixed words, such as
// "ok" NUL "NG" NUL, match no case and end as WriteSent: the command went out but its result is
// unknown. shortOk marks a success that rests on a single "ok".
RfidOutcome RfidWriteReplyOutcome(const std::string& r, bool& shortOk) {
    shortOk = false;
    const bool twice = r.size() == 6 && r[2] == '\0' && r[5] == '\0';
    if (twice && SameTextNoCase(r.substr(0, 2), "ok") && SameTextNoCase(r.substr(3, 2), "ok")) return RfidOutcome::WriteOk;
    if (twice && SameTextNoCase(r.substr(0, 2), "NG") && SameTextNoCase(r.substr(3, 2), "NG"))
        return RfidOutcome::WriteRefused;
    // One answer alone, "ok" with or without its NUL; a cut answer ("ok" NUL "ok") or one with more
    // behind it ("okNG", "ok" E8) confirms nothing.
    if (r == "ok" || r == std::string("ok\0", 3)) {
        shortOk = true;
        return RfidOutcome::WriteOk;
    }
    // This test is case-sensitive, unlike the doubled one above, so a lone "ng" ends as WriteSent.
    if (r.size() >= 2 && r.size() <= 5 && r.compare(0, 2, "NG") == 0) return RfidOutcome::WriteRefused;
    return RfidOutcome::WriteSent;
}

// The comparison ignores case, so "ab12" read back confirms "AB12" written. An empty reply proves
// nothing either way and gives WriteSent. When the texts differ, data still returns what the tag
// held.
RfidOutcome RfidReadBackOutcome(const std::string& reply, const std::string& written, std::string& data) {
    data.clear();
    if (IsError(reply) || IsNgNul(reply)) return RfidOutcome::WriteRefused;
    if (reply.empty()) return RfidOutcome::WriteSent;
    data = WithoutNul(reply);
    // The tag holds other data than was written: the write did not take.
    return SameTextNoCase(data, written) ? RfidOutcome::WriteOk : RfidOutcome::ReadBackDiffers;
}

// Makes one read of at most 512 bytes and drops them. The returned count lets WriteRfidTag notice
// bytes that follow an answer.
int RfidDrain(Context& ctx) {
    PrinterCmdNop();
    std::vector<uint8_t> buffer(kRfidReplySize, 0);
    int count = 0;
    ctx.LastResult = PrtCmdReadDataEOF(ctx, buffer.data(), 0, kRfidReplySize, 0, 0, count);
    return std::max(count, 0);
}

namespace {

// The frame of a tag operation: the data check of the writes, open, drain, "rfid_print" and the
// lead-in, then body on the open port; the outcome is failure until body sets another, and the
// port is closed on every path.
template <class Body>
RfidTagResult TagOperation(Context& ctx, RfidOutcome failure, const std::string* data, Body body) {
    RfidTagResult result;
    // Bad data is refused before the port is opened, so nothing reaches the printer.
    if (data && !IsRfidWriteData(*data)) {
        result.Outcome = RfidOutcome::BadData;
        return result;
    }
    bool failed = false;
    const bool began = BeginTagOperation(ctx, failed);
    // With no port opened, the result keeps its initial outcome and there is nothing to close.
    if (!began && !failed) return result;
    // Placed before body and after the open, so a failed lead-in and an early return from body
    // both close the port.
    TagPortCloser closer{ctx};
    result.Outcome = failure;
    if (began) body(result);
    return result;
}

}  // namespace

// length is sent as given; RfidReadLength is the check of its range.
RfidTagResult ReadRfidTag(Context& ctx, const RfidTarget& target, int length) {
    return TagOperation(ctx, RfidOutcome::ReadFailed, nullptr, [&](RfidTagResult& result) {
        if (SendSetVal(ctx, std::string(PCmdVal_rfid_wr), RfidWrValue('r', target, std::to_string(length))) != 0) return;
        if (!WriteLeadOut(ctx)) {
            // Tells a lead-out that was not written from a tag that could not be read, which stays
            // ReadFailed.
            result.Outcome = RfidOutcome::WriteFailed;
            return;
        }
        WaitTicksProcessing(ctx, ctx.Timing.RfidReadWaitMs);
        const std::string reply = PollReply(ctx, ctx.Timing.RfidReadPollMs);
        if (IsRfidReadFailure(reply)) return;  // read failed, no drain
        result.Data = reply;
        result.Outcome = RfidOutcome::ReadFinished;
        RfidDrain(ctx);
    });
}

RfidTagResult WriteRfidTag(Context& ctx, const RfidTarget& target, const std::string& data) {
    return TagOperation(ctx, RfidOutcome::WriteFailed, &data, [&](RfidTagResult& result) {
        if (SendSetVal(ctx, std::string(PCmdVal_rfid_wr), RfidWrValue('w', target, data)) != 0) return;
        if (!WriteLeadOut(ctx)) return;
        WaitTicksProcessing(ctx, ctx.Timing.RfidWriteWaitMs);
        // Six bytes hold exactly the doubled answer; what lies beyond them is left for the drain
        // below, which then withdraws a success.
        std::vector<uint8_t> buffer(6, 0);
        int count = 0;
        ctx.LastResult = PrtReadDataEOF(ctx, buffer.data(), 0, 6, 0, 0, count);
        result.Outcome = RfidWriteReplyOutcome(ReplyText(buffer, count), result.ShortOk);
        // A success answer with more bytes behind it is no whole answer: it confirms nothing.
        if (RfidDrain(ctx) > 0 && result.Outcome == RfidOutcome::WriteOk) {
            result.Outcome = RfidOutcome::WriteSent;
            result.ShortOk = false;
        }
    });
}

RfidTagResult WriteThenReadRfidTag(Context& ctx, const RfidTarget& target, int length, const std::string& data) {
    return TagOperation(ctx, RfidOutcome::WriteFailed, &data, [&](RfidTagResult& result) {
        const std::string len = std::to_string(length);
        const std::string name(PCmdVal_rfid_wr);
        // Models in this list get a write and a separate read command; the others get one 's'
        // command with the length before the data, such as "s,h,2,1,2,ABCD".
        if (IsCurrentModelIn(ctx, ctx.RfidWriteHexModels)) {
            if (SendSetVal(ctx, name, RfidWrValue('w', target, data)) != 0) return;
            if (SendSetVal(ctx, name, RfidWrValue('r', target, len)) != 0) return;
        } else if (SendSetVal(ctx, name, RfidWrValue('s', target, len + "," + data)) != 0) {
            return;
        }
        // The wait comes before the lead-out here, whereas ReadRfidTag and WriteRfidTag wait after
        // it.
        WaitTicksProcessing(ctx, ctx.Timing.RfidWriteWaitMs);
        if (!WriteLeadOut(ctx)) return;
        const std::string reply = PollReply(ctx, ctx.Timing.RfidWriteReadPollMs);
        result.Outcome = RfidReadBackOutcome(reply, data, result.Data);
        RfidDrain(ctx);
    });
}

// Ok has a meaning only when Sent is true: Sent with Ok false covers both a different answer and
// none within the pause.
RfidValueWrite WriteRfidValue(Context& ctx, const std::string& name, const std::string& text) {
    RfidValueWrite result;
    RfidDrain(ctx);
    // A value that cannot travel between its quotes is refused with nothing sent (LastResult 108).
    if (SendSetVal(ctx, name, TrimText(text)) != 0) return result;
    result.Sent = true;
    WaitTicksProcessing(ctx, ctx.Timing.RfidValueReplyPauseMs);
    std::vector<uint8_t> buffer(kRfidReplySize, 0);
    int count = 0;
    ctx.LastResult = PrtCmdReadDataEOF(ctx, buffer.data(), 0, kRfidReplySize, 0, 0, count);
    // NULs are skipped before comparing, so "ok" with a NUL behind it also counts.
    result.Ok = SameTextNoCase(BytesToTextSkipNul(buffer, 0, std::clamp(count, 0, kRfidReplySize)), "ok");
    return result;
}

// No value means the request failed, while an empty text means it succeeded without any characters
// to show.
std::optional<std::string> ReadRfidValue(Context& ctx, const std::string& name) {
    std::string bytes;
    if (!GetValEOFBytes(ctx, name, ctx.Timing.RfidGetValWaitMs, bytes)) return std::nullopt;
    return AnsiTextSkipNul(ctx, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// CommandRunning says only that the command was sent: no answer is awaited, and the port is closed
// on return.
RfidOutcome RfidCalibrate(Context& ctx) {
    if (!PrtOpenCurrentPort(ctx)) return RfidOutcome::NotOpened;
    TagPortCloser closer{ctx};
    RfidDrain(ctx);
    return SendDoCommand(ctx, std::string(PCmdAct_rfid_calibrate), false) != 0 ? RfidOutcome::SendFailed
                                                                                 : RfidOutcome::CommandRunning;
}
