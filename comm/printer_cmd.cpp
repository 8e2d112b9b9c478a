/*
 * Builds the printer's private text commands, sends them through the command-family dispatcher and
 * reads the answers back as text or raw bytes. A call runs in a fixed order: check the name and
 * value, build the bytes, write, wait for the answer to begin, read. The builders give empty bytes
 * for what they refuse, and the senders turn that into -1 without a write. Calls that neither open
 * the port nor take an open flag expect it to be open already. Context carries the shared state:
 * code page, timing, family and LastResult, which a read overwrites after a write, so the write's
 * own outcome is in the return value.
 */
#include "comm/printer_cmd.h"

#include <algorithm>

#include "comm/input_drain.h"
#include "comm/key_frame.h"
#include "comm/lib_modules.h"
#include "comm/safe_command_name.h"
#include "core/codec.h"
#include "core/context.h"
#include "core/general.h"
#include "platform/prtlib/prtlib.h"

namespace {

// Both the buffer size and the most that one read asks for, so a count clamped to it stays inside
// the buffer.
constexpr int kReplySize = 512;

// The result has no way to report a character the code page lacks, so setval values go through
// SetValValueBytes instead, which can refuse.
std::vector<uint8_t> Ansi(const Context& ctx, const std::string& text) { return EncodeText(text, ctx.AnsiCodePage); }

// The constants are string_view; the copy makes them usable with std::string's operator +.
std::string Prefix() { return std::string(PCmdPrefix); }
std::string CrLf() { return std::string(PCmdCrLf); }

// Writes through the dispatcher; the code goes to LastResult. 0 written, -1 failed.
int WriteCmd(Context& ctx, const std::vector<uint8_t>& bytes) {
    // The return value keeps only success or failure; a caller that wants the cause must look at
    // LastResult before the next read replaces it.
    ctx.LastResult = PrtWriteData(ctx, bytes);
    return ctx.LastResult == 0 ? 0 : -1;
}

// Bytes the builders refused are not written.
int WriteBuilt(Context& ctx, const std::vector<uint8_t>& bytes) { return bytes.empty() ? -1 : WriteCmd(ctx, bytes); }

// The action command's bytes; empty when BuildDoCommandText refuses the action.
std::vector<uint8_t> DoBytes(const Context& ctx, const std::string& action) {
    std::string text;
    return BuildDoCommandText(action, text) ? Ansi(ctx, text) : std::vector<uint8_t>{};
}

int WriteDo(Context& ctx, const std::string& action) { return WriteBuilt(ctx, DoBytes(ctx, action)); }

// The bytes of a reply but its zero bytes, as they came.
std::string NonZeroBytes(std::span<const uint8_t> reply) {
    // A reply of 41 00 42 gives "AB": zeros are dropped wherever they stand, and what follows them
    // is kept.
    std::string bytes;
    for (uint8_t b : reply)
        if (b != 0) bytes += static_cast<char>(b);
    return bytes;
}

// One read of up to 512 bytes; the non-zero bytes as they came (answered: whether any byte came,
// a zero too). The code goes to LastResult.
std::string ReadReplyBytes(Context& ctx, bool* answered = nullptr) {
    std::vector<uint8_t> buf(kReplySize, 0);
    int got = 0;
    ctx.LastResult = PrtReadData(ctx, buf.data(), kReplySize, got);
    // The count comes from the transport; clamping it keeps first() below within the buffer.
    got = std::clamp(got, 0, kReplySize);
    // Taken from the raw count, before the zeros go: a reply of one 00 gives an empty string but
    // answered true.
    if (answered) *answered = got > 0;
    return NonZeroBytes(std::span(buf).first(static_cast<size_t>(got)));
}

// One read of up to 512 bytes; the non-zero bytes as text in the ANSI code page (the code page
// setval writes in). The code goes to LastResult.
void ReadReplyText(Context& ctx, std::string& text) {
    const std::string bytes = ReadReplyBytes(ctx);
    text = AnsiTextSkipNul(ctx, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// Writes the line's bytes and CR LF unless the line is empty and waits for the answer to begin.
int WriteLineBytes(Context& ctx, const std::string& lineBytes, int pauseMs) {
    // An empty line keeps 0, so a call that only wants to wait and read reports success and leaves
    // LastResult to the read.
    int r = 0;
    if (!lineBytes.empty()) {
        std::vector<uint8_t> bytes(lineBytes.begin(), lineBytes.end());
        bytes.insert(bytes.end(), PCmdCrLf.begin(), PCmdCrLf.end());
        r = WriteCmd(ctx, bytes);
    }
    // Also reached after a failed write. The callers read next in either case, so they return the
    // write's result while LastResult ends with the read's code.
    WaitDispatcherReply(ctx, pauseMs);
    return r;
}

std::string AnsiBytes(const Context& ctx, const std::string& text) {
    const std::vector<uint8_t> b = Ansi(ctx, text);
    return {b.begin(), b.end()};
}

void SendGetVal(Context& ctx, const std::string& name) {
    // An empty name is a request to read without asking. A refused name builds empty bytes, which
    // WriteBuilt skips, and the -1 is dropped because the readers go on to read anyway.
    if (!name.empty()) WriteBuilt(ctx, BuildGetValCommand(ctx, name));
}

int ReadValBytes(Context& ctx, const std::string& name, std::span<uint8_t> buffer, int size, int pauseMs) {
    const std::vector<uint8_t> cmd = BuildGetValCommand(ctx, name);
    if (cmd.empty()) return -1;  // nothing sent, nothing to read
    // The write's code lasts only until the read below stores its own; the returned count rests on
    // the read alone.
    WriteCmd(ctx, cmd);
    WaitDispatcherReply(ctx, pauseMs);
    // The buffer's real size wins: size 600 with a buffer of 512 reads 512, and a negative size
    // reads 0.
    size = std::clamp(size, 0, static_cast<int>(buffer.size()));
    int got = 0;
    ctx.LastResult = PrtReadData(ctx, buffer.data(), size, got);
    return KeyReadCount(ctx.LastResult, std::clamp(got, 0, size));
}

int ReadKeyByte(Context& ctx, uint8_t area, uint16_t keyId, uint8_t& value, bool keepResult) {
    // Calls the dispatcher directly, not through WriteCmd, which would store the code in
    // LastResult even when keepResult is false.
    int code = PrtWriteData(ctx, BuildGetKeyFrame(area, keyId, 1));
    if (keepResult) ctx.LastResult = code;
    WaitDispatcherReply(ctx, ctx.Timing.KeyReadWaitMs);
    // The byte lands in a local first, so the caller's value changes only when a byte really came.
    uint8_t b = 0;
    int got = 0;
    code = PrtReadData(ctx, &b, 1, got);
    if (keepResult) ctx.LastResult = code;
    if (got > 0) value = b;
    return KeyReadCount(code, std::clamp(got, 0, 1));
}

}  // namespace

bool WaitDispatcherReply(Context& ctx, int ms) {
    // The module is looked up from ctx.CmdFamily on each call, so the wait follows a change of
    // family; a negative time counts as 0.
    return ModuleWaitReply(ctx, ModuleOfFamily(ctx.CmdFamily), std::max(ms, 0));
}

int ReadDispatcherKeyText(Context& ctx, uint8_t* buffer, int length, int max, int& count) {
    // Only adapts the dispatcher to ReadKeyTextReply: one function reads up to the end byte 0, the
    // other tells whether more input is pending.
    return ReadKeyTextReply(
        [&ctx](uint8_t* b, int size, int& got) { return PrtReadDataEOF(ctx, b, 0, size, 0, 0, got); },
        [&ctx] { return ModuleInputPending(ctx, ModuleOfFamily(ctx.CmdFamily)); }, buffer, length, max, count);
}

// ---------------- building ----------------

bool IsQuotedCommandName(std::string_view name) {
    // The length test must come first: it keeps front() and back() off an empty view, stops a lone
    // quote from matching as both ends, and keeps size - 2 from wrapping. The five characters
    // "dpi" with quotes pass dpi to the name check; an empty pair of quotes is refused.
    return name.size() >= 3 && name.front() == '"' && name.back() == '"' &&
           IsSafeCommandName(std::string(name.substr(1, name.size() - 2)));
}

bool BuildDoCommandText(const std::string& action, std::string& text) {
    // Cleared before the check, so a refusal cannot leave an earlier command in the caller's
    // string.
    text.clear();
    if (!IsQuotedCommandName(action)) return false;
    text = Prefix() + "do " + action + CrLf();
    return true;
}

std::string LowerAsciiText(const std::string& text) {
    std::string t = text;
    // Works on A-Z by hand, not with tolower, so the result does not depend on the locale and
    // bytes from 80 up stay as they are.
    for (char& c : t)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return t;
}

void BuildSetValCommandBytes(const Context& ctx, const std::string& name, const std::string& valueBytes,
                             std::vector<uint8_t>& bytes) {
    bytes.clear();
    // The bytes are already cleared here, so empty is the sign of refusal that callers test for.
    if (!IsQuotedCommandName(name) || !IsSafeSetValText(valueBytes)) return;
    // Only the frame around the value is encoded; the value's bytes are appended raw, since
    // encoding them a second time could change them. The name "wifi_port" with the value 9100
    // gives, after the prefix, setval "wifi_port" "9100" and CR LF.
    bytes = Ansi(ctx, Prefix() + "setval " + name + " \"");
    bytes.insert(bytes.end(), valueBytes.begin(), valueBytes.end());
    const std::string end = "\"" + CrLf();
    bytes.insert(bytes.end(), end.begin(), end.end());
}

std::optional<std::string> SetValValueBytes(const Context& ctx, const std::string& value, bool lowerCase) {
    // Lower-casing comes before encoding: in a double-byte code page the second byte of a
    // character can lie in 41..5A, and changing it there would make another character.
    return CommandNameBytes(ctx, lowerCase ? LowerAsciiText(value) : value);
}

std::optional<std::string> SetValValueBytesKeeping(const Context& ctx, const std::string& value,
                                                   const std::string& readBytes) {
    std::vector<uint8_t> bytes;
    std::string bad;
    // A view of readBytes without a copy, valid only for this call.
    const std::span<const uint8_t> read(reinterpret_cast<const uint8_t*>(readBytes.data()), readBytes.size());
    if (!EncodeTextKeepingRead(value, read, ctx.AnsiCodePage, bytes, bad)) return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

void BuildSetValCommandEx(const Context& ctx, const std::string& name, const std::string& value, bool lowerCase,
                          std::vector<uint8_t>& bytes) {
    // Needed for the nullopt case, where BuildSetValCommandBytes is not called and would not clear
    // the bytes itself.
    bytes.clear();
    if (const std::optional<std::string> v = SetValValueBytes(ctx, value, lowerCase))
        BuildSetValCommandBytes(ctx, name, *v, bytes);
}

void BuildSetValCommand(const Context& ctx, const std::string& name, const std::string& value,
                        std::vector<uint8_t>& bytes) {
    BuildSetValCommandEx(ctx, name, value, false, bytes);
}

std::vector<uint8_t> BuildGetValCommand(const Context& ctx, const std::string& name) {
    if (!IsQuotedCommandName(name)) return {};
    return Ansi(ctx, Prefix() + "getval " + name + CrLf());
}

std::vector<uint8_t> BuildDoObjectCommand(const Context& ctx, const std::string& action, const std::string& object,
                                          const std::string& item) {
    // Action and object must bring their quotes, the item must come without: its pair is added
    // below. Deleting A.TTF from the fonts gives, after the prefix, do "delete" "fonts" "A.TTF"
    // and CR LF.
    if (!IsQuotedCommandName(action) || !IsQuotedCommandName(object) || !IsSafeCommandName(item)) return {};
    std::vector<uint8_t> bytes = Ansi(ctx, Prefix() + "do " + action + " " + object + " \"");
    bytes.insert(bytes.end(), item.begin(), item.end());
    const std::string end = "\"" + CrLf();
    bytes.insert(bytes.end(), end.begin(), end.end());
    return bytes;
}

// A plain TSPL line: it does not carry the private protocol's prefix.
void GetTsplClsCmd(std::string& text) { text = "CLS\r\n"; }
void GetTsplPrintCmd(std::string& text) { text = "PRINT\r\n"; }

// ---------------- senders ----------------

// A refused action opens nothing.
int SendDoKeepOpen(Context& ctx, const std::string& action) {
    const std::vector<uint8_t> cmd = DoBytes(ctx, action);
    if (cmd.empty()) return -1;
    // The 0 here is the same answer as for a written action, so a caller cannot tell the two apart
    // by the result; SendDoCommand and SendDoObjectCmd answer -1 instead.
    if (!PrtOpenCurrentPort(ctx)) return 0;
    return WriteCmd(ctx, cmd);
}

int SendDoOnce(Context& ctx, const std::string& action) {
    const std::vector<uint8_t> cmd = DoBytes(ctx, action);
    if (cmd.empty()) return -1;
    if (!PrtOpenCurrentPort(ctx)) return 0;
    // The result is held over the close, which also runs when the write failed.
    int r = WriteCmd(ctx, cmd);
    PrtCloseAndDestroy(ctx);
    return r;
}

int SendDoCommand(Context& ctx, const std::string& action, bool openClose) {
    const std::vector<uint8_t> cmd = DoBytes(ctx, action);
    if (cmd.empty()) return -1;
    // Without openClose the port is not touched, neither here nor at the end, and must be open
    // already.
    if (openClose && !PrtOpenCurrentPort(ctx)) return -1;
    int r = WriteCmd(ctx, cmd);
    if (openClose) PrtCloseAndDestroy(ctx);
    return r;
}

int SendDoCmd(Context& ctx, const std::string& action) { return WriteDo(ctx, action); }

// Both numbers are ignored; the call does the same as SendDoCmd.
int SendDoCmdEx(Context& ctx, const std::string& action, int, int) { return WriteDo(ctx, action); }

int SendDoObjectCmd(Context& ctx, const std::string& action, const std::string& object, const std::string& item) {
    // The item goes between quotes with no escaping: a name that could end the field or start a
    // second command is never sent (the caller shows UnsafeCommandNameText).
    const std::vector<uint8_t> cmd = BuildDoObjectCommand(ctx, action, object, item);
    // Checked before the port is opened, so a refused item leaves the port as it was.
    if (cmd.empty()) return -1;
    if (!PrtOpenCurrentPort(ctx)) return -1;  // its box is shown; the caller must not go on
    return WriteCmd(ctx, cmd);
}

bool IsSafeSetValText(const std::string& text) {
    return text.find_first_of("\"\r\n") == std::string::npos;
}

namespace {
// The value goes between quotes with no escaping: a quote, CR or LF would end the field or start a
// second command. The name carries its own pair of quotes. A value refused here, or a text the
// code page does not hold (valueBytes nullopt), sends nothing.
bool RefuseSetVal(Context& ctx, const std::string& name, const std::optional<std::string>& valueBytes) {
    // valueBytes is tested before it is dereferenced; the order of the conditions matters.
    if (IsQuotedCommandName(name) && valueBytes && IsSafeSetValText(*valueBytes)) return false;
    ctx.LastResult = prtcode::BadArgument;
    return true;
}

int WriteSetValBytes(Context& ctx, const std::string& name, const std::optional<std::string>& valueBytes) {
    // Passing this check guarantees that valueBytes holds a value and that the builder accepts it,
    // so the bytes go straight to WriteCmd without the test for empty.
    if (RefuseSetVal(ctx, name, valueBytes)) return -1;
    std::vector<uint8_t> cmd;
    BuildSetValCommandBytes(ctx, name, *valueBytes, cmd);
    return WriteCmd(ctx, cmd);
}

int WriteSetVal(Context& ctx, const std::string& name, const std::string& value, bool lowerCase) {
    return WriteSetValBytes(ctx, name, SetValValueBytes(ctx, value, lowerCase));
}

int WriteSetValBytesThenRead(Context& ctx, const std::string& name, const std::optional<std::string>& valueBytes,
                             std::string* reply) {
    // Comes before the refusal, so the caller does not find an old reply after a -1.
    if (reply) reply->clear();
    // WriteSetValBytes makes the same check, but its -1 also stands for a failed write, after
    // which the reply is still collected; the refusal has to be told apart here.
    if (RefuseSetVal(ctx, name, valueBytes)) return -1;  // nothing sent, no reply to collect
    int r = WriteSetValBytes(ctx, name, valueBytes);
    // The result is not used, as CollectVal waits again by its own pause: with a silent printer
    // both pauses run out one after the other.
    WaitDispatcherReply(ctx, ctx.Timing.SetValReadPauseMs);
    // Most printers answer a setval with nothing: the reply is collected, never waited for.
    std::string collected;
    CollectVal(ctx, collected);
    if (reply) *reply = std::move(collected);
    // The write's result, while LastResult now holds the code of the collecting step.
    return r;
}
}  // namespace

int SendSetVal(Context& ctx, const std::string& name, const std::string& value) {
    return WriteSetVal(ctx, name, value, false);
}

int SendSetValLower(Context& ctx, const std::string& name, const std::string& value) {
    return WriteSetVal(ctx, name, value, true);
}

int SendSetValThenRead(Context& ctx, const std::string& name, const std::string& value, std::string* reply) {
    return WriteSetValBytesThenRead(ctx, name, SetValValueBytes(ctx, value, false), reply);
}

int SendSetValLowerThenRead(Context& ctx, const std::string& name, const std::string& value, std::string* reply) {
    return WriteSetValBytesThenRead(ctx, name, SetValValueBytes(ctx, value, true), reply);
}

int SendSetValBytesThenRead(Context& ctx, const std::string& name, const std::string& valueBytes, std::string* reply) {
    // The string becomes an optional that always holds a value, so only the name or a quote, CR or
    // LF in the bytes can lead to a refusal.
    return WriteSetValBytesThenRead(ctx, name, valueBytes, reply);
}

// ---------------- readers ----------------

void GetVal(Context& ctx, const std::string& name, std::string& text) {
    SendGetVal(ctx, name);
    WaitDispatcherReply(ctx, ctx.Timing.GetValPauseMs);
    ReadReplyText(ctx, text);
}

bool GetValBytesReply(Context& ctx, const std::string& name, std::string& bytes) {
    SendGetVal(ctx, name);
    WaitDispatcherReply(ctx, ctx.Timing.GetValPauseMs);
    bool answered = false;
    bytes = ReadReplyBytes(ctx, &answered);
    return answered;
}

bool GetValWaitBytes(Context& ctx, const std::string& name, int pauseMs, std::string& bytes) {
    bytes.clear();
    SendGetVal(ctx, name);
    WaitDispatcherReply(ctx, pauseMs);
    std::vector<uint8_t> buf(kReplySize, 0), gathered;
    bool answered = false;
    // A read that brings nothing does not end the loop, so an answer arriving in pieces gets up to
    // three chances. LastResult keeps the code of the last read made.
    for (int i = 0; i < 3; ++i) {
        int got = 0;
        ctx.LastResult = PrtReadData(ctx, buf.data(), kReplySize, got);
        got = std::clamp(got, 0, kReplySize);
        answered = answered || got > 0;
        auto end = buf.begin() + got;
        // The search stops at this read's count: beyond it the buffer still holds zeros from its
        // creation or bytes of an earlier read. Reads of "ABC" and then "DE" 00 "F" give "ABCDE";
        // GetVal would keep an F that follows a zero.
        auto nul = std::find(buf.begin(), end, uint8_t{0});
        gathered.insert(gathered.end(), buf.begin(), nul);
        if (nul != end) break;  // the first zero byte ends the reply
    }
    // A module that leaves out the closing zero byte: the bytes that came are the value.
    bytes.assign(gathered.begin(), gathered.end());
    return answered;
}

void GetValWait(Context& ctx, const std::string& name, int pauseMs, std::string& text) {
    std::string bytes;
    GetValWaitBytes(ctx, name, pauseMs, bytes);
    // Decoded once, after all reads are joined, so a double-byte character split between two reads
    // comes out whole.
    text = DecodeText(std::string_view(bytes), ctx.AnsiCodePage);
}

bool GetValEOFBytes(Context& ctx, const std::string& name, int pauseMs, std::string& bytes) {
    bytes.clear();
    SendGetVal(ctx, name);
    WaitDispatcherReply(ctx, pauseMs);
    std::vector<uint8_t> buf(kReplySize, 0);
    int got = 0;
    ctx.LastResult = PrtReadDataEOF(ctx, buf.data(), 0, kReplySize, 0, 0, got);
    got = std::clamp(got, 0, kReplySize);
    // Any code but 0 discards what was read, even a partial answer; bytes stays empty from the
    // clear above.
    if (ctx.LastResult != 0) return false;
    bytes = NonZeroBytes(std::span(buf).first(static_cast<size_t>(got)));
    return got > 0;
}

void GetValEOF(Context& ctx, const std::string& name, int pauseMs, std::string& text) {
    std::string bytes;
    GetValEOFBytes(ctx, name, pauseMs, bytes);
    text = AnsiTextSkipNul(ctx, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

namespace {
// Waits up to pauseMs for a reply nobody asked for to begin; false, LastResult 106, when none has.
bool ReplyBegun(Context& ctx, int pauseMs) {
    // Must run before any read: starting one with nothing pending would bring in the transport's
    // own deadline.
    if (WaitDispatcherReply(ctx, pauseMs)) return true;
    ctx.LastResult = prtcode::ReadTimeout;
    return false;
}
}  // namespace

void CollectVal(Context& ctx, std::string& text) {
    text.clear();
    if (ReplyBegun(ctx, ctx.Timing.GetValPauseMs)) ReadReplyText(ctx, text);
}

void CollectValEOF(Context& ctx, int pauseMs, std::string& text) {
    text.clear();
    // The empty name keeps GetValEOF from sending a command, so it only reads.
    if (ReplyBegun(ctx, pauseMs)) GetValEOF(ctx, "", 0, text);  // the pause has passed: read at once
}

int GetValBytes(Context& ctx, const std::string& name, std::span<uint8_t> buffer, int size) {
    return ReadValBytes(ctx, name, buffer, size, ctx.Timing.GetValBytesPauseMs);
}

int GetValBytesOnceWait(Context& ctx, const std::string& name, std::span<uint8_t> buffer, int size, int pauseMs) {
    if (!IsQuotedCommandName(name)) return -1;  // nothing to send: the port is not opened
    // The 0 looks the same as an empty answer; the buffer is not written in this case.
    if (!PrtOpenCurrentPort(ctx)) return 0;
    // The count is held while the port is closed, which happens after a failed read too.
    int r = ReadValBytes(ctx, name, buffer, size, pauseMs);
    PrtCloseAndDestroy(ctx);
    return r;
}

int GetValBytesOnce(Context& ctx, const std::string& name, std::span<uint8_t> buffer, int size) {
    return GetValBytesOnceWait(ctx, name, buffer, size, ctx.Timing.GetValBytesPauseMs);
}

int SendBytesReadText(Context& ctx, std::span<const uint8_t> bytes, int pauseMs, std::string& text) {
    // Not checked for empty, unlike the line senders: an empty span still goes to the dispatcher
    // as a write.
    int r = WriteCmd(ctx, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    WaitDispatcherReply(ctx, pauseMs);
    ReadReplyText(ctx, text);
    return r;
}

int SendLineReadText(Context& ctx, const std::string& line, int pauseMs, std::string& text) {
    text.clear();
    // The write's result is kept apart because the read below replaces LastResult.
    const int r = WriteLineBytes(ctx, AnsiBytes(ctx, line), pauseMs);
    ReadReplyText(ctx, text);
    return r;
}

int SendLineReadReply(Context& ctx, const std::string& line, std::string& text) {
    return SendLineReadText(ctx, line, ctx.Timing.GetValPauseMs, text);
}

int SendLineReadBytes(Context& ctx, const std::string& line, int pauseMs, std::string& bytes) {
    const int r = WriteLineBytes(ctx, AnsiBytes(ctx, line), pauseMs);
    bytes = ReadReplyBytes(ctx);
    return r;
}

int SendByteLineReadReply(Context& ctx, const std::string& lineBytes, std::string& text) {
    text.clear();
    // The line is not encoded again, so a file name goes back in the same bytes in which it was
    // listed.
    const int r = WriteLineBytes(ctx, lineBytes, ctx.Timing.GetValPauseMs);
    ReadReplyText(ctx, text);
    return r;
}

void DrainPrinterInput(Context& ctx) {
    DrainInput(
        ctx, [&ctx](int ms) { return WaitDispatcherReply(ctx, ms); },
        [&ctx](uint8_t* buffer, int size, int& count) { return PrtReadData(ctx, buffer, size, count); },
        "printer commands");
}

std::vector<uint8_t> DrainPrinterInputKept(Context& ctx, int firstByteMs) {
    // The drain ends as soon as nothing is pending within its own short wait; without this longer
    // first wait it could finish before a slow answer starts.
    WaitDispatcherReply(ctx, firstByteMs);
    return DrainInput(
               ctx, [&ctx](int ms) { return WaitDispatcherReply(ctx, ms); },
               [&ctx](uint8_t* buffer, int size, int& count) { return PrtReadData(ctx, buffer, size, count); },
               "printer commands", DrainKeptBytes)
        .kept;
}

int PrtCmdReadDataEOF(Context& ctx, uint8_t* buffer, int zero1, int wanted, uint8_t zero2, uint8_t endByte,
                      int& count) {
    // The code is only returned; this call does not store it in LastResult.
    return PrtReadDataEOF(ctx, buffer, zero1, wanted, zero2, endByte, count);
}

// ---------------- key-frame writers ----------------

int CmdSetKeyText(Context& ctx, int protocolKind, bool& ok, uint8_t area, int n, bool lowerCase,
                  const std::string& text, uint16_t keyId) {
    // Set first so that each early return leaves it false. With another protocol kind the result
    // is 0 as well, so ok is what tells whether a frame was written.
    ok = false;
    if (protocolKind != 4) return 0;
    // A length above the limit gives -1 and leaves LastResult unchanged.
    if (n > static_cast<int>(KeyValueMaxSize)) return -1;
    // A negative n counts as 0; cast directly to size_t it would become a huge length.
    const auto value = KeyValueAnsiText(ctx, text, lowerCase, static_cast<size_t>(std::max(n, 0)));
    if (!value) {  // never sent with stand-ins
        ctx.LastResult = prtcode::BadArgument;
        return -1;
    }
    ctx.LastResult = PrtWriteData(ctx, BuildSetKeyFrame(area, keyId, *value));
    ok = ctx.LastResult == 0;
    return ok ? 0 : -1;
}

void CmdGetKeyText(Context& ctx, int protocolKind, bool& ok, uint8_t area, std::string& text, int n,
                   uint16_t keyId) {
    ok = false;
    // text keeps what the caller had in it, since nothing has been read yet.
    if (protocolKind != 4) return;
    // The frame takes the length as one byte, so n has to lie in 0..255. The write's code is soon
    // replaced by the read's, which alone decides ok.
    ctx.LastResult = PrtWriteData(ctx, BuildGetKeyFrame(area, keyId, static_cast<uint8_t>(n)));
    WaitDispatcherReply(ctx, ctx.Timing.KeyTextReadWaitMs);
    std::vector<uint8_t> buf(256, 0);
    int got = 0;
    // The limit of 128 is below the buffer's 256 bytes, and the clamp that follows holds the count
    // to the same limit.
    ctx.LastResult = ReadDispatcherKeyText(ctx, buf.data(), n, 128, got);
    got = std::clamp(got, 0, 128);
    text = AnsiTextSkipNul(ctx, std::span(buf).first(static_cast<size_t>(got)));
    // An error code is forgiven when the full length came: with n = 16, a read that ends in an
    // error after 16 bytes is accepted, after 9 bytes it is not. With code 0 a shorter answer is
    // accepted too.
    if (ctx.LastResult != 0 && got != n) {
        text.clear();
        return;
    }
    ok = true;
}

int CmdGetKeyU8Open(Context& ctx, uint8_t area, uint16_t keyId, uint8_t& value) {
    // The 0 equals the answer for no byte received, and value is left unchanged in both cases.
    if (!PrtOpenCurrentPort(ctx)) return 0;
    return ReadKeyByte(ctx, area, keyId, value, true);
}

int CmdGetKeyU8(Context& ctx, uint8_t area, uint16_t keyId, uint8_t& value) {
    // The final false keeps both the write and the read code out of LastResult, so an earlier code
    // survives this query.
    return ReadKeyByte(ctx, area, keyId, value, false);
}
