#pragma once
// The RFID tag exchange of the RFID windows: tag read, write, write and read back, the module's
// transmit power, RSSI threshold, version and calibration, over the private text commands.
//
// A tag operation: open (PrtOpenCurrentPort), drain, do "rfid_print", "CLS" CR LF unless the model
// is in RfidTagOnlyModels, the "rfid_wr" command(s), the lead-out ("! 0 200 200 240 1" CR LF for
// RfidCpclHeaderModels, then "PRINT" CR LF for RfidCpclPrintModels), the wait, the reply, the
// drain, close. The value of "rfid_wr" is "<op>,h,<word address>,<bank>,..." (op r, w or s).
// Models in RfidWriteHexModels write and read back with a "w" then an "r" command instead of "s".
// The waits keep the windows painting (WaitTicksProcessing); no Qt here.
#include <cstdint>
#include <optional>
#include <string>

struct Context;

// The RFID detect offset, a 32-bit key in dots (the bank/address window writes it).
inline constexpr uint16_t IKey_RfidDetectOffset = 438;

inline constexpr int RfidMaxReadLength = 12;  // bytes
inline constexpr int RfidMaxWriteBytes = 12;

// The memory bank and word address of the "rfid_wr" commands, as decimal texts.
struct RfidTarget {
    std::string Address = "2";
    std::string Bank = "1";
};

// What the window shows after an operation.
enum class RfidOutcome {
    NotOpened,       // the port did not open (its box has been shown)
    BadData,         // write data that IsRfidWriteData refuses: nothing opened or sent
    ReadFailed,      // error box "read failed"
    ReadFinished,    // information box "read finished"
    WriteFailed,     // error box "write failed" (a send failed)
    WriteRefused,    // information box "write failed" (the printer answered NG / error)
    WriteOk,         // information box "write succeeded"
    WriteSent,       // information box "write sent, the printer is writing"
    ReadBackDiffers, // error box "write failed": the tag read back other data than was written
    SendFailed,      // error box "sending the command failed"
    CommandRunning,  // information box "command sent, the printer is carrying it out"
    ValueWritten,    // information box "the RFID settings were written" (power, RSSI threshold)
};

struct RfidTagResult {
    RfidOutcome Outcome = RfidOutcome::NotOpened;
    std::string Data;      // the tag data read (each byte one character; NUL bytes kept in a read)
    bool ShortOk = false;  // a write answered by one "ok" alone (with or without its NUL)
};

// The value of "rfid_wr": op ',' "h" ',' address ',' bank ',' tail.
std::string RfidWrValue(char op, const RfidTarget& target, const std::string& tail);

// A read length: the trimmed text as an integer 1..RfidMaxReadLength.
std::optional<int> RfidReadLength(const std::string& text);
// Write data: 2 to 24 hexadecimal digits, an even number of them.
bool IsRfidWriteData(const std::string& data);
// A whole number in the Pascal manner (blanks trimmed, optional sign, 32-bit).
std::optional<long long> RfidIntegerText(const std::string& text);
// The word address to send: plain digits as typed (trimmed), a text that is no integer becomes
// "2"; nothing for a signed integer ("-1", "+3"), which the caller refuses.
std::optional<std::string> FixRfidAddressText(const std::string& text);
// The tag data advanced by step: the decimal digits of data (other characters dropped) plus step,
// zero-padded to the length of data. Nothing when step <= 0 or the digits are no 64-bit number.
std::optional<std::string> ApplyAutoNumberText(const std::string& data, long long step);

// The judgements of the tag replies (each byte one character, NUL bytes kept):
// a read reply that is empty, "NG" (any case) and NUL, or "error" is a failed read;
bool IsRfidReadFailure(const std::string& reply);
// the up to 6 bytes answering a write: "ok" NUL "ok" NUL or "NG" NUL "NG" NUL (any case), one
// "ok" alone, with or without its NUL (shortOk set), or 2 to 5 bytes beginning "NG"; anything
// else, a cut answer included, confirms nothing: WriteSent (the printer may still be writing);
// WriteRfidTag reads those 6 bytes and takes a success answer with more bytes behind it for
// WriteSent as well;
RfidOutcome RfidWriteReplyOutcome(const std::string& reply, bool& shortOk);
// the reply to a write and read back: "error" or "NG" NUL refused; otherwise data is the reply
// without NUL bytes, and the write succeeded when that is the data written (case ignored), else
// ReadBackDiffers.
RfidOutcome RfidReadBackOutcome(const std::string& reply, const std::string& written, std::string& data);

// The tag operations (the port is opened and closed here on every path). The writes refuse data
// that IsRfidWriteData refuses (BadData) before the port opens.
RfidTagResult ReadRfidTag(Context& ctx, const RfidTarget& target, int length);
RfidTagResult WriteRfidTag(Context& ctx, const RfidTarget& target, const std::string& data);
RfidTagResult WriteThenReadRfidTag(Context& ctx, const RfidTarget& target, int length, const std::string& data);

// setval of "rfid_power_level" or "rfid_rssi_level" with the text on the open port; ok when the
// reply without NUL bytes is "ok" (case ignored).
struct RfidValueWrite {
    bool Sent = false;
    bool Ok = false;
};
RfidValueWrite WriteRfidValue(Context& ctx, const std::string& name, const std::string& text);
// getval of the value on the open port; nullopt when not a byte came.
std::optional<std::string> ReadRfidValue(Context& ctx, const std::string& name);
// Opens, drains, do "rfid_calibrate", closes: CommandRunning, SendFailed or NotOpened.
RfidOutcome RfidCalibrate(Context& ctx);
// The drain of the RFID exchanges: a no-op command and one read to end, the reply dropped; the
// number of bytes it read.
int RfidDrain(Context& ctx);
