// The TSPL file store of the simulated printer: DOWNLOAD into the flash ("F,"), card ("E,") or RAM
// storage, counted (DOWNLOAD [F,]"name",n,<n bytes>) or as program lines ended by an EOP line
// (DOWNLOAD [F,]"name" CR LF ... EOP CR LF); the listings "ZZZFILES F|N|E" (names joined by
// commas, then ListingForms::tsplFilesEnd, CR LF; an empty storage ListingForms::tsplFilesEmpty
// when set), the space answer "ZZZFILESSIZE" (16 bytes: flash then RAM, each the capacity
// and the free bytes as 32-bit little-endian numbers), KILL of one file or of "*", and RUN (logged,
// nothing printed), PUTBMP x,y,"name" (logged with the name in item, nothing printed). The files
// are objects of the state (kTsplFlashKind, kTsplRamKind,
// kTsplCardKind), so they last across connections and are saved with the state.
#include <cstring>

#include "tools/printer-sim/sim_internal.h"
#include "tools/printer-sim/sim_parser.h"

namespace printer_sim::detail {
namespace {

constexpr size_t kMaxDownload = 64u * 1024u * 1024u;  // a larger count is no download command
const char kDownload[] = "DOWNLOAD ";

bool SpeaksTspl(const ParserContext& ctx) {
    return ctx.family == CommandFamily::Tspl || ctx.family == CommandFamily::Zpl || ctx.commandSet == 2;
}

// The state's object kind of a storage letter ("F", "E", anything else RAM).
const char* KindOfStorage(const std::string& letter) {
    if (letter == "F") return kTsplFlashKind;
    if (letter == "E") return kTsplCardKind;
    return kTsplRamKind;
}

// Finds the line "EOP" (ended by LF or CR LF) at or after `from`, which is a line start; npos when
// the stream does not hold it yet. eopStart: where the EOP line begins; end: after its LF.
size_t FindEop(const uint8_t* data, size_t size, size_t from, size_t& eopStart) {
    size_t lineStart = from;
    while (lineStart < size) {
        const void* lf = std::memchr(data + lineStart, '\n', size - lineStart);
        if (!lf) return std::string::npos;
        size_t lfAt = static_cast<size_t>(static_cast<const uint8_t*>(lf) - data);
        size_t textEnd = lfAt;
        if (textEnd > lineStart && data[textEnd - 1] == '\r') --textEnd;
        if (textEnd - lineStart == 3 && std::memcmp(data + lineStart, "EOP", 3) == 0) {
            eopStart = lineStart;
            return lfAt + 1;
        }
        lineStart = lfAt + 1;
    }
    return std::string::npos;
}

// "ZZZFILES F" -> "F"; the word after the command, or "" when there is none.
std::string Argument(const LogEntry& e) {
    std::string line(e.value.begin(), e.value.end());
    size_t sp = line.find(' ');
    if (sp == std::string::npos) return {};
    std::string arg = line.substr(sp + 1);
    while (!arg.empty() && (arg.back() == ' ' || arg.back() == '\r' || arg.back() == '\n'))
        arg.pop_back();
    return arg;
}

void PutU32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

uint32_t Used(const SimState& st, const char* kind) {
    uint64_t used = 0;
    auto it = st.objects.find(kind);
    if (it != st.objects.end())
        for (const auto& [name, data] : it->second)
            used += data.size();
    return static_cast<uint32_t>(std::min<uint64_t>(used, UINT32_MAX));
}

void PutGroup(Bytes& out, const SimState& st, const char* kind, uint32_t capacity) {
    uint32_t used = Used(st, kind);
    PutU32(out, capacity);
    PutU32(out, used >= capacity ? 0 : capacity - used);
}

}  // namespace

ParseStatus RecogniseTsplDownload(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out) {
    if (!SpeaksTspl(ctx)) return ParseStatus::NoMatch;
    const size_t head = sizeof kDownload - 1;
    size_t n = std::min(size, head);
    if (std::memcmp(data, kDownload, n) != 0) return ParseStatus::NoMatch;
    if (size <= head) return ParseStatus::NeedMore;
    size_t pos = head;
    std::string letter = "N";
    if (data[pos] != '"') {
        if (size < pos + 2) return ParseStatus::NeedMore;
        if ((data[pos] != 'F' && data[pos] != 'E') || data[pos + 1] != ',') return ParseStatus::NoMatch;
        letter.assign(1, static_cast<char>(data[pos]));
        pos += 2;
        if (size <= pos) return ParseStatus::NeedMore;
        if (data[pos] != '"') return ParseStatus::NoMatch;
    }
    ++pos;  // the opening quote
    size_t nameStart = pos;
    while (pos < size && data[pos] != '"') {
        if (data[pos] < 0x20 || pos - nameStart > kMaxLine) return ParseStatus::NoMatch;
        ++pos;
    }
    if (pos >= size) return ParseStatus::NeedMore;
    std::string name(reinterpret_cast<const char*>(data + nameStart), pos - nameStart);
    ++pos;  // the closing quote
    if (pos >= size) return ParseStatus::NeedMore;
    out.kind = CmdKind::TsplLine;
    out.name = "DOWNLOAD";
    out.object = letter;
    out.item = name;
    if (data[pos] == ',') {
        // Counted form: the byte count, a comma, then exactly that many bytes.
        ++pos;
        size_t count = 0, digits = 0;
        while (pos < size && data[pos] >= '0' && data[pos] <= '9') {
            count = count * 10 + (data[pos] - '0');
            if (count > kMaxDownload) return ParseStatus::NoMatch;
            ++pos;
            ++digits;
        }
        if (pos >= size) return ParseStatus::NeedMore;
        if (digits == 0 || data[pos] != ',') return ParseStatus::NoMatch;
        ++pos;
        if (size - pos < count) return ParseStatus::NeedMore;
        out.value.assign(data + pos, data + pos + count);
        out.length = pos + count;
        return ParseStatus::Complete;
    }
    // Program form: the header line ends here; the file is the lines up to the EOP line.
    if (data[pos] == '\r') {
        if (++pos >= size) return ParseStatus::NeedMore;
    }
    if (data[pos] != '\n') return ParseStatus::NoMatch;
    ++pos;
    size_t eopStart = 0;
    size_t end = FindEop(data, size, pos, eopStart);
    if (end == std::string::npos) return size - pos > kMaxDownload ? ParseStatus::NoMatch : ParseStatus::NeedMore;
    out.value.assign(data + pos, data + eopStart);
    out.note = "program form";
    out.length = end;
    return ParseStatus::Complete;
}

Bytes AnswerTsplLine(ParserContext&, SimState& st, LogEntry& e) {
    if (e.name == "DOWNLOAD" && !e.object.empty()) {
        st.objects[KindOfStorage(e.object)][e.item] = e.value;
        return {};
    }
    if (e.name == "ZZZFILES") {
        std::string text;
        auto it = st.objects.find(KindOfStorage(Argument(e)));
        if (it != st.objects.end())
            for (const auto& [name, data] : it->second)
                text += (text.empty() ? "" : ",") + name;
        const ListingForms& forms = st.listingForms;
        if (text.empty() && !forms.tsplFilesEmpty.empty()) return forms.tsplFilesEmpty;
        Bytes answer = TextBytes(text);
        answer.insert(answer.end(), forms.tsplFilesEnd.begin(), forms.tsplFilesEnd.end());
        return answer;
    }
    if (e.name == "ZZZFILESSIZE") {
        Bytes out;
        PutGroup(out, st, kTsplFlashKind, kTsplFlashCapacity);
        PutGroup(out, st, kTsplRamKind, kTsplRamCapacity);
        return out;
    }
    if (e.name == "PUTBMP") {
        // PUTBMP x,y,"name": logged with the name; nothing is printed.
        const std::string arg = Argument(e);
        const size_t comma = arg.find(',', arg.find(',') + 1);
        e.item = StripQuotes(comma == std::string::npos ? std::string() : arg.substr(comma + 1));
        bool found = false;
        for (const char* kind : {kTsplRamKind, kTsplFlashKind, kTsplCardKind}) {
            auto it = st.objects.find(kind);
            if (it != st.objects.end() && it->second.count(e.item)) found = true;
        }
        e.note = found ? "putbmp" : "putbmp: no such file";
        return {};
    }
    if (e.name == "KILL" || e.name == "RUN") {
        std::string arg = Argument(e);
        std::string letter = "N";
        if (e.name == "KILL" && arg.size() >= 2 && (arg[0] == 'F' || arg[0] == 'E') && arg[1] == ',') {
            letter.assign(1, arg[0]);
            arg.erase(0, 2);
        }
        const std::string name = StripQuotes(arg);
        e.object = letter;
        e.item = name;
        auto& store = st.objects[KindOfStorage(letter)];
        if (e.name == "RUN") {
            bool found = false;
            for (const char* kind : {kTsplRamKind, kTsplFlashKind, kTsplCardKind}) {
                auto it = st.objects.find(kind);
                if (it != st.objects.end() && it->second.count(name)) found = true;
            }
            e.note = found ? "run" : "run: no such file";
        } else if (name == "*") {
            e.note = "killed " + std::to_string(store.size()) + " files";
            store.clear();
        } else {
            e.note = store.erase(name) ? "killed" : "kill: no such file";
        }
    }
    return {};
}

}  // namespace printer_sim::detail
