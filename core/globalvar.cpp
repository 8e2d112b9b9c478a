/*
 * Builds a utility object that samples the developer marker once, in its constructor, and keeps
 * the answer in DeveloperFlag. The log and send-area methods test that flag first, so without it
 * they return an empty or false result and write nothing. The conversions work on buffers the
 * caller owns and check sizes or digits before they store a byte. CreateGlobalVar places the
 * object in the Context, whose reference it keeps, so the Context must outlive it.
 */
#include "core/globalvar.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>

#include "core/codec.h"
#include "core/context.h"
#include "core/general.h"
#include "core/ini.h"
#include "core/ipv4_text.h"
#include "core/logs.h"
#include "core/startup.h"

namespace {

// Follows links, so a link to a regular file counts while a folder does not; a path that stat
// cannot reach for whatever reason reads as absent.
bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

TGlobalVar::TGlobalVar(Context& ctx) : ctx_(ctx) {
    PathSep = "/";
    DeveloperFlag = false;
    DriveRoot = ctx.Env.DevMarkerRoot;
    MarkerDir = DevMarkerDir(ctx);
    DeveloperFlag = DevMarkerExists(ctx);
    BuildStamp = MobileBuildStamp;
    LineBreak = "\r\n";
    ProgramDir = ctx.Env.ProgramDir;
    DebugBaseDir = DeveloperFlag ? DebugBaseDirFor(ctx, "Mobile") : "x/x\\x";
    // WriteLog reads DeveloperFlag and, through GetLogDir, DebugBaseDir, so both must be set
    // before this first call.
    WriteLog("");
    WriteLog("运行时间:" + FormatLogTime(ctx.Clock->Now(), '-'));
}

bool TGlobalVar::CopyAnsiToBuffer(const std::string& text, std::span<uint8_t> buffer) {
    std::vector<uint8_t> bytes = EncodeText(text, ctx_.AnsiCodePage);
    return CopyBytes(bytes, buffer);
}

// A shorter input leaves the rest of the buffer as it was; no terminator is added.
bool TGlobalVar::CopyBytes(std::span<const uint8_t> bytes, std::span<uint8_t> buffer) {
    if (bytes.size() > buffer.size()) return false;
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    return true;
}

std::string TGlobalVar::BytesToHexText(std::span<const uint8_t> bytes, int start, int n) {
    if (n <= 0) return "";
    // Turns a count into an exclusive end: start 4 and n 3 pass 4 and 7.
    return BytesToHexRange(bytes, start, start + n);
}

std::string TGlobalVar::BytesToIndexedText(std::span<const uint8_t> bytes, int start, int n) {
    std::string out;
    if (n <= 0 || !RangeInside(bytes.size(), start, n)) return out;
    // Indexes count from the start of bytes, not from start: {10, 20, 30} with start 1 and n 2
    // gives ",1:20,2:30", leading comma included.
    for (int i = start; i < start + n; ++i)
        out += "," + std::to_string(i) + ":" + std::to_string(bytes[static_cast<size_t>(i)]);
    return out;
}

void TGlobalVar::ReverseBytes(std::span<uint8_t> buffer, int lastIndex) {
    if (lastIndex < 0 || static_cast<size_t>(lastIndex) >= buffer.size()) return;
    // The end iterator is exclusive, hence + 1: lastIndex 2 turns {1, 2, 3, 4} into {3, 2, 1, 4}.
    std::reverse(buffer.begin(), buffer.begin() + lastIndex + 1);
}

bool TGlobalVar::IpTextToBytes(const std::string& text, std::span<uint8_t, 4> bytes) {
    const std::optional<uint32_t> address = ParseIpv4Text(text);
    if (!address) return false;
    // Highest byte first, by shifts of 24, 16, 8 and 0: 0x0A010203 becomes 10, 1, 2, 3.
    for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(*address >> (24 - 8 * i));
    return true;
}

void TGlobalVar::MacTextToBytes(const std::string& text, std::span<uint8_t, 6> bytes) {
    std::u32string rest = Utf8ToCodePoints(text);
    int values[6];
    // Rounds down and stops at six: five digits give two pairs, and text after the twelfth
    // character is ignored. Separators are not skipped, so "00-1" fails on its second pair, "-1".
    size_t pairs = std::min<size_t>(6, rest.size() / 2);
    for (size_t k = 0; k < pairs; ++k) {
        char32_t a = rest[2 * k], b = rest[2 * k + 1];
        if (!IsHexDigit(a) || !IsHexDigit(b))
            throw ConversionError("'" + CodePointsToUtf8(rest.substr(2 * k, 2)) + "' is not a valid integer value");
        values[k] = HexDigitValue(a) * 16 + HexDigitValue(b);
    }
    // Stored in a second pass, once every pair has been checked, so a throw above leaves bytes
    // untouched.
    for (size_t k = 0; k < pairs; ++k) bytes[k] = static_cast<uint8_t>(values[k]);
}

bool TGlobalVar::IsValidIp(const std::string& text) { return IsValidIpv4Text(text); }

bool TGlobalVar::IsDottedQuad(const std::string& text) { return ParseIpv4Text(text).has_value(); }

int TGlobalVar::CountSubText(const std::string& sub, const std::string& text) { return CountSubstring(sub, text); }

std::string TGlobalVar::ReadIniIfExists(const std::string& path, const std::string& section, const std::string& key) {
    if (!FileExists(path)) return "";
    return ctx_.Ini->Read(path, section, key);
}

void TGlobalVar::CopyText(std::string& variable, const std::string& value) { variable = value; }
void TGlobalVar::CopyText2(std::string& variable, const std::string& value) { variable = value; }
void TGlobalVar::AssignAnsi(std::string& variable, const std::string& value) { variable = value; }
void TGlobalVar::SetStr(std::string& variable, const std::string& value) { variable = value; }
void TGlobalVar::SetInt(int& variable, int value) { variable = value; }
void TGlobalVar::SetByte(uint8_t& variable, uint8_t value) { variable = value; }
void TGlobalVar::Trace(const std::string&) {}

std::string TGlobalVar::GetLogDir() {
    if (!DeveloperFlag) return "";
    return EnsureDebugLogDir(ctx_, DebugBaseDir);
}

std::string TGlobalVar::GetLogFile() {
    std::string dir = GetLogDir();
    // Without the empty test the result would be a bare file name, relative to the current folder.
    return dir.empty() ? "" : dir + DebugLogFileName(ctx_.Clock->Now());
}

void TGlobalVar::WriteLog(const std::string& text) {
    if (!DeveloperFlag) return;
    // GetLogDir runs as an argument, before AppendDebugLine receives LogLock.
    AppendDebugLine(ctx_, &LogLock, GetLogDir(), text);
}

void TGlobalVar::Log(const std::string& text) { WriteLog(text); }

std::string TGlobalVar::GetSendAreaFile() { return DeveloperFlag ? DebugBaseDir + SendAreaFileName : ""; }

bool TGlobalVar::LoadSendAreaText(std::vector<std::string>& lines) {
    if (!DeveloperFlag) return false;
    const std::string file = GetSendAreaFile();
    if (!FileExists(file)) return false;
    std::string bytes;
    ReadFileBytes(file, bytes);
    // The whole file is decoded before it is split, so line ends are looked for in text and not in
    // stored bytes.
    for (std::string& line : SplitLines(DecodeFileText(bytes, ctx_.AnsiCodePage))) lines.push_back(std::move(line));
    return true;
}

void TGlobalVar::ShowInfo(const std::string& text) { ctx_.MsgBoxes->Show(MsgIcon::Information, InfoCaption, text); }

void TGlobalVar::ShowMemoBox(const std::string& text) { ctx_.MsgBoxes->ShowMemo(text); }

void TGlobalVar::ShowTextBox(const std::string& text) { ShowMemoBox(text); }

void CreateGlobalVar(Context& ctx) {
    // ctx.GlobalVar is set after the constructor returns, so code the constructor calls still
    // finds it null.
    if (!ctx.GlobalVar) ctx.GlobalVar = std::make_unique<TGlobalVar>(ctx);
}

// Leaves the pointer null, so a repeated call does nothing and a later CreateGlobalVar checks the
// marker afresh.
void FreeGlobalVar(Context& ctx) { ctx.GlobalVar.reset(); }
