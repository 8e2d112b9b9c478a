/*
 * Hands address checks to the shared IPv4 parser, and works out a free key code for a stored
 * printer graphic. For the latter, one exchange with the printer feeds each reply to the block
 * parser, which adds to a single growing list, and a search then picks the lowest unused number.
 * The parser and the search touch no port, while the exchange records its open and write results
 * in ctx.LastResult.
 */
#include "comm/ip_checks.h"

#include <algorithm>

#include "comm/lib_modules.h"
#include "core/codec.h"
#include "core/context.h"
#include "core/general.h"
#include "core/ipv4_text.h"

const std::vector<uint8_t> NvImageKeyListRequest = {0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x40, 0x4B, 0x43};

bool IsValidIp(const std::string& text) { return IsValidIpv4Text(text); }

bool IsValidIpDotted(const std::string& text) { return IsValidIp(text); }

bool IsIpAddressText(const std::string& text) { return IsValidIp(text); }

// Appends to codes without clearing it, so successive blocks build one list. Bytes before the 37
// 72 header are skipped.
bool ParseNvImageKeyBlock(const std::vector<uint8_t>& reply, std::vector<std::string>& codes, bool& more) {
    more = false;
    size_t at = 0;
    while (at + 1 < reply.size() && !(reply[at] == 0x37 && reply[at + 1] == 0x72)) ++at;
    if (at + 2 >= reply.size()) return false;
    uint8_t status = reply[at + 2];
    if (status != 0x40 && status != 0x41) return false;
    more = status == 0x41;
    // Stops at a NUL or a lone last byte: 37 72 40 30 30 30 31 00 yields "00" and "01".
    for (size_t i = at + 3; i + 1 < reply.size() && reply[i] != 0 && reply[i + 1] != 0; i += 2) {
        const uint8_t pair[2] = {reply[i], reply[i + 1]};
        codes.push_back(Latin1ToUtf8(pair));
    }
    return true;
}

std::vector<std::string> EscListNvImageKeys(Context& ctx) {
    std::vector<std::string> codes;
    int open = EscPortOpen(ctx, ctx.CurPortString);
    ctx.LastResult = open;
    if (open != prtcode::Ok && open != prtcode::AlreadyOpen) return codes;
    // A port that was already open belongs to the caller and stays open at the end.
    const bool weOpened = open == prtcode::Ok;

    ctx.LastResult = EscWriteData(ctx, NvImageKeyListRequest);
    // A list of more than 40 codes comes in blocks; 100 codes ("00".."99") and some foreign ones
    // fit in a few, so the loop is bounded.
    for (int block = 0; block < 16 && ctx.LastResult == prtcode::Ok; ++block) {
        // A block of 40 codes takes 3 + 80 + 1 = 84 bytes, so it fits.
        std::vector<uint8_t> reply(128, 0);
        int got = 0;
        int r = EscReadDataEOF(ctx, reply.data(), 0, static_cast<int>(reply.size()), 0, 0, got);
        if (r != prtcode::Ok || got <= 0) break;
        reply.resize(static_cast<size_t>(got));
        bool more = false;
        if (!ParseNvImageKeyBlock(reply, codes, more) || !more) break;
        ctx.LastResult = EscWriteData(ctx, std::vector<uint8_t>{0x06});  // ACK: send the next block
    }
    if (weOpened) EscPortClose(ctx);
    return codes;
}

std::optional<std::string> NextFreeNvImageKeyCode(const std::vector<std::string>& codes) {
    for (int n = 0; n <= 99; ++n) {
        // Both digits are written, so 7 gives "07".
        std::string code = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
        if (std::find(codes.begin(), codes.end(), code) == codes.end()) return code;
    }
    return std::nullopt;
}

std::optional<std::string> EscNextNvImageKeyCode(Context& ctx) { return NextFreeNvImageKeyCode(EscListNvImageKeys(ctx)); }
