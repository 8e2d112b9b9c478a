#include "comm/transfer_engine.h"

#include <chrono>

#include "comm/lib_modules.h"
#include "core/context.h"

namespace {
TransferIo ModuleIo(Context& ctx, PrtLibFamily module) {
    TransferIo io;
    io.Write = [&ctx, module](const uint8_t* data, int count) {
        return module == PrtLibFamily::Esc ? EscWriteData(ctx, data, count) : TsplWriteData(ctx, data, count);
    };
    io.ReadRetry = [&ctx, module](uint8_t* buffer, int size, int& count, int pauseMs, int tries) {
        return module == PrtLibFamily::Esc ? EscReadDataRetry(ctx, buffer, size, count, pauseMs, tries)
                                           : TsplReadDataRetry(ctx, buffer, size, count, pauseMs, tries);
    };
    io.WaitReply = [&ctx, module](int ms) { return ModuleWaitReply(ctx, module, ms); };
    return io;
}
}  // namespace

TransferIo EscTransferIo(Context& ctx) { return ModuleIo(ctx, PrtLibFamily::Esc); }
TransferIo TsplTransferIo(Context& ctx) { return ModuleIo(ctx, PrtLibFamily::Tspl); }

TransferIo DispatcherTransferIo(Context& ctx) {
    TransferIo io;
    io.Write = [&ctx](const uint8_t* data, int count) { return PrtWriteData(ctx, data, count); };
    io.ReadRetry = [&ctx](uint8_t* buffer, int size, int& count, int pauseMs, int tries) {
        return PrtReadDataRetry(ctx, buffer, size, count, pauseMs, tries);
    };
    io.WaitReply = [&ctx](int ms) { return ModuleWaitReply(ctx, ModuleOfFamily(ctx.CmdFamily), ms); };
    return io;
}

TransferEngine::~TransferEngine() {
    RequestStop();
    Join();
}

bool TransferEngine::Start(TransferJob job, ProgressFn onProgress, FinishedFn onFinished) {
    if (worker_.joinable()) return false;
    {
        std::lock_guard<std::mutex> l(mu_);
        stop_ = false;
    }
    worker_ = std::thread([this, job = std::move(job), onProgress = std::move(onProgress),
                           onFinished = std::move(onFinished)]() mutable {
        Run(std::move(job), std::move(onProgress), std::move(onFinished));
    });
    return true;
}

void TransferEngine::RequestStop() {
    {
        std::lock_guard<std::mutex> l(mu_);
        stop_ = true;
    }
    cv_.notify_all();
}

void TransferEngine::Join() {
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

bool TransferEngine::StopRequested() {
    std::lock_guard<std::mutex> l(mu_);
    return stop_;
}

bool TransferEngine::PauseUnlessStopped(int ms) {
    std::unique_lock<std::mutex> l(mu_);
    if (ms <= 0) return !stop_;
    return !cv_.wait_for(l, std::chrono::milliseconds(ms), [this] { return stop_; });
}

void TransferEngine::Run(TransferJob job, ProgressFn onProgress, FinishedFn onFinished) {
    TransferOutcome out;
    auto report = [&](TransferPhase phase) {
        if (onProgress) onProgress(TransferProgress{phase, out.packetsSent, out.packetCount});
    };
    auto body = [&]() -> TransferStatus {
        out.packetCount = job.Source ? job.Source->PacketCount() : 0;
        if (job.Start) {
            report(TransferPhase::Starting);
            TransferStatus s = job.Start(out.lastResult);
            if (s != TransferStatus::Completed) return s;
        }
        std::vector<uint8_t> packet;
        std::vector<uint8_t> ack(job.Source ? static_cast<size_t>(job.Source->AckLength()) : 0);
        for (int index = 0; index < out.packetCount; ++index) {
            if (StopRequested()) return TransferStatus::Stopped;
            job.Source->BuildPacket(index, packet);
            out.lastResult = job.Io.Write(packet.data(), static_cast<int>(packet.size()));
            if (out.lastResult != 0) return TransferStatus::WriteFailed;
            out.packetsSent = index + 1;
            report(TransferPhase::Sending);
            if (index == 0 && job.FirstPacketSettleMs > 0) {
                // The printer prepares its store; it gives no sign when it is ready.
                report(TransferPhase::Settling);
                if (!PauseUnlessStopped(job.FirstPacketSettleMs)) return TransferStatus::Stopped;
            } else if (job.AckWaitMs > 0 && job.Io.WaitReply) {
                job.Io.WaitReply(job.AckWaitMs);
            }
            int count = 0;
            out.lastResult = job.Io.ReadRetry(ack.data(), static_cast<int>(ack.size()), count,
                                              job.AckRetryPauseMs, job.AckTries);
            // The read asks only for the answer's length; bytes beyond it that are already
            // there belong to no packet and make the answer too long.
            if (count == static_cast<int>(ack.size()) && job.Io.WaitReply && job.Io.WaitReply(0)) {
                uint8_t surplus[64];
                int more = 0;
                job.Io.ReadRetry(surplus, static_cast<int>(sizeof surplus), more, 0, 1);
                count += more;
            }
            switch (job.Source->CheckAck(packet, ack.data(), count)) {
                case AckVerdict::Accepted: break;
                case AckVerdict::Failed: return TransferStatus::AckFailed;
                case AckVerdict::BadSum: return TransferStatus::AckBadSum;
            }
        }
        if (job.EndPauseMs > 0 || job.End) report(TransferPhase::Ending);
        if (!PauseUnlessStopped(job.EndPauseMs)) return TransferStatus::Stopped;
        if (job.End) return job.End(out.lastResult);
        return TransferStatus::Completed;
    };
    TransferStatus status;
    try {
        status = body();
    } catch (const std::exception&) {
        status = TransferStatus::EndFailed;
    }
    out.status = status;
    if (onFinished) onFinished(out);
}
