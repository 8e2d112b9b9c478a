/*
 * Runs one transfer job on a worker thread, from opening the port through handshake, packets and
 * answers to the end actions. The io builders bind the port routines to a library module and to
 * one shared stop flag; Start hands the job to Run, which calls those routines and reports through
 * the callbacks. The stop flag is the main state shared between owner and worker: RequestStop sets
 * it, the io routines and the pauses watch it, and Run tests it between steps. A finished worker
 * must still be joined before the engine can start another job.
 */
#include "comm/transfer_engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "comm/input_drain.h"
#include "comm/lib_modules.h"
#include "core/context.h"

namespace {
// Each function captures its own copy of the shared pointer, so the flag lives as long as any of
// them. Do not give io.Stop a new flag afterwards: the functions would keep watching the old one,
// and a stop would not reach a running write or read.
TransferIo ModuleIo(Context& ctx, PrtLibFamily module) {
    TransferIo io;
    io.Write = [&ctx, module, stop = io.Stop](const uint8_t* data, int count) {
        return ModuleWriteData(ctx, module, data, count, stop.get());
    };
    io.Open = [&ctx, module, stop = io.Stop](const std::string& portString) {
        return ModulePortOpen(ctx, module, portString, stop.get());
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

// The module is looked up inside each function, whereas ModuleIo fixes it when the io is built. A
// change of CmdFamily therefore takes effect at the next call.
TransferIo DispatcherTransferIo(Context& ctx) {
    TransferIo io;
    io.Write = [&ctx, stop = io.Stop](const uint8_t* data, int count) {
        return ModuleWriteData(ctx, ModuleOfFamily(ctx.CmdFamily), data, count, stop.get());
    };
    io.Open = [&ctx, stop = io.Stop](const std::string& portString) {
        return ModulePortOpen(ctx, ModuleOfFamily(ctx.CmdFamily), portString, stop.get());
    };
    io.ReadWithin = [&ctx, stop = io.Stop](uint8_t* buffer, int size, int& count, int waitMs) {
        return ModuleReadWithin(ctx, ModuleOfFamily(ctx.CmdFamily), buffer, size, count, waitMs, stop.get());
    };
    io.WaitReply = [&ctx, stop = io.Stop](int ms) {
        return ModuleWaitReply(ctx, ModuleOfFamily(ctx.CmdFamily), ms, stop.get());
    };
    return io;
}

bool StopRequested(const TransferIo& io) { return io.Stop && io.Stop->load(); }

// Works without an engine, having only the flag to look at, so it sleeps in steps of at most 5 ms
// and tests the flag before each. A pause of 12 ms sleeps about 5, 5 and 2 ms. With ms at 0 or
// below it returns at once, but still answers false if a stop is set.
bool PauseUnlessStopped(const TransferIo& io, int ms) {
    using Clock = std::chrono::steady_clock;
    constexpr int kStepMs = 5;
    const auto end = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
    for (;;) {
        if (StopRequested(io)) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<long long>(left, kStepMs)));
    }
}

std::function<int()> TransferOpenStep(const TransferIo& io, std::string portString, bool alreadyOpenIsOpen,
                                      int retryPauseMs) {
    // The step owns copies of the io and the port string because it runs later on the worker; the
    // copied io still shares the stop flag.
    return [io, portString = std::move(portString), alreadyOpenIsOpen, retryPauseMs] {
        auto open = [&] {
            const int r = io.Open(portString);
            // When alreadyOpenIsOpen is false, AlreadyOpen stays a failure and goes through the
            // retry like any other code.
            return r == prtcode::AlreadyOpen && alreadyOpenIsOpen ? prtcode::Ok : r;
        };
        const int r = open();
        // A stop during the pause gives back the first failure code; the caller has to look at the
        // flag to tell a stop from a failed open.
        if (r == prtcode::Ok || retryPauseMs <= 0 || !PauseUnlessStopped(io, retryPauseMs)) return r;
        return open();
    };
}

int ReadAnswerTries(const TransferIo& io, uint8_t* buffer, int size, int& count, int tryWaitMs, int pauseMs,
                    int tries) {
    count = 0;
    int result = prtcode::Ok;
    // Without room for bytes nothing is read, and the answer is Ok with count 0, so callers must
    // judge by count and not by the result alone.
    if (!buffer || size <= 0) return result;
    auto stopped = [&io] { return StopRequested(io); };
    for (int attempt = 0; attempt < tries && count < size; ++attempt) {
        if (attempt > 0) {
            if (stopped()) break;
            if (pauseMs > 0 && io.WaitReply) io.WaitReply(pauseMs);
        }
        int got = 0;
        // For an answer of 8 bytes where the first try brought 3, the second try writes at buffer
        // + 3 and asks for 5. The clamp below keeps count within 0 and size whatever the read
        // reports.
        result = io.ReadWithin(buffer + count, size - count, got, tryWaitMs);
        count += std::clamp(got, 0, size - count);
        // A timeout only means that nothing came in this try, so the next one may still succeed;
        // any other error ends the tries with the bytes held so far.
        if (result != prtcode::Ok && result != prtcode::ReadTimeout) break;
        if (stopped()) break;
    }
    return result;
}

void DrainTransferInput(const TransferIo& io, const InputDrainLimits& limits, const DrainLog& log) {
    if (!io.WaitReply) return;
    // The reads use a wait of 0 because WaitReply does the waiting, so a read takes only what is
    // already there.
    const InputDrainOutcome out = DrainInputBytes(
        io.WaitReply, [&io](uint8_t* buffer, int size, int& count) { return io.ReadWithin(buffer, size, count, 0); },
        limits);
    if (out.cut && log) log(DrainCutText("transfer start", out, limits));
}

// Must not run on the worker, for example from a callback: Join does nothing there, and destroying
// a thread that is still joinable ends the program.
TransferEngine::~TransferEngine() {
    RequestStop();
    Join();
}

bool TransferEngine::Start(TransferJob job, ProgressFn onProgress, FinishedFn onFinished) {
    // Stays joinable after the job has finished, so the owner calls Join before each further
    // Start.
    if (worker_.joinable()) return false;
    // The job's own flag, never cleared: a stop asked for before the worker's first step still ends
    // the job.
    if (!job.Io.Stop) job.Io.Stop = std::make_shared<std::atomic<bool>>(false);
    {
        // Set before the thread exists, so a RequestStop right after Start reaches this job's flag
        // and WaitFinished cannot see the previous job's finished_.
        std::lock_guard<std::mutex> l(mu_);
        finished_ = false;
        stop_ = job.Io.Stop;
    }
    worker_ = std::thread([this, job = std::move(job), onProgress = std::move(onProgress),
                           onFinished = std::move(onFinished)]() mutable {
        Run(std::move(job), std::move(onProgress), std::move(onFinished));
        {
            // Set after Run has returned, and so after onFinished. A wait inside onFinished could
            // not see it and would use up its whole time.
            std::lock_guard<std::mutex> l(mu_);
            finished_ = true;
        }
        cv_.notify_all();
    });
    return true;
}

void TransferEngine::RequestStop() {
    {
        // The flag is set under the mutex so that Pause cannot test it, miss the notification and
        // then sleep on. Before the first Start there is no flag and the call has no effect.
        std::lock_guard<std::mutex> l(mu_);
        if (stop_) stop_->store(true);
    }
    cv_.notify_all();
}

void TransferEngine::Join() {
    // A thread cannot join itself, so a call from a callback returns without waiting and the
    // engine stays busy.
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

bool TransferEngine::WaitFinished(int ms) {
    std::unique_lock<std::mutex> l(mu_);
    // With no worker, never started or already joined, there is nothing to wait for.
    if (!worker_.joinable()) return true;
    return cv_.wait_for(l, std::chrono::milliseconds(std::max(ms, 0)), [this] { return finished_; });
}

bool TransferEngine::StopSet() {
    std::lock_guard<std::mutex> l(mu_);
    return stop_ && stop_->load();
}

bool TransferEngine::Pause(int ms) {
    std::unique_lock<std::mutex> l(mu_);
    auto stopped = [this] { return stop_ && stop_->load(); };
    // Even a pause of 0 reports a stop, and Run relies on that before the end actions.
    if (ms <= 0) return !stopped();
    // wait_for returns the value of the predicate, so true means stopped and is turned round here.
    // The predicate also guards against wakeups without a stop.
    return !cv_.wait_for(l, std::chrono::milliseconds(ms), stopped);
}

// The lambdas below share out, packet and ack by reference. The body only returns a status, while
// counts, last port result and recovery details gather in out, so they reach the owner on failure
// and stop as well.
void TransferEngine::Run(TransferJob job, ProgressFn onProgress, FinishedFn onFinished) {
    TransferOutcome out;
    auto report = [&](TransferPhase phase) {
        if (onProgress) onProgress(TransferProgress{phase, out.packetsSent, out.packetCount});
    };
    std::vector<uint8_t> packet;
    std::vector<uint8_t> ack;
    // The answer's reads, in rounds, each asking for the bytes still missing. A read that fails
    // (other than "nothing came") ends the rounds: more rounds cannot bring the answer. The rounds
    // come out of roundsLeft, the packet's one answer wait; a read after a resend has at least
    // one round.
    auto readAnswer = [&](int& roundsLeft) -> int {
        const int size = static_cast<int>(ack.size());
        int total = 0;
        // With AckRounds at 3 and a silent printer, the first call uses 3 rounds and leaves 0;
        // each call after a resend then still gets 1. Every call starts again at total 0, so part
        // of an answer from before a resend is overwritten, not continued.
        const int rounds = std::max(roundsLeft, 1);
        int used = 0;
        for (int round = 0; round < rounds && total < size; ++round) {
            if (round > 0) {
                if (StopSet()) break;
                if (job.Io.WaitReply) job.Io.WaitReply(job.AckRoundWaitMs);
            }
            ++used;
            int got = 0;
            out.lastResult = ReadAnswerTries(job.Io, ack.data() + total, size - total, got, job.AckTryWaitMs,
                                             job.AckRetryPauseMs, job.AckTries);
            total += std::clamp(got, 0, size - total);
            if (out.lastResult != prtcode::Ok && out.lastResult != prtcode::ReadTimeout) break;
        }
        roundsLeft = std::max(roundsLeft - used, 0);
        return total;
    };
    // One try of the recovery: 1 written again, 0 try once more, -1 the job ends with `end`. A stop
    // ends it before the reopen, in the reopen's connect, in the resend's write and in the pause.
    auto resendOnce = [&](RecoveryCause cause, int attempt, TransferStatus& end) -> int {
        // Set first so that each exit caused by a stop reports Stopped; only a failed last try
        // replaces it.
        end = TransferStatus::Stopped;
        if (StopSet()) return -1;
        out.recovery = cause;
        // With Tries at 3, attempt 2 is the last. It ends the job on failure instead of pausing,
        // so 0 is returned only while another try remains.
        const bool last = attempt + 1 >= job.Recovery.Tries;
        out.lastResult = job.Recovery.Reopen();
        const bool reopened = out.lastResult == prtcode::Ok;
        if (reopened) {
            // The packet buffer still holds the bytes of the failed send, so the same packet goes
            // out without asking the source to build it again.
            out.lastResult = job.Io.Write(packet.data(), static_cast<int>(packet.size()));
            if (out.lastResult == prtcode::Ok) {
                ++out.resends;
                return 1;
            }
        }
        // Tested before the failure is judged, because a stop also makes the reopen or the write
        // fail.
        if (StopSet()) return -1;
        if (last) {
            end = reopened ? TransferStatus::ResendFailed : TransferStatus::ReopenFailed;
            return -1;
        }
        if (!Pause(job.Recovery.PauseMs)) return -1;
        return 0;
    };
    auto body = [&]() -> TransferStatus {
        // A job without a source has 0 packets: the loop is skipped, and only the open, start and
        // end steps run.
        out.packetCount = job.Source ? job.Source->PacketCount() : 0;
        if (StopSet()) return TransferStatus::Stopped;  // stopped before the worker's first step
        if (job.Open) {
            const int r = job.Open();
            // The stop is tested before the result, so a connect cut short by it ends as Stopped
            // and not as OpenFailed.
            if (StopSet()) return TransferStatus::Stopped;
            if (r != prtcode::Ok) {
                out.lastResult = r;
                return TransferStatus::OpenFailed;
            }
        }
        if (job.Start) {
            report(TransferPhase::Starting);
            TransferStatus s = job.Start(out.lastResult);
            if (StopSet()) return TransferStatus::Stopped;
            if (s != TransferStatus::Completed) return s;
            // The handshake may have sized the source.
            out.packetCount = job.Source ? job.Source->PacketCount() : 0;
        }
        // Sized after the handshake, like the packet count. A length of 0 leaves ack empty, which
        // turns off all waiting, reading and judging of answers below.
        ack.assign(job.Source ? static_cast<size_t>(job.Source->AckLength()) : 0, 0);
        const bool recovers = static_cast<bool>(job.Recovery.Reopen);
        for (int index = 0; index < out.packetCount; ++index) {
            if (StopSet()) return TransferStatus::Stopped;
            job.Source->BuildPacket(index, packet);
            out.lastResult = job.Io.Write(packet.data(), static_cast<int>(packet.size()));
            if (out.lastResult != 0) {
                if (StopSet()) return TransferStatus::Stopped;  // the write ended at the stop
                if (!recovers) return TransferStatus::WriteFailed;
                bool written = false;
                TransferStatus end = TransferStatus::WriteFailed;
                // With at least one try, this loop leaves either with the packet written or
                // through the return inside it. The WriteFailed after it is reached only when
                // Tries is 0 or less.
                for (int attempt = 0; attempt < job.Recovery.Tries && !written; ++attempt) {
                    const int r = resendOnce(RecoveryCause::WriteFailed, attempt, end);
                    if (r < 0) return end;
                    written = r > 0;
                }
                if (!written) return TransferStatus::WriteFailed;
            }
            // Counts packets written, not packets acknowledged. A resend for a missing answer
            // raises out.resends but leaves this number alone.
            out.packetsSent = index + 1;
            report(TransferPhase::Sending);
            if (job.PacketPauseMs > 0 && !Pause(job.PacketPauseMs)) return TransferStatus::Stopped;
            if (ack.empty()) continue;  // the printer answers no piece
            if (index == 0 && job.FirstPacketSettleMs > 0) {
                // The printer prepares its store; it gives no sign when it is ready.
                report(TransferPhase::Settling);
                if (!Pause(job.FirstPacketSettleMs)) return TransferStatus::Stopped;
            } else if (job.AckWaitMs > 0 && job.Io.WaitReply) {
                job.Io.WaitReply(job.AckWaitMs);
            }
            int roundsLeft = std::max(job.AckRounds, 1);
            int count = readAnswer(roundsLeft);
            if (StopSet()) return TransferStatus::Stopped;
            // Only a short answer starts the recovery; a complete but wrong one goes straight to
            // CheckAck. With 4 packets, index 3 fails the last test, so its answer is judged as it
            // came.
            if (recovers && count < static_cast<int>(ack.size()) && index + 1 < out.packetCount) {
                TransferStatus end = TransferStatus::AckFailed;
                for (int attempt = 0; attempt < job.Recovery.Tries && count < static_cast<int>(ack.size());
                     ++attempt) {
                    if (StopSet()) return TransferStatus::Stopped;
                    const int r = resendOnce(RecoveryCause::AnswerMissing, attempt, end);
                    if (r < 0) return end;
                    // The reopen or the write failed and the pause has passed. No packet went out,
                    // so there is no answer to wait for and count stays as it was.
                    if (r == 0) continue;
                    if (job.Io.WaitReply) job.Io.WaitReply(job.Recovery.AnswerWaitMs);
                    count = readAnswer(roundsLeft);
                    if (StopSet()) return TransferStatus::Stopped;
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
            // An accepted answer leaves the switch and the loop goes on to the next packet; either
            // other verdict ends the job without a resend.
            switch (job.Source->CheckAck(packet, ack.data(), count)) {
                case AckVerdict::Accepted: break;
                case AckVerdict::Failed: return TransferStatus::AckFailed;
                case AckVerdict::BadSum: return TransferStatus::AckBadSum;
            }
        }
        if (job.EndPauseMs > 0 || job.End) report(TransferPhase::Ending);
        // Also runs with EndPauseMs at 0, where it is the last stop test before the end actions.
        if (!Pause(job.EndPauseMs)) return TransferStatus::Stopped;
        if (!job.End) return TransferStatus::Completed;
        const TransferStatus ended = job.End(out.lastResult);
        // A stop during the end actions gives Stopped even if they completed, so that status does
        // not prove they were left undone.
        return StopSet() ? TransferStatus::Stopped : ended;
    };
    TransferStatus status;
    try {
        // A standard exception from the source, the io or a job step is caught here, since one
        // leaving the thread function would end the program. It is reported as EndFailed whatever
        // the phase.
        status = body();
    } catch (const std::exception&) {
        status = TransferStatus::EndFailed;
    }
    out.status = status;
    // Called on every path out of the body, but outside the try block, so the callback itself must
    // not throw.
    if (onFinished) onFinished(out);
}
