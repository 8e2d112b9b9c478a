/*
 * Builds the search request and turns the text of an answer into a DiscoveryReply.
 * ParseDiscoveryReply splits the text, insists on a strict address first, and passes the later
 * fields through ShownDiscoveryField; the state stays raw, the form in which DiscoveryStatusText
 * compares its exact lower-case words. The request and IsDiscoveryEcho share one quoted name, so a
 * change to it keeps both in step.
 */
#include "comm/discovery_reply.h"

#include "comm/printer_cmd.h"
#include "core/codec.h"
#include "core/general.h"
#include "core/config_reader.h"
#include "core/ipv4_text.h"

namespace {

constexpr char PrinterMessageName[] = "\"printer_message\"";

// The C0 and C1 control characters and DEL.
bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::vector<uint8_t> BuildDiscoveryRequest(const Context& ctx, const std::string& boundIp) {
    std::vector<uint8_t> bytes = BuildGetValCommand(ctx, PrinterMessageName);
    const std::string tail = "\"" + boundIp + "\"" + std::string(PCmdCrLf);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

bool IsDiscoveryEcho(const std::string& text) {
    return text.find(std::string("getval ") + PrinterMessageName) != std::string::npos;
}

std::vector<std::string> SplitDiscoveryReply(const std::string& text) {
    return SplitText(ReplaceTextEx(text, "\r\n", ",", ReplaceAll), ",");
}

bool IsStrictIpv4Text(const std::string& text) {
    const std::optional<uint32_t> address = ParseIpv4Text(text);
    return address && Ipv4Text(*address) == text;
}

std::string ShownDiscoveryField(const std::string& field) {
    std::u32string out;
    for (char32_t c : Utf8ToCodePoints(field)) {
        if (c == U'|' || IsControlCharacter(c)) continue;
        // Tested after the skip, so dropped characters do not use up the limit. It counts code
        // points, not bytes, so the cut never falls inside a UTF-8 sequence.
        if (out.size() >= static_cast<size_t>(MaxDiscoveryFieldChars)) break;
        out += c;
    }
    return CodePointsToUtf8(out);
}

std::string DiscoveryStatusText(Context& ctx, const std::string& state) {
    if (state == "ready") return LangText(ctx, "lblPrinterStatus1");
    if (state == "error") return LangText(ctx, "lblPrinterStatus2");
    if (state == "warning") return LangText(ctx, "lblPrinterStatus3");
    return "";
}

std::optional<DiscoveryReply> ParseDiscoveryReply(const std::string& text) {
    const std::vector<std::string> fields = SplitDiscoveryReply(text);
    // The size test comes first because fields[0] and fields[1] are read without a further check.
    if (fields.size() < 2 || !IsStrictIpv4Text(fields[0])) return std::nullopt;
    auto shown = [&](size_t i) { return i < fields.size() ? ShownDiscoveryField(fields[i]) : std::string(); };
    DiscoveryReply r;
    r.Address = fields[0];
    r.State = fields[1];
    r.Serial = shown(3);
    r.Mac = shown(4);
    r.Name = shown(5);
    r.Firmware = shown(6);
    return r;
}
