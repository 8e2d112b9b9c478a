// The RFID module of the simulator: the tag memory per bank behind setval "rfid_wr", the power
// and RSSI values, and the lead-in and lead-out lines the RFID windows send around a tag command.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "tools/printer-sim/sim_internal.h"
#include "tools/printer-sim/sim_parser.h"

namespace printer_sim::detail {
namespace {

constexpr size_t kBankBytes = 512;  // the largest tag memory a command may reach

// Cuts at no more than parts - 1 commas, so the last piece keeps the rest of the text. AnswerTag
// needs this for "s": "s,h,2,1,2,AABB" in five parts ends in "2,AABB", which is split again into
// count and data. Empty text gives one empty piece.
std::vector<std::string> SplitCommas(const std::string& text, size_t parts) {
    std::vector<std::string> out;
    size_t start = 0;
    while (out.size() + 1 < parts) {
        const size_t comma = text.find(',', start);
        if (comma == std::string::npos) break;
        out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    out.push_back(text.substr(start));
    return out;
}

// Takes one to six decimal digits without sign or space. The limit keeps the value at 999999 or
// less, so the offset arithmetic in AnswerTag cannot overflow.
bool Number(const std::string& text, size_t& value) {
    if (text.empty() || text.size() > 6) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<size_t>(c - '0');
    }
    return true;
}

bool HexData(const std::string& text, Bytes& out) {
    if (text.empty() || text.size() % 2 != 0) return false;
    // FromHex lets spaces through between pairs, so they are ruled out here first.
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return FromHex(text, out);
}

Bytes HexText(const Bytes& bytes) {
    static const char* digits = "0123456789ABCDEF";
    Bytes out;
    for (uint8_t b : bytes) {
        out.push_back(static_cast<uint8_t>(digits[b >> 4]));
        out.push_back(static_cast<uint8_t>(digits[b & 15]));
    }
    return out;
}

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The length is given because the text holds NUL bytes; a string_view made from the bare literal
// would end at the first one.
const Bytes kWriteOk = Text(std::string_view("ok\0ok\0", 6));
const Bytes kWriteNg = Text(std::string_view("NG\0NG\0", 6));
const Bytes kReadNg = Text(std::string_view("NG\0", 3));

// Brings a bank to 512 bytes at first use, filled with zeros, so a read before any write answers
// zeros.
Bytes& Bank(SimState& st, size_t bank) {
    Bytes& memory = st.rfidBanks[static_cast<int>(bank)];
    if (memory.size() < kBankBytes) memory.resize(kBankBytes, 0);
    return memory;
}

Bytes AnswerTag(SimState& st, LogEntry& e, const std::string& value) {
    const std::vector<std::string> head = SplitCommas(value, 5);
    const std::string op = head.empty() ? std::string() : head[0];
    const bool writes = op == "w" || op == "s";
    // A configured reply comes before the syntax check: it answers malformed commands too, and the
    // tag memory stays as it was.
    if (auto forced = st.rfidReplies.find(op); forced != st.rfidReplies.end()) {
        e.note = "rfid: the reply set for \"" + op + "\"";
        return forced->second;
    }
    size_t address = 0, bank = 0;
    if ((op != "r" && !writes) || head.size() < 5 || head[1] != "h" || !Number(head[2], address) ||
        !Number(head[3], bank) || bank > 3) {
        e.note = "rfid: not a tag command";
        return writes ? kWriteNg : kReadNg;
    }
    // Addresses count two-byte words: address 2 starts at byte 4.
    const size_t offset = 2 * address;
    size_t count = 0;
    Bytes data;
    if (op == "r") {
        if (!Number(head[4], count)) return kReadNg;
    } else if (op == "w") {
        if (!HexData(head[4], data)) return kWriteNg;
    } else {
        const std::vector<std::string> rest = SplitCommas(head[4], 2);
        if (rest.size() != 2 || !Number(rest[0], count) || !HexData(rest[1], data)) return kWriteNg;
    }
    // Both lengths are tested because "s" carries a count and data of its own. Address 255 gives
    // offset 510, so two bytes still fit and three do not.
    if (offset + data.size() > kBankBytes || offset + count > kBankBytes) {
        e.note = "rfid: beyond the tag memory";
        return writes ? kWriteNg : kReadNg;
    }
    Bytes& memory = Bank(st, bank);
    std::copy(data.begin(), data.end(), memory.begin() + static_cast<std::ptrdiff_t>(offset));
    if (op == "w") return kWriteOk;
    // Reached by "r" and "s". For "s" the copy has already run, so the answer shows the bytes just
    // written.
    return HexText(Bytes(memory.begin() + static_cast<std::ptrdiff_t>(offset),
                         memory.begin() + static_cast<std::ptrdiff_t>(offset + count)));
}

}  // namespace

// Gives nullopt for a name that is not an RFID value.
std::optional<Bytes> AnswerRfid(SimState& st, LogEntry& e) {
    const std::string value(e.value.begin(), e.value.end());
    if (e.name == "rfid_wr") return AnswerTag(st, e, value);
    if (e.name == "rfid_power_level" || e.name == "rfid_rssi_level") {
        st.values[e.name] = value;
        return Text("ok");
    }
    return std::nullopt;
}

bool IsRfidLeadLine(const uint8_t* data, size_t size) {
    for (std::string_view line : {std::string_view("CLS\r\n"), std::string_view("PRINT\r\n")}) {
        const size_t n = std::min(size, line.size());
        // An incomplete line matches as well: "CL" is accepted as the start of "CLS", while zero
        // bytes match nothing.
        if (n > 0 && std::string_view(reinterpret_cast<const char*>(data), n) == line.substr(0, n)) return true;
    }
    return false;
}

}  // namespace printer_sim::detail
