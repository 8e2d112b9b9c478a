/*
 * Builds the ESC/POS requests for graphics stored under two-character key codes and reads the
 * answers. Most requests are framed by GsParenL; EscNvAsk sends one, waits for the closing zero
 * byte and returns the text without zeros. ReadEscNvKeyCodes repeats that exchange until the
 * printer has sent its last group, and EscNvNewKeyCode picks a free code from such a list.
 */
#include "comm/esc_nv_graphics.h"

#include <algorithm>

#include "comm/lib_modules.h"
#include "comm/listing_answer.h"
#include "core/context.h"
#include "core/general.h"

namespace {

// The length goes low byte first and counts the parameters only: four of them give 1D 28 4C 04 00
// and then the four bytes.
std::vector<uint8_t> GsParenL(std::initializer_list<uint8_t> params) {
    std::vector<uint8_t> out = {0x1D, 0x28, 0x4C, static_cast<uint8_t>(params.size() & 0xFF),
                                static_cast<uint8_t>(params.size() >> 8)};
    out.insert(out.end(), params);
    return out;
}

// A missing character counts as "0", so the code "7" goes out as "70" and an empty one as "00".
uint8_t Kc(const std::string& code, size_t i) { return i < code.size() ? static_cast<uint8_t>(code[i]) : 0x30; }

}  // namespace

std::vector<uint8_t> EscNvCapacityRequest() { return GsParenL({0x30, 0x00}); }
std::vector<uint8_t> EscNvRemainingRequest() { return GsParenL({0x30, 0x03}); }
std::vector<uint8_t> EscNvKeyListRequest() { return GsParenL({0x30, 0x40, 'K', 'C'}); }

std::vector<uint8_t> EscNvDeleteAllRequest() {
    // ESC @ initializes the printer ahead of the delete command in the same buffer.
    std::vector<uint8_t> out = {0x1B, 0x40};
    const std::vector<uint8_t> del = GsParenL({0x30, 0x41, 'C', 'L', 'R'});
    out.insert(out.end(), del.begin(), del.end());
    return out;
}

std::vector<uint8_t> EscNvDeleteRequest(const std::string& keyCode) {
    return GsParenL({0x30, 0x42, Kc(keyCode, 0), Kc(keyCode, 1)});
}

std::vector<uint8_t> EscNvPrintJob(const std::string& keyCode) {
    const uint8_t k1 = Kc(keyCode, 0), k2 = Kc(keyCode, 1);
    std::vector<uint8_t> out = {0x1B, 0x61, 0x30};
    const std::string caption = std::string("Print image( keycode:") + static_cast<char>(k1) + "/" +
                                static_cast<char>(k2) + " ):\r\n";
    out.insert(out.end(), caption.begin(), caption.end());
    // The length 06 00 covers 30 45, the two key bytes and 01 01; the CR LF after them is outside
    // the command.
    out.insert(out.end(), {0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45, k1, k2, 0x01, 0x01, 0x0D, 0x0A});
    // GS V with 42 feeds the paper and cuts it, so it has to come last.
    out.insert(out.end(), {0x0D, 0x0A, 0x1D, 0x56, 0x42, 0x01});
    return out;
}

std::vector<uint8_t> EscNvDefineHeader(const std::string& keyCode, const MonoRows& rows) {
    // 11 is the number of bytes written after the length field, from 0x30 to 0x31; the image bytes
    // follow this header. With 10 bytes per row and 50 rows the length is 511, sent as FF 01 00
    // 00, and x is 80 dots. x and y have two bytes each, so neither may exceed 65535.
    const uint32_t length = 11u + static_cast<uint32_t>(rows.bytesPerRow) * static_cast<uint32_t>(rows.height);
    const uint32_t x = static_cast<uint32_t>(rows.bytesPerRow) * 8u, y = static_cast<uint32_t>(rows.height);
    std::vector<uint8_t> out = {0x1D, 0x38, 0x4C};
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(length >> (8 * i)));
    out.insert(out.end(), {0x30, 0x43, 0x30, Kc(keyCode, 0), Kc(keyCode, 1), 0x01, static_cast<uint8_t>(x & 0xFF),
                           static_cast<uint8_t>(x >> 8), static_cast<uint8_t>(y & 0xFF), static_cast<uint8_t>(y >> 8),
                           0x31});
    return out;
}

std::optional<long long> EscNvCapacityOf(const std::string& answer) {
    // The first two characters are not part of the number; with nothing behind them there is no
    // value to give.
    if (answer.size() <= 2) return std::nullopt;
    const std::string digits = answer.substr(2);
    long long v = 0;
    for (char c : digits) {
        // At most 15 digits are accepted, which keeps v far below the limit of long long.
        if (c < '0' || c > '9' || digits.size() > 15) throw ConversionError("'" + digits + "' is not a valid integer value");
        v = v * 10 + (c - '0');
    }
    return v;
}

std::vector<std::string> EscNvKeyCodesOf(const std::string& answer) {
    const size_t at = answer.find('@');
    if (at == std::string::npos) return {};
    return SplitByLength(answer.substr(at + 1), 2);
}

std::optional<std::string> EscNvNewKeyCode(const std::vector<std::string>& codes) {
    // Cut to two characters because a key code has no room for more. The result may be in use
    // already, hence the test below.
    std::string candidate = codes.empty() ? "00" : NextNumberText(codes.back()).substr(0, 2);
    auto taken = [&](const std::string& c) { return std::find(codes.begin(), codes.end(), c) != codes.end(); };
    if (!taken(candidate)) return candidate;
    // Walk the two-digit codes from the candidate on.
    int start = 0;
    if (candidate.size() == 2 && candidate[0] >= '0' && candidate[0] <= '9' && candidate[1] >= '0' &&
        candidate[1] <= '9')
        start = (candidate[0] - '0') * 10 + (candidate[1] - '0');
    // Starts one past the candidate and wraps: from 98 it tries 99, 00, 01 and ends with 98
    // itself. All hundred codes are covered, so nullopt means that none is free.
    for (int i = 1; i <= 100; ++i) {
        const int n = (start + i) % 100;
        const std::string c{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
        if (!taken(c)) return c;
    }
    return std::nullopt;
}

AnswerEnd EscNvAnswerEnd() { return AnswerEndingWith({0}); }

std::string EscNvAnswerText(std::span<const uint8_t> answer) {
    std::string text;
    for (uint8_t b : answer)
        if (b != 0) text += static_cast<char>(b);
    return text;
}

std::string EscNvAsk(Context& ctx, const std::vector<uint8_t>& request, int waitMs) {
    const std::optional<std::vector<uint8_t>> answer = SendListingRequest(ctx, request, EscNvAnswerEnd(), waitMs);
    // No answer and an answer without text both come back as "", and callers cannot tell them
    // apart.
    return answer ? EscNvAnswerText(*answer) : std::string();
}

std::optional<std::vector<std::string>> ReadEscNvKeyCodes(Context& ctx, int waitMs) {
    std::string codes;
    std::string group = EscNvAsk(ctx, EscNvKeyListRequest(), waitMs);
    for (int groups = 1;; ++groups) {
        // These three bytes at the front announce that another group follows; a group without them
        // is taken as the last.
        const bool more = group.size() >= 3 && group[0] == 0x37 && group[1] == 0x72 && group[2] == 0x41;
        if (!more) {
            // The last group: the codes of the groups before it go in front of its own.
            const size_t at = group.find('@');
            if (at == std::string::npos) return std::nullopt;
            // With "0102" collected and a last group ending in "@03", the text becomes "@010203"
            // and splits into 01, 02 and 03.
            return EscNvKeyCodesOf(group.insert(at + 1, codes));
        }
        codes += group.substr(3);
        // Bounds the loop if the printer keeps announcing more; leaving before the acknowledgement
        // means no further group is asked for.
        if (groups == EscNvMaxGroups) break;
        group = EscNvAsk(ctx, {EscNvAck}, waitMs);
        if (group.empty()) break;
    }
    // The printer waits for the answer to a group that announced more.
    if (!ExchangeStopped(ctx)) PrtWriteData(ctx, {EscNvCan});
    // A list that broke off is dropped whole, since a partial one would make used codes look free
    // to EscNvNewKeyCode.
    return std::nullopt;
}
