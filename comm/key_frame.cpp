#include "comm/key_frame.h"

#include <algorithm>
#include <cwctype>
#include <locale>

#include "comm/dev_new_prt.h"
#include "comm/lib_modules.h"
#include "core/codec.h"
#include "core/constlangv.h"
#include "core/context.h"
#include "core/general.h"
#include "core/globalvar.h"
#include "core/msgbox_routines.h"
#include "core/timing.h"

std::vector<uint8_t> BuildKeyFrameHeader(KeyFrameKind kind, uint8_t area, uint16_t keyId, uint8_t length) {
    std::vector<uint8_t> f(KeyFrameHeaderSize, 0);
    std::copy(KeyCmdPrefix.begin(), KeyCmdPrefix.end(), f.begin());
    const char* word = kind == KeyFrameKind::Get ? KeyWordGet : KeyWordSet;
    for (size_t i = 0; i < 6; ++i) f[7 + i] = static_cast<uint8_t>(word[i]);
    f[13] = 0x0D;
    f[14] = 0x0A;
    f[15] = area;
    f[16] = static_cast<uint8_t>(keyId & 0xFF);
    f[17] = static_cast<uint8_t>(keyId >> 8);
    f[18] = length;
    return f;
}

std::vector<uint8_t> BuildGetKeyFrame(uint8_t area, uint16_t keyId, uint8_t length) {
    return BuildKeyFrameHeader(KeyFrameKind::Get, area, keyId, length);
}

std::vector<uint8_t> BuildSetKeyFrame(uint8_t area, uint16_t keyId, std::span<const uint8_t> value) {
    std::vector<uint8_t> f =
        BuildKeyFrameHeader(KeyFrameKind::Set, area, keyId, static_cast<uint8_t>(value.size() & 0xFF));
    f.insert(f.end(), value.begin(), value.end());
    return f;
}

std::vector<uint8_t> KeyValueU16(uint16_t value) {
    return {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
}

std::vector<uint8_t> KeyValueU32(int64_t value) {
    auto v = static_cast<uint32_t>(value);  // two's complement for negative values
    return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 24)};
}

std::vector<uint8_t> KeyValueFixed(std::span<const uint8_t> bytes, size_t n) {
    std::vector<uint8_t> v(n, 0);
    std::copy_n(bytes.begin(), std::min(n, bytes.size()), v.begin());
    return v;
}

std::string LowerCaseText(const std::string& text) {
    std::u32string cps = Utf8ToCodePoints(text);
    std::locale loc;
    try {
        loc = std::locale("C.UTF-8");
    } catch (const std::exception&) {
        // without a UTF-8 locale only A-Z change
    }
    const auto& ct = std::use_facet<std::ctype<wchar_t>>(loc);
    for (char32_t& c : cps) {
        if (c >= 'A' && c <= 'Z') {
            c = c - 'A' + 'a';
        } else if (c >= 0x80) {
            c = static_cast<char32_t>(ct.tolower(static_cast<wchar_t>(c)));
        }
    }
    return CodePointsToUtf8(cps);
}

bool AnsiKeyTextBytes(const std::string& codePage, const std::string& text, bool lowerCase, size_t n,
                      std::vector<uint8_t>& bytes, std::string& bad) {
    return EncodeTextWithin(lowerCase ? LowerCaseText(text) : text, codePage, n, bytes, bad);
}

std::optional<std::vector<uint8_t>> KeyValueAnsiText(const Context& ctx, const std::string& text, bool lowerCase,
                                                     size_t n) {
    std::vector<uint8_t> bytes;
    std::string bad;
    if (!AnsiKeyTextBytes(ctx.AnsiCodePage, text, lowerCase, n, bytes, bad)) return std::nullopt;
    return KeyValueFixed(bytes, n);
}

std::string TextSkipNul(std::span<const uint8_t> bytes, const std::string& codePage) {
    std::vector<uint8_t> kept;
    kept.reserve(bytes.size());
    for (uint8_t b : bytes)
        if (b != 0) kept.push_back(b);
    return DecodeText(kept, codePage);
}

std::string AnsiTextUntilNul(const Context& ctx, std::span<const uint8_t> bytes) {
    auto end = std::find(bytes.begin(), bytes.end(), uint8_t{0});
    return DecodeText(bytes.first(static_cast<size_t>(end - bytes.begin())), ctx.AnsiCodePage);
}

std::string AnsiTextSkipNul(const Context& ctx, std::span<const uint8_t> bytes) {
    return TextSkipNul(bytes, ctx.AnsiCodePage);
}

std::vector<uint8_t> KeyTextAsRead(std::span<const uint8_t> reply, size_t length) {
    const size_t firstNul = static_cast<size_t>(std::find(reply.begin(), reply.end(), uint8_t{0}) - reply.begin());
    size_t n = reply.size();
    if (firstNul <= length) n = std::min(n, length);
    while (n > 0 && reply[n - 1] == 0) --n;
    return {reply.begin(), reply.begin() + static_cast<long>(n)};
}

bool Utf8KeyTextBytes(const std::string& text, bool lowerCase, size_t n, std::vector<uint8_t>& bytes) {
    const std::string t = lowerCase ? LowerCaseText(text) : text;
    if (t.size() > n) {
        bytes.clear();
        return false;
    }
    bytes.assign(t.begin(), t.end());
    return true;
}

std::optional<std::vector<uint8_t>> KeyValueUtf8Text(const std::string& text, bool lowerCase, size_t n) {
    std::vector<uint8_t> bytes;
    if (!Utf8KeyTextBytes(text, lowerCase, n, bytes)) return std::nullopt;
    return KeyValueFixed(bytes, n);
}

bool IsKeyAckStatusOk(int status) { return status == 0 || status == 4; }

bool CheckKeyAck(std::span<const uint8_t> answer, uint16_t keyId, uint8_t& status) {
    if (answer.size() != KeyAckSize) return false;
    if (static_cast<uint16_t>(answer[0] | (answer[1] << 8)) != keyId) return false;
    status = answer[2];
    return IsKeyAckStatusOk(status);
}

int CollectTryWaitMs(const TimingProfile& timing, int tries, AckLook look) {
    if (look == AckLook::Pending) return 0;
    return tries == 0 && look == AckLook::Answer ? std::max(timing.ReadFirstByteMs, timing.CollectRetryPauseMs)
                                                 : timing.CollectRetryPauseMs;
}

bool CollectReply(int expected, const ReplyReader& io, const TimingProfile& timing, std::vector<uint8_t>& bytes) {
    bytes.clear();
    if (expected <= 0) return false;
    std::vector<uint8_t> buf(static_cast<size_t>(expected));
    const uint32_t start = io.now();
    for (int tries = 0; tries < CollectTries && static_cast<int>(bytes.size()) < expected; ++tries) {
        if (TickDiff(start, io.now()) >= static_cast<uint32_t>(std::max(timing.CollectBudgetMs, 0))) break;
        if (!io.wait(CollectTryWaitMs(timing, tries))) continue;
        const int missing = expected - static_cast<int>(bytes.size());
        int got = 0;
        try {
            io.read(buf.data(), missing, got);
        } catch (...) {
            got = 0;
        }
        got = std::clamp(got, 0, missing);
        bytes.insert(bytes.end(), buf.begin(), buf.begin() + got);
    }
    if (static_cast<int>(bytes.size()) != expected) return false;
    if (io.wait(0)) {  // more than the answer has
        io.drain();
        return false;
    }
    return true;
}

KeyAckAnswer FindKeyAck(std::span<const uint8_t> bytes, uint16_t keyId, uint8_t& status) {
    const auto lo = static_cast<uint8_t>(keyId & 0xFF), hi = static_cast<uint8_t>(keyId >> 8);
    size_t last = bytes.size();  // the last accepting answer
    for (size_t i = 0; i + KeyAckSize <= bytes.size(); ++i) {
        if (bytes[i] != lo || bytes[i + 1] != hi) continue;
        if (!IsKeyAckStatusOk(bytes[i + 2])) {
            status = bytes[i + 2];
            return KeyAckAnswer::Refused;
        }
        last = i;
    }
    if (last + KeyAckSize != bytes.size()) return KeyAckAnswer::Missing;
    status = bytes[last + 2];
    return KeyAckAnswer::Accepted;
}

KeyAckAnswer CollectKeyAck(uint16_t keyId, const ReplyReader& io, const TimingProfile& timing, uint8_t& status,
                           AckLook look) {
    KeyAckRead how;
    how.Look = look;
    return CollectKeyAck(keyId, io, timing, status, how);
}

KeyAckAnswer CollectKeyAck(uint16_t keyId, const ReplyReader& io, const TimingProfile& timing, uint8_t& status,
                           KeyAckRead& how) {
    const auto lo = static_cast<uint8_t>(keyId & 0xFF), hi = static_cast<uint8_t>(keyId >> 8);
    std::vector<uint8_t> bytes;
    uint8_t found = 0;
    auto judged = [&] { return FindKeyAck(bytes, keyId, found) != KeyAckAnswer::Missing; };
    // The bytes still missing for an answer that begins at the end of what came.
    auto missing = [&] {
        const size_t n = bytes.size();
        if (n >= 2 && bytes[n - 2] == lo && bytes[n - 1] == hi) return 1;
        if (n >= 1 && bytes[n - 1] == lo) return 2;
        return static_cast<int>(KeyAckSize);
    };
    auto readSome = [&](int size) {
        uint8_t buf[KeyAckSize] = {0, 0, 0};
        int got = 0;
        try {
            io.read(buf, size, got);
        } catch (...) {
            got = 0;
        }
        got = std::clamp(got, 0, size);
        bytes.insert(bytes.end(), buf, buf + got);
        return got;
    };
    const uint32_t start = io.now();
    const int firstByteMs = CollectTryWaitMs(timing, 0, AckLook::Answer);
    for (int tries = 0; tries < CollectTries && !judged() && bytes.size() < KeyAckScanMax; ++tries) {
        const uint32_t elapsed = TickDiff(start, io.now());
        if (elapsed >= static_cast<uint32_t>(std::max(timing.CollectBudgetMs, 0))) break;
        int ms = CollectTryWaitMs(timing, tries, how.Look);
        // Bytes that begin no answer of the key (a late answer of an earlier key) came in front of
        // it: the key's answer keeps the rest of its first-byte deadline.
        if (how.Look == AckLook::Answer && !bytes.empty() && missing() == static_cast<int>(KeyAckSize) &&
            elapsed < static_cast<uint32_t>(firstByteMs))
            ms = std::max(ms, firstByteMs - static_cast<int>(elapsed));
        if (io.wait(ms)) readSome(missing());
    }
    // What follows at once belongs to the judgement: a refusal behind an answer is still one.
    while (!how.LeaveWhatFollows && !bytes.empty() && io.wait(0)) {
        if (bytes.size() >= KeyAckScanMax) {
            io.drain();
            break;
        }
        if (readSome(1) == 0) break;
    }
    how.Answers = 0;
    for (size_t i = 0; i + KeyAckSize <= bytes.size(); ++i)
        if (bytes[i] == lo && bytes[i + 1] == hi) {
            ++how.Answers;
            i += KeyAckSize - 1;
        }
    return FindKeyAck(bytes, keyId, status);
}

int ReadKeyTextReply(const std::function<int(uint8_t* buffer, int size, int& count)>& read,
                     const std::function<bool()>& pending, uint8_t* buffer, int length, int max, int& count) {
    count = 0;
    if (max <= 0) return prtcode::Ok;
    const int first = length > 0 ? std::min(length, max) : max;
    const int code = read(buffer, first, count);
    count = std::clamp(count, 0, first);
    if (count == first && first < max && pending()) {
        int more = 0;
        read(buffer + count, max - count, more);
        count += std::clamp(more, 0, max - count);
    }
    return code;
}

int KeyReadCount(int code, int count) {
    if (code == 0) return std::max(count, 0);
    return code == prtcode::ReadTimeout && count <= 0 ? 0 : -1;
}

int KeyReadLonger(bool quiet) { return quiet ? 0 : -1; }

bool ParseMachineCode(std::span<const uint8_t> answer, std::string& text) {
    text.clear();
    if (answer.size() != MachineCodeAnswerSize) return false;
    text = BytesToTextUntilNul(answer, 0, static_cast<int>(answer.size()));
    return true;
}

void GetKeyCmdHexStr(uint8_t area, uint16_t keyId, std::string& text) {
    std::vector<uint8_t> f = BuildGetKeyFrame(area, keyId, 1);
    text = BytesToHexRange(f, 0, static_cast<int>(f.size()));
}

// ---------------- key operations of the printer connection ----------------

void TDevNewPrt::ShowKeyTrace() {
    if (ctx_.DeveloperMode && ctx_.LogKeyPackets)
        ShowInfoBox(ctx_, "Test - CmdHexStr____x:" + LastCmdHex + " ,," + LastCmdKeyText + " ,," + LastCmdValueText);
}

namespace {
void SetTraceFrame(TDevNewPrt& d, const std::vector<uint8_t>& frame, uint16_t keyId) {
    d.LastCmdHex.clear();
    d.LastCmdKeyText.clear();
    d.LastCmdValueText.clear();
    d.LastCmdHex = BytesToHexRange(frame, 0, static_cast<int>(frame.size()));
    d.LastCmdKeyText =
        "IKey(FromPara):" + std::to_string(keyId) + ",Hex(0~16~17):" + IntToHex2(frame[16]) + IntToHex2(frame[17]);
}
}  // namespace

int TDevNewPrt::GetKeyU8(uint8_t area, uint16_t keyId, uint8_t& value, int waitMs) {
    std::vector<uint8_t> frame = BuildGetKeyFrame(area, keyId, 1);
    SetTraceFrame(*this, frame, keyId);
    DropPending();
    Write(frame);
    WaitReply(waitMs);
    uint8_t b = 0;
    int got = 0;
    int code = Read(&b, 1, got);
    if (DropPending() && got >= 1) return KeyReadLonger(false);
    if (got > 0) {
        value = b;
        LastCmdValueText = "Value(FromDev):" + std::to_string(b);
    }
    ShowKeyTrace();
    return KeyReadCount(code, got);
}

int TDevNewPrt::GetKeyNumber(uint8_t area, uint16_t keyId, int size, uint32_t& value, bool quiet) {
    DropPending();
    Write(BuildGetKeyFrame(area, keyId, static_cast<uint8_t>(size)));
    WaitReply(ctx_.Timing.KeyReadWaitMs);
    uint8_t buf[4] = {0, 0, 0, 0};
    int got = 0;
    int code = Read(buf, size, got);
    if (DropPending() && got >= size) return KeyReadLonger(quiet);
    if (got > 0) {
        value = 0;
        for (int i = size - 1; i >= 0; --i) value = (value << 8) | buf[i];
    }
    return quiet ? std::max(got, 0) : KeyReadCount(code, got);
}

int TDevNewPrt::GetKeyU16(uint8_t area, uint16_t keyId, uint16_t& value) {
    uint32_t v = value;
    int r = GetKeyNumber(area, keyId, 2, v, false);
    value = static_cast<uint16_t>(v);
    return r;
}

int TDevNewPrt::GetKeyU16Quiet(uint8_t area, uint16_t keyId, uint16_t& value) {
    uint32_t v = value;
    int r = GetKeyNumber(area, keyId, 2, v, true);
    value = static_cast<uint16_t>(v);
    return r;
}

int TDevNewPrt::GetKeyU32(uint8_t area, uint16_t keyId, uint32_t& value, int32_t) {
    return GetKeyNumber(area, keyId, 4, value, false);
}

int TDevNewPrt::ReadKeyReply(uint8_t* buffer, int length, int& count) {
    return ReadKeyTextReply([this](uint8_t* b, int size, int& got) { return ReadEOF(b, size, got); },
                            [this] { return InputPending(); }, buffer, length, 256, count);
}

void TDevNewPrt::GetKeyTextBytes(uint8_t area, uint16_t keyId, int length, int& status, int waitMs,
                                 std::vector<uint8_t>& bytes) {
    bytes.clear();
    status = -1;
    DropPending();
    if (Write(BuildGetKeyFrame(area, keyId, static_cast<uint8_t>(length))) != prtcode::Ok) return;
    WaitReply(waitMs);
    std::vector<uint8_t> buf(256, 0);
    int got = 0;
    const int code = ReadKeyReply(buf.data(), length, got);
    DropPending();
    status = std::min(KeyReadCount(code, got), 1);
    if (status <= 0) return;
    // A NUL ends the text (it never occurs inside a UTF-8 sequence either).
    const auto end = std::find(buf.begin(), buf.begin() + got, uint8_t{0});
    bytes.assign(buf.begin(), end);
}

void TDevNewPrt::GetKeyText(uint8_t area, uint16_t keyId, int length, int& status, int waitMs, std::string& text) {
    std::vector<uint8_t> bytes;
    GetKeyTextBytes(area, keyId, length, status, waitMs, bytes);
    text = DecodeText(bytes, ctx_.AnsiCodePage);
}

void TDevNewPrt::GetKeyTextUtf8(uint8_t area, uint16_t keyId, int length, int& status, std::string& text) {
    std::vector<uint8_t> bytes;
    GetKeyTextBytes(area, keyId, length, status, ctx_.Timing.KeyUtf8ReadWaitMs, bytes);
    text = DecodeText(bytes, "UTF-8");
}

void TDevNewPrt::GetKeyBytes(uint8_t area, uint16_t keyId, std::span<uint8_t> buffer, uint8_t count, int& status,
                             int waitMs) {
    status = -1;
    DropPending();
    if (Write(BuildGetKeyFrame(area, keyId, count)) != prtcode::Ok) return;
    WaitReply(waitMs);
    if (count > buffer.size()) return;
    if (ReadExactly(buffer.data(), count)) status = 1;
}

int TDevNewPrt::SetKeyU8(uint8_t area, uint16_t keyId, uint8_t value) {
    const uint8_t v[1] = {value};
    std::vector<uint8_t> frame = BuildSetKeyFrame(area, keyId, v);
    SetTraceFrame(*this, frame, keyId);
    LastCmdValueText = "Value(0~19)(ToDev):" + std::to_string(value);
    int code = Write(frame);
    ShowKeyTrace();
    return code == prtcode::Ok ? 0 : -1;
}

int TDevNewPrt::SetKeyU16(uint8_t area, uint16_t keyId, uint16_t value) {
    return Write(BuildSetKeyFrame(area, keyId, KeyValueU16(value))) == prtcode::Ok ? 0 : -1;
}

int TDevNewPrt::SetKeyU32(uint8_t area, uint16_t keyId, int64_t value) {
    return Write(BuildSetKeyFrame(area, keyId, KeyValueU32(value))) == prtcode::Ok ? 0 : -1;
}

void TDevNewPrt::LogKeyWriteError(const std::exception& e, const char* tag) {
    if (!ctx_.DeveloperMode || !ctx_.GlobalVar) return;
    const std::string word = ctx_.ConstLangV ? ctx_.ConstLangV->WordBreakDown : std::string();
    ctx_.GlobalVar->WriteLog(word + " " + e.what() + tag);
}

namespace {
constexpr char kTextWriteTag[] = " (ERRNO:20190929_135801)";
constexpr char kBytesWriteTag[] = " (ERRNO:20190929_142401)";
}  // namespace

bool TDevNewPrt::SetKeyText(uint8_t area, uint16_t keyId, const std::string& text, bool lowerCase, int n) {
    if (n > static_cast<int>(KeyValueMaxSize)) return false;
    try {
        const auto value = KeyValueAnsiText(ctx_, text, lowerCase, static_cast<size_t>(std::max(n, 0)));
        return value && Write(BuildSetKeyFrame(area, keyId, *value)) == prtcode::Ok;
    } catch (const std::exception& e) {
        LogKeyWriteError(e, kTextWriteTag);
        return false;
    }
}

bool TDevNewPrt::SetKeyTextUtf8(uint8_t area, uint16_t keyId, const std::string& text, bool lowerCase, int n) {
    if (n > static_cast<int>(KeyValueMaxSize)) return false;
    try {
        const auto value = KeyValueUtf8Text(text, lowerCase, static_cast<size_t>(std::max(n, 0)));
        return value && Write(BuildSetKeyFrame(area, keyId, *value)) == prtcode::Ok;
    } catch (const std::exception& e) {
        LogKeyWriteError(e, kTextWriteTag);
        return false;
    }
}

bool TDevNewPrt::SetKeyBytes(uint8_t area, uint16_t keyId, std::span<const uint8_t> bytes) {
    if (bytes.size() > KeyValueMaxSize) return false;  // the length byte could not say it
    try {
        return Write(BuildSetKeyFrame(area, keyId, bytes)) == prtcode::Ok;
    } catch (const std::exception& e) {
        LogKeyWriteError(e, kBytesWriteTag);
        return false;
    }
}

bool TDevNewPrt::SetKeyAcked(uint8_t area, uint16_t keyId, std::span<const uint8_t> value) {
    LastSetKeyAnswer = KeyAckAnswer::Missing;
    if (value.size() > KeyValueMaxSize) return false;
    if (Write(BuildSetKeyFrame(area, keyId, value)) != prtcode::Ok) return false;
    LastSetKeyAnswer = ReadSetKeyAnswer(keyId, false);
    return LastSetKeyAnswer == KeyAckAnswer::Accepted;
}

KeyAckAnswer TDevNewPrt::ReadSetKeyAnswer(uint16_t keyId, bool leaveWhatFollows) {
    uint8_t status = 0;
    if (leaveWhatFollows) {  // its first try waits a first-byte deadline
        KeyAckRead how;
        how.LeaveWhatFollows = true;
        return CollectKeyAck(keyId, ReplyIo(), ctx_.Timing, status, how);
    }
    WaitReply(ctx_.Timing.KeyAckWaitMs);
    uint8_t ack[KeyAckSize] = {0, 0, 0};
    const bool answered = ReadExactly(ack, static_cast<int>(KeyAckSize));
    if (answered && CheckKeyAck(ack, keyId, status)) return KeyAckAnswer::Accepted;
    // An echo of the key with a status that is no acceptance is its refusal.
    if (answered && static_cast<uint16_t>(ack[0] | (ack[1] << 8)) == keyId) return KeyAckAnswer::Refused;
    return KeyAckAnswer::Missing;
}

bool TDevNewPrt::SetKeyU8Ack(uint8_t area, uint16_t keyId, uint8_t value) {
    const uint8_t v[1] = {value};
    return SetKeyAcked(area, keyId, v);
}

bool TDevNewPrt::SetKeyU16Ack(uint8_t area, uint16_t keyId, uint16_t value) {
    return SetKeyAcked(area, keyId, KeyValueU16(value));
}

bool TDevNewPrt::SetKeyU32Ack(uint8_t area, uint16_t keyId, int64_t value) {
    return SetKeyAcked(area, keyId, KeyValueU32(value));
}

bool TDevNewPrt::SetKeyTextAck(uint8_t area, uint16_t keyId, const std::string& text, bool lowerCase, int n) {
    try {
        const auto value = KeyValueAnsiText(ctx_, text, lowerCase, static_cast<size_t>(std::max(n, 0)));
        return value && SetKeyAcked(area, keyId, *value);
    } catch (const std::exception& e) {
        LogKeyWriteError(e, kTextWriteTag);
        return false;
    }
}

bool TDevNewPrt::SetKeyBytesAck(uint8_t area, uint16_t keyId, std::span<const uint8_t> bytes) {
    try {
        return SetKeyAcked(area, keyId, bytes);
    } catch (const std::exception& e) {
        LogKeyWriteError(e, kBytesWriteTag);
        return false;
    }
}

bool TDevNewPrt::ReadKeyAck(uint16_t keyId, uint8_t, int& status, AckLook look, int* answers) {
    uint8_t found = 0;
    KeyAckRead how;
    how.Look = look;
    const KeyAckAnswer answer = CollectKeyAck(keyId, ReplyIo(), ctx_.Timing, found, how);
    if (answers) *answers = how.Answers;
    if (answer != KeyAckAnswer::Missing) status = found;
    return answer == KeyAckAnswer::Accepted;
}

bool TDevNewPrt::IsAckStatusOk(int status) { return IsKeyAckStatusOk(status); }

void TDevNewPrt::GetKeyHeaderText(std::string& text) const {
    std::vector<uint8_t> h = BuildKeyFrameHeader(KeyFrameKind::Get, '0', '0' | ('0' << 8), '0');
    text.assign(h.begin(), h.end());
}

void TDevNewPrt::SetKeyHeaderText(std::string& text) const {
    std::vector<uint8_t> h = BuildKeyFrameHeader(KeyFrameKind::Set, '0', '0' | ('0' << 8), '0');
    text.assign(h.begin(), h.end());
}

void TDevNewPrt::FillKeyFrame(const std::string& headerText, std::span<uint8_t, 19> frame, uint8_t length,
                              uint16_t keyId, uint8_t area) const {
    std::fill(frame.begin(), frame.end(), uint8_t{0});
    std::copy_n(headerText.begin(), std::min(headerText.size(), frame.size()), frame.begin());
    frame[15] = area;
    frame[16] = static_cast<uint8_t>(keyId & 0xFF);
    frame[17] = static_cast<uint8_t>(keyId >> 8);
    frame[18] = length;
}

bool TDevNewPrt::QueryMachineCode(std::vector<uint8_t>& answer) {
    answer.assign(MachineCodeAnswerSize, 0);
    Write(MachineCodeQuery);
    WaitReply(ctx_.Timing.MachineCodeWaitMs);
    if (ReadExactly(answer.data(), static_cast<int>(MachineCodeAnswerSize))) return true;
    answer.clear();
    return false;
}

void TDevNewPrt::GetMachineCode(bool& ok, int, std::string& text) {
    text.clear();
    std::vector<uint8_t> answer;
    ok = QueryMachineCode(answer) && ParseMachineCode(answer, text);
}

void TDevNewPrt::GetMachineCodeHex(bool& ok, std::string& hexText) {
    hexText.clear();
    std::vector<uint8_t> answer;
    ok = QueryMachineCode(answer);
    if (ok) hexText = TrimText(BytesToHexRange(answer, 0, static_cast<int>(answer.size())));
}
