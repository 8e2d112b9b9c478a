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

// The texts that start a getkey request and a setkey frame: ESC FS "& V1 getkey" (or "setkey") CR LF.
inline const std::string kGetKeyHeader = "\x1B\x1C& V1 getkey\r\n";
inline const std::string kSetKeyHeader = "\x1B\x1C& V1 setkey\r\n";

// A setkey frame: the prefix, "setkey", CR LF, the key area byte, the key id low byte first, the
// value length and the value.
inline std::vector<uint8_t> ProtocolSetKeyFrame(uint8_t area, uint16_t keyId, const std::vector<uint8_t>& value) {
    std::vector<uint8_t> b = ProtocolTextCommand("setkey");
    b.push_back(area);
    b.push_back(static_cast<uint8_t>(keyId & 0xFF));
    b.push_back(static_cast<uint8_t>(keyId >> 8));
    b.push_back(static_cast<uint8_t>(value.size()));
    for (uint8_t v : value) b.push_back(v);
    return b;
}

// A setkey's answer: the key id low byte first, then the status byte (0 and 4 accept).
inline std::vector<uint8_t> ProtocolKeyAnswer(uint16_t keyId, uint8_t status) {
    return {static_cast<uint8_t>(keyId & 0xFF), static_cast<uint8_t>(keyId >> 8), status};
}

// The bytes of a text padded with zero bytes to n (a text key's value).
inline std::vector<uint8_t> ZeroPaddedText(const std::string& text, size_t n) {
    std::vector<uint8_t> b = TextToBytes(text);
    b.resize(n, 0);
    return b;
}
