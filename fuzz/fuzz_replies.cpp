// What printers answer and what users type as addresses and numbers: key acknowledgements,
// machine code, NV image key lists, TSPL file lists and space, the ZPL graphics listing, stored
// object lists, mileage counts, hexadecimal and number texts, IPv4 texts and port strings. These
// parsers must take any bytes; where a parse can be checked against a second way, it is.
#include <cctype>
#include <optional>
#include <stdexcept>

#include "comm/dev_new_prt.h"
#include "comm/ip_checks.h"
#include "comm/key_frame.h"
#include "comm/object_store.h"
#include "comm/printed_length.h"
#include "comm/tspl_files.h"
#include "comm/zpl_graphics.h"
#include "core/general.h"
#include "core/ipv4_text.h"
#include "core/param_codecs.h"
#include "fuzz/fuzz_input.h"
#include "platform/prtlib/port_string.h"

namespace {

// The reference reading: four parts of one to three ASCII digits, each at most 255, read in base
// ten, joined by "." and nothing else.
std::optional<uint32_t> DecimalDottedQuad(const std::string& text) {
    uint32_t address = 0;
    int parts = 0;
    std::string digits;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '.') {
            if (digits.empty() || digits.size() > 3 || std::stoi(digits) > 255 || ++parts > 4) return std::nullopt;
            address = address << 8 | static_cast<uint32_t>(std::stoi(digits));
            digits.clear();
        } else if (text[i] >= '0' && text[i] <= '9') {
            digits += text[i];
        } else {
            return std::nullopt;
        }
    }
    if (parts != 4) return std::nullopt;
    return address;
}

std::string TrimBlanks(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    return text.substr(b, e - b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t which = in.Byte();
    const uint16_t keyId = static_cast<uint16_t>(in.Byte() | (in.Byte() << 8));
    const std::string text = in.Rest();
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    switch (which % 8) {
        case 0: {
            uint8_t status = 0;
            (void)CheckKeyAck(bytes, keyId, status);
            std::string code;
            (void)ParseMachineCode(bytes, code);
            (void)KeyReadCount(static_cast<int8_t>(keyId & 0xFF), static_cast<int8_t>(keyId >> 8));
            break;
        }
        case 1: {
            std::vector<std::string> codes;
            bool more = false;
            (void)ParseNvImageKeyBlock(std::vector<uint8_t>(bytes.begin(), bytes.end()), codes, more);
            (void)NextFreeNvImageKeyCode(codes);
            break;
        }
        case 2:
            (void)ParseTsplFileList(bytes);
            for (int storage = 0; storage < 3; ++storage) (void)ParseTsplSpace(bytes, storage);
            break;
        case 3:
            (void)ZplGraphicNamesOfListing(text);
            (void)ParseStoredObjectList(text);
            break;
        case 4: {
            long long count = 0;
            (void)ParseMileageCount(text, count);
            (void)HexTextToInt(text);
            (void)CheckNumberText(text, keyId & 0xFF, keyId);
            const int cells = GetHexadecimalStrNum(text);
            std::vector<uint8_t> buffer(static_cast<size_t>(std::max(cells, 0)) + 4);
            try {
                HexadecimalStrToBytes(text, cells, buffer, keyId % 5);
            } catch (const std::invalid_argument&) {
            } catch (const std::out_of_range&) {
            }
            std::vector<uint8_t> tokens;
            HexTokensToBytes(text, tokens);
            FUZZ_CHECK(static_cast<int>(tokens.size()) == CountHexTokens(text));
            break;
        }
        case 5: {
            // Every reader of an address agrees with the plain decimal reading of what was typed:
            // the checks and the address the port string connects to.
            const std::optional<uint32_t> typed = DecimalDottedQuad(text);
            const bool valid = typed && *typed != 0xFFFFFFFFu;
            FUZZ_CHECK(ParseIpv4Text(text) == typed);
            FUZZ_CHECK(IsValidIp(text) == valid);
            FUZZ_CHECK(IsValidIpDotted(text) == valid);
            FUZZ_CHECK(IsIpAddressText(text) == valid);
            if (text.find(',') == std::string::npos && text.find('\0') == std::string::npos) {
                const PortSpec port = ParsePortString("NET," + text + ",9100");
                // The port string trims its fields; an address it takes is the typed one.
                if (port.kind == PortKind::Net) FUZZ_CHECK(port.ipAddress == DecimalDottedQuad(TrimBlanks(text)));
                else FUZZ_CHECK(!valid);
            }
            break;
        }
        case 6:
            (void)ParsePortString(text);
            (void)PortKindOf(text);
            break;
        default: {
            // What a field read shows goes back whole as its bytes, or is refused with nothing.
            std::vector<uint8_t> field;
            std::string bad;
            if (EncodeTextField(DecodeTextField(bytes, "CP1252"), 64, "CP1252", field, bad)) FUZZ_CHECK(field.size() == 64);
            else FUZZ_CHECK(field.empty());
            break;
        }
    }
    return 0;
}
