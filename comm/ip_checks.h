#pragma once
// IPv4 address checks, and the key codes of the NV graphics stored in an ESC/POS printer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Context;

// An address as the user typed it: IsValidIpv4Text (core/ipv4_text.h: dotted decimal, four parts
// 0..255, a leading zero decimal, not 255.255.255.255). The three names are the same check: every
// window reads an address the way the port string connects to it.
bool IsValidIp(const std::string& text);
bool IsValidIpDotted(const std::string& text);
bool IsIpAddressText(const std::string& text);

// The nine bytes of GS ( L function 64 "KC": the key code list of the defined NV graphics.
extern const std::vector<uint8_t> NvImageKeyListRequest;

// Asks the printer on CurPortString, through the ESC/POS module, for the key codes of its NV
// graphics: one two-character text per code, in the printer's order. The port is opened when it
// is not open already (and then closed again); a list sent in several blocks is asked for block
// by block (ACK). Empty when the port does not open, the printer does not answer or has no code.
std::vector<std::string> EscListNvImageKeys(Context& ctx);

// The first code "00".."99" that is in none of the listed codes; nullopt when all are taken.
std::optional<std::string> NextFreeNvImageKeyCode(const std::vector<std::string>& codes);
// The key code for the next picture: NextFreeNvImageKeyCode of the printer's list.
std::optional<std::string> EscNextNvImageKeyCode(Context& ctx);

// The codes of one reply block (header 37 72, status, code pairs, NUL); more is set when the
// status says another block follows (41). False when the bytes are not such a block.
bool ParseNvImageKeyBlock(const std::vector<uint8_t>& reply, std::vector<std::string>& codes, bool& more);
