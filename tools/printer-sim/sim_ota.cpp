// CRC chunks of the simulated printer: do "ota" / do "font_download" with the chunk's header and
// data, the CRC check, the image assembled at the chunk offsets and the 8-byte answer.
#include <array>
#include <cstring>

#include "tools/printer-sim/sim_internal.h"
#include "tools/printer-sim/sim_parser.h"

namespace printer_sim::detail {
namespace {

constexpr uint8_t kPrefix[] = {0x1B, 0x1C, 0x26, 0x20, 0x56, 0x31, 0x20};
// A chunk longer than this is no chunk: its bytes are left to the other recognisers.
constexpr uint32_t kMaxChunk = 16u * 1024 * 1024;
// The image store of the simulated printer.
constexpr size_t kMaxImage = 64u * 1024 * 1024;

uint32_t U32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Reflected CRC-32, polynomial EDB88320, register started at 0 and complemented at the end.
uint32_t ChunkCrc(const uint8_t* data, size_t n) {
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

}  // namespace

ParseStatus RecogniseOtaChunk(const uint8_t* data, size_t size, ParserContext&, Parsed& out) {
    for (const char* action : {"ota", "font_download"}) {
        Bytes head(std::begin(kPrefix), std::end(kPrefix));
        const std::string word = std::string("do \"") + action + "\"\r\n";
        head.insert(head.end(), word.begin(), word.end());
        const size_t n = std::min(size, head.size());
        if (std::memcmp(data, head.data(), n) != 0) continue;
        if (size < head.size() + 12) return ParseStatus::NeedMore;
        const uint8_t* h = data + head.size();
        const uint32_t length = U32(h + 4);
        if (length > kMaxChunk) return ParseStatus::NoMatch;
        const size_t total = head.size() + 12 + length;
        if (size < total) return ParseStatus::NeedMore;
        out.kind = CmdKind::OtaChunk;
        out.name = std::to_string(U32(h));
        out.object = action;
        out.value.assign(h + 12, h + 12 + length);
        out.length = total;
        if (ChunkCrc(h + 12, length) != U32(h + 8)) out.note = "not stored: bad CRC";
        return ParseStatus::Complete;
    }
    return ParseStatus::NoMatch;
}

Bytes AnswerOtaChunk(SimState& st, LogEntry& e) {
    Bytes answer = {0x1B, 0x1C, 0x26, 0x00, 0x00, 0x00, 0x00, 0x00};
    if (!e.note.empty()) {
        answer[7] = 0x01;
        return answer;
    }
    const size_t offset = std::stoul(e.name);
    if (offset > kMaxImage) {
        e.note = "not stored: offset beyond the image store";
        answer[7] = 0x01;
        return answer;
    }
    Bytes& image = st.objects[e.object][kOtaObjectItem];
    if (offset == 0) image.clear();
    if (image.size() < offset + e.value.size()) image.resize(offset + e.value.size(), 0);
    std::copy(e.value.begin(), e.value.end(), image.begin() + static_cast<long>(offset));
    return answer;
}

}  // namespace printer_sim::detail
