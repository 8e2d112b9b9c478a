// NV graphics memory of the simulated ESC/POS printer: the GS ( L / GS 8 L functions the stored-
// graphics tools use (capacity, remaining space, define, delete, print) and the FS q image set
// with FS p. See kNvGraphicKind in printer_sim.h.
#include <algorithm>
#include <string>

#include "tools/printer-sim/sim_internal.h"
#include "tools/printer-sim/sim_parser.h"

namespace printer_sim::detail {
namespace {

// Ceiling of 64 MiB on one command. The GS 8 L length field alone can announce almost 4 GiB, and
// without the ceiling the recognisers would answer NeedMore until that much had come.
constexpr size_t kMaxNvCommand = 64u << 20;

// Compares byte by byte, so a difference gives NoMatch even when the data is shorter than the
// head. NeedMore means that all bytes so far agree: 1D 38 may still become GS 8 L, 1D 28 cannot.
ParseStatus Head(const uint8_t* data, size_t size, std::initializer_list<uint8_t> head) {
    size_t i = 0;
    for (uint8_t b : head) {
        if (i >= size) return ParseStatus::NeedMore;
        if (data[i++] != b) return ParseStatus::NoMatch;
    }
    return ParseStatus::Complete;
}

// Empty when fewer than two bytes stand at the offset. The delete and print cases call this before
// they check the length, so the guard has to be here.
std::string KeyCodeOf(const Bytes& v, size_t at) {
    if (v.size() < at + 2) return {};
    return std::string{static_cast<char>(v[at]), static_cast<char>(v[at + 1])};
}

// Counts the raster rows only; key codes and the stored size texts take no room.
size_t UsedBytes(const SimState& st) {
    size_t used = 0;
    auto it = st.objects.find(kNvGraphicKind);
    if (it != st.objects.end())
        for (const auto& [kc, rows] : it->second) used += rows.size();
    return used;
}

// The named value "nv_capacity" overrides the default if it is all digits: "4096" gives 4096,
// while "64k" falls back to kNvGraphicsCapacity.
size_t CapacityOf(const SimState& st) {
    auto it = st.values.find("nv_capacity");
    if (it == st.values.end()) return kNvGraphicsCapacity;
    size_t v = 0;
    for (char c : it->second) {
        if (c < '0' || c > '9') return kNvGraphicsCapacity;
        v = v * 10 + static_cast<size_t>(c - '0');
    }
    return v;
}

// The number goes out as decimal text, not binary: 1000 for function 0x30 gives 37 30 31 30 30 30
// 00.
Bytes CapacityAnswer(uint8_t fnDigit, size_t number) {
    Bytes a = {0x37, fnDigit};
    const std::string digits = std::to_string(number);
    a.insert(a.end(), digits.begin(), digits.end());
    a.push_back(0x00);
    return a;
}

// A graphic lives in three places: the key-code list, its rows and its size. They must change
// together; an unknown code removes nothing.
void RemoveCode(SimState& st, const std::string& kc) {
    st.nvKeyCodes.erase(std::remove(st.nvKeyCodes.begin(), st.nvKeyCodes.end(), kc), st.nvKeyCodes.end());
    st.objects[kNvGraphicKind].erase(kc);
    st.objects[kNvGraphicSizeKind].erase(kc);
}

// m fn a kc1 kc2 b xL xH yL yH c, then the rows.
void Define(SimState& st, LogEntry& e) {
    const Bytes& v = e.value;
    // The length test comes first because the others read up to index 10.
    if (v.size() < 11 || v[2] != 0x30 || v[5] != 1 || v[10] != 0x31) {
        e.note = "not stored: bad define header";
        return;
    }
    const std::string kc = KeyCodeOf(v, 3);
    e.item = kc;
    const size_t x = v[6] | (v[7] << 8), y = v[8] | (v[9] << 8);
    // Rows are padded to whole bytes. For x = 10 and y = 3 a row takes 2 bytes, so the value must
    // hold 11 + 6 = 17 bytes.
    const size_t n = (x + 7) / 8;
    if (x == 0 || y == 0 || v.size() != 11 + n * y) {
        e.note = "not stored: data length does not match x and y";
        return;
    }
    const Bytes rows(v.begin() + 11, v.end());
    // A redefinition gives back the room of the rows it replaces. With capacity 1000, 900 used and
    // 300 of them under this code, 350 new bytes fit: 900 - 300 + 350 = 950.
    const size_t before = st.objects[kNvGraphicKind].count(kc) ? st.objects[kNvGraphicKind][kc].size() : 0;
    if (UsedBytes(st) - before + rows.size() > CapacityOf(st)) {
        e.note = "not stored: NV memory full";
        return;
    }
    // A redefined code keeps its place in the list and is not entered twice.
    if (std::find(st.nvKeyCodes.begin(), st.nvKeyCodes.end(), kc) == st.nvKeyCodes.end()) st.nvKeyCodes.push_back(kc);
    st.objects[kNvGraphicKind][kc] = rows;
    // The width in dots is kept apart because the rows cannot tell it: 10 and 16 dots both take 2
    // bytes a row.
    st.objects[kNvGraphicSizeKind][kc] = TextBytes(std::to_string(x) + "," + std::to_string(y));
}

}  // namespace

// GS ( L with a four-byte length. It reports the same kind, and its value also starts at m, so one
// handler can serve both forms.
ParseStatus RecogniseGs8L(const uint8_t* data, size_t size, ParserContext&, Parsed& out) {
    ParseStatus s = Head(data, size, {kGs, '8', 'L'});
    if (s != ParseStatus::Complete) return s;
    if (size < 7) return ParseStatus::NeedMore;
    const size_t p = static_cast<size_t>(data[3]) | (static_cast<size_t>(data[4]) << 8) |
                     (static_cast<size_t>(data[5]) << 16) | (static_cast<size_t>(data[6]) << 24);
    // Must come before the wait for the parameters, or an oversized length would hold up the
    // parser.
    if (p > kMaxNvCommand) return ParseStatus::NoMatch;
    if (size < 7 + p) return ParseStatus::NeedMore;
    out.kind = CmdKind::GsParenL;
    out.name = "GS 8 L";
    out.value.assign(data + 7, data + 7 + p);
    out.length = 7 + p;
    return ParseStatus::Complete;
}

// FS p has a fixed length. FS q carries no total length, so its end is found by walking the image
// headers, from the start again on each call.
ParseStatus RecogniseFsQp(const uint8_t* data, size_t size, ParserContext&, Parsed& out) {
    ParseStatus s = Head(data, size, {kFs, 'p'});
    if (s == ParseStatus::Complete) {
        if (size < 4) return ParseStatus::NeedMore;
        out.kind = CmdKind::FsP;
        out.name = "FS p";
        out.item = std::to_string(data[2]);
        out.value.assign(data + 2, data + 4);
        out.length = 4;
        return ParseStatus::Complete;
    }
    // Only the FS byte has come, and either command may still follow.
    if (s == ParseStatus::NeedMore) return s;
    s = Head(data, size, {kFs, 'q'});
    if (s != ParseStatus::Complete) return s;
    if (size < 3) return ParseStatus::NeedMore;
    size_t pos = 3;
    for (int i = 0; i < data[2]; ++i) {
        if (size < pos + 4) return ParseStatus::NeedMore;
        const size_t x = data[pos] | (data[pos + 1] << 8), y = data[pos + 2] | (data[pos + 3] << 8);
        // x and y count units of 8 dots: x = 2 and y = 3 mean 16 by 24 dots, 48 data bytes after
        // the 4 header bytes.
        pos += 4 + x * y * 8;
        if (pos > kMaxNvCommand) return ParseStatus::NoMatch;
        if (size < pos) return ParseStatus::NeedMore;
    }
    out.kind = CmdKind::FsQ;
    out.name = "FS q";
    out.value.assign(data + 2, data + pos);
    out.length = pos;
    return ParseStatus::Complete;
}

// Expects the value to start with m and fn. An empty answer means the function was handled without
// a reply; nullopt means it is not one of those handled here.
std::optional<Bytes> AnswerNvGraphics(SimState& st, LogEntry& e) {
    const Bytes& v = e.value;
    if (v.size() < 2 || v[0] != 0x30) return std::nullopt;
    switch (v[1]) {
        case 0x00:
        case 0x30:
            return CapacityAnswer(0x30, CapacityOf(st));
        case 0x03:
        case 0x33: {
            const size_t cap = CapacityOf(st), used = UsedBytes(st);
            // "nv_capacity" can be set below what is already stored; the unsigned difference would
            // then wrap, so 0 is reported.
            return CapacityAnswer(0x33, used > cap ? 0 : cap - used);
        }
        case 0x41:
            // Delete all needs the letters CLR and exactly this length; otherwise everything
            // stays.
            if (v.size() == 5 && v[2] == 'C' && v[3] == 'L' && v[4] == 'R') {
                st.nvKeyCodes.clear();
                st.objects.erase(kNvGraphicKind);
                st.objects.erase(kNvGraphicSizeKind);
            } else {
                e.note = "not done: delete all without CLR";
            }
            return Bytes{};
        case 0x42:
            e.item = KeyCodeOf(v, 2);
            if (v.size() != 4) e.note = "not done: bad length";
            else RemoveCode(st, e.item);
            return Bytes{};
        case 0x43:
            Define(st, e);
            return Bytes{};
        case 0x45:
            e.item = KeyCodeOf(v, 2);
            // Nothing is drawn or changed; the outcome shows only in the note.
            if (v.size() != 6 || !st.objects[kNvGraphicKind].count(e.item)) e.note = "not printed: unknown key code";
            return Bytes{};
        default:
            return std::nullopt;
    }
}

// Reads without bounds checks, relying on RecogniseFsQp having walked the same headers and taken
// the whole command.
Bytes AnswerFsQ(SimState& st, LogEntry& e) {
    // A new set replaces the old one; each image is kept as raster rows, top row first.
    st.objects.erase(kNvBitImageKind);
    st.objects.erase(kNvBitImageSizeKind);
    const Bytes& v = e.value;
    size_t pos = 1;
    // Images are numbered from 1 in decimal, the form RecogniseFsQp gives the FS p item. A count
    // of 0 just empties the store.
    for (int i = 1; i <= v[0]; ++i) {
        const size_t xb = v[pos] | (v[pos + 1] << 8), yb = v[pos + 2] | (v[pos + 3] << 8);
        pos += 4;
        // The data run column by column, yb bytes a column, the top dot in the high bit.
        Bytes rows(xb * yb * 8, 0);
        for (size_t x = 0; x < xb * 8; ++x)
            for (size_t k = 0; k < yb; ++k) {
                const uint8_t b = v[pos + x * yb + k];
                // Turns column order into row order. With xb = 2 and yb = 3, x = 9, k = 1, bit = 2
                // is dot row 10: source byte 28, mask 0x20, goes to row byte 10 * 2 + 1 = 21, mask
                // 0x40.
                for (int bit = 0; bit < 8; ++bit)
                    if (b & (0x80 >> bit)) rows[(k * 8 + bit) * xb + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        pos += xb * yb * 8;
        st.objects[kNvBitImageKind][std::to_string(i)] = rows;
        st.objects[kNvBitImageSizeKind][std::to_string(i)] = TextBytes(std::to_string(xb * 8) + "," + std::to_string(yb * 8));
    }
    return {};
}

Bytes AnswerFsP(SimState& st, LogEntry& e) {
    if (!st.objects[kNvBitImageKind].count(e.item)) e.note = "not printed: unknown image";
    return {};
}

}  // namespace printer_sim::detail
