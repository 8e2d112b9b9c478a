/*
 * Exchanges key values and quoted commands with the printer: requests are built as frames or text,
 * written to the port, and answers are collected and converted. The SendKey methods and
 * ReadKeyTextFull work on a port that is already open, the other key reads open and close it
 * around each exchange, and the kind 2 methods leave that to an openClose flag. Direct writes and
 * reads leave their raw result in ctx.LastResult, while return values are simplified. The Call
 * methods at the end clear ok and check the protocol kind before handing on.
 */
#include "comm/cmd_key.h"

#include <algorithm>

#include "comm/key_frame.h"
#include "comm/lib_modules.h"
#include "comm/whole_answer.h"
#include "core/codec.h"
#include "core/context.h"
#include "core/general.h"

CmdKeyIdTable& CmdKeyIdsOf(Context& ctx) {
    // The table is made on first use and then shared by later calls through ctx, which owns it;
    // the returned reference is good only while that table lives.
    if (!ctx.CmdKeyIds) ctx.CmdKeyIds = std::make_shared<CmdKeyIdTable>();
    return *ctx.CmdKeyIds;
}

namespace {

int Write(Context& ctx, const std::vector<uint8_t>& bytes) {
    ctx.LastResult = PrtWriteData(ctx, bytes);
    // Every nonzero port result becomes -1; the exact code can be read from ctx.LastResult.
    return ctx.LastResult == 0 ? 0 : -1;
}

int WriteSetKey(Context& ctx, uint8_t area, uint16_t keyId, const std::vector<uint8_t>& value) {
    return Write(ctx, BuildSetKeyFrame(area, keyId, value));
}

// -1 with nothing written when BuildDoCommandText refuses the action.
int WriteAction(Context& ctx, const std::string& action) {
    std::string text;
    if (!BuildDoCommandText(action, text)) return -1;
    return Write(ctx, EncodeText(text, ctx.AnsiCodePage));
}

// Opens the port, runs body, closes; 0 when the port did not open.
template <class Body>
int WithOpenPort(Context& ctx, Body body) {
    if (!OpenPrinterPort(ctx)) return 0;
    int r = body();
    ClosePrinterPort(ctx);
    return r;
}

// getkey, pause, one read of size bytes; bytes read, -1 when the read failed.
int ReadKeyNumber(Context& ctx, uint8_t area, uint16_t keyId, int size, uint32_t& value) {
    return WithOpenPort(ctx, [&] {
        // Leftover input must go before the request is sent, or its bytes would be taken for the
        // start of this answer.
        DropPending(ctx);
        Write(ctx, BuildGetKeyFrame(area, keyId, static_cast<uint8_t>(size)));
        WaitDispatcherReply(ctx, ctx.Timing.KeyReadWaitMs);
        // Room for four bytes, so size must not exceed 4; the callers pass 1, 2 and 4. The zeros
        // stand in for bytes that a short answer lacks.
        uint8_t buf[4] = {0, 0, 0, 0};
        int got = 0;
        ctx.LastResult = PrtReadData(ctx, buf, size, got);
        // Input still waiting after a full read means the answer was longer than the key's size,
        // so value is left alone. DropPending stands first in the condition so that the rest is
        // drained after a short read too.
        if (DropPending(ctx) && got >= size) return KeyReadLonger(false);
        got = std::clamp(got, 0, size);
        if (got > 0) {
            value = 0;
            // The lowest byte comes first, so the loop runs from the last byte down: 34 12 with
            // size 2 gives 0x12, then 0x1234. If only 34 arrived, the result is 0x0034.
            for (int i = size - 1; i >= 0; --i) value = (value << 8) | buf[i];
        }
        return KeyReadCount(ctx.LastResult, got);
    });
}

bool CollectDispatcherReply(Context& ctx, int expected, std::vector<uint8_t>& bytes) {
    return CollectReply(expected, DispatcherReplyIo(ctx), ctx.Timing, bytes);
}

// Runs body between the open and the close of an openClose flag; the close also follows a failed
// open. False when the port did not open (body not run).
template <class Body>
bool WithOpenCloseFlag(Context& ctx, bool openClose, Body body) {
    // With openClose false the caller must already hold the port open: body runs at once and
    // nothing is closed.
    bool opened = !openClose || OpenPrinterPort(ctx);
    if (opened) body();
    if (openClose) ClosePrinterPort(ctx);
    return opened;
}

}  // namespace

// ---------------- port handling ----------------

bool DropPending(Context& ctx) {
    // The result tells whether anything was waiting, which ReadKeyNumber uses to detect an answer
    // that is too long.
    if (!ModuleInputPending(ctx, ModuleOfFamily(ctx.CmdFamily))) return false;
    DrainPrinterInput(ctx);
    return true;
}

bool OpenPrinterPort(Context& ctx) { return PrtOpenCurrentPort(ctx); }

void ClosePrinterPort(Context& ctx) { PrtCloseAndDestroy(ctx); }

// ---------------- writes ----------------

int SendKeyU8(Context& ctx, uint8_t area, uint16_t keyId, uint8_t value) {
    return WriteSetKey(ctx, area, keyId, {value});
}

int SendKeyU16(Context& ctx, uint8_t area, uint16_t keyId, uint16_t value) {
    return WriteSetKey(ctx, area, keyId, KeyValueU16(value));
}

int SendKeyU32(Context& ctx, uint8_t area, uint16_t keyId, int64_t value) {
    return WriteSetKey(ctx, area, keyId, KeyValueU32(value));
}

int SendKeyText(Context& ctx, uint8_t area, uint16_t keyId, const std::string& text, bool lowerCase, int n) {
    if (n > static_cast<int>(KeyValueMaxSize)) return -1;  // the length byte could not say it
    // A negative n counts as 0.
    const auto value = KeyValueAnsiText(ctx, text, lowerCase, static_cast<size_t>(std::max(n, 0)));
    if (!value) return -1;  // never sent with stand-ins
    return WriteSetKey(ctx, area, keyId, *value);
}

int SendKeyTextEx(Context& ctx, int protocolKind, int& ok, uint8_t area, uint16_t keyId, const std::string& text,
                  bool lowerCase, int n) {
    ok = 0;
    // Another kind also returns 0, the value of a successful write, so only ok tells the two
    // apart.
    if (protocolKind != KeyProtoText) return 0;
    int r = SendKeyText(ctx, area, keyId, text, lowerCase, n);
    if (r == 0) ok = 1;
    return r;
}

// ---------------- reads ----------------

int ReadKeyU8(Context& ctx, uint8_t area, uint16_t keyId, uint8_t& value) {
    // Seeded with the caller's value, which therefore survives when no byte arrives.
    uint32_t v = value;
    int r = ReadKeyNumber(ctx, area, keyId, 1, v);
    value = static_cast<uint8_t>(v);
    return r;
}

int ReadKeyU16(Context& ctx, uint8_t area, uint16_t keyId, int16_t& value) {
    // Going through uint16_t keeps a negative value from spreading its sign into the upper half:
    // -2 becomes 0x0000FFFE. On the way back, the bytes FE FF give 0xFFFE and so -2 again.
    uint32_t v = static_cast<uint16_t>(value);
    int r = ReadKeyNumber(ctx, area, keyId, 2, v);
    value = static_cast<int16_t>(static_cast<uint16_t>(v));
    return r;
}

int ReadKeyU32(Context& ctx, uint8_t area, uint16_t keyId, uint32_t& value) {
    return ReadKeyNumber(ctx, area, keyId, 4, value);
}

int ReadKeyTextBytes(Context& ctx, uint8_t area, uint16_t keyId, int length, std::vector<uint8_t>& bytes) {
    bytes.clear();
    // Kept apart from the result of WithOpenPort, whose 0 could also mean an unopened port. It
    // stays -1 unless an answer is accepted.
    int count = -1;
    WithOpenPort(ctx, [&] {
        DropPending(ctx);
        Write(ctx, BuildGetKeyFrame(area, keyId, static_cast<uint8_t>(length)));
        WaitDispatcherReply(ctx, ctx.Timing.KeyReadWaitMs);
        std::vector<uint8_t> buf(256, 0);
        int got = 0;
        ctx.LastResult = ReadDispatcherKeyText(ctx, buf.data(), length, 128, got);
        DropPending(ctx);
        got = std::clamp(got, 0, 128);
        // An error code is overlooked when the full length arrived. With length 20, an error after
        // 20 bytes keeps them, while an error after 12 leaves bytes empty and the count at -1.
        if (ctx.LastResult != 0 && got != length) return 0;
        bytes = KeyTextAsRead(std::span(buf).first(static_cast<size_t>(got)), static_cast<size_t>(std::max(length, 0)));
        count = got;
        return 0;
    });
    return count;
}

int ReadKeyText(Context& ctx, uint8_t area, uint16_t keyId, int length, std::string& text) {
    std::vector<uint8_t> bytes;
    const int count = ReadKeyTextBytes(ctx, area, keyId, length, bytes);
    text = AnsiTextSkipNul(ctx, bytes);
    // Counts the bytes read from the port, not the characters in text.
    return count;
}

void ReadKeyTextEx(Context& ctx, int protocolKind, int& ok, uint8_t area, uint16_t keyId, int length,
                   std::string& text) {
    if (protocolKind != KeyProtoText) {
        ok = 0;
        text.clear();
        return;
    }
    // If the port does not open, the body is skipped and both ok and text keep what the caller
    // passed in.
    WithOpenPort(ctx, [&] {
        bool read = false;
        CmdGetKeyText(ctx, protocolKind, read, area, text, length, keyId);
        ok = read ? 1 : 0;
        return 0;
    });
}

void ReadKeyTextFull(Context& ctx, uint8_t area, uint16_t keyId, int length, bool send, bool read, int waitMs,
                     int maxChars, KeyTextFull& out) {
    out.Text.clear();
    out.TextCopy.clear();
    out.Bytes.clear();
    out.Extra1.clear();
    out.Extra2.clear();
    out.ReadCount = out.WriteCode = out.ReadCode = 0;
    try {
        std::vector<uint8_t> frame = BuildGetKeyFrame(area, keyId, static_cast<uint8_t>(length));
        // Request and answer are separate halves, so one call can send and a later one read. When
        // both run, LastCode ends up with the read's code.
        if (send) {
            ctx.LastResult = PrtWriteData(ctx, frame);
            out.LastCode = out.WriteCode = ctx.LastResult;
        }
        if (!read) return;
        WaitDispatcherReply(ctx, waitMs > 0 ? waitMs : ctx.Timing.KeyReadWaitMs);
        std::vector<uint8_t> buf(256, 0);
        int got = 0;
        ctx.LastResult = ReadDispatcherKeyText(ctx, buf.data(), length, 256, got);
        out.LastCode = out.ReadCode = ctx.LastResult;
        got = std::clamp(got, 0, 256);
        if (got > 0) {
            // Limits the text but not the reported count: 40 bytes read with maxChars 16 give 16
            // in Bytes and 40 in ReadCount.
            const size_t shown = static_cast<size_t>(std::clamp(maxChars, 0, got));
            out.Bytes = KeyTextAsRead(std::span(buf).first(shown), shown);
            out.Text = AnsiTextSkipNul(ctx, out.Bytes);
            out.ReadCount = got;
            out.TextCopy = out.Text;
        }
        // A failed read shorter than maxChars withdraws Text and Bytes only. After an error with
        // 10 bytes and maxChars 16, TextCopy and ReadCount still show what arrived.
        if (ctx.LastResult != 0 && got < maxChars) {
            out.Text.clear();
            out.Bytes.clear();
        }
    } catch (...) {
        // the caller sees the codes gathered so far
    }
}

// ---------------- kind 2 ----------------

int KeySendDoOnce(Context& ctx, const std::string& action) {
    // Checked before opening, so a refused action causes no connection. A result of 0 can mean
    // sent or port not opened.
    if (!IsQuotedCommandName(action)) return -1;
    return WithOpenPort(ctx, [&] { return WriteAction(ctx, action); });
}

int KeySendDo(Context& ctx, int protocolKind, int& ok, bool openClose, const std::string& action) {
    ok = 0;
    if (protocolKind != KeyProtoDo) return 0;
    if (!IsQuotedCommandName(action)) return -1;
    // Stays 0 when the port does not open, so a caller must look at ok to know that the command
    // was written.
    int r = 0;
    WithOpenCloseFlag(ctx, openClose, [&] {
        r = WriteAction(ctx, action);
        if (r == 0) ok = 1;
    });
    return r;
}

void KeyDrainInput(Context& ctx, int protocolKind, int& ok, bool openClose) {
    // For another kind ok is not touched; CallKeyDrainInput clears it beforehand for that reason.
    if (protocolKind != KeyProtoDo) return;
    ok = 0;
    WithOpenCloseFlag(ctx, openClose, [&] {
        DrainPrinterInput(ctx);
        ok = 1;
    });
}

bool ReadKeyAckStatus(Context& ctx, int protocolKind, int& ok, bool openClose, uint16_t keyId, uint8_t,
                      int& status, AckLook look, int* answers, bool leaveWhatFollows) {
    if (protocolKind != KeyProtoDo) return false;
    // Only cleared here, never set to 1: acceptance is told by the return value.
    ok = 0;
    bool accepted = false;
    WithOpenCloseFlag(ctx, openClose, [&] {
        uint8_t found = 0;
        KeyAckRead how;
        how.Look = look;
        how.LeaveWhatFollows = leaveWhatFollows;
        const KeyAckAnswer answer = CollectKeyAck(keyId, DispatcherReplyIo(ctx), ctx.Timing, found, how);
        if (answers) *answers = how.Answers;
        // A refusing answer also delivers its status byte; only a missing one leaves the caller's
        // value unchanged.
        if (answer != KeyAckAnswer::Missing) status = found;
        accepted = answer == KeyAckAnswer::Accepted;
    });
    return accepted;
}

int ReadStatusByteEx(Context& ctx, int protocolKind, int& ok, bool openClose, int& value) {
    if (protocolKind != KeyProtoDo) return 0;
    int r = 0;
    WithOpenCloseFlag(ctx, openClose, [&] {
        std::vector<uint8_t> b;
        // Without the one expected byte, ok and value stay as passed in and the result is 0, so
        // b[0] is read only after a successful collection.
        if (!CollectDispatcherReply(ctx, 1, b)) return;
        ok = 1;
        value = b[0];
        r = 1;
    });
    return r;
}

bool IsKeyStatusOk(int status) { return IsKeyAckStatusOk(status); }

void CopyTextToBytes(const std::string& text, std::vector<uint8_t>& bytes) { bytes.assign(text.begin(), text.end()); }

// ---------------- CMD_Key_Call ----------------

void CallKeyDrainInput(Context& ctx, int protocolKind, int& ok, bool openClose) {
    ok = 0;
    KeyDrainInput(ctx, protocolKind, ok, openClose);
}

int CallKeySendDo(Context& ctx, int protocolKind, int& ok, bool openClose, const std::string& action) {
    ok = 0;
    // A wrong kind gives -1 here, whereas KeySendDo itself would return 0 for it.
    return protocolKind == KeyProtoDo ? KeySendDo(ctx, protocolKind, ok, openClose, action) : -1;
}

int CallReadKeyU32(Context& ctx, int protocolKind, int& ok, uint8_t area, uint16_t keyId, uint32_t& value) {
    ok = 0;
    // Here and in CallSendKeyU32 ok remains 0 even after success; the outcome is in the return
    // value alone.
    return protocolKind == KeyProtoU32 ? ReadKeyU32(ctx, area, keyId, value) : -1;
}

int CallSendKeyU32(Context& ctx, int protocolKind, int& ok, uint8_t area, uint16_t keyId, int64_t value) {
    ok = 0;
    return protocolKind == KeyProtoU32 ? SendKeyU32(ctx, area, keyId, value) : -1;
}

bool CallReadKeyAckStatus(Context& ctx, int protocolKind, int& ok, bool openClose, uint16_t keyId, uint8_t ignored,
                          int& status) {
    ok = 0;
    return protocolKind == KeyProtoDo && ReadKeyAckStatus(ctx, protocolKind, ok, openClose, keyId, ignored, status);
}

int CallReadStatusByte(Context& ctx, int protocolKind, int& ok, bool openClose, int& value) {
    ok = 0;
    // The result counts status bytes, 1 or 0, so a wrong kind is reported as 0 and not as -1.
    return protocolKind == KeyProtoDo ? ReadStatusByteEx(ctx, protocolKind, ok, openClose, value) : 0;
}
