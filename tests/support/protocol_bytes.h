#pragma once
// Bytes of the private command protocol, written out as the protocol states them (never built by
// the program's own encoders), for the tests that check what a printer received.
#include <cstdint>
#include <string>
#include <vector>

// The bytes of a text as they are.
inline std::vector<uint8_t> TextToBytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// A text command: ESC FS "& V1 " (1B 1C 26 20 56 31 20), the text, CR LF.
inline std::vector<uint8_t> ProtocolTextCommand(const std::string& text) {
    std::vector<uint8_t> b = {0x1B, 0x1C, 0x26, 0x20, 0x56, 0x31, 0x20};
    for (char c : text + "\r\n") b.push_back(static_cast<uint8_t>(c));
    return b;
}
