// What printers answer and what users type as addresses and numbers: key acknowledgements,
// machine code, NV image key lists, TSPL file lists and space, the ZPL graphics listing, stored
// object lists, mileage counts, hexadecimal and number texts, IPv4 texts and port strings. These
// parsers must take any bytes; where a parse can be checked against a second way, it is.
#include <stdexcept>

#include "comm/dev_new_prt.h"
#include "comm/ip_checks.h"
#include "comm/key_frame.h"
#include "comm/object_store.h"
#include "comm/printed_length.h"
#include "comm/tspl_files.h"
#include "comm/zpl_graphics.h"
#include "core/general.h"
#include "core/param_codecs.h"
#include "fuzz/fuzz_input.h"
#include "platform/prtlib/port_string.h"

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
            (void)IsValidIp(text);
            (void)IsValidIpDotted(text);
            (void)IsIpAddressText(text);
            (void)ParseInetAddr(text);
            break;
        }
        case 6:
            (void)ParsePortString(text);
            (void)PortKindOf(text);
            break;
        default: {
            std::vector<uint8_t> field = EncodeTextField(DecodeTextField(bytes, "CP1252"), 64, "CP1252");
            FUZZ_CHECK(field.size() == 64);
            break;
        }
    }
    return 0;
}
