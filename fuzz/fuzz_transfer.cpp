// The download acknowledgements: download blocks (with the "OK" start answer) and CRC chunks
// (with the chunk-size answer) sent by the transfer engine to a printer whose answers come from
// the input, in pieces of any size, late or not at all. Every judgement of an answer is checked
// against the answer built from the packet as the protocol gives it, the chunk size against the
// size answer, and a transfer that completes has sent every packet.
#include <cstring>
#include <memory>

#include "comm/download_block.h"
#include "comm/ota_packet.h"
#include "core/timing.h"
#include "fuzz/fuzz_input.h"

namespace {

// The printer: every read takes one step of the script. A step byte with the high bit set is a
// read that times out; otherwise its low 6 bits are the bytes that come (at most those asked for).
class ScriptedPrinter {
public:
    explicit ScriptedPrinter(FuzzInput& in) : in_(in) {}
    TransferIo Io() {
        TransferIo io;
        io.Write = [](const uint8_t*, int) { return prtcode::Ok; };
        io.ReadWithin = [this](uint8_t* buffer, int size, int& count, int) {
            count = 0;
            if (in_.Empty()) return prtcode::ReadTimeout;
            const uint8_t step = in_.Byte();
            if (step & 0x80) return prtcode::ReadTimeout;
            const std::string bytes = in_.Take(std::min<size_t>(step & 0x3F, static_cast<size_t>(std::max(size, 0))));
            std::memcpy(buffer, bytes.data(), bytes.size());
            count = static_cast<int>(bytes.size());
            return prtcode::Ok;
        };
        io.WaitReply = [this](int) { return !in_.Empty(); };
        return io;
    }

private:
    FuzzInput& in_;
};

uint16_t Sum16(const uint8_t* bytes, size_t n) {
    unsigned sum = 0;
    for (size_t i = 0; i < n; ++i) sum += bytes[i];
    return static_cast<uint16_t>(sum);
}

// The judgement the protocol gives for an answer of `count` bytes to a packet.
AckVerdict ExpectedVerdict(bool downloadBlock, std::span<const uint8_t> packet, const uint8_t* ack, int count) {
    if (!downloadBlock) {
        const bool good = count == 8 && ack[0] == 0x1B && ack[1] == 0x1C && ack[2] == 0x26 && ack[7] == 0;
        return good ? AckVerdict::Accepted : AckVerdict::Failed;
    }
    if (count != 12 || std::memcmp(ack, packet.data(), 8) != 0 || ack[8] != 0 || ack[9] != 0)
        return AckVerdict::Failed;
    const uint16_t sum = Sum16(ack, 10);
    return ack[10] == (sum & 0xFF) && ack[11] == (sum >> 8) ? AckVerdict::Accepted : AckVerdict::BadSum;
}

// The real source, with every judgement checked.
class CheckedSource final : public IPacketSource {
public:
    CheckedSource(std::shared_ptr<IPacketSource> inner, bool downloadBlock)
        : inner_(std::move(inner)), downloadBlock_(downloadBlock) {}
    int PacketCount() const override { return inner_->PacketCount(); }
    void BuildPacket(int index, std::vector<uint8_t>& packet) override { inner_->BuildPacket(index, packet); }
    int AckLength() const override { return inner_->AckLength(); }
    AckVerdict CheckAck(std::span<const uint8_t> packet, const uint8_t* ack, int count) const override {
        const AckVerdict verdict = inner_->CheckAck(packet, ack, count);
        FUZZ_CHECK(verdict == ExpectedVerdict(downloadBlock_, packet, ack, count));
        return verdict;
    }

private:
    std::shared_ptr<IPacketSource> inner_;
    bool downloadBlock_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t mode = in.Byte();
    const bool downloadBlock = (mode & 1) == 0;
    const size_t imageSize = in.Byte() | (in.Byte() & 0x0F) << 8;  // up to 4095 bytes
    std::vector<uint8_t> image(imageSize);
    for (size_t i = 0; i < imageSize; ++i) image[i] = static_cast<uint8_t>(i * 7 + mode);

    ScriptedPrinter printer(in);
    static const TimingProfile timing{};
    const TransferIo io = printer.Io();
    TransferJob job;
    job.Io = io;
    job.AckRounds = 1 + (mode >> 1) % 3;
    job.AckTries = 1;
    std::shared_ptr<OtaPacketSource> ota;
    if (downloadBlock) {
        const int payload = mode & 0x08 ? DownloadPayload1K : DownloadPayload2K;
        job.Source = std::make_shared<CheckedSource>(
            std::make_shared<DownloadBlockSource>(image, payload, mode & 0x10 ? DownloadFillFont : DownloadFillZero),
            true);
        job.Start = [io](int& lastResult) { return ReadDownloadStartAnswer(io, timing, lastResult); };
    } else {
        ota = std::make_shared<OtaPacketSource>(OtaActionFirmware, image);
        job.Source = std::make_shared<CheckedSource>(ota, false);
        job.Start = [io, ota](int& lastResult) {
            OtaStartPlan plan;
            plan.Drain = false;
            plan.PackLengthCommand = {'p'};
            return OtaTransferStart(io, plan, *ota, lastResult);
        };
    }
    if (mode & 0x20) job.Recovery.Reopen = [] { return prtcode::Ok; };
    job.Recovery.PauseMs = 0;
    job.Recovery.AnswerWaitMs = 0;

    TransferOutcome outcome;
    TransferEngine engine;
    FUZZ_CHECK(engine.Start(std::move(job), nullptr, [&](const TransferOutcome& o) { outcome = o; }));
    engine.Join();
    if (outcome.status == TransferStatus::Completed) FUZZ_CHECK(outcome.packetsSent == outcome.packetCount);
    FUZZ_CHECK(outcome.packetsSent <= outcome.packetCount);

    // The chunk size answer on its own: exactly 4 bytes of a size from 1 to the limit.
    const std::span<const uint8_t> rest = in.RestBytes();
    const int count = static_cast<int>(std::min<size_t>(rest.size(), 8));
    const int packetSize = OtaPacketSizeFromReply(rest.data(), count);
    if (count == 4) {
        const uint32_t v = rest[0] | rest[1] << 8 | rest[2] << 16 | static_cast<uint32_t>(rest[3]) << 24;
        FUZZ_CHECK(packetSize == (v >= 1 && v <= OtaMaxPacketSize ? static_cast<int>(v) : OtaDefaultPacketSize));
    } else {
        FUZZ_CHECK(packetSize == OtaDefaultPacketSize);
    }
    return 0;
}
