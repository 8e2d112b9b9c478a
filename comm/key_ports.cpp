#include "comm/key_ports.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "comm/cmd_key.h"
#include "comm/dev_new_prt.h"
#include "comm/key_frame.h"
#include "comm/lib_modules.h"
#include "comm/printer_cmd.h"
#include "core/context.h"
#include "core/codec.h"
#include "core/general.h"

namespace {

KeyReadResult NumberResult(KeyWire wire, int got, int expected, uint32_t raw) {
    KeyReadResult r;
    if (got == expected) {
        r.Status = KeyReadStatus::Got;
        KeyNumberOfBytes(wire, KeyNumberBytes(wire, raw), r.Value.Number);
    } else {
        r.Status = got < 0 ? KeyReadStatus::Failed : KeyReadStatus::Nothing;
    }
    return r;
}

// A text key's value as its frame carries it: KeyTextBytes zero-padded to the key's length. False
// (nothing to send) for a length the frame's length byte cannot say and for a text the code page
// does not hold.
bool TextValueBytes(const Context& ctx, const KeyItem& item, const KeyWireValue& value, std::vector<uint8_t>& bytes) {
    if (item.Length > static_cast<int>(KeyValueMaxSize)) return false;
    std::string bad;
    if (!KeyTextBytes(item, value, ctx.AnsiCodePage, bytes, bad)) return false;
    bytes = KeyValueFixed(bytes, static_cast<size_t>(std::max(item.Length, 0)));
    return true;
}

// The write without acknowledgement, then the key's answer read on its own up to its first whole
// answer (read): the key is judged by that answer alone, and what follows it (a second answer with
// any status, a stray byte) is left for the look after it, or for the next read to read past.
template <class Read>
KeyAckAnswer WriteThenFirstAnswer(IKeyPort& port, const KeyItem& item, const KeyWireValue& value, bool& secondRead,
                                  Read read) {
    secondRead = false;
    if (!port.Write(item, value, false)) return KeyAckAnswer::Missing;
    return read(item.Id);
}

}  // namespace

// ---- DevNewPrtKeyPort ----

bool DevNewPrtKeyPort::Open() { return dev_.OpenPort(); }
void DevNewPrtKeyPort::Close() { dev_.ClosePort(); }
void DevNewPrtKeyPort::Drain() { dev_.DrainInput(); }
namespace {
// drainOnce(ms) waits up to ms (the acknowledgement's pause) for input to begin and drains it; it
// runs again while fewer than owed bytes have come, until the first-byte deadline has passed since
// the last drain that brought bytes ended (since the first drain while none have; by the clock:
// each drain ends after its quiet time, however long it was let wait), and not after a stop of the
// exchange. So each answer still owed has its own whole wait: a printer that serves one command at
// a time, each answer late, is heard to its last answer, and one that has stopped or sends nothing
// costs one wait (the pause, then the deadline).
std::vector<uint8_t> DrainOwed(const Context& ctx, size_t owed, const std::function<std::vector<uint8_t>(int)>& drainOnce) {
    using Clock = std::chrono::steady_clock;
    const int step = std::max(ctx.Timing.KeyAckWaitMs, 1);
    std::vector<uint8_t> kept = drainOnce(step);
    auto heard = Clock::now();
    while (kept.size() < owed && !ExchangeStopped(ctx)) {
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - heard).count();
        if (waited >= ctx.Timing.ReadFirstByteMs) break;
        const std::vector<uint8_t> more =
            drainOnce(static_cast<int>(std::min<long long>(step, ctx.Timing.ReadFirstByteMs - waited)));
        if (!more.empty()) heard = Clock::now();
        kept.insert(kept.end(), more.begin(), more.end());
    }
    return kept;
}
}  // namespace

std::vector<uint8_t> DevNewPrtKeyPort::DrainKept(size_t owedBytes) {
    return DrainOwed(ctx_, owedBytes, [this](int ms) { return dev_.DrainInputKept(ms); });
}

KeyReadResult DevNewPrtKeyPort::Read(const KeyItem& item) {
    const uint64_t before = dev_.BytesRead();
    KeyReadResult r = ReadValue(item);
    r.Silent = r.Status != KeyReadStatus::Got && dev_.BytesRead() == before;
    return r;
}

KeyReadResult DevNewPrtKeyPort::ReadValue(const KeyItem& item) {
    switch (item.Wire) {
        case KeyWire::U8: {
            uint8_t b = 0;
            int got = dev_.GetKeyU8(area_, item.Id, b, ctx_.Timing.KeyReadWaitMs);
            return NumberResult(item.Wire, got, 1, b);
        }
        case KeyWire::S16:
        case KeyWire::U16: {
            uint16_t v = 0;
            int got = dev_.GetKeyU16Quiet(area_, item.Id, v);
            return NumberResult(item.Wire, got, 2, v);
        }
        case KeyWire::U32: {
            uint32_t v = 0;
            int got = dev_.GetKeyU32(area_, item.Id, v, 0);
            return NumberResult(item.Wire, got, 4, v);
        }
        case KeyWire::Text: {
            KeyReadResult r;
            int status = 0;
            dev_.GetKeyTextBytes(area_, item.Id, item.Length, status, ctx_.Timing.KeyUtf8ReadWaitMs, r.Value.Raw);
            r.Value.Text = DecodeText(r.Value.Raw, item.Utf8 ? std::string("UTF-8") : ctx_.AnsiCodePage);
            r.Status = status == 1 ? KeyReadStatus::Got : status < 0 ? KeyReadStatus::Failed : KeyReadStatus::Nothing;
            return r;
        }
        case KeyWire::Bytes: {
            KeyReadResult r;
            std::vector<uint8_t> buffer(static_cast<size_t>(item.Length), 0);
            int status = 0;
            dev_.GetKeyBytes(area_, item.Id, buffer, static_cast<uint8_t>(item.Length), status,
                             ctx_.Timing.KeyReadWaitMs);
            if (status == 1) {
                r.Status = KeyReadStatus::Got;
                r.Value.Raw = std::move(buffer);
            } else {
                r.Status = KeyReadStatus::Failed;
            }
            return r;
        }
    }
    return {};
}

bool DevNewPrtKeyPort::Write(const KeyItem& item, const KeyWireValue& value, bool ack) {
    switch (item.Wire) {
        case KeyWire::U8: {
            auto v = static_cast<uint8_t>(value.Number);
            return ack ? dev_.SetKeyU8Ack(area_, item.Id, v) : dev_.SetKeyU8(area_, item.Id, v) == 0;
        }
        case KeyWire::S16:
        case KeyWire::U16: {
            auto v = static_cast<uint16_t>(value.Number);
            return ack ? dev_.SetKeyU16Ack(area_, item.Id, v) : dev_.SetKeyU16(area_, item.Id, v) == 0;
        }
        case KeyWire::U32:
            return ack ? dev_.SetKeyU32Ack(area_, item.Id, value.Number)
                       : dev_.SetKeyU32(area_, item.Id, value.Number) == 0;
        case KeyWire::Text: {
            std::vector<uint8_t> bytes;
            if (!TextValueBytes(ctx_, item, value, bytes)) return false;
            if (item.Utf8) return dev_.SetKeyBytes(area_, item.Id, bytes) && (!ack || ReadAck(item.Id));
            return ack ? dev_.SetKeyBytesAck(area_, item.Id, bytes) : dev_.SetKeyBytes(area_, item.Id, bytes);
        }
        case KeyWire::Bytes: {
            std::vector<uint8_t> bytes = KeyValueFixed(value.Raw, static_cast<size_t>(item.Length));
            return ack ? dev_.SetKeyBytesAck(area_, item.Id, bytes) : dev_.SetKeyBytes(area_, item.Id, bytes);
        }
    }
    return false;
}

KeyAckAnswer DevNewPrtKeyPort::WriteAcked(const KeyItem& item, const KeyWireValue& value) {
    // A UTF-8 text goes out plain and its acknowledgement is read on its own.
    if (item.Wire == KeyWire::Text && item.Utf8) return WriteAnswer(item, value);
    dev_.LastSetKeyAnswer = KeyAckAnswer::Missing;
    if (Write(item, value, true)) return KeyAckAnswer::Accepted;
    return dev_.LastSetKeyAnswer == KeyAckAnswer::Refused ? KeyAckAnswer::Refused : KeyAckAnswer::Missing;
}

bool DevNewPrtKeyPort::ReadAck(uint16_t keyId) {
    int status = 0;
    return dev_.ReadKeyAck(keyId, 0, status);
}

KeyAckAnswer DevNewPrtKeyPort::ReadAckLook(uint16_t keyId, AckLook look, int& answers) {
    int status = -1;  // set only when 3 bytes came echoing the key id
    if (dev_.ReadKeyAck(keyId, 0, status, look, &answers)) return KeyAckAnswer::Accepted;
    return status < 0 ? KeyAckAnswer::Missing : KeyAckAnswer::Refused;
}

KeyAckAnswer DevNewPrtKeyPort::ReadAckAnswer(uint16_t keyId) {
    int answers = 0;
    return ReadAckLook(keyId, AckLook::Answer, answers);
}

// Where a second answer may follow, the acknowledged write is the plain write and the key's first
// whole answer, as its answer read on its own is.
KeyAckAnswer DevNewPrtKeyPort::WriteAckedBeforeAnother(const KeyItem& item, const KeyWireValue& value,
                                                       bool& secondRead) {
    return WriteAnswerBeforeAnother(item, value, secondRead);
}

KeyAckAnswer DevNewPrtKeyPort::WriteAnswerBeforeAnother(const KeyItem& item, const KeyWireValue& value,
                                                        bool& secondRead) {
    return WriteThenFirstAnswer(*this, item, value, secondRead,
                                [this](uint16_t id) { return dev_.ReadSetKeyAnswer(id, true); });
}

KeyAckAnswer DevNewPrtKeyPort::ReadAnotherAck(uint16_t keyId, AckLook look) {
    int answers = 0;
    return ReadAckLook(keyId, look, answers);
}

bool DevNewPrtKeyPort::ReadStatusByte() {
    int value = 0;
    return dev_.ReadStatusByte(value);
}

bool DevNewPrtKeyPort::Do(const std::string& action) { return dev_.SendDo(action) == 0; }
void DevNewPrtKeyPort::Pause(int ms) { WaitTicksProcessing(ctx_, ms); }
std::optional<uint64_t> DevNewPrtKeyPort::BytesHeard() const { return dev_.BytesRead(); }

// ---- CmdKeyPort ----

bool CmdKeyPort::Open() { return OpenPrinterPort(ctx_); }
void CmdKeyPort::Close() { ClosePrinterPort(ctx_); }

void CmdKeyPort::Drain() {
    int ok = 0;
    KeyDrainInput(ctx_, KeyProtoDo, ok, false);
}

std::vector<uint8_t> CmdKeyPort::DrainKept(size_t owedBytes) {
    return DrainOwed(ctx_, owedBytes, [this](int ms) { return DrainPrinterInputKept(ctx_, ms); });
}

KeyReadResult CmdKeyPort::Read(const KeyItem& item) {
    // Silent: the read brought no byte (nothing came within its deadline).
    switch (item.Wire) {
        case KeyWire::U8: {
            uint8_t b = 0;
            const int got = ReadKeyU8(ctx_, ReadArea(item), item.Id, b);  // before b is taken
            KeyReadResult r = NumberResult(item.Wire, got, 1, b);
            r.Silent = got == 0;
            return r;
        }
        case KeyWire::S16:
        case KeyWire::U16: {
            int16_t v = 0;
            const int got = ReadKeyU16(ctx_, ReadArea(item), item.Id, v);
            KeyReadResult r = NumberResult(item.Wire, got, 2, static_cast<uint16_t>(v));
            r.Silent = got == 0;
            return r;
        }
        case KeyWire::U32: {
            uint32_t v = 0;
            const int got = ReadKeyU32(ctx_, ReadArea(item), item.Id, v);  // before v is taken
            KeyReadResult r = NumberResult(item.Wire, got, 4, v);
            r.Silent = got == 0;
            return r;
        }
        case KeyWire::Text: {
            KeyReadResult r;
            // A reply of zero bytes is a text too (an empty one); a failed read is no text at all.
            const int got = ReadKeyTextBytes(ctx_, ReadArea(item), item.Id, item.Length, r.Value.Raw);
            r.Value.Text = TextSkipNul(r.Value.Raw, ctx_.AnsiCodePage);
            r.Status = got > 0 ? KeyReadStatus::Got : got < 0 ? KeyReadStatus::Failed : KeyReadStatus::Nothing;
            r.Silent = got == 0 || (got < 0 && ctx_.LastResult == prtcode::ReadTimeout);
            return r;
        }
        case KeyWire::Bytes: break;  // the key command module has no raw key read
    }
    KeyReadResult r;
    r.Status = KeyReadStatus::Failed;
    return r;
}

bool CmdKeyPort::Write(const KeyItem& item, const KeyWireValue& value, bool ack) {
    int code = -1;
    switch (item.Wire) {
        case KeyWire::U8: code = SendKeyU8(ctx_, WriteArea(item), item.Id, static_cast<uint8_t>(value.Number)); break;
        case KeyWire::S16:
        case KeyWire::U16: code = SendKeyU16(ctx_, WriteArea(item), item.Id, static_cast<uint16_t>(value.Number)); break;
        case KeyWire::U32: code = SendKeyU32(ctx_, WriteArea(item), item.Id, value.Number); break;
        case KeyWire::Text: {
            std::vector<uint8_t> bytes;
            if (!TextValueBytes(ctx_, item, value, bytes)) return false;
            ctx_.LastResult = PrtWriteData(ctx_, BuildSetKeyFrame(WriteArea(item), item.Id, bytes));
            code = ctx_.LastResult == 0 ? 0 : -1;
            break;
        }
        case KeyWire::Bytes: {
            if (item.Length > static_cast<int>(KeyValueMaxSize)) return false;
            std::vector<uint8_t> frame = BuildSetKeyFrame(
                WriteArea(item), item.Id, KeyValueFixed(value.Raw, static_cast<size_t>(std::max(item.Length, 0))));
            code = PrtWriteData(ctx_, frame) == 0 ? 0 : -1;
            break;
        }
    }
    if (code != 0) return false;
    return !ack || ReadAck(item.Id);
}

// The acknowledged write is the write and the acknowledgement read on its own.
KeyAckAnswer CmdKeyPort::WriteAcked(const KeyItem& item, const KeyWireValue& value) { return WriteAnswer(item, value); }

bool CmdKeyPort::ReadAck(uint16_t keyId) {
    int ok = 0, status = 0;
    return ReadKeyAckStatus(ctx_, KeyProtoDo, ok, false, keyId, 0, status);
}

KeyAckAnswer CmdKeyPort::ReadAckLook(uint16_t keyId, AckLook look, int& answers, bool leaveWhatFollows) {
    int ok = 0, status = -1;  // set only when the answer echoes the key id
    if (ReadKeyAckStatus(ctx_, KeyProtoDo, ok, false, keyId, 0, status, look, &answers, leaveWhatFollows))
        return KeyAckAnswer::Accepted;
    return status < 0 ? KeyAckAnswer::Missing : KeyAckAnswer::Refused;
}

KeyAckAnswer CmdKeyPort::ReadAckAnswer(uint16_t keyId) {
    int answers = 0;
    return ReadAckLook(keyId, AckLook::Answer, answers);
}

// The acknowledged write reads what follows the answer with it (WriteAcked), so both writes are one.
KeyAckAnswer CmdKeyPort::WriteAckedBeforeAnother(const KeyItem& item, const KeyWireValue& value, bool& secondRead) {
    return WriteAnswerBeforeAnother(item, value, secondRead);
}

KeyAckAnswer CmdKeyPort::WriteAnswerBeforeAnother(const KeyItem& item, const KeyWireValue& value, bool& secondRead) {
    return WriteThenFirstAnswer(*this, item, value, secondRead, [this](uint16_t id) {
        int answers = 0;
        return ReadAckLook(id, AckLook::Answer, answers, true);
    });
}

KeyAckAnswer CmdKeyPort::ReadAnotherAck(uint16_t keyId, AckLook look) {
    int answers = 0;
    return ReadAckLook(keyId, look, answers);
}

bool CmdKeyPort::ReadStatusByte() {
    int ok = 0, value = 0;
    return ReadStatusByteEx(ctx_, KeyProtoDo, ok, false, value) == 1;
}

bool CmdKeyPort::Do(const std::string& action) {
    int ok = 0;
    return KeySendDo(ctx_, KeyProtoDo, ok, false, action) == 0 && ok == 1;
}

void CmdKeyPort::Pause(int ms) { WaitTicksProcessing(ctx_, ms); }

KeyConverter TrimmedTextConverter() {
    KeyConverter c;
    c.Encode = [](const KeyField& f) { return KeyEncode::Text(TrimText(f.Text)); };
    c.Decode = [](const KeyWireValue& v) -> std::optional<KeyField> { return KeyField{v.Text, -1}; };
    return c;
}
