#include "tools/printer-sim/sim_parser.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace printer_sim::detail {
namespace {

constexpr uint8_t kEsc = 0x1B, kDc2 = 0x12, kAck = 0x06, kNak = 0x15, kCan = 0x18;
const Bytes kPrivatePrefix = {0x1B, 0x1C, 0x26, 0x20, 0x56, 0x31, 0x20};  // ESC FS "& V1 "

using RecogniseFn = ParseStatus (*)(const uint8_t*, size_t, ParserContext&, Parsed&);

// Compares the head of the data with a fixed byte string: NoMatch on a difference, NeedMore when
// the data is a proper prefix of it, Complete when the whole string is there.
ParseStatus StartsWith(const uint8_t* data, size_t size, const Bytes& expect) {
    size_t n = size < expect.size() ? size : expect.size();
    if (std::memcmp(data, expect.data(), n) != 0) return ParseStatus::NoMatch;
    return size >= expect.size() ? ParseStatus::Complete : ParseStatus::NeedMore;
}
ParseStatus StartsWith(const uint8_t* data, size_t size, const char* text) {
    return StartsWith(data, size, Bytes(text, text + std::strlen(text)));
}

// Fixed-length command: `head` followed by `extra` bytes of parameters.
ParseStatus Fixed(const uint8_t* data, size_t size, const Bytes& head, size_t extra, Parsed& out,
                  CmdKind kind, const char* name) {
    ParseStatus s = StartsWith(data, size, head);
    if (s != ParseStatus::Complete) return s;
    if (size < head.size() + extra) return ParseStatus::NeedMore;
    out.kind = kind;
    out.name = name;
    out.length = head.size() + extra;
    out.value.assign(data + head.size(), data + head.size() + extra);
    return ParseStatus::Complete;
}

bool IsTextByte(uint8_t b) {
    return b == '\t' || b == '\r' || b >= 0x20;
}

// A line of text ended by LF; a control byte before the LF means it is not text.
ParseStatus TextLine(const uint8_t* data, size_t size, size_t& length) {
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            length = i + 1;
            return ParseStatus::Complete;
        }
        if (!IsTextByte(data[i]) || data[i] == 0x7F) return ParseStatus::NoMatch;
        if (i >= kMaxLine) return ParseStatus::NoMatch;
    }
    return ParseStatus::NeedMore;
}

std::string LineText(const uint8_t* data, size_t length) {
    std::string s(reinterpret_cast<const char*>(data), length);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

std::string FirstWord(const std::string& line) {
    size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    size_t e = line.find_first_of(" \t", b);
    return line.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

// The arguments of a text command as a printer reads them: names (and a setval's value), each
// between double quotes, one blank apart, nothing before, between or after them. nullopt when the
// arguments are not in that form (a bare word, an unclosed quote, stray blanks).
std::optional<std::vector<std::string>> QuotedTokens(const std::string& args) {
    std::vector<std::string> out;
    size_t i = 0;
    while (true) {
        if (i >= args.size() || args[i] != '"') return std::nullopt;
        const size_t e = args.find('"', i + 1);
        if (e == std::string::npos) return std::nullopt;
        out.push_back(args.substr(i + 1, e - i - 1));
        i = e + 1;
        if (i == args.size()) return out;
        if (args[i] != ' ') return std::nullopt;
        ++i;
    }
}

// A private text command the printer does not carry out: logged as refused, never answered.
ParseStatus Refuse(const uint8_t* data, size_t length, const std::string& verb, const char* why,
                   Parsed& out) {
    out.kind = CmdKind::Refused;
    out.name = verb;
    out.length = length;
    out.value.assign(data, data + length);
    out.note = why;
    return ParseStatus::Complete;
}

// The line of a private command: through the first LF after the prefix, at most kMaxLine bytes.
// 0 while it has not come (NeedMore), or when no line end came within kMaxLine bytes.
size_t PrivateLineEnd(const uint8_t* data, size_t size) {
    return LineEnd(data, std::min(size, kMaxLine), kPrivatePrefix.size());
}

// --- the recognisers, in table order --------------------------------------------------------

// Key frames: prefix, "getkey"/"setkey", CR LF, area, id low, id high, length [, value].
ParseStatus KeyFrame(const uint8_t* data, size_t size, ParserContext&, Parsed& out) {
    for (const char* word : {"getkey\r\n", "setkey\r\n"}) {
        Bytes head = kPrivatePrefix;
        head.insert(head.end(), word, word + 8);
        ParseStatus s = StartsWith(data, size, head);
        if (s == ParseStatus::NoMatch) continue;
        if (s == ParseStatus::NeedMore || size < 19) return ParseStatus::NeedMore;
        bool set = word[0] == 's';
        size_t n = data[18];
        size_t total = 19 + (set ? n : 0);
        if (size < total) return ParseStatus::NeedMore;
        out.kind = set ? CmdKind::SetKey : CmdKind::GetKey;
        out.area = data[15];
        out.keyId = data[16] | (data[17] << 8);
        out.keyLength = static_cast<int>(n);
        out.name = std::to_string(out.keyId);
        if (set) out.value.assign(data + 19, data + total);
        out.length = total;
        return ParseStatus::Complete;
    }
    return ParseStatus::NoMatch;
}

// Text commands, as strictly as a printer takes them: prefix, "do "/"setval "/"getval ", the
// names between double quotes, CR LF. do takes an action, or an action, an object and an item;
// setval a name and a value; getval a name. Anything else after the prefix (another word, a bare
// name, a line ended by LF alone, a CR inside the line) is refused.
ParseStatus TextCommand(const uint8_t* data, size_t size, ParserContext&, Parsed& out) {
    ParseStatus s = StartsWith(data, size, kPrivatePrefix);
    if (s != ParseStatus::Complete) return s;
    const size_t end = PrivateLineEnd(data, size);
    if (end == 0) return size >= kMaxLine ? ParseStatus::NoMatch : ParseStatus::NeedMore;
    std::string line(reinterpret_cast<const char*>(data + kPrivatePrefix.size()), end - kPrivatePrefix.size());
    const size_t blank = line.find(' ');
    const std::string verb = line.substr(0, std::min(blank, line.find_first_of("\r\n")));
    const bool known = verb == "do" || verb == "setval" || verb == "getval";
    if (!known) return Refuse(data, end, verb, "refused: unknown command", out);
    if (line.size() < 2 || line[line.size() - 2] != '\r') return Refuse(data, end, verb, "refused: no CR LF", out);
    line.resize(line.size() - 2);
    if (blank == std::string::npos || line.find('\r') != std::string::npos)
        return Refuse(data, end, verb, "refused: not a command line", out);
    const std::optional<std::vector<std::string>> t = QuotedTokens(line.substr(blank + 1));
    if (!t) return Refuse(data, end, verb, "refused: names not in double quotes", out);
    const size_t n = t->size();
    const bool shape = verb == "do" ? n == 1 || n == 3 : verb == "setval" ? n == 2 : n == 1;
    if (!shape || (*t)[0].empty()) return Refuse(data, end, verb, "refused: wrong number of names", out);
    out.length = end;
    out.name = (*t)[0];
    if (verb == "do") {
        out.kind = CmdKind::Do;
        if (n == 3) {
            out.object = (*t)[1];
            out.item = (*t)[2];
        }
    } else if (verb == "setval") {
        out.kind = CmdKind::SetVal;
        out.value.assign((*t)[1].begin(), (*t)[1].end());
    } else {
        out.kind = CmdKind::GetVal;
    }
    return ParseStatus::Complete;
}

ParseStatus MachineCode(const uint8_t* data, size_t size, ParserContext&, Parsed& out) {
    static const Bytes q = {kEsc, kFs, 'Z', 'Z', 'Z', 'G', 'E', 'T', 'M', 'A', 'C', 'H', '\r', '\n'};
    return Fixed(data, size, q, 0, out, CmdKind::MachineCode, "ZZZGETMACH");
}

ParseStatus BlockRead(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out) {
    ParseStatus s = Fixed(data, size, {kDc2, 'b'}, 0, out, CmdKind::BlockRead, "DC2 b");
    if (s != ParseStatus::NoMatch) return s;
    (void)ctx;
    return Fixed(data, size, {'Z', 'Z', 'Z', 'C', 'R', '\n'}, 0, out, CmdKind::BlockRead, "ZZZCR");
}

ParseStatus BlockWrite(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out) {
    ParseStatus s = Fixed(data, size, {kDc2, 'c'}, ctx.blockLength, out, CmdKind::BlockWrite, "DC2 c");
    if (s != ParseStatus::NoMatch) return s;
    return Fixed(data, size, {'Z', 'Z', 'Z', 'C', 'W', ' '}, ctx.blockLength, out, CmdKind::BlockWrite,
                 "ZZZCW");
}

ParseStatus Dc2W(const uint8_t* data, size_t size, ParserContext&, Parsed& out) {
    return Fixed(data, size, {kDc2, 'W'}, 0, out, CmdKind::Dc2W, "DC2 W");
}

// GS ( A / GS ( L: pL pH and that many parameter bytes.
ParseStatus GsParen(const uint8_t* data, size_t size, ParserContext&, Parsed& out) {
    for (uint8_t fn : {uint8_t('A'), uint8_t('L')}) {
        ParseStatus s = StartsWith(data, size, Bytes{kGs, '(', fn});
        if (s == ParseStatus::NoMatch) continue;
        if (s == ParseStatus::NeedMore || size < 5) return ParseStatus::NeedMore;
        size_t p = data[3] | (data[4] << 8);
        if (size < 5 + p) return ParseStatus::NeedMore;
        out.kind = fn == 'A' ? CmdKind::GsParenA : CmdKind::GsParenL;
        out.name = fn == 'A' ? "GS ( A" : "GS ( L";
        out.value.assign(data + 5, data + 5 + p);
        out.length = 5 + p;
        return ParseStatus::Complete;
    }
    return ParseStatus::NoMatch;
}

// The host's answer to a key-code list group that announced more data.
ParseStatus NvListAnswer(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out) {
    if (!ctx.nvListContinuation || size == 0) return ParseStatus::NoMatch;
    if (data[0] != kAck && data[0] != kNak && data[0] != kCan) return ParseStatus::NoMatch;
    out.kind = CmdKind::GsParenL;
    out.name = data[0] == kAck ? "ACK" : data[0] == kNak ? "NAK" : "CAN";
    out.value.assign(data, data + 1);
    out.length = 1;
    return ParseStatus::Complete;
}

ParseStatus EscPosShort(const uint8_t* data, size_t size, ParserContext&, Parsed& out) {
    struct Row {
        Bytes head;
        size_t extra;
        CmdKind kind;
        const char* name;
    };
    static const std::vector<Row> rows = {
        {{kGs, 'a'}, 1, CmdKind::GsA, "GS a"},
        {{kGs, 'g', '2'}, 3, CmdKind::GsG, "GS g"},
        {{kGs, 'u', 'U', 0xAA}, 0, CmdKind::GsU, "GS u"},
        {{kEsc, 't'}, 1, CmdKind::EscT, "ESC t"},
        {{kEsc, 'h'}, 0, CmdKind::EscH, "ESC h"},
        {{kEsc, kEsc, 0x00}, 0, CmdKind::EscEscNul, "ESC ESC NUL"},
    };
    bool needMore = false;
    for (const Row& r : rows) {
        ParseStatus s = Fixed(data, size, r.head, r.extra, out, r.kind, r.name);
        if (s == ParseStatus::Complete) return s;
        if (s == ParseStatus::NeedMore) needMore = true;
    }
    return needMore ? ParseStatus::NeedMore : ParseStatus::NoMatch;
}

// "! UTILITIES" CR LF, word(s), "PRINT" CR LF: one entry named after the word.
ParseStatus CpclUtilities(const uint8_t* data, size_t size, ParserContext&, Parsed& out) {
    ParseStatus s = StartsWith(data, size, "! UTILITIES");
    if (s != ParseStatus::Complete) return s;
    const size_t limit = std::min(size, kMaxLine);  // the block ends within kMaxLine bytes
    size_t pos = LineEnd(data, limit, 0);
    if (pos == 0) return size >= kMaxLine ? ParseStatus::NoMatch : ParseStatus::NeedMore;
    std::string words;
    while (true) {
        size_t next = LineEnd(data, limit, pos);
        if (next == 0) return size >= kMaxLine ? ParseStatus::NoMatch : ParseStatus::NeedMore;
        std::string line = LineText(data + pos, next - pos);
        pos = next;
        std::string w = FirstWord(line);
        if (w == "PRINT" || w == "END") break;
        if (!words.empty()) words += ' ';
        words += line;
    }
    out.kind = CmdKind::CpclUtilities;
    out.name = words;
    out.value.assign(words.begin(), words.end());
    out.length = pos;
    return ParseStatus::Complete;
}

// "! <offset> ..." header line of a CPCL label; the lines up to PRINT follow as CpclLine.
ParseStatus CpclLabel(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out) {
    ParseStatus s = StartsWith(data, size, "! ");
    if (s != ParseStatus::Complete) return s;
    if (size < 3) return ParseStatus::NeedMore;
    if (data[2] < '0' || data[2] > '9') return ParseStatus::NoMatch;
    size_t len = 0;
    s = TextLine(data, size, len);
    if (s != ParseStatus::Complete) return s;
    std::string line = LineText(data, len);
    out.kind = CmdKind::CpclLabel;
    out.name = "!";
    out.value.assign(line.begin(), line.end());
    out.length = len;
    ctx.inCpclLabel = true;
    return ParseStatus::Complete;
}

ParseStatus CpclLine(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out) {
    if (!ctx.inCpclLabel || size == 0) return ParseStatus::NoMatch;
    if (data[0] < 0x20 || data[0] == '!') return ParseStatus::NoMatch;
    size_t len = 0;
    ParseStatus s = TextLine(data, size, len);
    if (s != ParseStatus::Complete) return s;
    std::string line = LineText(data, len);
    out.kind = CmdKind::CpclLine;
    out.name = FirstWord(line);
    out.value.assign(line.begin(), line.end());
    out.length = len;
    if (out.name == "PRINT" || out.name == "END") ctx.inCpclLabel = false;
    return ParseStatus::Complete;
}

// TSPL text line ("SELFTEST" CR LF, "CLS" CR LF ...), for printers that speak TSPL.
ParseStatus TsplLine(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out) {
    bool tspl = ctx.family == CommandFamily::Tspl || ctx.family == CommandFamily::Zpl || ctx.commandSet == 2;
    if (!ctx.inCpclLabel && IsRfidLeadLine(data, size)) tspl = true;
    if (!tspl || size == 0 || data[0] < 'A' || data[0] > 'Z') return ParseStatus::NoMatch;
    size_t len = 0;
    ParseStatus s = TextLine(data, size, len);
    if (s != ParseStatus::Complete) return s;
    std::string line = LineText(data, len);
    out.kind = CmdKind::TsplLine;
    out.name = FirstWord(line);
    out.value.assign(line.begin(), line.end());
    out.length = len;
    return ParseStatus::Complete;
}

// The table. Order matters: the first recogniser that does not answer NoMatch decides, so the
// more specific forms come before the general ones. Transfer packets are added here.
const RecogniseFn kTable[] = {
    RecogniseWifiCert,
    RecogniseDownloadBlock, RecogniseDc2F, RecogniseOtaChunk,
    RecogniseDpl,           RecogniseTsplFileList,
    RecogniseZplGraphic,    RecogniseZplFormat,
    RecogniseGs8L,          RecogniseFsQp,
    NvListAnswer, KeyFrame, TextCommand, MachineCode, BlockRead, BlockWrite,
    Dc2W,         GsParen,  EscPosShort, CpclUtilities,  CpclLabel,   RecogniseTsplDownload, TsplLine,  CpclLine,
};

}  // namespace

std::string StripQuotes(const std::string& token) {
    std::string t = token;
    while (!t.empty() && t.front() == ' ')
        t.erase(t.begin());
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"') return t.substr(1, t.size() - 2);
    return t;
}

bool RefuseUnfinished(const uint8_t* data, size_t size, Parsed& out) {
    if (StartsWith(data, size, kPrivatePrefix) != ParseStatus::Complete) return false;
    if (LineEnd(data, size, 0) != 0) return false;
    const std::string rest(reinterpret_cast<const char*>(data + kPrivatePrefix.size()), size - kPrivatePrefix.size());
    for (const char* verb : {"do", "setval", "getval"})
        if (rest.rfind(std::string(verb) + " ", 0) == 0) {
            Refuse(data, size, verb, "refused: no CR LF", out);
            return true;
        }
    return false;
}

ParseStatus ParseBuiltIn(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out) {
    if (size == 0) return ParseStatus::NeedMore;
    for (RecogniseFn fn : kTable) {
        Parsed p;
        ParseStatus s = fn(data, size, ctx, p);
        if (s == ParseStatus::NoMatch) continue;
        if (s == ParseStatus::Complete) out = std::move(p);
        return s;
    }
    return ParseStatus::NoMatch;
}

}  // namespace printer_sim::detail
