// Packet mode of the simulated printer: the download starts (DC2 F and the object request), the
// numbered download packets, their 12-byte answers and the faults of those answers.
#include <cstring>

#include "tools/printer-sim/sim_internal.h"
#include "tools/printer-sim/sim_parser.h"

namespace printer_sim::detail {
namespace {

constexpr uint8_t kMagic[4] = {0xDD, 0xCC, 0xBB, 0xAA};
// Magic (4), index (4) and data length (2), low bytes first. With the two sum bytes after the
// payload this makes the 12 bytes added to the payload size below.
constexpr size_t kHeader = 10;

uint32_t IndexOf(const uint8_t* p) {
    return p[4] | (p[5] << 8) | (p[6] << 16) | (static_cast<uint32_t>(p[7]) << 24);
}

// The sum covers header and payload and stands low byte first: 0x1234 is sent as 34 12. The caller
// must have payload + 12 bytes at hand.
bool SumRight(const uint8_t* p, size_t payload) {
    uint16_t sum = Sum16(p, kHeader + payload);
    return p[kHeader + payload] == (sum & 0xFF) && p[kHeader + payload + 1] == (sum >> 8);
}

// The printer's answer: bytes 0..7 echoed, 00 00, the sum of those ten bytes.
Bytes AckOf(const uint8_t* head8) {
    Bytes a(head8, head8 + 8);
    a.push_back(0);
    a.push_back(0);
    uint16_t sum = Sum16(a.data(), 10);
    a.push_back(static_cast<uint8_t>(sum & 0xFF));
    a.push_back(static_cast<uint8_t>(sum >> 8));
    return a;
}

// Needed after any change to bytes 0..9, so that the host meets the altered field and not merely a
// wrong sum.
void FixAckSum(Bytes& a) {
    if (a.size() < 12) return;
    uint16_t sum = Sum16(a.data(), 10);
    a[10] = static_cast<uint8_t>(sum & 0xFF);
    a[11] = static_cast<uint8_t>(sum >> 8);
}

// Starts from a fresh PacketMode, so the payload size is learnt anew. The target is emptied at
// once, because packets are appended to it.
void Enter(ParserContext& ctx, SimState& st, const std::string& kind, const std::string& item) {
    ctx.packets = PacketMode{};
    ctx.packets.active = true;
    ctx.packets.kind = kind;
    ctx.packets.item = item;
    st.objects[kind][item].clear();
}

}  // namespace

// A lone 0x12 has to wait: DC2 b, DC2 c and DC2 W begin with it too.
ParseStatus RecogniseDc2F(const uint8_t* data, size_t size, ParserContext&, Parsed& out) {
    if (data[0] != 0x12) return ParseStatus::NoMatch;
    if (size < 2) return ParseStatus::NeedMore;
    if (data[1] != 'F') return ParseStatus::NoMatch;
    out.kind = CmdKind::Dc2F;
    out.name = "DC2 F";
    out.length = 2;
    return ParseStatus::Complete;
}

// Packets count only after a download start. The parser context is read but not changed here;
// AnswerDownloadBlock records the payload size.
ParseStatus RecogniseDownloadBlock(const uint8_t* data, size_t size, ParserContext& ctx, Parsed& out) {
    if (!ctx.packets.active) return ParseStatus::NoMatch;
    size_t n = std::min<size_t>(size, 4);
    if (std::memcmp(data, kMagic, n) != 0) return ParseStatus::NoMatch;
    if (size < kHeader) return ParseStatus::NeedMore;
    size_t dataLength = data[8] | (data[9] << 8);
    size_t payload = ctx.packets.payload;
    if (payload == 0) {
        // Learnt from the first packet: 1024 when its sum stands after 1024 payload bytes.
        if (dataLength <= 1024) {
            // A data length above 1024 cannot belong to the small size, so only the others are
            // tried against it.
            if (size < 1024 + 12) return ParseStatus::NeedMore;
            if (SumRight(data, 1024)) payload = 1024;
        }
        if (payload == 0) {
            if (size < 2048 + 12) return ParseStatus::NeedMore;
            // Also reached when the sum after 1024 bytes does not agree, so a first packet is
            // taken as 2048 only once 2060 bytes are there.
            payload = 2048;
        }
    }
    if (size < payload + 12) return ParseStatus::NeedMore;
    out.kind = CmdKind::DownloadBlock;
    out.keyId = -1;
    out.name = std::to_string(IndexOf(data));
    out.length = payload + 12;
    // Packets have a fixed size whatever they carry: a data length of 300 with payload 1024
    // consumes 1036 bytes but yields 300.
    size_t take = std::min(dataLength, payload);
    out.value.assign(data + kHeader, data + kHeader + take);
    if (dataLength > payload) out.note = "data length above the payload size";
    return ParseStatus::Complete;
}

Bytes AnswerDc2F(ParserContext& ctx, SimState& st, LogEntry&) {
    Enter(ctx, st, kDc2FObjectKind, kDc2FObjectItem);
    return TextBytes("OK");
}

Bytes AnswerDownloadRequest(ParserContext& ctx, SimState& st, LogEntry& e) {
    Enter(ctx, st, e.object, e.item);
    return TextBytes("OK");
}

// Needs the whole packet in e.raw, since the payload size is derived from its length.
Bytes AnswerDownloadBlock(ParserContext& ctx, SimState& st, LogEntry& e) {
    const Bytes& raw = e.raw;
    PacketMode& pm = ctx.packets;
    size_t payload = raw.size() - 12;
    // The first packet fixes the size for the whole download, even if its sum then proves wrong.
    if (pm.payload == 0) pm.payload = payload;
    uint32_t index = IndexOf(raw.data());
    // The sum is checked first, as the index of a damaged packet means nothing. On either refusal
    // nextIndex stays, so the expected packet can be sent again, and a repeated one is not
    // appended twice.
    if (!SumRight(raw.data(), payload)) {
        e.note = "not stored: bad sum";
    } else if (index != pm.nextIndex) {
        e.note = "not stored: index " + std::to_string(index) + ", expected " + std::to_string(pm.nextIndex);
    } else {
        Bytes& obj = st.objects[pm.kind][pm.item];
        obj.insert(obj.end(), e.value.begin(), e.value.end());
        ++pm.nextIndex;
    }
    // A refused packet gets the same echo as a stored one; only the note tells them apart.
    return AckOf(raw.data());
}

// Both faults may apply to one answer. Each renews the sum, so the answer still passes a sum
// check.
void ShapePacketAnswer(const LogEntry& e, Bytes& reply, const Fault& fault) {
    if (e.kind != CmdKind::DownloadBlock || reply.size() < 12) return;
    if (fault.corruptEchoedIndex) {
        // Only the low index byte moves, without carry: FF becomes 00.
        reply[4] = static_cast<uint8_t>(reply[4] + 1);
        FixAckSum(reply);
    }
    if (fault.setReservedBytes) {
        reply[8] = 0x01;
        reply[9] = 0x00;
        FixAckSum(reply);
    }
}

}  // namespace printer_sim::detail
