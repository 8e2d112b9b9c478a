#include "comm/transfer_engine.h"

#include <algorithm>
#include <chrono>

#include "comm/input_drain.h"
#include "comm/lib_modules.h"
#include "core/context.h"

namespace {
TransferIo ModuleIo(Context& ctx, PrtLibFamily module) {
    TransferIo io;
    io.Write = [&ctx, module](const uint8_t* data, int count) {
        return module == PrtLibFamily::Esc ? EscWriteData(ctx, data, count) : TsplWriteData(ctx, data, count);
    };
    io.ReadWithin = [&ctx, module, stop = io.Stop](uint8_t* buffer, int size, int& count, int waitMs) {
        return ModuleReadWithin(ctx, module, buffer, size, count, waitMs, stop.get());
    };
    io.WaitReply = [&ctx, module, stop = io.Stop](int ms) { return ModuleWaitReply(ctx, module, ms, stop.get()); };
    return io;
}
}  // namespace

TransferIo EscTransferIo(Context& ctx) { return ModuleIo(ctx, PrtLibFamily::Esc); }
TransferIo TsplTransferIo(Context& ctx) { return ModuleIo(ctx, PrtLibFamily::Tspl); }

TransferIo DispatcherTransferIo(Context& ctx) {
    TransferIo io;
    io.Write = [&ctx](const uint8_t* data, int count) { return PrtWriteData(ctx, data, count); };
    io.ReadWithin = [&ctx, stop = io.Stop](uint8_t* buffer, int size, int& count, int waitMs) {
        return ModuleReadWithin(ctx, ModuleOfFamily(ctx.CmdFamily), buffer, size, count, waitMs, stop.get());
    };
    io.WaitReply = [&ctx, stop = io.Stop](int ms) {
        return ModuleWaitReply(ctx, ModuleOfFamily(ctx.CmdFamily), ms, stop.get());
    };
    return io;
}

int ReadAnswerTries(const TransferIo& io, uint8_t* buffer, int size, int& count, int tryWaitMs, int pauseMs,
                    int tries) {
    count = 0;
    int result = prtcode::Ok;
    if (!buffer || size <= 0) return result;
    auto stopped = [&io] { return io.Stop && io.Stop->load(); };
    for (int attempt = 0; attempt < tries && count < size; ++attempt) {
        if (attempt > 0) {
            if (stopped()) break;
            if (pauseMs > 0 && io.WaitReply) io.WaitReply(pauseMs);
        }
        int got = 0;
        result = io.ReadWithin(buffer + count, size - count, got, tryWaitMs);
        count += std::clamp(got, 0, size - count);
        if (result != prtcode::Ok && result != prtcode::ReadTimeout) break;
        if (stopped()) break;
    }
    return result;
}

void DrainTransferInput(const TransferIo& io, const InputDrainLimits& limits, const DrainLog& log) {
    if (!io.WaitReply) return;
    const InputDrainOutcome out = DrainInputBytes(
        io.WaitReply, [&io](uint8_t* buffer, int size, int& count) { return io.ReadWithin(buffer, size, count, 0); },
        limits);
    if (out.cut && log) log(DrainCutText("transfer start", out, limits));
}

TransferEngine::~TransferEngine() {
    RequestStop();
    Join();
}

bool TransferEngine::Start(TransferJob job, ProgressFn onProgress, FinishedFn onFinished) {
    if (worker_.joinable()) return false;
    if (!job.Io.Stop) job.Io.Stop = std::make_shared<std::atomic<bool>>(false);
    job.Io.Stop->store(false);
    {
        std::lock_guard<std::mutex> l(mu_);
        stop_ = false;
        finished_ = false;
        ioStop_ = job.Io.Stop;
    }
    worker_ = std::thread([this, job = std::move(job), onProgress = std::move(onProgress),
                           onFinished = std::move(onFinished)]() mutable {
        Run(std::move(job), std::move(onProgress), std::move(onFinished));
        {
            std::lock_guard<std::mutex> l(mu_);
            finished_ = true;
        }
        cv_.notify_all();
    });
    return true;
}

void TransferEngine::RequestStop() {
    {
        std::lock_guard<std::mutex> l(mu_);
        stop_ = true;
        if (ioStop_) ioStop_->store(true);
    }
    cv_.notify_all();
}

void TransferEngine::Join() {
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

bool TransferEngine::WaitFinished(int ms) {
    std::unique_lock<std::mutex> l(mu_);
    if (!worker_.joinable()) return true;
    return cv_.wait_for(l, std::chrono::milliseconds(std::max(ms, 0)), [this] { return finished_; });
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
    std::vector<uint8_t> packet;
    std::vector<uint8_t> ack;
    // The answer's reads, in rounds, each asking for the bytes still missing. A read that fails
    // (other than "nothing came") ends the rounds: more rounds cannot bring the answer.
    auto readAnswer = [&]() -> int {
        const int size = static_cast<int>(ack.size());
        int total = 0;
        const int rounds = std::max(job.AckRounds, 1);
        for (int round = 0; round < rounds && total < size; ++round) {
            if (round > 0) {
                if (StopRequested()) break;
                if (job.Io.WaitReply) job.Io.WaitReply(job.AckRoundWaitMs);
            }
            int got = 0;
            out.lastResult = ReadAnswerTries(job.Io, ack.data() + total, size - total, got, job.AckTryWaitMs,
                                             job.AckRetryPauseMs, job.AckTries);
            total += std::clamp(got, 0, size - total);
            if (out.lastResult != prtcode::Ok && out.lastResult != prtcode::ReadTimeout) break;
        }
        return total;
    };
    // One try of the recovery: 1 written again, 0 try once more, -1 the job ends with `end`.
    auto resendOnce = [&](RecoveryCause cause, int attempt, TransferStatus& end) -> int {
        out.recovery = cause;
        const bool last = attempt + 1 >= job.Recovery.Tries;
        out.lastResult = job.Recovery.Reopen();
        if (out.lastResult == prtcode::Ok) {
            out.lastResult = job.Io.Write(packet.data(), static_cast<int>(packet.size()));
            if (out.lastResult == prtcode::Ok) {
                ++out.resends;
                return 1;
            }
            if (last) {
                end = TransferStatus::ResendFailed;
                return -1;
            }
        } else if (last) {
            end = TransferStatus::ReopenFailed;
            return -1;
        }
        if (!PauseUnlessStopped(job.Recovery.PauseMs)) {
            end = TransferStatus::Stopped;
            return -1;
        }
        return 0;
    };
    auto body = [&]() -> TransferStatus {
        out.packetCount = job.Source ? job.Source->PacketCount() : 0;
        if (job.Start) {
            report(TransferPhase::Starting);
            TransferStatus s = job.Start(out.lastResult);
            if (StopRequested()) return TransferStatus::Stopped;
            if (s != TransferStatus::Completed) return s;
            // The handshake may have sized the source.
            out.packetCount = job.Source ? job.Source->PacketCount() : 0;
        }
        ack.assign(job.Source ? static_cast<size_t>(job.Source->AckLength()) : 0, 0);
        const bool recovers = static_cast<bool>(job.Recovery.Reopen);
        for (int index = 0; index < out.packetCount; ++index) {
            if (StopRequested()) return TransferStatus::Stopped;
            job.Source->BuildPacket(index, packet);
            out.lastResult = job.Io.Write(packet.data(), static_cast<int>(packet.size()));
            if (out.lastResult != 0) {
                if (!recovers) return TransferStatus::WriteFailed;
                bool written = false;
                TransferStatus end = TransferStatus::WriteFailed;
                for (int attempt = 0; attempt < job.Recovery.Tries && !written; ++attempt) {
                    const int r = resendOnce(RecoveryCause::WriteFailed, attempt, end);
                    if (r < 0) return end;
                    written = r > 0;
                }
                if (!written) return TransferStatus::WriteFailed;
            }
            out.packetsSent = index + 1;
            report(TransferPhase::Sending);
            if (index == 0 && job.FirstPacketSettleMs > 0) {
                // The printer prepares its store; it gives no sign when it is ready.
                report(TransferPhase::Settling);
                if (!PauseUnlessStopped(job.FirstPacketSettleMs)) return TransferStatus::Stopped;
            } else if (job.AckWaitMs > 0 && job.Io.WaitReply) {
                job.Io.WaitReply(job.AckWaitMs);
            }
            int count = readAnswer();
            if (StopRequested()) return TransferStatus::Stopped;
            if (recovers && count < static_cast<int>(ack.size()) && index + 1 < out.packetCount) {
                TransferStatus end = TransferStatus::AckFailed;
                for (int attempt = 0; attempt < job.Recovery.Tries && count < static_cast<int>(ack.size());
                     ++attempt) {
                    if (StopRequested()) return TransferStatus::Stopped;
                    const int r = resendOnce(RecoveryCause::AnswerMissing, attempt, end);
                    if (r < 0) return end;
                    if (r == 0) continue;
                    if (job.Io.WaitReply) job.Io.WaitReply(job.Recovery.AnswerWaitMs);
                    count = readAnswer();
                    if (StopRequested()) return TransferStatus::Stopped;
                }
            }
            // The read asks only for the answer's length; bytes beyond it that are already
            // there belong to no packet and make the answer too long.
            if (count == static_cast<int>(ack.size()) && job.Io.WaitReply && job.Io.WaitReply(0)) {
                uint8_t surplus[64];
                int more = 0;
                job.Io.ReadWithin(surplus, static_cast<int>(sizeof surplus), more, 0);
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
