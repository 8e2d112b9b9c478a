// ZPL graphics store of the simulated printer: ~DG downloads decoded back to raster rows, the
// ^HW listing, ^ID deletes and ^XG prints (logged only). See kZplGraphicKind in printer_sim.h.
#include <cstring>
#include <string_view>

#include "tools/printer-sim/sim_internal.h"
#include "tools/printer-sim/sim_parser.h"

namespace printer_sim::detail {
namespace {

constexpr size_t kMaxZplHeader = 256;  // "~DG" name "," total "," per row ","
constexpr size_t kMaxZplBlock = 64 * 1024;
constexpr size_t kMaxGraphicBytes = 64u << 20;

int HexValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool IsLineBlank(uint8_t c) { return c == ' ' || c == '\r' || c == '\n'; }

bool ParseCount(const std::string& text, size_t& value) {
    // Ten digits at most, so the sum cannot overflow a 64-bit size_t. On failure value may hold a
    // partial number and must not be used.
    if (text.empty() || text.size() > 10) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<size_t>(c - '0');
    }
    return true;
}

// "*" matches any text; everything else stands for itself.
bool Matches(const std::string& pattern, const std::string& text) {
    size_t star = pattern.find('*');
    if (star == std::string::npos) return pattern == text;
    const std::string head = pattern.substr(0, star), tail = pattern.substr(star + 1);
    if (text.size() < head.size() + tail.size() || text.compare(0, head.size(), head) != 0) return false;
    const std::string rest = text.substr(head.size());
    // Tries the text after the star at each start. For "R:*.GRF" and "R:LOGO.GRF" the head is "R:"
    // and the rest "LOGO.GRF"; at i = 4 the rest is ".GRF", which equals the tail.
    for (size_t i = 0; i + tail.size() <= rest.size(); ++i)
        if (Matches(tail, rest.substr(i))) return true;
    return false;
}

// The argument of a ^ command inside a block: from after its two letters to the next ^ or line end.
std::vector<std::string> Arguments(const std::string& block, const char* command) {
    std::vector<std::string> out;
    // The command is three characters with its caret, hence the + 3. "^XA^IDR:A.GRF^FS^XZ" gives
    // "R:A.GRF" for "^ID". A command without an argument still adds an empty string, so a
    // non-empty result means the command is there.
    for (size_t at = block.find(command); at != std::string::npos; at = block.find(command, at + 3)) {
        size_t end = block.find_first_of("^~\r\n", at + 3);
        out.push_back(block.substr(at + 3, end == std::string::npos ? std::string::npos : end - at - 3));
    }
    return out;
}

// The name a graphic is stored under: in the printer's own case where it keeps one.
std::string StoredGraphicName(const SimState& st, std::string name) {
    // Storing and deleting both go through here, so a name given in another case still finds its
    // graphic. Only ASCII letters change.
    if (st.zplUpperCaseNames)
        for (char& c : name)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return name;
}

}  // namespace

ParseStatus RecogniseZplGraphic(const uint8_t* data, size_t size, ParserContext&, Parsed& out) {
    // A stream that so far holds just "~" or "~D" may still become a download, so it waits instead
    // of being given up as raw.
    ParseStatus head = size >= 3 ? (std::memcmp(data, "~DG", 3) == 0 ? ParseStatus::Complete : ParseStatus::NoMatch)
                                 : (std::memcmp(data, "~DG", size) == 0 ? ParseStatus::NeedMore : ParseStatus::NoMatch);
    if (head != ParseStatus::Complete) return head;
    // The three fields before the data.
    size_t commas[3] = {0, 0, 0}, found = 0;
    // For "~DGR:A.GRF,4,2," the commas are at 10, 12 and 14: the name is the 7 characters from 3,
    // total is 4 bytes and perRow is 2, so two rows.
    for (size_t i = 3; i < size && found < 3; ++i) {
        if (i > kMaxZplHeader) return ParseStatus::NoMatch;
        if (data[i] == ',') commas[found++] = i;
        else if (data[i] < 0x20) return ParseStatus::NoMatch;
    }
    if (found < 3) return size > kMaxZplHeader ? ParseStatus::NoMatch : ParseStatus::NeedMore;
    const std::string name(reinterpret_cast<const char*>(data) + 3, commas[0] - 3);
    size_t total = 0, perRow = 0;
    // The total is checked before reserve below, so a huge count in the header cannot ask for that
    // much memory.
    if (!ParseCount(std::string(reinterpret_cast<const char*>(data) + commas[0] + 1, commas[1] - commas[0] - 1), total) ||
        !ParseCount(std::string(reinterpret_cast<const char*>(data) + commas[1] + 1, commas[2] - commas[1] - 1), perRow) ||
        total > kMaxGraphicBytes)
        return ParseStatus::NoMatch;

    out.kind = CmdKind::ZplGraphic;
    out.name = name;
    out.keyLength = static_cast<int>(perRow);
    out.value.clear();
    out.value.reserve(total);
    size_t i = commas[2] + 1;
    bool blanks = false;
    int high = -1;
    // Counts decoded bytes, not characters: two hex digits make one byte, high digit first. Blanks
    // and line ends may stand between bytes but not inside a pair. Each call decodes from the
    // start again, so NeedMore keeps no state.
    while (out.value.size() < total) {
        if (i >= size) return ParseStatus::NeedMore;
        const uint8_t c = data[i];
        const int v = HexValue(c);
        if (v >= 0) {
            if (high < 0) {
                high = v;
            } else {
                out.value.push_back(static_cast<uint8_t>(high << 4 | v));
                high = -1;
            }
            ++i;
        } else if (IsLineBlank(c) && high < 0) {
            // A blank right after the first byte shows that the data is written as "FF 00 ...",
            // which matters for the end of the command.
            if (c == ' ' && out.value.size() == 1) blanks = true;
            ++i;
        } else {
            // A foreign character ends the command without being taken, so a command that starts
            // there is still recognised. With a total of 4, "FF00^" gives "2 of 4". The note makes
            // AnswerZplGraphic store nothing.
            out.note = "not stored: data ended after " + std::to_string(out.value.size()) + " of " +
                       std::to_string(total) + " bytes";
            out.length = i;
            return ParseStatus::Complete;
        }
    }
    // Written with blanks, the last byte has its blank too.
    if (blanks) {
        // Waits for one more byte, as otherwise the length would depend on where the stream was
        // cut. If that byte is no blank, it is left for the next command.
        if (i >= size) return ParseStatus::NeedMore;
        if (data[i] == ' ') ++i;
    }
    out.length = i;
    return ParseStatus::Complete;
}

ParseStatus RecogniseZplFormat(const uint8_t* data, size_t size, ParserContext&, Parsed& out) {
    const size_t n = size < 3 ? size : 3;
    if (std::memcmp(data, "^XA", n) != 0) return ParseStatus::NoMatch;
    if (size < 3) return ParseStatus::NeedMore;
    const char* begin = reinterpret_cast<const char*>(data);
    // The search stops at the block limit, so the whole ^XZ must lie within the first 64 KiB,
    // however much has come.
    const std::string_view text(begin, size < kMaxZplBlock ? size : kMaxZplBlock);
    const size_t end = text.find("^XZ");
    if (end == std::string_view::npos) return size >= kMaxZplBlock ? ParseStatus::NoMatch : ParseStatus::NeedMore;
    // The block ends with ^XZ: line ends after it are not waited for, so they are not part of it
    // (taking those that happen to be there would make the block depend on how the bytes came).
    const std::string block(begin, end + 3);
    out.kind = CmdKind::ZplFormat;
    out.length = block.size();
    out.value.assign(block.begin(), block.end());
    // A block gets one name, ^HW before ^ID before ^XG, and AnswerZplFormat acts on that name
    // alone.
    if (!Arguments(block, "^HW").empty()) out.name = "HW";
    else if (!Arguments(block, "^ID").empty()) out.name = "ID";
    else if (!Arguments(block, "^XG").empty()) out.name = "XG";
    else out.name = "XA";
    if (out.name != "XA") {
        for (const std::string& a : Arguments(block, ("^" + out.name).c_str()))
            out.item += (out.item.empty() ? "" : ",") + a;
    }
    return ParseStatus::Complete;
}

Bytes AnswerZplGraphic(SimState& st, LogEntry& e) {
    if (!e.note.empty()) return {};
    const std::string name = StoredGraphicName(st, e.name);
    st.objects[kZplGraphicKind][name] = e.value;
    // The row width is kept under the same name in a second kind; whatever removes a graphic must
    // remove both, as ^ID does.
    st.objects[kZplRowBytesKind][name] = TextBytes(std::to_string(e.length));
    return {};
}

Bytes AnswerZplFormat(SimState& st, LogEntry& e) {
    const std::string block(e.value.begin(), e.value.end());
    auto& graphics = st.objects[kZplGraphicKind];
    if (e.name == "ID") {
        for (const std::string& given : Arguments(block, "^ID")) {
            const std::string name = StoredGraphicName(st, given);
            graphics.erase(name);
            st.objects[kZplRowBytesKind].erase(name);
        }
        return {};
    }
    if (e.name != "HW") return {};
    // front() relies on RecogniseZplFormat giving the name HW only to a block with at least one
    // ^HW.
    const std::string pattern = Arguments(block, "^HW").front();
    std::string listing = "\x02\r\n- DIR " + pattern + "\r\n";
    // The number listed is the size in bytes: two rows of 2 bytes show as "* R:A.GRF 4".
    for (const auto& [name, rows] : graphics)
        if (Matches(pattern, name)) listing += "* " + name + " " + std::to_string(rows.size()) + "\r\n";
    auto free = st.values.find("remain_capacity");
    // The free space is the value set in the state, not worked out from the stored graphics.
    listing += "-" + (free == st.values.end() ? std::string("0") : free->second) + " bytes free\r\n\x03";
    Bytes answer = TextBytes(listing);
    const Bytes& tail = st.listingForms.zplAfterEtx;
    answer.insert(answer.end(), tail.begin(), tail.end());
    return answer;
}

}  // namespace printer_sim::detail
