/*
 * Reads dotted-decimal IPv4 text with one strict parser and prints addresses back in plain form;
 * the validity check and the normaliser both go through that parser, so they differ only over the
 * all-ones address.
 */
#include "core/ipv4_text.h"

std::optional<uint32_t> ParseIpv4Text(std::string_view text) {
    uint32_t address = 0;
    size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at >= text.size() || text[at] != '.') return std::nullopt;
            ++at;
        }
        const size_t begin = at;
        unsigned value = 0;
        // Taking at most three digits keeps value at 999 or less. A fourth digit stays unread and
        // fails the next dot test or the final end test.
        while (at < text.size() && at - begin < 3 && text[at] >= '0' && text[at] <= '9')
            value = value * 10 + static_cast<unsigned>(text[at++] - '0');
        if (at == begin || value > 255) return std::nullopt;
        address = (address << 8) | value;
    }
    if (at != text.size()) return std::nullopt;
    return address;
}

bool IsValidIpv4Text(std::string_view text) {
    const std::optional<uint32_t> address = ParseIpv4Text(text);
    return address && *address != 0xFFFFFFFFu;
}

std::string Ipv4Text(uint32_t address) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        if (shift != 24) out += '.';
        out += std::to_string((address >> shift) & 0xFF);
    }
    return out;
}

std::optional<std::string> PlainIpv4Text(std::string_view text) {
    const std::optional<uint32_t> address = ParseIpv4Text(text);
    if (!address) return std::nullopt;
    return Ipv4Text(*address);
}
