// DPL picture store of the simulated printer, and the TSPL file listing "~!F".
//
// DPL speaks with three control bytes chosen by the value "control_codes" ("standard" 02 0D 01,
// "alternate" 7E 0D 5E, "alternate-2" 7E 7C 5E; <p> prefix, <t> terminator, <s> start), parsed
// only when the value "ppl" is "dpl":
//   <p>"WG" CR LF            the listing: "IMAGES" <t>, each name and <t>, "AVAIL <free>" and
//                            ListingForms::dplAvailEnd (<t> when not set)
//   <p>"xEG" name <t>        deletes the picture (line ends after it belong to the command)
//   <s>"D" <p>"IEB" name <t> and a BMP file, its length taken from the BMP header (bytes 2..5):
//                            stored as the object kDplPictureKind / name
//   <p>"L" CR LF ... "E" <t> a label format; logged as "label" with the picture it places
//                            ("1Y11000" x y name) in item
//   <p> other text CR LF     logged with the text as name
// "~!F" CR LF (TSPL) answers the names of the card storage E (kTsplCardKind) joined by
// ListingForms::tsplCardListJoin (CR), then ListingForms::tsplCardListTail (CR LF).
#include <cstring>

#include "tools/printer-sim/sim_internal.h"
#include "tools/printer-sim/sim_parser.h"

namespace printer_sim::detail {
namespace {

constexpr size_t kMaxDplLine = 1024;
constexpr size_t kMaxDplBmp = 64u << 20;

// Skips the CR and LF bytes that follow a command.
size_t SkipLineEnds(const uint8_t* data, size_t size, size_t at) {
    while (at < size && (data[at] == '\r' || data[at] == '\n')) ++at;
    return at;
}

std::string Text(const uint8_t* data, size_t from, size_t to) {
    return std::string(reinterpret_cast<const char*>(data) + from, to - from);
}

bool StartsWith(const uint8_t* data, size_t size, const std::string& head, ParseStatus& status) {
    const size_t n = std::min(size, head.size());
    if (std::memcmp(data, head.data(), n) != 0) {
        status = ParseStatus::NoMatch;
        return false;
    }
    status = size < head.size() ? ParseStatus::NeedMore : ParseStatus::Complete;
    return status == ParseStatus::Complete;
}

}  // namespace

void DplControlBytesOfState(const SimState& state, ParserContext& ctx) {
    ctx.dplPrefix = ctx.dplTerminator = ctx.dplStart = 0;
    auto ppl = state.values.find("ppl");
    auto codes = state.values.find("control_codes");
    if (ppl == state.values.end() || ppl->second != "dpl" || codes == state.values.end()) return;
    if (codes->second == "standard") ctx.dplPrefix = 0x02, ctx.dplTerminator = 0x0D, ctx.dplStart = 0x01;
    else if (codes->second == "alternate") ctx.dplPrefix = 0x7E, ctx.dplTerminator = 0x0D, ctx.dplStart = 0x5E;
    else if (codes->second == "alternate-2") ctx.dplPrefix = 0x7E, ctx.dplTerminator = 0x7C, ctx.dplStart = 0x5E;
}

ParseStatus RecogniseDpl(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out) {
    if (ctx.dplPrefix == 0 || size == 0) return ParseStatus::NoMatch;
    const char p = static_cast<char>(ctx.dplPrefix), t = static_cast<char>(ctx.dplTerminator);
    ParseStatus status = ParseStatus::NoMatch;
    out.kind = CmdKind::Dpl;
    // Picture download.
    if (data[0] == ctx.dplStart) {
        if (!StartsWith(data, size, std::string{static_cast<char>(ctx.dplStart), 'D', p, 'I', 'E', 'B'}, status))
            return status;
        const void* term = std::memchr(data + 6, ctx.dplTerminator, size - 6);
        if (!term) return size > kMaxDplLine ? ParseStatus::NoMatch : ParseStatus::NeedMore;
        const size_t nameEnd = static_cast<size_t>(static_cast<const uint8_t*>(term) - data);
        const size_t bmp = nameEnd + 1;
        if (size < bmp + 6) return ParseStatus::NeedMore;
        if (data[bmp] != 'B' || data[bmp + 1] != 'M') {
            out.name = "IEB";
            out.item = Text(data, 6, nameEnd);
            out.note = "not stored: no BMP";
            out.length = bmp;
            return ParseStatus::Complete;
        }
        const size_t length = static_cast<size_t>(data[bmp + 2]) | static_cast<size_t>(data[bmp + 3]) << 8 |
                              static_cast<size_t>(data[bmp + 4]) << 16 | static_cast<size_t>(data[bmp + 5]) << 24;
        if (length < 6 || length > kMaxDplBmp) return ParseStatus::NoMatch;
        if (size < bmp + length) return ParseStatus::NeedMore;
        out.name = "IEB";
        out.item = Text(data, 6, nameEnd);
        out.value.assign(data + bmp, data + bmp + length);
        out.length = bmp + length;
        return ParseStatus::Complete;
    }
    if (data[0] != ctx.dplPrefix) return ParseStatus::NoMatch;
    if (size < 2) return ParseStatus::NeedMore;
    if (StartsWith(data, size, std::string{p, 'x', 'E', 'G'}, status)) {
        const void* term = std::memchr(data + 4, ctx.dplTerminator, size - 4);
        if (!term) return size > kMaxDplLine ? ParseStatus::NoMatch : ParseStatus::NeedMore;
        const size_t nameEnd = static_cast<size_t>(static_cast<const uint8_t*>(term) - data);
        out.name = "xEG";
        out.item = Text(data, 4, nameEnd);
        out.length = SkipLineEnds(data, size, nameEnd + 1);
        return ParseStatus::Complete;
    }
    if (status == ParseStatus::NeedMore) return status;
    const size_t end = LineEnd(data, size, 1);
    if (end == 0) return size > kMaxDplLine ? ParseStatus::NoMatch : ParseStatus::NeedMore;
    std::string line = Text(data, 1, end);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line != "L") {
        out.name = line;
        out.length = end;
        return ParseStatus::Complete;
    }
    // A label format: lines up to the one that starts with "E" and ends with the terminator.
    size_t at = end;
    out.name = "label";
    while (true) {
        const size_t next = LineEnd(data, size, at);
        if (next == 0) return size - at > kMaxDplLine ? ParseStatus::NoMatch : ParseStatus::NeedMore;
        std::string l = Text(data, at, next);
        while (!l.empty() && (l.back() == '\r' || l.back() == '\n')) l.pop_back();
        if (l.rfind("1Y11000", 0) == 0 && l.size() > 15) out.item = l.substr(15);
        at = next;
        if (l == std::string("E") + t) break;
    }
    out.value.assign(data, data + at);
    out.length = at;
    return ParseStatus::Complete;
}

ParseStatus RecogniseTsplFileList(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out) {
    const bool tspl = ctx.family == CommandFamily::Tspl || ctx.commandSet == 2;
    if (!tspl || ctx.dplPrefix == '~') return ParseStatus::NoMatch;
    ParseStatus status = ParseStatus::NoMatch;
    if (!StartsWith(data, size, "~!F\r\n", status)) return status;
    out.kind = CmdKind::TsplFileList;
    out.name = "~!F";
    out.length = 5;
    return ParseStatus::Complete;
}

Bytes AnswerDpl(ParserContext& ctx, SimState& st, LogEntry& e) {
    auto& pictures = st.objects[kDplPictureKind];
    if (e.name == "IEB") {
        if (e.note.empty()) pictures[e.item] = e.value;
        return {};
    }
    if (e.name == "xEG") {
        if (!pictures.erase(e.item)) e.note = "no such picture";
        return {};
    }
    if (e.name == "WG") {
        const std::string t(1, static_cast<char>(ctx.dplTerminator));
        std::string listing = "IMAGES" + t;
        for (const auto& [name, data] : pictures) listing += name + t;
        auto free = st.values.find("remain_capacity");
        listing += "AVAIL " + (free == st.values.end() ? std::string("0") : free->second);
        Bytes answer = TextBytes(listing);
        const Bytes end = st.listingForms.dplAvailEnd.value_or(TextBytes(t));
        answer.insert(answer.end(), end.begin(), end.end());
        return answer;
    }
    if (e.name == "label" && !e.item.empty() && !pictures.count(e.item)) e.note = "no such picture";
    return {};
}

Bytes AnswerTsplFileList(SimState& st, LogEntry&) {
    const Bytes& join = st.listingForms.tsplCardListJoin;
    const Bytes& tail = st.listingForms.tsplCardListTail;
    Bytes answer;
    auto it = st.objects.find(kTsplCardKind);
    if (it != st.objects.end())
        for (const auto& [name, data] : it->second) {
            if (!answer.empty()) answer.insert(answer.end(), join.begin(), join.end());
            answer.insert(answer.end(), name.begin(), name.end());
        }
    answer.insert(answer.end(), tail.begin(), tail.end());
    return answer;
}

}  // namespace printer_sim::detail
