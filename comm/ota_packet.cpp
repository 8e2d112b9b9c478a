/*
 * Cuts a file held in memory into CRC-checked chunks, judges the printer's answers and assembles
 * the job that the transfer engine runs. OtaTransferJob ties the parts together: its Start step
 * runs the handshake, which stores the chunk size in the shared source, and the source then
 * counts, builds and checks chunks by that size. The counting and building methods read the size
 * afresh on each call, so changing it after the first chunk would shift offsets and totals in
 * mid-transfer.
 */
#include "comm/ota_packet.h"

#include <algorithm>

#include "comm/lib_modules.h"
#include "comm/printer_cmd.h"
#include "core/context.h"
#include "core/feature_lists.h"
#include "core/general.h"

namespace {

// Shifting puts the lowest byte first whatever the host's byte order: 4096 goes out as 00 10 00
// 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Rounds up: 1 byte gives 1, 1025 bytes give 2, and 0 bytes give 0.
int KilobytesOf(size_t bytes) { return static_cast<int>((bytes + 1023) / 1024); }

}  // namespace

bool IsOtaNetworkTransfer(const std::string& model, const std::string& portString) {
    return IsModelInTailList(model, OtaNetworkModels) && portString.find("NET") != std::string::npos;
}

int OtaPacketSizeFromReply(const uint8_t* bytes, int count) {
    if (!bytes || count != 4) return OtaDefaultPacketSize;
    // The top byte is widened to unsigned before its shift, because a value of 80 or more shifted
    // by 24 would run into the sign bit of an int.
    const uint32_t v = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    // Read as the signed number the printer's size is; 0, negative and oversized sizes fall back.
    const int32_t size = static_cast<int32_t>(v);
    if (size <= 0 || size > OtaMaxPacketSize) return OtaDefaultPacketSize;
    return size;
}

void BuildOtaPacket(const std::string& action, std::span<const uint8_t> file, uint32_t offset, uint32_t length,
                    std::vector<uint8_t>& packet) {
    // An offset past the end is cut to the file size, so the subtraction below cannot wrap and the
    // chunk is merely empty. For 10000 bytes, offset 8192 and length 4096, n is 1808.
    const size_t from = std::min<size_t>(offset, file.size());
    const size_t n = std::min<size_t>(length, file.size() - from);
    packet.clear();
    std::string head;  // the action command; ASCII
    if (!BuildDoCommandText(action, head)) return;
    // The 12 bytes are the offset, length and CRC fields, four bytes each.
    packet.reserve(head.size() + 12 + n);
    packet.insert(packet.end(), head.begin(), head.end());
    PutU32(packet, offset);
    PutU32(packet, static_cast<uint32_t>(n));
    PutU32(packet, CalcCrc32(file.subspan(from, n), 0, static_cast<int>(n)));
    packet.insert(packet.end(), file.begin() + static_cast<long>(from), file.begin() + static_cast<long>(from + n));
}

AckVerdict CheckOtaAnswer(const uint8_t* answer, int count) {
    if (!answer || count != OtaAnswerSize) return AckVerdict::Failed;
    if (answer[0] != 0x1B || answer[1] != 0x1C || answer[2] != 0x26 || answer[7] != 0) return AckVerdict::Failed;
    return AckVerdict::Accepted;
}

OtaPacketSource::OtaPacketSource(std::string action, std::vector<uint8_t> file, int packetSize)
    : action_(std::move(action)), file_(std::move(file)), packetSize_(OtaDefaultPacketSize) {
    // Goes through the setter so that a size below 1 never reaches the division in PacketCount.
    SetPacketSize(packetSize);
}

void OtaPacketSource::SetPacketSize(int packetSize) {
    packetSize_.store(packetSize > 0 ? packetSize : OtaDefaultPacketSize);
}

int OtaPacketSource::PacketCount() const {
    const size_t p = static_cast<size_t>(PacketSize());
    // 10000 bytes at 4096 give 14095 / 4096 = 3; an empty file gives 0, raised to 1.
    return std::max(1, static_cast<int>((file_.size() + p - 1) / p));
}

void OtaPacketSource::BuildPacket(int index, std::vector<uint8_t>& packet) {
    const uint32_t p = static_cast<uint32_t>(PacketSize());
    BuildOtaPacket(action_, file_, static_cast<uint32_t>(index) * p, p, packet);
}

AckVerdict OtaPacketSource::CheckAck(std::span<const uint8_t>, const uint8_t* ack, int count) const {
    return CheckOtaAnswer(ack, count);
}

int OtaPacketSource::TotalKilobytes() const { return KilobytesOf(file_.size()); }

// Rounding per chunk can exceed TotalKilobytes: 3000 bytes in chunks of 1500 give 2 + 2 = 4,
// against a total of 3.
int OtaPacketSource::SentKilobytes(int packets) const {
    const size_t p = static_cast<size_t>(PacketSize());
    int kb = 0;
    for (int i = 0; i < packets; ++i) {
        // Chunks counted past the end of the file start at its size and add 0.
        const size_t from = std::min(static_cast<size_t>(i) * p, file_.size());
        kb += KilobytesOf(std::min(p, file_.size() - from));
    }
    return kb;
}

TransferStatus OtaTransferStart(const TransferIo& io, const OtaStartPlan& plan, OtaPacketSource& source,
                                int& lastResult) {
    // Draining comes before the size query, since bytes still queued would otherwise be read as
    // its answer.
    if (plan.Drain) DrainTransferInput(io, plan.DrainLimits, plan.Log);
    if (!plan.EnterCommand.empty()) {
        lastResult = io.Write(plan.EnterCommand.data(), static_cast<int>(plan.EnterCommand.size()));
        // The module switches over and gives no sign when it is ready.
        PauseUnlessStopped(io, plan.EnterPauseMs);
    }
    // After a stop the io sends and waits for nothing more: the engine ends the job.
    if (StopRequested(io)) return TransferStatus::Completed;
    // Stays in force when the query cannot be written or its answer cannot be read.
    int size = OtaDefaultPacketSize;
    lastResult = io.Write(plan.PackLengthCommand.data(), static_cast<int>(plan.PackLengthCommand.size()));
    if (lastResult == 0) {
        if (io.WaitReply) io.WaitReply(plan.PackLengthWaitMs);
        uint8_t reply[4] = {0, 0, 0, 0};
        int got = 0;
        lastResult = io.ReadWithin(reply, 4, got, plan.ReadWaitMs);
        if (lastResult == 0) size = OtaPacketSizeFromReply(reply, got);
    }
    // The query has still been sent and lastResult still reports it; just the size it named is
    // dropped.
    if (plan.FixedDefaultSize) size = OtaDefaultPacketSize;
    source.SetPacketSize(size);
    return TransferStatus::Completed;
}

TransferJob OtaTransferJob(Context& ctx, std::shared_ptr<OtaPacketSource> source, OtaStartPlan plan, bool network) {
    const TimingProfile& t = ctx.Timing;
    TransferJob job;
    job.Source = source;
    job.Io = DispatcherTransferIo(ctx);
    // Captures copies of the io and the shared pointer, not references to the local job, which is
    // returned to the caller before this runs.
    job.Start = [io = job.Io, plan = std::move(plan), source](int& lastResult) {
        return OtaTransferStart(io, plan, *source, lastResult);
    };
    job.AckWaitMs = network ? t.OtaAnswerWaitNetMs : t.OtaAnswerWaitMs;
    // Each of the answer's reads waits its own short time, never the transport's first-byte deadline.
    job.AckTryWaitMs = t.OtaAnswerTryWaitMs;
    job.AckTries = OtaAnswerTries;
    job.AckRounds = t.OtaAnswerRounds;
    job.AckRoundWaitMs = t.OtaAnswerRoundWaitMs;
    if (network) {
        Context* c = &ctx;
        // Copied now, so a reconnect goes to the port the job was built for even if CurPortString
        // changes later.
        const std::string port = ctx.CurPortString;
        // A port whose connection broke is closed first: an open port would only answer "open".
        job.Recovery.Reopen = [c, port, io = job.Io] {
            PrtPortClose(*c);
            const int r = io.Open(port);
            // A port reported as already open can be used for the resend, so it counts as a
            // successful reopen.
            return r == prtcode::AlreadyOpen ? prtcode::Ok : r;
        };
        job.Recovery.PauseMs = t.OtaRecoveryPauseMs;
        job.Recovery.AnswerWaitMs = t.OtaRecoveryAnswerWaitMs;
    }
    return job;
}
