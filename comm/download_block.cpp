/*
 * Cuts an image into numbered packets of equal length, judges the printer's answer to each, and
 * opens packet mode. Both start functions write their request and then share
 * ReadDownloadStartAnswer; after that DownloadBlockSource supplies packets by index and checks
 * answers against them. lastResult carries the result of the latest write or read out to the
 * caller. Dc2FDownloadJob ties source, port functions, start and waits into one TransferJob.
 */
#include "comm/download_block.h"

#include <algorithm>
#include <cstring>

#include "comm/printer_cmd.h"
#include "comm/safe_command_name.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"

int DownloadPacketCount(size_t length, int payloadSize) {
    // Keeps the division below from a zero divisor.
    if (payloadSize <= 0) return 0;
    size_t p = static_cast<size_t>(payloadSize);
    // Rounds up: 2049 bytes at 1024 give 3072 / 1024 = 3 packets, while 2048 bytes give 3071 /
    // 1024 = 2.
    return static_cast<int>((length + p - 1) / p);
}

void FillDownloadBlock(std::vector<uint8_t>& block, std::span<const uint8_t> image, uint32_t index, int payloadSize,
                       uint8_t fill) {
    const size_t p = static_cast<size_t>(payloadSize);
    // 12 is the 10-byte header plus the 2 sum bytes. assign overwrites the whole buffer, so a
    // reused block keeps nothing of the packet before, and the fill remains wherever no data is
    // copied.
    block.assign(p + 12, fill);
    std::memcpy(block.data(), DownloadBlockMagic, 4);
    for (int i = 0; i < 4; ++i) block[4 + i] = static_cast<uint8_t>(index >> (8 * i));
    size_t offset = static_cast<size_t>(index) * p;
    // An index past the end gives n = 0 and a packet of fill only. For a 2500-byte image at 1024,
    // index 2 starts at 2048 and holds 452 bytes, written as C4 01.
    size_t n = offset < image.size() ? std::min(p, image.size() - offset) : 0;
    block[8] = static_cast<uint8_t>(n);
    block[9] = static_cast<uint8_t>(n >> 8);
    if (n > 0) std::memcpy(block.data() + DownloadBlockHeaderSize, image.data() + offset, n);
    // Must come after header, data and fill are in place, since it covers them all; it stops just
    // before its own two bytes.
    uint16_t sum = CalcSum16(block, static_cast<int>(DownloadBlockHeaderSize + p));
    block[10 + p] = static_cast<uint8_t>(sum);
    block[11 + p] = static_cast<uint8_t>(sum >> 8);
}

AckVerdict CheckDownloadBlockAck(std::span<const uint8_t> packet, const uint8_t* ack, int count) {
    // The later lines read 12 answer bytes and 8 packet bytes unchecked, so they depend on this
    // test.
    if (count != DownloadBlockAckSize || !ack || packet.size() < 8) return AckVerdict::Failed;
    // The echo includes the packet index, so an answer to another packet fails here even if its
    // sum is right.
    if (!std::equal(ack, ack + 8, packet.begin())) return AckVerdict::Failed;
    if (ack[8] != 0 || ack[9] != 0) return AckVerdict::Failed;
    uint16_t sum = CalcSum16(std::span<const uint8_t>(ack, 12), 10);
    // BadSum is reached only when the echo and the zero bytes were right, which keeps it apart
    // from an answer that does not belong to the packet.
    if (ack[10] != static_cast<uint8_t>(sum) || ack[11] != static_cast<uint8_t>(sum >> 8)) return AckVerdict::BadSum;
    return AckVerdict::Accepted;
}

int Dc2FPayloadSize(const std::string& model, const std::string& fontPacket1024BList) {
    const bool small = IsModelInTailList(LowerAsciiText(model), LowerAsciiText(fontPacket1024BList));
    return small ? DownloadPayload1K : DownloadPayload2K;
}

DownloadBlockSource::DownloadBlockSource(std::vector<uint8_t> image, int payloadSize, uint8_t fill)
    : image_(std::move(image)), payload_(payloadSize), fill_(fill) {}

int DownloadBlockSource::PacketCount() const { return DownloadPacketCount(image_.size(), payload_); }

void DownloadBlockSource::BuildPacket(int index, std::vector<uint8_t>& packet) {
    FillDownloadBlock(packet, image_, static_cast<uint32_t>(index), payload_, fill_);
}

AckVerdict DownloadBlockSource::CheckAck(std::span<const uint8_t> packet, const uint8_t* ack, int count) const {
    return CheckDownloadBlockAck(packet, ack, count);
}

TransferStatus ReadDownloadStartAnswer(const TransferIo& io, const TimingProfile& timing, int& lastResult) {
    // WaitReply is optional; without it the read tries begin at once.
    if (io.WaitReply) io.WaitReply(timing.DownloadStartWaitMs);
    uint8_t answer[2] = {0, 0};
    int count = 0;
    lastResult = ReadAnswerTries(io, answer, 2, count, timing.ReadFirstByteMs, timing.DownloadStartRetryPauseMs,
                                 DownloadStartTries);
    // Judged by the bytes and their count, not by lastResult, which is left for the caller to
    // report.
    return count == 2 && answer[0] == 'O' && answer[1] == 'K' ? TransferStatus::Completed
                                                               : TransferStatus::StartRefused;
}

TransferStatus Dc2FDownloadStart(const TransferIo& io, const TimingProfile& timing, int& lastResult) {
    static constexpr uint8_t kDc2F[2] = {0x12, 0x46};
    lastResult = io.Write(kDc2F, 2);
    // No read follows a failed write, so lastResult still holds the write's own result.
    if (lastResult != 0) return TransferStatus::StartWriteFailed;
    return ReadDownloadStartAnswer(io, timing, lastResult);
}

TransferStatus ObjectDownloadStart(Context& ctx, const TransferIo& io, const std::string& kind,
                                   const std::string& storePrefix, const std::string& fileName, int& lastResult) {
    const std::optional<std::string> target = CommandNameBytes(ctx, storePrefix + fileName);
    if (!target || !IsSafeCommandName(*target)) return TransferStatus::UnsafeName;
    std::vector<uint8_t> cmd = BuildDoObjectCommand(ctx, std::string(PCmdAct_download), kind, *target);
    if (cmd.empty()) return TransferStatus::UnsafeName;  // a kind that is not a quoted name
    lastResult = io.Write(cmd.data(), static_cast<int>(cmd.size()));
    if (lastResult != 0) return TransferStatus::StartWriteFailed;
    return ReadDownloadStartAnswer(io, ctx.Timing, lastResult);
}

TransferJob Dc2FDownloadJob(Context& ctx, std::vector<uint8_t> font, int payloadSize) {
    const TimingProfile& t = ctx.Timing;
    TransferJob job;
    job.Source = std::make_shared<DownloadBlockSource>(std::move(font), payloadSize, DownloadFillFont);
    job.Io = EscTransferIo(ctx);
    // The lambda holds its own copies of the port functions and the timing, so it does not depend
    // on the local reference t, and a later change to ctx.Timing does not reach this job.
    job.Start = [io = job.Io, t](int& lastResult) { return Dc2FDownloadStart(io, t, lastResult); };
    job.FirstPacketSettleMs = t.Dc2FFirstPacketSettleMs;
    job.AckWaitMs = t.DownloadAckWaitDc2FMs;
    job.AckTryWaitMs = t.ReadFirstByteMs;
    job.AckRetryPauseMs = t.DownloadAckRetryPauseMs;
    job.AckTries = DownloadAckTries;
    return job;
}
