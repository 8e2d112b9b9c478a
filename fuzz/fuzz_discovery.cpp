// The network search's answers, decoded from the ANSI code page as the window decodes them: an
// answer that is taken names a strict IPv4 address (which reads back as the same text) and its
// shown fields are well-formed UTF-8 without "|" or control characters, at most
// MaxDiscoveryFieldChars characters, and unchanged by a second cleaning.
#include "comm/discovery_reply.h"
#include "core/codec.h"
#include "fuzz/fuzz_input.h"
#include "core/ipv4_text.h"

namespace {

std::string DottedText(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

void CheckShown(const std::string& shown) {
    FUZZ_CHECK(IsValidUtf8(shown));
    const std::u32string cps = Utf8ToCodePoints(shown);
    FUZZ_CHECK(cps.size() <= static_cast<size_t>(MaxDiscoveryFieldChars));
    for (char32_t c : cps) FUZZ_CHECK(c != U'|' && c >= 0x20 && !(c >= 0x7F && c <= 0x9F));
    FUZZ_CHECK(ShownDiscoveryField(shown) == shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    static const char* const codePages[] = {"CP1252", "CP936", "UTF-8", "CP1251"};
    const char* codePage = codePages[in.Byte() % 4];
    const std::string bytes = in.Rest();
    const std::string text = DecodeText(bytes, codePage);
    (void)IsDiscoveryEcho(text);
    CheckShown(ShownDiscoveryField(bytes));  // bytes that are no UTF-8 at all

    const std::optional<DiscoveryReply> reply = ParseDiscoveryReply(text);
    if (!reply) return 0;
    FUZZ_CHECK(IsStrictIpv4Text(reply->Address));
    const std::optional<uint32_t> address = ParseIpv4Text(reply->Address);
    FUZZ_CHECK(address && DottedText(*address) == reply->Address);
    for (const std::string* f : {&reply->Serial, &reply->Mac, &reply->Name, &reply->Firmware}) CheckShown(*f);
    return 0;
}
