#pragma once
// Key frames of the private command protocol: numbered printer settings are read with a getkey
// frame and written with a setkey frame, both behind the prefix ESC FS "& V1 ":
//
//   offset 0  7 bytes  1B 1C 26 20 56 31 20
//          7  6 bytes  "getkey" or "setkey"
//         13  2 bytes  CR LF
//         15  1 byte   key area (AreaFlag, or 1 where a window says so)
//         16  2 bytes  key id, low byte first
//         18  1 byte   value length n
//         19  n bytes  value (setkey only)
//
// An acknowledged write is answered with 3 bytes: the key id echoed (low byte first) and a status
// byte, 0 or 4 meaning accepted. The machine-code query is a separate 14-byte request answered
// with 8 bytes. The key operations of the printer connection live in TDevNewPrt
// (comm/dev_new_prt.h); this unit holds the byte forms they share with the key command module.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct Context;
struct TimingProfile;

inline constexpr std::array<uint8_t, 7> KeyCmdPrefix = {0x1B, 0x1C, 0x26, 0x20, 0x56, 0x31, 0x20};
inline constexpr char KeyWordGet[] = "getkey";
inline constexpr char KeyWordSet[] = "setkey";
inline constexpr size_t KeyFrameHeaderSize = 19;
inline constexpr size_t KeyAckSize = 3;

// The 14 bytes ESC FS "ZZZGETMACH" CR LF and the size of the answer.
inline constexpr std::array<uint8_t, 14> MachineCodeQuery = {0x1B, 0x1C, 0x5A, 0x5A, 0x5A, 0x47, 0x45,
                                                             0x54, 0x4D, 0x41, 0x43, 0x48, 0x0D, 0x0A};
inline constexpr size_t MachineCodeAnswerSize = 8;

enum class KeyFrameKind { Get, Set };

// The 19-byte header: prefix, word, CR LF, area, key id (low, high), length.
std::vector<uint8_t> BuildKeyFrameHeader(KeyFrameKind kind, uint8_t area, uint16_t keyId, uint8_t length);
// A getkey frame asking for length value bytes (always 19 bytes).
std::vector<uint8_t> BuildGetKeyFrame(uint8_t area, uint16_t keyId, uint8_t length);
// A setkey frame of 19 + value.size() bytes; the caller keeps the value within KeyValueMaxSize.
std::vector<uint8_t> BuildSetKeyFrame(uint8_t area, uint16_t keyId, std::span<const uint8_t> value);

// Value kinds. Numbers are written low byte first; a 16-bit value of 32768 or more and a negative
// 32-bit value go out as their two's-complement bytes.
std::vector<uint8_t> KeyValueU16(uint16_t value);
std::vector<uint8_t> KeyValueU32(int64_t value);
// The bytes cut to n, the rest of the n bytes zero.
std::vector<uint8_t> KeyValueFixed(std::span<const uint8_t> bytes, size_t n);
// The bytes of a text key's value, not padded: the text, optionally lower-cased (as Unicode text)
// first, exactly in the code page (EncodeTextExact) or as UTF-8. A text is never cut and never sent
// with stand-ins: false, with nothing to send, when the code page does not hold one of its
// characters (that character in bad; the whole text for a code page iconv does not know) or when
// its bytes are more than the key's n (bad empty).
bool AnsiKeyTextBytes(const std::string& codePage, const std::string& text, bool lowerCase, size_t n,
                      std::vector<uint8_t>& bytes, std::string& bad);
bool Utf8KeyTextBytes(const std::string& text, bool lowerCase, size_t n, std::vector<uint8_t>& bytes);
// The same zero-padded to n bytes, in the ANSI code page (Context::AnsiCodePage) or as UTF-8;
// nullopt for a text that cannot go out whole.
std::optional<std::vector<uint8_t>> KeyValueAnsiText(const Context& ctx, const std::string& text, bool lowerCase,
                                                     size_t n);
std::optional<std::vector<uint8_t>> KeyValueUtf8Text(const std::string& text, bool lowerCase, size_t n);
// The reading side of KeyValueAnsiText: a text read from the printer is in the ANSI code page
// its write uses. AnsiTextUntilNul takes the bytes up to the first NUL (a text key's value),
// AnsiTextSkipNul every byte but the NULs (the replies of getval and of the key command module).
std::string AnsiTextUntilNul(const Context& ctx, std::span<const uint8_t> bytes);
std::string AnsiTextSkipNul(const Context& ctx, std::span<const uint8_t> bytes);
// The same in the code page given.
std::string TextSkipNul(std::span<const uint8_t> bytes, const std::string& codePage);
// A text key's value as the printer sent it, kept for a write that sends it back unchanged: the
// reply without the NULs that pad it; a NUL inside it and the bytes after it stay. Where the text
// ends (its first NUL) within the key's length, what comes after the length is not the key's.
std::vector<uint8_t> KeyTextAsRead(std::span<const uint8_t> reply, size_t length);
// Unicode lower case of a UTF-8 text.
std::string LowerCaseText(const std::string& text);

// 0 and 4 accept a write.
bool IsKeyAckStatusOk(int status);
// The acknowledgement test: exactly 3 bytes whose first two, low byte first, are the key id;
// status := byte 2 then. True when that status accepts. For any other answer false with the
// status untouched.
bool CheckKeyAck(std::span<const uint8_t> answer, uint16_t keyId, uint8_t& status);

// What a printer answered to a key write: accepted, nothing usable came, or the printer answered
// for the key with a refusing status.
enum class KeyAckAnswer { Accepted, Missing, Refused };
// The answer for keyId in bytes (what came for one key write): every place where two bytes echo
// the key id (low byte first) and a status byte follows is an answer. Refused as soon as one of
// them refuses, whatever came around it (a stray byte of an earlier exchange in front, bytes
// after it); Accepted only for an accepting answer that is the last thing that came; Missing for
// anything else. status := the status byte of the answer taken; untouched for Missing.
KeyAckAnswer FindKeyAck(std::span<const uint8_t> bytes, uint16_t keyId, uint8_t& status);

// The port operations a collecting read needs.
struct ReplyReader {
    std::function<int(uint8_t* buffer, int size, int& count)> read;  // one read of at most size bytes
    std::function<bool(int ms)> wait;  // true as soon as input is pending, false after ms
    std::function<void()> drain;       // drops what is pending
    std::function<uint32_t()> now;     // millisecond ticks
};
inline constexpr int CollectTries = 5;
// What an acknowledgement read looks for: a key's answer, or one more answer after the key's answer
// came (a second acknowledgement, which the printer may not send), waited for or (Pending) taken
// only when it is already there.
enum class AckLook { Answer, Another, Pending };
// How long try number `tries` (from 0) of a collecting read waits for input: looking for an answer,
// the first try a read's first-byte deadline (Timing.ReadFirstByteMs: a slow printer's answer that
// begins late is a working printer's) and each later one Timing.CollectRetryPauseMs; looking for
// another, every try the retry pause; looking for what is pending, no try waits.
int CollectTryWaitMs(const TimingProfile& timing, int tries, AckLook look = AckLook::Answer);

// The collecting read of acknowledgements and status bytes: up to CollectTries tries, reading only
// the bytes still missing, all within Timing.CollectBudgetMs, each try waiting as CollectTryWaitMs
// says for an answer. A silent printer costs one first-byte deadline and the later tries' waits.
// Read codes are ignored and an exception inside a read counts as no byte.
// True only when exactly `expected` bytes came; bytes that follow at once are drained and make it
// false, so a longer answer never reaches the next exchange.
bool CollectReply(int expected, const ReplyReader& io, const TimingProfile& timing, std::vector<uint8_t>& bytes);

// The acknowledgement read of a key write: the collecting read's tries, waits and budget, reading
// on past bytes that start no answer for the key (a stray byte in front, a late answer of an
// earlier key) until the key's answer is in; what follows at once is read too (up to KeyAckScanMax
// bytes in all, the rest drained) and judged with it (FindKeyAck), unless the read leaves it in the
// port for a look after the answer. Looking for the key's answer, bytes in front of it do not
// shorten its wait: the tries after them wait what is left of the first-byte deadline. Read codes
// are ignored and an exception counts as no byte. Looking for another answer, a printer that sends
// none costs only the tries' retry pauses, and looking for what is pending nothing.
inline constexpr size_t KeyAckScanMax = 64;
struct KeyAckRead {
    AckLook Look = AckLook::Answer;
    bool LeaveWhatFollows = false;  // end at the key's first whole answer
    int Answers = 0;                // out: the key's whole answers among the bytes read
};
KeyAckAnswer CollectKeyAck(uint16_t keyId, const ReplyReader& io, const TimingProfile& timing, uint8_t& status,
                           KeyAckRead& how);
KeyAckAnswer CollectKeyAck(uint16_t keyId, const ReplyReader& io, const TimingProfile& timing, uint8_t& status,
                           AckLook look = AckLook::Answer);

// The read of a text getkey's answer, whose size the frame's length byte names: it ends as soon
// as `length` bytes are in instead of waiting for the line to fall idle. Only an answer that is
// still coming then (more bytes already waiting) is read on, to its idle gap, up to `max` bytes in
// all, so a longer answer is read whole as before and leaves nothing for the next exchange. A
// length of 0 names no size: the read takes up to max bytes to the idle gap. read is one
// read-to-end of at most size bytes (code, count); pending tells whether input waits now. The
// result is the first read's code; count: the bytes stored.
int ReadKeyTextReply(const std::function<int(uint8_t* buffer, int size, int& count)>& read,
                     const std::function<bool()>& pending, uint8_t* buffer, int length, int max, int& count);

// The largest value a key frame can carry (its length byte).
inline constexpr size_t KeyValueMaxSize = 255;
// The result of a key read from the read's code and byte count: the count when the read
// succeeded, 0 when nothing came (ReadTimeout), -1 for any other failure.
int KeyReadCount(int code, int count);
// The result of a numeric key read whose answer is longer than the key (more bytes follow at once
// the ones it asked for): a bad answer, no value; -1, or 0 for a read that never reports -1.
int KeyReadLonger(bool quiet);

// The machine code in an answer of exactly 8 bytes: the bytes as characters of the same code up
// to the first 00 or FF. False (text empty) for any other size.
bool ParseMachineCode(std::span<const uint8_t> answer, std::string& text);

// The getkey frame with length byte 1, each byte as a blank and two upper-case hexadecimal digits
// (the text begins with a blank).
void GetKeyCmdHexStr(uint8_t area, uint16_t keyId, std::string& text);
