#pragma once
// The GS ( L / GS 8 L commands of the ESC/POS stored-graphics window (NV graphics memory, each
// graphic under a two-character key code) and the reading of their answers. No Qt.
//
// Answers: capacity 37 30 <decimal digits> 00, remaining 37 33 <decimal digits> 00 (read as text,
// the first two characters dropped); key-code list: the codes follow the first "@", two
// characters each. A printer holding more codes than one answer takes sends the list in groups,
// each 37 72, a status byte, its codes and 00: status 41 says more follow, and the next group
// comes once the host has answered this one with ACK (06); the last group has status 40 ("@").
// CAN (18) ends the list at a group that announced more.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "comm/mono_bitmap.h"
#include "comm/whole_answer.h"

struct Context;

inline constexpr size_t EscNvPieceSize = 4096;
inline constexpr uint8_t EscNvAck = 0x06;
inline constexpr uint8_t EscNvCan = 0x18;
// The most groups a list may come in: every two-character key code of printable bytes, 40 a group.
inline constexpr int EscNvMaxGroups = (95 * 95 + 39) / 40;

std::vector<uint8_t> EscNvCapacityRequest();   // 1D 28 4C 02 00 30 00
std::vector<uint8_t> EscNvRemainingRequest();  // 1D 28 4C 02 00 30 03
std::vector<uint8_t> EscNvKeyListRequest();    // 1D 28 4C 04 00 30 40 4B 43
// 1B 40, then 1D 28 4C 05 00 30 41 43 4C 52.
std::vector<uint8_t> EscNvDeleteAllRequest();
// 1D 28 4C 04 00 30 42 kc1 kc2; the key code must be two characters.
std::vector<uint8_t> EscNvDeleteRequest(const std::string& keyCode);
// The whole print job of one graphic: left alignment, the caption line "Print image( keycode:"
// kc1 "/" kc2 " ):" CR LF, print at scale 1 x 1 and a line feed, CR LF, feed and cut.
std::vector<uint8_t> EscNvPrintJob(const std::string& keyCode);
// Function 67 always in the GS 8 L form: 1D 38 4C, L0..L3 = 11 + n * h little-endian, 30 43 30
// kc1 kc2 01, x = n * 8 and y = h (16 bits each, little-endian), 31. The rows follow it.
std::vector<uint8_t> EscNvDefineHeader(const std::string& keyCode, const MonoRows& rows);

// The number in a capacity answer text after its first two characters; nullopt when the rest is
// empty. Raises ConversionError when the rest is no plain decimal number.
std::optional<long long> EscNvCapacityOf(const std::string& answer);
// The key codes of a list answer: the text after the first "@" in pieces of two characters (the
// last may be one); none without an "@".
std::vector<std::string> EscNvKeyCodesOf(const std::string& answer);
// The key code for a new graphic: "00" for an empty list; otherwise the last code plus one as a
// decimal number ("0" in front below 10), its first two characters ("99" gives "10"). A code the
// list already holds is never taken: the next free two-digit code after it ("99" wraps to "00").
// nullopt when all hundred codes are taken. Raises ConversionError when the last code is no
// number.
std::optional<std::string> EscNvNewKeyCode(const std::vector<std::string>& codes);

// ---- exchanges on the dispatcher's open port ----

// The end of an answer (a capacity, a group of the key-code list): its 00.
AnswerEnd EscNvAnswerEnd();
// The text of a whole answer: its bytes without their NULs.
std::string EscNvAnswerText(std::span<const uint8_t> answer);
// Drops what is pending, writes the request and reads its answer whole (EscNvAnswerEnd), within
// ListingBounds of waitMs (comm/listing_answer.h), however it is cut. The answer's text
// (EscNvAnswerText); empty when no whole answer came.
std::string EscNvAsk(Context& ctx, const std::vector<uint8_t>& request, int waitMs);
// The key-code list read whole: the request (EscNvAsk), then for each group that announces more
// an ACK and the next group, each read whole within the same bound; the codes of every group in
// order. nullopt when a group does not come whole, an answer holds no codes (no "@" in the last
// group), or more than EscNvMaxGroups come; a list given up at a group that announced more is
// ended with CAN, unless the exchange was stopped.
std::optional<std::vector<std::string>> ReadEscNvKeyCodes(Context& ctx, int waitMs);
