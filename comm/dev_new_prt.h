#pragma once
// TDevNewPrt: the printer connection. Exactly one exists; the tool-state object TZorvVar owns it
// (through core/printer_connection.h). It owns the port object of the selected command family,
// keeps the port type and port string of the selected printer and opens and closes the port with
// an open flag, so that a tool can open once and run several exchanges. On top of the port it
// offers the private protocol's named-value read and actions, the Wi-Fi, Bluetooth and printer
// resets, the self-test print, the parameter-zone unlock and save, the drain of pending input,
// the one-byte status read, and the key frames with their acknowledgements and the machine-code
// query (defined in comm/key_frame.cpp).
//
// Every exchange runs in the calling GUI thread. A pause that waits for the printer's answer ends
// as soon as the answer has begun (the library's WaitInput); its length is the system's one.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "comm/key_frame.h"
#include "comm/port_objects.h"
#include "core/printer_connection.h"

struct Context;
struct ReplyReader;

// Port types.
inline constexpr int32_t PortTypeUsb = 1;
inline constexpr int32_t PortTypeCom = 2;
inline constexpr int32_t PortTypeLpt = 3;
inline constexpr int32_t PortTypeNet = 4;

class TDevNewPrt final : public IPrinterConnection {
public:
    explicit TDevNewPrt(Context& ctx);
    ~TDevNewPrt() override;
    TDevNewPrt(const TDevNewPrt&) = delete;
    TDevNewPrt& operator=(const TDevNewPrt&) = delete;

    // IPrinterConnection
    bool GetPortModelName(std::string& name) const override;
    std::string GetPortTypeText() const override { return PortTypeText; }

    // ---- port management ----
    // Replaces the port object by the one of the command family (0 ESC, 3 CPCL, else TSPL); a port
    // the old object had open is closed and the open flag cleared.
    void CreatePort(int cmdFamily);
    // "USB" 1, "COM" 2, "LPT" 3, "NET" 4, anything else 0 (exact, case-sensitive).
    static int32_t PortTypeOf(const std::string& text);
    // True at once when open. Otherwise PortOpen with PortString; 0 opens (true). Any other code
    // (5 included) gives false, message "<_Err_OpenPort>:<code>", and the box when showBox.
    bool OpenPortEx(bool showBox, std::string& message);
    bool OpenPort();
    // PortClose when open, then closed; nothing when closed.
    void ClosePort();

    // ---- pending input ----
    // Reads one byte at a time until a read fails or brings nothing; bytes dropped. The drain ends
    // as soon as no byte is pending within the short drain deadline (Timing.DrainMs).
    void DrainInput();
    // The same after waiting up to firstByteMs for a first byte, handing back the first bytes it
    // read (at most DrainKeptBytes of comm/input_drain.h): what a printer sent unasked, such as the
    // acknowledgements of keys written without awaiting them.
    std::vector<uint8_t> DrainInputKept(int firstByteMs);
    void BeginSetKeys() { DrainInput(); }
    void EndSetKeys() { DrainInput(); }

    // ---- text commands ----
    // False and an empty command when the action is not a quoted name (BuildDoCommandText).
    bool BuildDoCommand(const std::string& action, std::string& command) const;
    // 0 written, -1 failed or refused (nothing opened or sent for a refused action).
    int SendDo(const std::string& action);
    void SendDoA(bool openClose, const std::string& action);
    void SendDoW(const std::string& action, bool openClose);
    // The named value (empty name: only the pending reply is collected); empty for no reply, a
    // failed read or an empty reply. A silent printer costs the pause (Timing.GetValPauseMs) and
    // the poll (Timing.GetValPollMs, GetValPollDevMs in developer mode) and nothing more: the reads
    // are made only once the reply has begun.
    void GetVal(const std::string& name, std::string& text);
    // The do actions; 0 written, -1 when the write failed (or, with openClose, the port did not
    // open).
    int ResetPrinter(bool openClose);
    int UnlockParams(bool openClose);
    int SaveParamZone(bool openClose);
    // True when the reset command was written; a failed write leaves the port open.
    bool ResetBluetooth(bool openClose);
    bool ResetWifi(bool openClose);
    bool ResetWifiDo(bool openClose);
    // ESC/POS self-test for the ESC command set, else the CPCL utilities page; closes with
    // openClose whatever the write gave.
    bool PrintSelfTest(bool openClose);
    // One byte by the collecting read; value unchanged on failure.
    bool ReadStatusByte(int& value);

    // ---- key frames (comm/key_frame.cpp) ----
    // Reads: the number of bytes read, 0 when nothing came (a silent printer), -1 when the read
    // failed. A caller that needs the value treats 0 as no value. A numeric key answered with more
    // bytes than it has is a bad answer: no value, -1 (0 for the quiet read).
    int GetKeyU8(uint8_t area, uint16_t keyId, uint8_t& value, int waitMs);
    int GetKeyU16(uint8_t area, uint16_t keyId, uint16_t& value);
    int GetKeyU16Quiet(uint8_t area, uint16_t keyId, uint16_t& value);  // a failed read is not -1
    int GetKeyU32(uint8_t area, uint16_t keyId, uint32_t& value, int32_t ignored);
    // status: 0 nothing came, 1 bytes came, -1 the write or the read failed. The bytes up to the
    // first NUL (a text as the printer holds it, for a write that sends it back unchanged).
    void GetKeyTextBytes(uint8_t area, uint16_t keyId, int length, int& status, int waitMs,
                         std::vector<uint8_t>& bytes);
    // As GetKeyTextBytes, decoded in the ANSI code page (the code page SetKeyText writes in).
    void GetKeyText(uint8_t area, uint16_t keyId, int length, int& status, int waitMs, std::string& text);
    // As GetKeyTextBytes with Timing.KeyUtf8ReadWaitMs, decoded as UTF-8.
    void GetKeyTextUtf8(uint8_t area, uint16_t keyId, int length, int& status, std::string& text);
    // status 1 when exactly count bytes came into buffer, else -1.
    void GetKeyBytes(uint8_t area, uint16_t keyId, std::span<uint8_t> buffer, uint8_t count, int& status,
                     int waitMs);
    // Writes without acknowledgement. A value longer than 255 bytes (the frame's length byte), or
    // a text the ANSI code page does not hold or longer than its n bytes (KeyValueAnsiText), is
    // refused before anything is written; a text is never cut.
    int SetKeyU8(uint8_t area, uint16_t keyId, uint8_t value);     // 0 / -1
    int SetKeyU16(uint8_t area, uint16_t keyId, uint16_t value);   // 0 / -1
    int SetKeyU32(uint8_t area, uint16_t keyId, int64_t value);    // 0 / -1
    bool SetKeyText(uint8_t area, uint16_t keyId, const std::string& text, bool lowerCase, int n);
    bool SetKeyTextUtf8(uint8_t area, uint16_t keyId, const std::string& text, bool lowerCase, int n);
    bool SetKeyBytes(uint8_t area, uint16_t keyId, std::span<const uint8_t> bytes);
    // Writes with acknowledgement: true when the answer is exactly the 3 bytes that echo the key
    // id with status 0 or 4; a longer answer is drained and refuses the write.
    // The answer of the last of these acknowledged writes: accepted, refused (the key echoed with a
    // refusing status) or missing (no write, no answer, another key's).
    KeyAckAnswer LastSetKeyAnswer = KeyAckAnswer::Missing;
    bool SetKeyU8Ack(uint8_t area, uint16_t keyId, uint8_t value);
    bool SetKeyU16Ack(uint8_t area, uint16_t keyId, uint16_t value);
    bool SetKeyU32Ack(uint8_t area, uint16_t keyId, int64_t value);
    bool SetKeyTextAck(uint8_t area, uint16_t keyId, const std::string& text, bool lowerCase, int n);
    bool SetKeyBytesAck(uint8_t area, uint16_t keyId, std::span<const uint8_t> bytes);
    // The answer of a key just written, as the acknowledged writes read it: the pause, then 3 bytes;
    // a longer answer is drained and is none. With leaveWhatFollows (a second answer of the key may
    // follow it, for ReadKeyAck to read) the collecting read (CollectKeyAck, its first try the
    // first-byte deadline), which reads past what is no answer of the key (a late answer of an
    // earlier key) and ends at the key's first whole answer.
    KeyAckAnswer ReadSetKeyAnswer(uint16_t keyId, bool leaveWhatFollows);
    // A KeyAck for keyId by the collecting read (CollectKeyAck of comm/key_frame.h: looking for the
    // key's answer its first try waits a first-byte deadline, for another answer only the retry
    // pauses, for what is pending nothing); status := its status byte when the id matches,
    // otherwise untouched; answers (may be null) := the key's whole answers it read. True when it
    // accepts.
    bool ReadKeyAck(uint16_t keyId, uint8_t ignored, int& status, AckLook look = AckLook::Answer,
                    int* answers = nullptr);
    static bool IsAckStatusOk(int status);
    // The 19-character header texts (bytes 15 to 18 as placeholders) and the frame filler.
    void GetKeyHeaderText(std::string& text) const;
    void SetKeyHeaderText(std::string& text) const;
    void FillKeyFrame(const std::string& headerText, std::span<uint8_t, 19> frame, uint8_t length, uint16_t keyId,
                      uint8_t area) const;
    // The machine code (characters up to the first 00 or FF of an 8-byte answer); the basic-
    // information gate and its result log use this form.
    void GetMachineCode(bool& ok, int ignored, std::string& text);
    // The same query; the 8 bytes as blank-separated two-digit hexadecimal text (the windows'
    // form). ok only when exactly 8 bytes came.
    void GetMachineCodeHex(bool& ok, std::string& hexText);

    // ---- fields ----
    std::unique_ptr<TDevBasePrt> Port;  // absent until CreatePort first runs
    int32_t PortType = PortTypeUsb;
    std::string PortTypeText;
    int32_t OpenFlag = 0;  // 0 closed, -1 open
    std::string PortString = "USB";
    int32_t LastOpenResult = 0;
    // Developer trace of the 8-bit key read and write (frame, key and value texts).
    std::string LastCmdHex, LastCmdKeyText, LastCmdValueText;
    // Every byte the reads of this connection have brought so far: an exchange that leaves it
    // unchanged heard nothing at all from the printer.
    uint64_t BytesRead() const { return bytesRead_; }

private:
    // The collecting reads of comm/key_frame.h on this connection.
    ReplyReader ReplyIo();
    bool CollectRead(int expected, std::vector<uint8_t>& bytes);
    // Drops what is pending now (nothing pending: no wait): before a key read's getkey, what an
    // earlier exchange left is no answer of it, and after its answer, a surplus is no answer of
    // the next one. True when something was pending.
    bool DropPending();
    // Waits up to ms for the printer's answer to begin (keeping the window alive); true when a
    // byte is pending.
    bool WaitReply(int ms);
    // True when a byte is pending now.
    bool InputPending();
    // One read of exactly size bytes; bytes that follow at once are drained and make it false.
    bool ReadExactly(uint8_t* buffer, int size);
    // The machine-code query's raw answer; true only for exactly 8 bytes.
    bool QueryMachineCode(std::vector<uint8_t>& answer);
    int Write(std::span<const uint8_t> bytes);
    int Write(const std::string& bytes);
    int Read(uint8_t* buffer, int size, int& count);
    int ReadEOF(uint8_t* buffer, int wanted, int& count);
    uint64_t bytesRead_ = 0;
    // The answer of a text getkey of the given length (ReadKeyTextReply), up to 256 bytes.
    int ReadKeyReply(uint8_t* buffer, int length, int& count);
    // Optional open, the do action (byDo) or the CPCL command, close only after a written command;
    // an action that is not a quoted name gives false with nothing opened or sent.
    bool SendReset(bool openClose, bool byDo, const std::string& action, const std::string& cpclCmd);
    int SendDoResult(bool openClose, const std::string& action);
    // The numeric reads share one body.
    int GetKeyNumber(uint8_t area, uint16_t keyId, int size, uint32_t& value, bool quiet);
    bool SetKeyAcked(uint8_t area, uint16_t keyId, std::span<const uint8_t> value);
    // Reports an exception of a key write in the debug log (developer mode).
    void LogKeyWriteError(const std::exception& e, const char* tag);
    void ShowKeyTrace();
    Context& ctx_;
};

// The connection that TZorvVar owns (for Context::MakePrinterConnection).
std::unique_ptr<IPrinterConnection> MakeDevNewPrt(Context& ctx);
// The connection of ctx.ZorvVar; null before it exists.
TDevNewPrt* DevPrtOf(Context& ctx);

// ---- helper routines of the connection ----
uint16_t ReadUInt16At(std::span<const uint8_t> bytes, int offset);
// Blank-separated tokens after trimming.
int CountHexTokens(const std::string& text);
// Each token's first two characters as a hexadecimal byte, in order (a token that is not
// hexadecimal gives 0).
void HexTokensToBytes(const std::string& text, std::vector<uint8_t>& bytes);
// current - start across the wrap of the 32-bit tick counter.
uint32_t TickSpan(uint32_t start, uint32_t current);
void PauseMs(Context& ctx, int ms);
void NoOpStep();
